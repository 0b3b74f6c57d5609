// The states around the login: the campaign file leads to the login dialog or out, the login
// dialog leads on to the module list (for fun, or with a server host) or to the connection check
// with the busy text, and the login state runs the login, whose cancel ends in the user quit.
#include <gtest/gtest.h>

#include <string>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientstates.h"
#include "casino/startup/campaigncode.h"
#include "casino/startup/campaignfile.h"
#include "mainclientfixture.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/sysservices.h"
#include "support/autopilot.h"
#include "support/comm/fakeuserprocess.h"
#include "support/casino/installedlists.h"
#include "support/controlreaders.h"
#include "ostrelcomm/commnode.h"

namespace {

constexpr int32_t kStartDialog = 4000;
constexpr int32_t kPlayForFun = 4002;

class LoginStates : public CMainClientTest {
 protected:
  void TearDown() override {
    xSetUserWantToQuit(0);
    CMainClientTest::TearDown();
  }
  // Play for fun pressed on the start dialog; frames until the state is past 2.
  void ToTheCampaignForFun() {
    ASSERT_EQ(StartPlain(), 1);
    m_pClient->m_nStartupStep = MC_STEP_SHOWSTART;
    CAutopilot pilot(200);
    pilot.Press(kStartDialog, kPlayForFun);
    Frames(200, [&] { return m_pClient->m_nState == MC_CAMPAIGN; });
    ASSERT_EQ(m_pClient->m_nState, MC_CAMPAIGN);
  }
  // The fake user process behind a real-money info node of the client's.
  void StandFake() {
    constexpr uint32_t kNodeId = 4711;
    ASSERT_TRUE(m_Fake.StartNode(kNodeId));
    auto* node = new CCommNode;
    m_pClient->m_pInfoNode = node;
    ASSERT_TRUE(node->SetId(kNodeId) && node->SetName("InfoNode") && node->SetObjName("ClientInfoNode") &&
                node->InitCommNode(CNODE_CLIENT));
  }
  // The states the frames pass through until the state is one of the ends or the limit.
  CFakeUserProcess m_Fake;
  std::vector<int32_t> Road(int32_t limit, int32_t until) {
    std::vector<int32_t> road{m_pClient->m_nState};
    for (int32_t n = 0; n < limit && m_pClient->m_nState != until; ++n) {
      if (!Frame()) break;
      if (road.back() != m_pClient->m_nState) road.push_back(m_pClient->m_nState);
    }
    return road;
  }
};

TEST_F(LoginStates, ForFunTheCampaignFileLeadsToTheHiddenLoginDialogAndOnToTheModules) {
  m_Folder.Write(CAMPAIGN_FILE, std::string(CAMPAIGN_CODE_MAX, ' '));
  ASSERT_NO_FATAL_FAILURE(ToTheCampaignForFun());
  EXPECT_EQ(Road(10, MC_MODULELIST), (std::vector<int32_t>{MC_CAMPAIGN, MC_LOGINDIALOG, MC_MODULELIST}));
  ASSERT_NE(m_pClient->m_pLoginSession, nullptr);
  CDialog* dialog = m_pClient->m_pLoginSession->LoginDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_EQ(m_pClient->m_pLoginSession->m_ForFun, 1);
}

// A start that passed the campaign step by (the command line's) meets it here: without the
// installation's marker the blank code is written and the login follows; with it the player is
// asked, and a cancel leaves.
TEST_F(LoginStates, WithoutTheCampaignFileTheCampaignStepIsTakenHere) {
  ASSERT_NO_FATAL_FAILURE(ToTheCampaignForFun());
  std::remove(m_Folder.File(CAMPAIGN_FILE).c_str());
  EXPECT_EQ(Road(10, MC_LOGINDIALOG), (std::vector<int32_t>{MC_CAMPAIGN, MC_LOGINDIALOG}));
  EXPECT_EQ(ReadWholeFile(m_Folder.File(CAMPAIGN_FILE)), std::string(CAMPAIGN_CODE_MAX, ' '));
}

TEST_F(LoginStates, WithTheInstallationsMarkerThePlayerIsAskedAndACancelLeaves) {
  ASSERT_NO_FATAL_FAILURE(ToTheCampaignForFun());
  std::remove(m_Folder.File(CAMPAIGN_FILE).c_str());
  m_Folder.Write(CAMPAIGN_MARKER_FILE, "");
  CAutopilot pilot;
  pilot.Press(IDD_CAMPAIGNCODE, IDC_CAMPAIGN_CANCEL);
  EXPECT_EQ(Road(10, MC_USERQUIT), (std::vector<int32_t>{MC_CAMPAIGN, MC_USERQUIT}));
  EXPECT_TRUE(pilot.ScriptDone());
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN));
}

TEST_F(LoginStates, RealMoneyWithoutAServerHostShowsTheDialogAndTheBusyTextForTheConnectionCheck) {
  ASSERT_EQ(StartPlain(), 1);
  m_Folder.Write(CAMPAIGN_FILE, "SPRING");
  m_pClient->m_nMoneyMode = MONEY_REAL;
  m_pClient->m_nState = MC_CAMPAIGN;
  EXPECT_EQ(Road(10, MC_CONNECTINFO), (std::vector<int32_t>{MC_CAMPAIGN, MC_LOGINDIALOG, MC_CONNECTINFO}));
  EXPECT_TRUE(IsSectionShown(IDD_LOGIN));
  EXPECT_EQ(ControlText(IDD_LOGIN_BUSY, IDC_BUSY_TEXT), "Please wait, Connecting...");
}

TEST_F(LoginStates, WithAServerHostTheDialogLeadsOnToTheModules) {
  ASSERT_EQ(StartWithServer(), 1);
  m_Folder.Write(CAMPAIGN_FILE, "SPRING");
  m_pClient->m_nState = MC_CAMPAIGN;
  EXPECT_EQ(Road(10, MC_MODULELIST), (std::vector<int32_t>{MC_CAMPAIGN, MC_LOGINDIALOG, MC_MODULELIST}));
  EXPECT_TRUE(IsSectionShown(IDD_LOGIN));
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN_BUSY));
}

TEST_F(LoginStates, ALoginDialogThatCannotBeMadeEndsInTheUserQuit) {
  ASSERT_EQ(StartWithServer(), 1);
  m_Folder.Write(CAMPAIGN_FILE, "SPRING");
  EditMainScript("    IDC_LOGIN_NAME = 143\n", "    IDC_LOGIN_NAME = 1143\n");
  ASSERT_EQ(RestartClient(), 1);
  m_pClient = CreateMainClient();
  ASSERT_EQ(m_pClient->StartUp("broker.casino.example", 7000, nullptr, 0, nullptr, 0, nullptr, 0, 0), 1);
  m_pClient->m_nState = MC_LOGINDIALOG;
  EXPECT_EQ(Road(10, MC_USERQUIT), (std::vector<int32_t>{MC_LOGINDIALOG, MC_USERQUIT}));
}

// Cancel in the login dialog asks the program to quit; the login state then ends in the user quit
// without a word to the server.
TEST_F(LoginStates, CancelInTheLoginDialogEndsInTheUserQuit) {
  ASSERT_EQ(StartWithServer(), 1);
  // Complete files: the check on the way finds nothing to tell.
  ASSERT_TRUE(WriteCompleteLists(m_Folder));
  m_Folder.Write(CAMPAIGN_FILE, "SPRING");
  m_pClient->m_nState = MC_CAMPAIGN;
  Road(10, MC_MODULELIST);
  ASSERT_TRUE(IsSectionShown(IDD_LOGIN));
  CAutopilot pilot(100);
  pilot.Press(IDD_LOGIN, IDC_LOGIN_CANCEL);
  Frames(50, [] { return xDoUserWantToQuit() != 0; });
  EXPECT_EQ(m_pClient->m_pLoginSession->GetStep(), LOGIN_CANCELLED);
  // The connection states lead to the login state.
  ASSERT_NO_FATAL_FAILURE(StandFake());
  m_pClient->m_nState = MC_LOGIN;
  EXPECT_EQ(Road(10, MC_USERQUIT), (std::vector<int32_t>{MC_LOGIN, MC_USERQUIT}));
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN));
  for (const std::string& record : m_Fake.Received()) EXPECT_NE(record.rfind("Login", 0), 0u) << record;
}

TEST_F(LoginStates, AnAcceptedLoginLeadsToTheAgreementForRealMoney) {
  ASSERT_EQ(StartWithServer(), 1);
  m_Folder.Write(CAMPAIGN_FILE, "SPRING");
  m_pClient->m_nState = MC_CAMPAIGN;
  Road(10, MC_MODULELIST);
  ASSERT_NO_FATAL_FAILURE(StandFake());
  m_Fake.Answer("Login", {"Login\nSuccess = 9, 12.50, \"Vee\", \"DK\", 1, 2, 0, \"Hello\"\n"});
  CAutopilot pilot(400);
  pilot.EachPass([this](int32_t) { m_Fake.Ticker(); })
      .SetText(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "pw")
      .Press(IDD_LOGIN, IDC_LOGIN_OK);
  // The player types while the dialog stands; the client's own states are not the point here.
  for (int32_t n = 0; n < 100 && !pilot.ScriptDone(); ++n) xHandler();
  EXPECT_EQ(m_pClient->m_pLoginSession->GetStep(), LOGIN_ACCEPTED);
  m_pClient->m_nState = MC_LOGIN;
  EXPECT_EQ(Road(10, MC_AGREEMENT), (std::vector<int32_t>{MC_LOGIN, MC_AGREEMENT}));
  EXPECT_EQ(m_pClient->m_pLoginSession->m_PlayerId, 9);
  EXPECT_STREQ(m_pClient->m_pLoginSession->m_News, "Hello");
}


}  // namespace
