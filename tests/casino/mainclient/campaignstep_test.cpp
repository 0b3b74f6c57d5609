// Start-up step 2 in the client's pass: the campaign code before the start dialog; a cancel ends
// the start-up and asks the program to quit.
#include <gtest/gtest.h>

#include "casino/startup/campaigncode.h"
#include "mainclientfixture.h"
#include "ostrel/system/sysservices.h"
#include "support/controlreaders.h"

namespace {

// SetUp asserts the start-up state at the campaign step, so each test begins there.
class CampaignStep : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    ASSERT_EQ(StartPlain(), 1);
    ASSERT_EQ(m_pClient->m_nState, MC_STARTUP);
    ASSERT_EQ(m_pClient->m_nStartupStep, MC_STEP_CAMPAIGNCODE);
  }
  // The cancel test sets the quit request; clearing it keeps it from reaching later tests.
  void TearDown() override {
    xSetUserWantToQuit(0);
    CMainClientTest::TearDown();
  }
  // Frames until one returns 0 or the step leaves 2.
  int32_t PassThroughStep() {
    // Frames may stop early once the step changes; the result is true only if it left the campaign
    // step within 100 frames.
    Frames(100, [&] { return m_pClient->m_nStartupStep != MC_STEP_CAMPAIGNCODE; });
    return m_pClient->m_nStartupStep != MC_STEP_CAMPAIGNCODE;
  }
};

TEST_F(CampaignStep, AStoredCodeLeadsOnToTheStartDialog) {
  m_Folder.Write(CAMPAIGN_FILE, "SPRING");
  ASSERT_TRUE(PassThroughStep());
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_SHOWSTART);
  EXPECT_EQ(xDoUserWantToQuit(), 0);
}

TEST_F(CampaignStep, TheAskedCodeIsStoredThenTheStartDialogFollows) {
  // The marker file makes the step ask for the code through its dialog.
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  Autopilot().SetText(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CODE, "spring24").Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_OK);
  ASSERT_TRUE(PassThroughStep());
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_SHOWSTART);
  // "spring24" is stored upper-cased and zero-ended; the 9-byte comparison includes that zero.
  EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)).substr(0, 9), std::string("SPRING24\0", 9));
}

TEST_F(CampaignStep, CancelEndsTheStartUp) {
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  Autopilot().Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CANCEL);
  ASSERT_TRUE(PassThroughStep());
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_QUIT);
  EXPECT_EQ(xDoUserWantToQuit(), 1);
  // After the cancel, the next frame returns 0.
  EXPECT_EQ(Frame(), 0);
}

}  // namespace
