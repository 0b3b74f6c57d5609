// The campaign code: the file, and the dialog driven by the autopilot in a program folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "casino/connection/messagewindow.h"
#include "casino/startup/campaigncode.h"
#include "casino/startup/campaignfile.h"
#include "support/casinotest.h"
#include "support/controlreaders.h"
#include "support/readonlyfile.h"
#include "support/screenshot.h"

namespace {

namespace fs = std::filesystem;

// A code of exactly CAMPAIGN_CODE_MAX blanks, stored when no marker file asks for the dialog; the
// read keeps it whole, so blanks count as a code.
const std::string kBlanks(CAMPAIGN_CODE_MAX, ' ');

// The stored code as the login reads it.
std::string StoredCode() {
  char code[CAMPAIGN_CODE_MAX + 1];
  // "<unread>" separates a read that failed from one that gave an empty code.
  return ReadCampaignFile(code) ? std::string(code) : "<unread>";
}

// A code kept from a write that failed belongs to that test's run alone.
class CampaignFile : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    // Cleared before as well as after, so a test that follows a failed one reads only its own file
    // or its own kept code.
    ForgetKeptCampaignCode();
  }
  void TearDown() override {
    ForgetKeptCampaignCode();
    CCasinoTest::TearDown();
  }
};

TEST_F(CampaignFile, ReadsAtMostAHundredCharactersAlwaysTerminated) {
  const struct {
    const char* name;
    std::string content;
    int32_t result;
    std::string code;
  } cases[] = {
      {"a code", "ABC12", 1, "ABC12"},
      {"zero-filled as written", std::string("XY\0\0\0", 5), 1, "XY"},
      {"100 blanks", kBlanks, 1, kBlanks},
      {"a megabyte without a zero", std::string(1 << 20, 'q'), 1, std::string(100, 'q')},
      {"binary", std::string("\x01\xff\x80z\0tail", 9), 1, "\x01\xff\x80z"},
      {"empty", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_Folder.Write(CAMPAIGN_FILE, c.content);
    char code[CAMPAIGN_CODE_MAX + 1];
    // Filling the buffer with 'X' first means any byte the reader leaves unwritten would show up
    // in the comparison.
    std::memset(code, 'X', sizeof code);
    EXPECT_EQ(ReadCampaignFile(code), c.result);
    EXPECT_EQ(std::string(code), c.code);
    // The last byte must be zero in every case, even when the file runs past the limit: a megabyte
    // of 'q' gives 100 'q' and then the terminator.
    EXPECT_EQ(code[CAMPAIGN_CODE_MAX], '\0');
  }
  m_Folder.Remove(CAMPAIGN_FILE);
  char code[CAMPAIGN_CODE_MAX + 1] = "old";
  // A missing file fails the read and still empties the buffer, so "old" becomes "".
  EXPECT_EQ(ReadCampaignFile(code), 0);
  EXPECT_STREQ(code, "");
}

TEST_F(CampaignFile, WritesExactlyAHundredBytesZeroFilled) {
  ASSERT_EQ(WriteCampaignFile("ABC"), 1);
  EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)), "ABC" + std::string(97, '\0'));
  const std::string longer(150, 'L');
  ASSERT_EQ(WriteCampaignFile(longer.c_str()), 1);
  // 150 'L' are cut to 100 bytes with no zero after them, and "ABC" is padded with 97 zeros, so
  // the file is always exactly 100 bytes.
  EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)), std::string(100, 'L'));
  // A folder in the file's place cannot be written: reported, not passed over.
  m_Folder.Remove(CAMPAIGN_FILE);
  fs::create_directory(m_Folder.File(CAMPAIGN_FILE));
  EXPECT_EQ(WriteCampaignFile("ABC"), 0);
}

class CampaignDialog : public CampaignFile {
 protected:
  void SetUp() override {
    CampaignFile::SetUp();
    ASSERT_EQ(StartClient(), 1);
  }
  // The dialog gives 1 when the run may go on with a code and 0 when the player cancels.
  int32_t Run() {
    CampaignCodeDialog dialog;
    return dialog.Run(Click());
  }
};

TEST_F(CampaignDialog, AStoredCodeNeedsNoDialogEvenWithTheMarker) {
  for (bool marker : {false, true}) {
    m_Folder.Write(CAMPAIGN_FILE, "KEEP");
    if (marker) m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
    // Checked on each autopilot pass: with a code already stored, the code section never appears.
    Autopilot().EachPass([](int32_t) { EXPECT_FALSE(IsSectionShown(IDD_CAMPAIGNCODE)); });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)), "KEEP");
  }
}

TEST_F(CampaignDialog, WithoutTheMarkerAHundredBlanksAreStored) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)), kBlanks);
  // No pass at all means no dialog ran.
  EXPECT_EQ(Autopilot().Passes(), 0);
}

// Nothing the player chose is lost: the run goes on with the blank code, no dialog, no message.
TEST_F(CampaignDialog, TheBlankCodeThatCannotBeStoredCountsForTheRun) {
  fs::create_directory(m_Folder.File(CAMPAIGN_FILE));
  Autopilot().EachPass([](int32_t) { EXPECT_FALSE(IsSectionShown(MESSAGEWINDOW_PLAIN)); });
  EXPECT_EQ(Run(), 1);
  // The folder in the file's place makes the write fail, yet the read still gives the blanks, so
  // the code kept in memory answers in place of the file.
  EXPECT_EQ(StoredCode(), std::string(CAMPAIGN_CODE_MAX, ' '));
}

TEST_F(CampaignDialog, TheCodeIsStoredInUpperCaseAndTheSuggestionShown) {
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  m_Folder.Write(CAMPAIGN_SUGGESTION_FILE, "Your code: SPRING24");
  Autopilot()
      .Do(IDD_CAMPAIGNCODE,
          [](CDialog&) { EXPECT_EQ(ControlText(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_SUGGESTION), "Your code: SPRING24"); },
          "read the suggestion")
      .SetText(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CODE, "abc12")
      .Do(IDD_CAMPAIGNCODE, [](CDialog&) { EXPECT_TRUE(SaveShot("campaigncode.png")); }, "take its picture")
      .Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_OK);
  // The sound count is taken just before the run, so exactly one start, the OK click, is expected.
  const int32_t clicks = m_Sound.Starts();
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_FALSE(IsSectionShown(IDD_CAMPAIGNCODE));
  // "abc12" typed in lower case is stored as "ABC12" and padded with 95 zeros to 100 bytes.
  EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)), "ABC12" + std::string(95, '\0'));
  EXPECT_EQ(StoredCode(), "ABC12");
  EXPECT_EQ(m_Sound.Starts(), clicks + 1);  // OK clicked
}

TEST_F(CampaignDialog, AMegabyteSuggestionIsShownWhole) {
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  const std::string big(1 << 20, 'S');
  m_Folder.Write(CAMPAIGN_SUGGESTION_FILE, big);
  Autopilot()
      .Do(IDD_CAMPAIGNCODE, [&](CDialog&) { EXPECT_EQ(ControlText(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_SUGGESTION), big); })
      .Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CANCEL);
  EXPECT_EQ(Run(), 0);
}

// A code the file cannot take: the player is told the real cause and the file, never to install
// again, and the code counts for the run; asking again would not make the folder writable.
TEST_F(CampaignDialog, AFailedSaveNamesTheCauseAndTheCodeCountsForTheRun) {
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  CReadOnlyFile folder(m_Folder.Path());
  ASSERT_TRUE(folder.Made());
  const std::string told = "Unable to save campaign code: you are not allowed to change files in its folder.\n" +
                           fs::canonical(m_Folder.Path()).string() + "/cam.cas\n" + CAMPAIGN_CODE_KEPT;
  Autopilot()
      .SetText(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CODE, "first")
      .Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_OK)
      .Do(MESSAGEWINDOW_PLAIN,
          [&](CDialog&) { EXPECT_EQ(ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT), told); })
      .Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Autopilot().ScriptDone());
  // The file was never made, yet the read gives the upper-cased "FIRST", which comes from the kept
  // code.
  EXPECT_FALSE(fs::exists(m_Folder.File(CAMPAIGN_FILE)));
  EXPECT_EQ(StoredCode(), "FIRST");
}

TEST_F(CampaignDialog, CancelStoresNothing) {
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  Autopilot().SetText(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CODE, "abc").Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CANCEL);
  EXPECT_EQ(Run(), 0);
  // After Cancel no file exists, so the next start finds no stored code and asks again.
  EXPECT_FALSE(fs::exists(m_Folder.File(CAMPAIGN_FILE)));
}

}  // namespace
