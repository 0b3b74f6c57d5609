// "INSTALL.LOG" as the setup program writes it and as hostile or broken files have it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "install/engine/bexception.h"
#include "install/log/installlog.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "support/tempdir.h"

namespace {
// Each test gets its own temporary folder. m_Work is declared after m_Dir, so it is built from the
// folder's existing path, because members are constructed in declaration order.
class InstallLog : public ::testing::Test {
 protected:
  void Write(const std::string& text) { WriteWholeFile(m_Dir.File(INSTALL_LOG_FILE), text); }
  // Every value of the key, read through sGetValue up to the null at the count.
  std::vector<std::string> Values(const InstalLog& log, const char* key) {
    // Indexes climb until sGetValue returns null. That null must fall exactly at GetEntryCount.
    // Each returned string belongs to the caller: it is copied, then released with xFree.
    std::vector<std::string> values;
    for (int32_t n = 0;; ++n) {
      char* value = log.sGetValue(key, n);
      if (!value) {
        EXPECT_EQ(n, log.GetEntryCount(key));
        return values;
      }
      values.emplace_back(value);
      xFree(value);
    }
  }
  // sGetValue throws BException pointers, which are caught and deleted here. The sentinel
  // "<nothing thrown>" cannot be mistaken for an empty message.
  static std::string Thrown(const InstalLog& log, const char* key, int32_t n) {
    try {
      xFree(log.sGetValue(key, n));
    } catch (BException* e) {
      const std::string text = e->GetMessage();
      delete e;
      return text;
    }
    return "<nothing thrown>";
  }

  CTempDir m_Dir;
  CWorkingDir m_Work{m_Dir.Path()};
};

TEST_F(InstallLog, ValuesByKeyAndOccurrence) {
  Write("Source: /media/cd/setup\r\nVorrinCasinoName: Vorrin Casino\r\n"
        "Shell Link: /home/p/.local/share/applications/Vorrin Casino.desktop\r\n"
        "File: casino\r\nShell Link: /usr/share/applications/Vorrin Casino.desktop\r\n");
  InstalLog log;
  ASSERT_EQ(log.Load(), 1);
  EXPECT_EQ(Values(log, INSTALL_LOG_SOURCE), std::vector<std::string>{"/media/cd/setup"});
  EXPECT_EQ(Values(log, INSTALL_LOG_CASINO_NAME), std::vector<std::string>{"Vorrin Casino"});
  EXPECT_EQ(Values(log, INSTALL_LOG_SHELL_LINK),
            (std::vector<std::string>{"/home/p/.local/share/applications/Vorrin Casino.desktop",
                                      "/usr/share/applications/Vorrin Casino.desktop"}));
  // With no entries, index 0 gives null but index 1 throws. So null appears only at n equal to the
  // count: with two links, index 2 is null and index 3 throws.
  EXPECT_EQ(log.GetEntryCount("Missing: "), 0);
  EXPECT_EQ(log.sGetValue("Missing: ", 0), nullptr);
  EXPECT_EQ(Thrown(log, INSTALL_LOG_SHELL_LINK, 3), "InstalLog::sGetValue() Out of range");
  EXPECT_EQ(Thrown(log, INSTALL_LOG_SHELL_LINK, -1), "InstalLog::sGetValue() Out of range");
  EXPECT_EQ(Thrown(log, "Missing: ", 1), "InstalLog::sGetValue() Out of range");
}

// The explicit length 32 keeps the embedded NUL and the second line in the written file. The const
// char* constructor would stop at the first NUL.
TEST_F(InstallLog, LineEndsOfEveryKind) {
  const struct {
    const char* m_Why;
    std::string m_Text;
    std::vector<std::string> m_Links;
  } cases[] = {
      {"LF only", "Shell Link: a\nShell Link: b\n", {"a", "b"}},
      {"CR only", "Shell Link: a\rShell Link: b", {"a", "b"}},
      {"no end", "Shell Link: last", {"last"}},
      {"empty value", "Shell Link: \r\n", {""}},
      {"a NUL ends the text", std::string("Shell Link: a\r\n\0Shell Link: b\r\n", 32), {"a"}},
      {"empty file", "", {}},
  };
  // Each case rewrites the file and loads it into a fresh log, so no entries carry over between
  // cases.
  for (const auto& c : cases) {
    Write(c.m_Text);
    InstalLog log;
    ASSERT_EQ(log.Load(), 1) << c.m_Why;
    EXPECT_EQ(Values(log, INSTALL_LOG_SHELL_LINK), c.m_Links) << c.m_Why;
  }
}

// Load returns 0 when the file is absent, and the same object can load successfully afterwards.
TEST_F(InstallLog, LargeLogsAndMissingOnes) {
  InstalLog log;
  EXPECT_EQ(log.Load(), 0);
  // One 1 MiB value followed by 10000 short lines gives 10001 entries. Index 10000 is therefore
  // "/l/9999.desktop", and index 0 keeps its full length.
  std::string text = "Shell Link: " + std::string(1 << 20, 'x') + "\r\n";
  for (int n = 0; n < 10000; ++n) text += "Shell Link: /l/" + std::to_string(n) + ".desktop\r\n";
  Write(text);
  ASSERT_EQ(log.Load(), 1);
  EXPECT_EQ(log.GetEntryCount(INSTALL_LOG_SHELL_LINK), 10001);
  char* last = log.sGetValue(INSTALL_LOG_SHELL_LINK, 10000);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last, "/l/9999.desktop");
  xFree(last);
  char* first = log.sGetValue(INSTALL_LOG_SHELL_LINK, 0);
  EXPECT_EQ(std::strlen(first), 1u << 20);
  xFree(first);
}

// AddShellLink appends a CRLF-ended line, rewrites the whole file and updates the in-memory count.
// A second load reproduces the same text.
TEST_F(InstallLog, AShellLinkIsAppendedAndTheFileReplacedWhole) {
  Write("VorrinCasinoName: Vorrin Casino\r\nShell Link: /a/Vorrin Casino.desktop\r\n");
  InstalLog log;
  ASSERT_EQ(log.Load(), 1);
  ASSERT_EQ(log.AddShellLink("/a/Vorrin Casino Installer.desktop"), 1);
  EXPECT_EQ(ReadWholeFile(m_Dir.File(INSTALL_LOG_FILE)),
            "VorrinCasinoName: Vorrin Casino\r\nShell Link: /a/Vorrin Casino.desktop\r\n"
            "Shell Link: /a/Vorrin Casino Installer.desktop\r\n");
  EXPECT_EQ(log.GetEntryCount(INSTALL_LOG_SHELL_LINK), 2);
  InstalLog again;
  ASSERT_EQ(again.Load(), 1);
  EXPECT_EQ(again.GetText(), log.GetText());
}

// Only one separator is placed, before the last three digits. So 1234567 gives "1234,567", a null
// separator falls back to ",", and a separator may be several characters long.
TEST(InstallNumberText, OneSeparatorOnly) {
  const struct {
    int32_t m_Value;
    const char* m_Separator;
    const char* m_Text;
  } cases[] = {
      {0, ",", "0"},           {999, ",", "999"},         {1000, ",", "1,000"},
      {1234567, ",", "1234,567"}, {1005, ".", "1.005"},   {2000, nullptr, "2,000"},
      {12345, " thousand ", "12 thousand 345"}, {-5, ",", "-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(BNumberText(c.m_Value, c.m_Separator), c.m_Text) << c.m_Value;
}
}  // namespace
