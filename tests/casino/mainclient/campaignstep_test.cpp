// Start-up step 2 in the client's pass: the campaign code before the start dialog; a cancel ends
// the start-up and asks the program to quit.
#include <gtest/gtest.h>

#include <memory>

#include "casino/mainclient/mainclient.h"
#include "casino/startup/campaigncode.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "support/casinotest.h"
#include "support/controlreaders.h"
#include "support/lobbystage.h"

namespace {

class CampaignStep : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    StageLobbyData(m_Folder);
    ASSERT_EQ(StartClient(), 1);
    m_pClient.reset(CreateMainClient());
    ASSERT_NE(m_pClient, nullptr);
    ASSERT_EQ(m_pClient->StartUp("", 0, "", 0, "", 0, nullptr, 0, 0), 1);
    ASSERT_EQ(m_pClient->m_nState, MC_STARTUP);
    ASSERT_EQ(m_pClient->m_nStartupStep, MC_STEP_CAMPAIGNCODE);
  }
  void TearDown() override {
    m_pClient.reset();
    xSetUserWantToQuit(0);
    CCasinoTest::TearDown();
  }
  // Passes as the program runs them, until the pass returns 0 or the step leaves 2.
  int32_t PassThroughStep() {
    for (int pass = 0; pass < 100; ++pass) {
      xHandler();
      if (!m_pClient->Ticker()) return 0;
      if (m_pClient->m_nStartupStep != MC_STEP_CAMPAIGNCODE) return 1;
    }
    return -1;
  }
  std::unique_ptr<CMainClient> m_pClient;
};

TEST_F(CampaignStep, AStoredCodeLeadsOnToTheStartDialog) {
  m_Folder.Write(CAMPAIGN_FILE, "SPRING");
  EXPECT_EQ(PassThroughStep(), 1);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_SHOWSTART);
  EXPECT_EQ(xDoUserWantToQuit(), 0);
}

TEST_F(CampaignStep, TheAskedCodeIsStoredThenTheStartDialogFollows) {
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  Autopilot().SetText(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CODE, "spring24").Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_OK);
  EXPECT_EQ(PassThroughStep(), 1);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_SHOWSTART);
  EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)).substr(0, 9), std::string("SPRING24\0", 9));
}

TEST_F(CampaignStep, CancelEndsTheStartUp) {
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  Autopilot().Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CANCEL);
  EXPECT_EQ(PassThroughStep(), 1);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_QUIT);
  EXPECT_EQ(xDoUserWantToQuit(), 1);
  xHandler();
  EXPECT_EQ(m_pClient->Ticker(), 0);
}

}  // namespace
