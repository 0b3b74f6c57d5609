// The user agreement window on the shipped main script and agreement: shown until accepted, the
// accepted CRC-32 (against Python's zlib) kept in the registry store of the test's own folder,
// shown again for a changed text, the stored forms that count, the print page, the failures it
// throws and the damaged files it meets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "casino/lobby/agreementtext.h"
#include "casino/lobby/licensdlg.h"
#include "casino/startup/clientresources.h"
#include "common/info/registrypath.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/registry.h"
#include "shippedscript.h"
#include "support/pyoracle.h"
#include "support/screenshot.h"

namespace {
namespace fs = std::filesystem;
// The relative path is used both for UseShipped and for the m_Folder reads, writes and removals,
// so every test works on the same copy of the agreement inside its folder.
constexpr char kAgreement[] = "xrs/licens.xrs";
// The same text serves as the key opened under the current user and as the value name read or
// written in it. The first test requires GetRegistryPath() to equal it exactly.
constexpr char kPath[] = "Software\\Casino\\Vorrin Casino\\licenschecksum";

class Agreement : public CShippedScriptTest {
 protected:
  void SetUp() override {
    CShippedScriptTest::SetUp();
    // The shipped agreement is copied in after the base setup, so each test starts from the
    // unchanged text before it rewrites or removes it.
    UseShipped(kAgreement);
  }
  void TearDown() override {
    // The dialog is released before the base teardown, so it goes before the client it was built
    // from is torn down.
    m_pDialog.reset();
    CShippedScriptTest::TearDown();
  }
  void Start() { ASSERT_EQ(StartClient(), 1); }
  CLicensDlg& Make() {
    // The new dialog is built before the assignment destroys the old one. The returned reference
    // stays valid only until the next Make, a reset or TearDown.
    m_pDialog = std::make_unique<CLicensDlg>(GetMainResources());
    return *m_pDialog;
  }
  // Show on a new window, answered by the player's press (0: nobody answers).
  int32_t Answer(int32_t control) {
    CLicensDlg& dialog = Make();
    // The press is queued before ShowModal enters its loop, where the autopilot delivers it. The
    // pressed control's id then comes back as the result, as LICENSE_ACCEPTED and LICENSE_DECLINED
    // show below.
    if (control) Autopilot().Press(IDD_LICENSE, control);
    return dialog.ShowModal();
  }
  // This is false before any Make. Otherwise it asks whether the window control registry holds
  // this dialog, which the tests take as the window being shown.
  bool WindowShown() const { return m_pDialog && xWinCtrl()->IsRegistered(m_pDialog.get()); }
  static std::string Stored() {
    CRegKey key;
    char text[400] = {};
    return key.Open(XREG_CURRENT_USER, kPath) && key.GetString(kPath, text, sizeof text) ? text : "<none>";
  }
  static void Store(const std::string& text) {
    CRegKey key;
    // Create opens the key or makes it when absent. SetString then overwrites any earlier value of
    // that name.
    ASSERT_TRUE(key.Create(XREG_CURRENT_USER, kPath) && key.SetString(kPath, text.c_str()));
  }
  uint32_t OracleCrc() {
    const std::string path = m_Folder.File(kAgreement);
    const auto crcs = PythonFileCrcs({path});
    EXPECT_EQ(crcs.count(path), 1u);
    // The map is keyed by the path passed in. A missing entry is flagged by the EXPECT and yields
    // 0, so the caller goes on.
    return crcs.count(path) ? crcs.at(path) : 0;
  }
  std::vector<std::string> ShownLines() {
    std::vector<std::string> lines;
    auto* text = dynamic_cast<CMultiEdit*>(m_pDialog->GetCtrl(IDC_LICENSE_TEXT));
    if (text)
      for (int32_t n = 1; const char* line = text->GetTextOnLine(n); ++n) lines.emplace_back(line);
    return lines;
  }

  std::unique_ptr<CLicensDlg> m_pDialog;
};

TEST_F(Agreement, AcceptingStoresTheFilesCrcAndTheNextStartSkipsTheWindow) {
  Start();
  EXPECT_EQ(Make().GetRegistryPath(), kPath);
  EXPECT_EQ(Stored(), "<none>");
  EXPECT_EQ(Answer(LICENSE_ACCEPTED), LICENSE_ACCEPTED);
  EXPECT_TRUE(Autopilot().ScriptDone());
  const std::vector<std::string> lines = ShownLines();
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines.front(), "VORRIN CASINO - USER AGREEMENT");
  EXPECT_EQ(lines[1], "") << "an empty piece between two breaks is an empty line";
  const uint32_t crc = OracleCrc();
  EXPECT_EQ(m_pDialog->GetCrc(), crc) << "the CRC-32 of the system (most significant bit first)";
  EXPECT_EQ(Stored(), std::to_string(crc));

  // The dialog is released before the restart, so it does not outlive the client it came from.
  m_pDialog.reset();
  ASSERT_EQ(RestartClient(), 1);
  CLicensDlg& again = Make();
  // Show without an autopilot press: a stored CRC that matches the file gives the accepted result
  // without registering the window.
  again.Show();
  EXPECT_EQ(again.GetResult(), LICENSE_ACCEPTED);
  EXPECT_FALSE(WindowShown());
}

TEST_F(Agreement, ChangingOneByteOfTheTextShowsItAgainAndDeclineEndsIt) {
  Start();
  ASSERT_EQ(Answer(LICENSE_ACCEPTED), LICENSE_ACCEPTED);
  std::string text = ReadWholeFile(m_Folder.File(kAgreement));
  // Flipping the lowest bit of the middle byte changes the CRC-32, since it catches every
  // single-bit change, so the stored value no longer matches.
  text[text.size() / 2] ^= 0x01;
  m_Folder.Write(kAgreement, text);
  Make().Show();
  EXPECT_EQ(m_pDialog->GetResult(), 0);
  EXPECT_TRUE(WindowShown());
  // This holds the value stored by the first accept, which the decline must leave as it is.
  const std::string before = Stored();
  EXPECT_EQ(Answer(LICENSE_DECLINED), LICENSE_DECLINED);
  EXPECT_EQ(Stored(), before) << "a decline stores nothing";
}

TEST_F(Agreement, OnlyTheStoredCrcItselfCountsAsAccepted) {
  Start();
  const uint32_t crc = OracleCrc();
  struct SCase {
    std::string m_Stored;
    bool m_Accepted;
  } cases[] = {
      {std::to_string(crc), true},
      {" " + std::to_string(crc) + " ", true},
      {"0", false},
      {"abc", false},
      {"", false},
      {std::to_string(crc) + "x", false},
      {std::to_string(crc + 1u), false},
      {std::to_string(static_cast<uint64_t>(crc) + 0x100000000ull), false},
      {std::string(295, ' ') + std::to_string(crc), false},  // past the 300 bytes read
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE("stored \"" + c.m_Stored + "\"");
    // Each case overwrites the value, and Make replaces the previous case's dialog.
    Store(c.m_Stored);
    CLicensDlg& dialog = Make();
    dialog.Show();
    EXPECT_EQ(dialog.GetResult(), c.m_Accepted ? LICENSE_ACCEPTED : 0);
    EXPECT_EQ(WindowShown(), !c.m_Accepted);
  }
  // A number where text belongs is no checksum.
  CRegKey key;
  // SetNumber stores a numeric value under the same name, replacing the last case's text.
  ASSERT_TRUE(key.Create(XREG_CURRENT_USER, kPath) && key.SetNumber(kPath, crc));
  Make().Show();
  EXPECT_TRUE(WindowShown());
}

// Half of all checksums have the top bit set: stored as the signed decimal of the same bits they
// were never equal again, and the agreement came back at every start.
TEST_F(Agreement, ACrcWithTheTopBitSetRoundTripsAndItsNegativeDecimalCounts) {
  Start();
  uint32_t crc = 0;
  // The text is rewritten with a new version number until the oracle gives a CRC at or above
  // 0x80000000, for at most 64 tries of about even odds each.
  for (int32_t n = 0; n < 64 && crc < 0x80000000u; ++n) {
    m_Folder.Write(kAgreement, "Play for fun.\\nTerms, version " + std::to_string(n) + ".");
    crc = OracleCrc();
  }
  ASSERT_GE(crc, 0x80000000u);
  EXPECT_EQ(Answer(LICENSE_ACCEPTED), LICENSE_ACCEPTED);
  EXPECT_EQ(Stored(), std::to_string(crc)) << "unsigned decimal";
  Make().Show();
  EXPECT_EQ(m_pDialog->GetResult(), LICENSE_ACCEPTED);

  // Subtracting 2^32 gives the signed decimal of the same 32 bits, for example 0x80000000 becomes
  // -2147483648.
  Store(std::to_string(static_cast<int64_t>(crc) - 0x100000000ll));
  ASSERT_EQ(Stored().front(), '-');
  Make().Show();
  EXPECT_EQ(m_pDialog->GetResult(), LICENSE_ACCEPTED);
  EXPECT_FALSE(WindowShown());
}

TEST_F(Agreement, WithoutShowLicenseNeitherTheFileNorTheRegistryIsTouched) {
  EditMainScript("SHOW_LICENSE = 1", "SHOW_LICENSE = 0");
  // With the file gone, any attempt to show the agreement would throw, so the accepted result
  // proves the file was never read.
  m_Folder.Remove(kAgreement);
  Start();
  const std::string elsewhere = m_Folder.File("no-registry");
  // Config lookups are pointed at a folder that doesn't exist. Its absence afterwards shows that
  // no registry store was opened there.
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", elsewhere.c_str(), 1), 0);
  CLicensDlg& dialog = Make();
  dialog.Show();
  EXPECT_EQ(dialog.GetResult(), LICENSE_ACCEPTED);
  EXPECT_FALSE(WindowShown());
  EXPECT_FALSE(fs::exists(elsewhere));
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", m_Folder.ConfigHome().c_str(), 1), 0);
}

TEST_F(Agreement, PrintWritesTheEscapedPageIntoANewHelpFolderAndOpensIt) {
  // "\\n" in the C++ source is a backslash and an n, the break the agreement text uses. The
  // expected page escapes &, < and > but not quotes, and the empty piece becomes a lone <BR>.
  m_Folder.Write(kAgreement, "Terms & <rules>\\nSecond \"line\"\\n\\nLast");
  Start();
  ASSERT_FALSE(fs::exists(m_Folder.File("help")));
  CLicensDlg& dialog = Make();
  // The presses are delivered in order: print while the window is up, then accept to end the modal
  // loop.
  Autopilot().Press(IDD_LICENSE, IDC_LICENSE_PRINT).Press(IDD_LICENSE, LICENSE_ACCEPTED);
  ASSERT_EQ(dialog.ShowModal(), LICENSE_ACCEPTED);
  EXPECT_EQ(ReadWholeFile(m_Folder.File("help/license.htm")),
            "<HTML>\n<HEAD>\n<TITLE>\nLicense agreement\n</TITLE>\n</HEAD>\n<BODY>\n"
            "Terms &amp; &lt;rules&gt;<BR>\nSecond \"line\"<BR>\n<BR>\nLast<BR>\n</BODY>\n</HTML>");
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  const std::vector<std::string>& started = m_pLaunches->m_Started.front();
  ASSERT_FALSE(started.empty());
  // The last argument of the single launch must name the written page.
  EXPECT_TRUE(fs::equivalent(started.back(), m_Folder.File("help/license.htm"))) << started.back();
}

TEST_F(Agreement, AnUnwritablePrintPageIsOpenedAllTheSame) {
  // A plain file named help stands where the folder would be made, yet exactly one launch is still
  // expected.
  m_Folder.Write("help", "a file where the folder would be");
  Start();
  CLicensDlg& dialog = Make();
  Autopilot().Press(IDD_LICENSE, IDC_LICENSE_PRINT).Press(IDD_LICENSE, LICENSE_DECLINED);
  ASSERT_EQ(dialog.ShowModal(), LICENSE_DECLINED);
  EXPECT_EQ(m_pLaunches->m_Started.size(), 1u);
}

TEST_F(Agreement, EachFailureIsThrownAsItsText) {
  // Only const char* throws are caught and returned. A step that returns normally gives
  // "<nothing>".
  auto thrown = [&](const auto& step) -> std::string {
    try {
      step();
    } catch (const char* text) {
      return text;
    }
    return "<nothing>";
  };
  Start();
  m_Folder.Remove(kAgreement);
  // The missing file is met by Show, not by the constructor.
  EXPECT_EQ(thrown([&] { Make().Show(); }), "Could not find the file licens file");
  std::string common = ReadWholeFile(m_Folder.File(COMMON_SCRIPT_FILE));
  // The common script keeps a Strings block with just one string, and construction then fails on
  // the application name.
  m_Folder.Write(COMMON_SCRIPT_FILE, "{ = Strings\n    S = 10000, \"Installer\"\n}\n");
  EXPECT_EQ(thrown([&] { Make(); }), "Could not get application name");
  m_Folder.Remove(COMMON_SCRIPT_FILE);
  EXPECT_EQ(thrown([&] { Make(); }), "BException(Could not load common.xrs!)");
  m_Folder.Write(COMMON_SCRIPT_FILE, common);
  UseShipped(kAgreement);
  // After renaming the window's id, the main script no longer defines IDD_LICENSE, so Show cannot
  // build the window.
  EditMainScript("{ = Window, IDD_LICENSE", "{ = Window, IDD_LICENSE_GONE");
  m_pDialog.reset();
  ASSERT_EQ(RestartClient(), 1);
  EXPECT_EQ(thrown([&] { Make().Show(); }), "Could create GUI");
}

// Files the player's disk or a broken update may hold: shown, or refused with one of the texts,
// never a crash.
TEST_F(Agreement, DamagedFilesAreShownOrRefusedWithoutHarm) {
  Start();
  struct SCase {
    const char* m_What;
    std::string m_Text;
    size_t m_FirstLines;  // lines expected when shown; 0 to only require the window
  } cases[] = {
      {"empty", "", 0},
      {"NUL bytes", std::string("Before\\nthe\0after", 17), 2},
      {"CR without LF", "one\rtwo\\nthree", 2},
      {"a 100 KB line", std::string(100 * 1024, 'w') + "\\nend", 0},
      {"10 MB", std::string(10 * 1024 * 1024, 'x'), 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    m_Folder.Write(kAgreement, c.m_Text);
    std::string refused;
    try {
      Make().Show();
    } catch (const char* text) {
      refused = text;
    }
    // Either outcome passes, but a refusal must carry exactly this text.
    if (!refused.empty()) {
      EXPECT_EQ(refused, "Could not set licens text");
      continue;
    }
    EXPECT_TRUE(WindowShown());
    if (c.m_FirstLines) {
      EXPECT_EQ(ShownLines().size(), c.m_FirstLines);
    }
  }
}

TEST_F(Agreement, Screenshot) {
  Start();
  CLicensDlg& dialog = Make();
  // A few passes for the window to be drawn whole.
  int32_t drawn = 0;
  Autopilot()
      .When([&] { return xWinCtrl()->IsRegistered(&dialog) && ++drawn > 3; },
            [] { EXPECT_TRUE(SaveShot("agreement.png")); }, "the picture")
      .Press(IDD_LICENSE, LICENSE_ACCEPTED);
  EXPECT_EQ(dialog.ShowModal(), LICENSE_ACCEPTED);
}
}  // namespace
