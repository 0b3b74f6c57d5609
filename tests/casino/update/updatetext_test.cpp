// The updater's text: the words before "updateconf=" and its pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/update/updatetext.h"

namespace {

TEST(UpdateText, ReadsWordsAndPairs) {
  // Each row gives an input text and every field expected from it; the rows expect sleep held
  // between 0 and 60 (999999 gives 60, -3 and "abc" give 0), keys matched without regard to case,
  // the later of two equal keys winning, and enclosing quotes dropped.
  const struct {
    const char* text;
    std::vector<std::string> words;
    bool conf;
    int32_t sleep;
    bool silent;
    const char* app;       // null: none
    const char* argument;  // null: none
    const char* message;   // null: none
  } cases[] = {
      {"IDB_REAL", {"IDB_REAL"}, false, 0, false, nullptr, nullptr, nullptr},
      {"", {}, false, 0, false, nullptr, nullptr, nullptr},
      {"s 1 c 2 k 3 p updateconf=sleep=0,silent=0,restart_app=/g/casino,",
       {"s", "1", "c", "2", "k", "3", "p"}, true, 0, false, "/g/casino", nullptr, nullptr},
      {" updateconf=sleep=0,silent=1,restart_app=/g/casino,", {}, true, 0, true, "/g/casino", nullptr, nullptr},
      {"updateconf=restart_app=/g/casino", {}, true, 0, false, "/g/casino", nullptr, nullptr},
      {"updateconf=silent=1,restart=1,restart_app=/home/p/Games Room/launcher,", {}, true, 0, true,
       "/home/p/Games Room/launcher", nullptr, nullptr},
      {"updateconf=silent=1,restart=1,restart_app=/opt/poker,restart_argument=\"/g/my casino\",", {}, true, 0, true,
       "/opt/poker", "/g/my casino", nullptr},
      {"updateconf=silent=1,restart_app=/opt/poker,restart_argument=/g/casino,", {}, true, 0, true, "/opt/poker",
       "/g/casino", nullptr},
      {"updateconf=silent=0,restart_app=/g/casino,message=Failed to start in Full Screen Mode (DirectX) switching to "
       "Window Mode.",
       {}, true, 0, false, "/g/casino", nullptr,
       "Failed to start in Full Screen Mode (DirectX) switching to Window Mode."},
      {"updateconf=restart=1,restart_app=install.exe", {}, true, 0, false, "install.exe", nullptr, nullptr},
      // Unknown keys, keys without values, empty values and stray commas pass.
      {"updateconf=colour=red,,sleep,silent=,restart_app=,debug=1,sleep=5", {}, true, 5, false, nullptr, nullptr, nullptr},
      {"updateconf=sleep=999999", {}, true, 60, false, nullptr, nullptr, nullptr},
      {"updateconf=sleep=-3", {}, true, 0, false, nullptr, nullptr, nullptr},
      {"updateconf=sleep=abc", {}, true, 0, false, nullptr, nullptr, nullptr},
      {"updateconf=SILENT=1,Restart_App=x", {}, true, 0, true, "x", nullptr, nullptr},
      {"updateconf=silent=1,silent=0", {}, true, 0, false, nullptr, nullptr, nullptr},
      // Quotes inside the argument stay; only enclosing ones go.
      {"updateconf=restart_app=a,restart_argument=say \"hi\"", {}, true, 0, false, "a", "say \"hi\"", nullptr},
      {"updateconf=restart_app=a,restart_argument=\"", {}, true, 0, false, "a", "\"", nullptr},
      // Quoted empty values are none: the client of the updater's folder is started.
      {"updateconf=restart_app=\"\",restart_argument=\"\"", {}, true, 0, false, nullptr, nullptr, nullptr},
      // "updateconf=" only counts at the start of a word.
      {"xupdateconf=sleep=5 IDB_REAL", {"xupdateconf=sleep=5", "IDB_REAL"}, false, 0, false, nullptr, nullptr, nullptr},
  };
  // All rows run in one test, so a failing row does not stop the rows after it.
  for (const auto& c : cases) {
    // Tags each failure with the input text, since every row reports from the same lines.
    SCOPED_TRACE(c.text);
    const SUpdateRequest r = ParseUpdateText(c.text);
    // Only the words before "updateconf=" are kept: the empty text and a text starting "
    // updateconf=" both give none, while "xupdateconf=" stays a word.
    EXPECT_EQ(r.m_Words, c.words);
    EXPECT_EQ(r.m_HasConf, c.conf);
    EXPECT_EQ(r.m_Sleep, c.sleep);
    EXPECT_EQ(r.m_Silent, c.silent);
    EXPECT_EQ(r.m_RestartApp.value_or("<none>"), c.app ? c.app : "<none>");
    EXPECT_EQ(r.m_RestartArgument.value_or("<none>"), c.argument ? c.argument : "<none>");
    EXPECT_EQ(r.m_Message.value_or("<none>"), c.message ? c.message : "<none>");
  }
}

}  // namespace
