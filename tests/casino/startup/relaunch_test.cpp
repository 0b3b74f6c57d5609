// The updater's texts: one row per way the client ends, the exact text and the arguments the
// updater receives once the text is split as a program start splits it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/startup/pokerclients.h"
#include "casino/startup/relaunch.h"
#include "platform/modules/modules.h"
#include "platform/shell/cmdline.h"
#include "support/clientfixture.h"

namespace {

class Relaunch : public CClientTest {};

// Server host and port, chat host and port, cashier host and port, then the proxy, in the order in
// which they appear in the restart text.
SClientCommandLine SevenWords() {
  SClientCommandLine line;
  line.m_Connection = {"srv.example", 7000, "chat.example", 7001, "cash.example", 7002, "([ChatProxy=0;])"};
  return line;
}

TEST_F(Relaunch, ChoosesTheTextByTheExitRequestAndStartsTheUpdaterWithIt) {
  const std::string own = PlatformProgramPath();
  PokerClientEntry poker[2] = {{"Poker One", "/opt/poker one/poker"}, {"Poker Two", "/opt/p2/poker"}};
  SClientCommandLine withPath;
  withPath.m_CallingPath = "/home/p/Games Room/launcher";
  // The same connection with no server host: the restart then falls back to "IDB_REAL", as in the
  // row that has no command line.
  SClientCommandLine hostless = SevenWords();
  hostless.m_Connection.m_ServerHost.clear();

  struct SRow {
    const char* name;
    SExitRequest request;
    SClientCommandLine line;
    std::string text;  // "" : nothing started
    std::vector<std::string> arguments;
  } rows[] = {
      {"restart with the seven words", {true, false, false, -1}, SevenWords(),
       "srv.example 7000 chat.example 7001 cash.example 7002 ([ChatProxy=0;]) updateconf=sleep=0,silent=0,restart_app=" +
           own + ",",
       {"srv.example", "7000", "chat.example", "7001", "cash.example", "7002", "([ChatProxy=0;])",
        "updateconf=sleep=0,silent=0,restart_app=" + own + ","}},
      {"restart of the second client class", {true, true, false, -1}, {}, "updateconf=restart_app=" + own,
       {"updateconf=restart_app=" + own}},
      {"restart without a command line", {true, false, false, -1}, {}, "IDB_REAL", {"IDB_REAL"}},
      {"restart with the words but no host", {true, false, false, -1}, hostless, "IDB_REAL", {"IDB_REAL"}},
      {"back to the caller", {false, false, true, -1}, withPath,
       "updateconf=silent=1,restart=1,restart_app=/home/p/Games Room/launcher,",
       {"updateconf=silent=1,restart=1,restart_app=/home/p/Games", "Room/launcher,"}},
      {"back to no caller", {false, false, true, -1}, {}, "", {}},
      {"the second poker client", {false, false, false, 1}, {},
       "updateconf=silent=1,restart=1,restart_app=/opt/p2/poker,restart_argument=\"" + own + "\",",
       {"updateconf=silent=1,restart=1,restart_app=/opt/p2/poker,restart_argument=" + own + ","}},
      {"a poker client past the list", {false, false, false, 2}, {}, "", {}},
      {"nothing asked for", {}, {}, "", {}},
  };
  // ChooseRelaunch picks the kind from the request. BuildRelaunchText returns 1 with the text, or
  // 0 with an empty text, and StartRelaunch returns 1 even when nothing is started.
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    const SRelaunch relaunch = ChooseRelaunch(row.request, row.line, poker, 2);
    std::string text;
    // In the caller row the path's blank splits restart_app over two arguments. In the poker row
    // the quotes around restart_argument are gone after the split.
    EXPECT_EQ(BuildRelaunchText(relaunch, own.c_str(), text), row.text.empty() ? 0 : 1);
    EXPECT_EQ(text, row.text);
    // The recorder keeps what the platform's split made of the text.
    m_pLaunches->m_Started.clear();
    EXPECT_EQ(StartRelaunch(relaunch), 1);
    if (row.text.empty()) {
      EXPECT_TRUE(m_pLaunches->m_Started.empty());
      continue;
    }
    // Each recorded start begins with the updater as "./update", followed by the split text.
    std::vector<std::string> expected{"./update"};
    expected.insert(expected.end(), row.arguments.begin(), row.arguments.end());
    ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
    EXPECT_EQ(m_pLaunches->m_Started[0], expected);
  }
}

// The settings restart text starts with a blank and has silent=1. The window-mode text carries a
// message to show instead of a connection.
TEST_F(Relaunch, TheOtherRestartsShareTheBuilder) {
  const std::string own = "/games/vorrin/casino";
  std::string text;
  SRelaunch settings;
  settings.m_Kind = RELAUNCH_SETTINGS;
  ASSERT_EQ(BuildRelaunchText(settings, own.c_str(), text), 1);
  EXPECT_EQ(text, " updateconf=sleep=0,silent=1,restart_app=/games/vorrin/casino,");
  SRelaunch window;
  window.m_Kind = RELAUNCH_WINDOW_MODE;
  ASSERT_EQ(BuildRelaunchText(window, own.c_str(), text), 1);
  EXPECT_EQ(text,
            "updateconf=silent=0,restart_app=/games/vorrin/casino,message=Failed to start in Full Screen Mode (DirectX) "
            "switching to Window Mode.");
}

TEST_F(Relaunch, AnOwnPathOverTheLimitStartsNothing) {
  // "/" plus 259 characters is 260: refused for all five kinds, with the text emptied. The same
  // path without its first character is accepted, and a null path is refused.
  const std::string tooLong = "/" + std::string(259, 'x');
  SRelaunch relaunch;
  std::string text = "old";
  for (ERelaunch kind : {RELAUNCH_CONNECTION, RELAUNCH_OWN_PROGRAM, RELAUNCH_SETTINGS, RELAUNCH_WINDOW_MODE, RELAUNCH_POKER}) {
    relaunch.m_Kind = kind;
    EXPECT_EQ(BuildRelaunchText(relaunch, tooLong.c_str(), text), 0) << kind;
    EXPECT_EQ(text, "");
    EXPECT_EQ(BuildRelaunchText(relaunch, tooLong.substr(1).c_str(), text), 1) << kind;
    EXPECT_EQ(BuildRelaunchText(relaunch, nullptr, text), 0) << kind;
  }
  // Neither the start dialog's restart nor the way back need it.
  relaunch.m_Kind = RELAUNCH_START_DIALOG;
  // The start dialog's restart needs no own path and yields "IDB_REAL".
  EXPECT_EQ(BuildRelaunchText(relaunch, nullptr, text), 1);
  EXPECT_EQ(text, "IDB_REAL");
}

}  // namespace
