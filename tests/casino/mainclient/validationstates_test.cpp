// States 4 and 5 of the main client: the connection information against the info tests' fake
// server, and the module list over a complete (or damaged) installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/connection/messagewindow.h"
#include "casino/installer/installerlink.h"
#include "casino/installer/startupvalidation.h"
#include "casino/installer/validationcallbacks.h"
#include "casino/login/loginids.h"
#include "casino/login/savedpassword.h"
#include "casino/mainclient/clientstates.h"
#include "common/info/infofixture.h"
#include "common/info/registrypath.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "common/tables/servermsg.h"
#include "casino/startup/clientresources.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/registry.h"
#include "support/casino/installedlists.h"
#include "support/controlreaders.h"
#include "mainclientfixture.h"

namespace {

class ValidationStates : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    ASSERT_TRUE(WriteCompleteLists(m_Folder));
    ASSERT_EQ(StartPlain(), 1);
    // The start screen closed, as state 2 leaves it.
    m_pClient->m_nStartupStep = MC_STEP_DONE;
    // Each message once: its press closes it a pass or more later.
    Autopilot().EachPass([this](int32_t) {
      const bool shown = IsSectionShown(MESSAGEWINDOW_PLAIN);
      if (shown && !m_MessageShown) {
        m_Messages.push_back(ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT));
        Autopilot().Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
      }
      m_MessageShown = shown;
    });
  }
  // Frames until the state leaves from; Ticker's last result.
  int32_t RunState(int32_t from) {
    m_pClient->m_nState = from;
    int32_t result = 1;
    for (int32_t n = 0; n < 200 && m_pClient->m_nState == from && result; ++n) {
      xHandler();
      result = m_pClient->Ticker();
    }
    return result;
  }

  // What the player saw of a check's window during the passes that ran while it stood.
  struct SCheckSeen {
    int32_t m_Passes = 0;
    int32_t m_Value = -1;
    int32_t m_End = -1;
  };
  void WatchCheckWindow(int32_t section, SCheckSeen& seen) {
    Autopilot().EachPass([section, &seen](int32_t) {
      int32_t first = 0, end = 0;
      if (!IsSectionShown(section) || !BarRange(section, IDC_BUSY_BAR, first, end)) return;
      ++seen.m_Passes;
      seen.m_End = end;
      seen.m_Value = std::max(seen.m_Value, BarValue(section, IDC_BUSY_BAR));
    });
  }

  std::vector<std::string> m_Messages;

  bool m_MessageShown = false;
};

// The check of the installed files shows its own window, its bar counting the files, over the
// login dialog; once the files are checked the window goes and the login dialog is the player's.
TEST_F(ValidationStates, TheFilesCheckShowsItsWindowWithTheBarCountingTheFiles) {
  m_pClient->m_nMoneyMode = MONEY_REAL;
  EXPECT_EQ(RunState(MC_LOGINDIALOG), 1);
  ASSERT_TRUE(IsSectionShown(IDD_LOGIN_BUSY));
  SCheckSeen seen;
  WatchCheckWindow(IDD_LOGIN_MODULES, seen);
  EXPECT_EQ(RunState(MC_MODULELIST), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_BROKER);
  EXPECT_GT(seen.m_Passes, 0) << "the check's window was never up";
  EXPECT_EQ(seen.m_End, 2) << "the bar's end is the files to check";
  EXPECT_GE(seen.m_Value, 1) << "the bar moved while the files were checked";
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN_MODULES));
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN_BUSY)) << "the check's window took the busy dialog's place";
  EXPECT_TRUE(IsSectionShown(IDD_LOGIN));
}

TEST_F(ValidationStates, ForFunTheCheckedListsLeadToTheLoginWithTheInstallersGames) {
  m_pClient->m_nMoneyMode = MONEY_FORFUN;
  EXPECT_EQ(RunState(MC_MODULELIST), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOGIN);
  EXPECT_TRUE(m_Messages.empty());
  ASSERT_NE(m_pClient->m_pServerMessage, nullptr);
  EXPECT_EQ(m_pClient->m_pServerMessage->m_QuitRequest, 0u);
  ASSERT_NE(m_pClient->GetInstallerLink(), nullptr);
  ASSERT_EQ(m_pClient->GetInstallerLink()->Games().size(), 1u);
  EXPECT_STREQ(m_pClient->GetInstallerLink()->Games()[0]->GetModName(), "Game");
  // Copies: the link's games outlive a new reading of the client's list.
  EXPECT_NE(m_pClient->GetInstallerLink()->Games()[0].get(), m_pClient->GetGames()->Get(0));
}

// The installer's "statuses changed" notice reaches whoever registered with the client (the lobby's
// game menus); its other notices do not.
TEST_F(ValidationStates, TheInstallersStatusNoticeReachesTheClientsListener) {
  m_pClient->m_nMoneyMode = MONEY_FORFUN;
  int32_t calls = 0;
  m_pClient->SetModStatusCallback([](intptr_t counter) { ++*reinterpret_cast<int32_t*>(counter); },
                                  reinterpret_cast<intptr_t>(&calls));
  EXPECT_EQ(RunState(MC_MODULELIST), 1);
  ASSERT_NE(m_pClient->GetInstallerLink(), nullptr);
  m_pClient->GetInstallerLink()->OnWinMsg(XMSG_CASINO_INSTALLER, 3, 100);
  EXPECT_EQ(calls, 0);
  m_pClient->GetInstallerLink()->OnWinMsg(XMSG_CASINO_INSTALLER, 2, 0);
  EXPECT_EQ(calls, 1);
  m_pClient->SetModStatusCallback(nullptr, 0);
}

TEST_F(ValidationStates, RealMoneyGoesOnToTheBroker) {
  m_pClient->m_nMoneyMode = MONEY_REAL;
  EXPECT_EQ(RunState(MC_MODULELIST), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_BROKER);
}

TEST_F(ValidationStates, WithoutValidationTheGamesListIsReadWithoutTheModuleList) {
  glb->m_NoValidation = 1;
  m_Folder.Remove("srvmap.lst");
  m_pClient->m_nMoneyMode = MONEY_FORFUN;
  EXPECT_EQ(RunState(MC_MODULELIST), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOGIN);
  EXPECT_EQ(m_pClient->GetModuleList()->GetNumModules(), 0);
  EXPECT_EQ(m_pClient->GetGames()->GetNumNodes(), 1);
}

TEST_F(ValidationStates, AMissingServerListFailsTheCheckAndTheClientQuits) {
  m_Folder.Remove("srvmap.lst");
  m_pClient->m_nMoneyMode = MONEY_FORFUN;
  EXPECT_EQ(RunState(MC_MODULELIST), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
  const char* text = GetMainResources()->GetResString(STR_VALIDATION_CHECK_FAILED);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(m_Messages, std::vector<std::string>{text});
}

// Files found missing on the way to a real-money login are told alone: neither the check's window
// nor the login dialog stands behind the message.
TEST_F(ValidationStates, TheMissingFilesMessageStandsAlone) {
  m_pClient->m_nMoneyMode = MONEY_REAL;
  EXPECT_EQ(RunState(MC_LOGINDIALOG), 1);
  ASSERT_TRUE(IsSectionShown(IDD_LOGIN));
  m_Folder.Remove("srvmap.lst");
  // The login's windows: its dialog and the windows its checks show in its place.
  const std::vector<int32_t> login = {IDD_LOGIN, IDD_LOGIN_MODULES, IDD_LOGIN_BUSY, IDD_LOGIN_PROGRESS, IDD_LOGIN_CHECK};
  std::vector<int32_t> behind;
  bool seen = false;
  Autopilot().EachPass([&](int32_t) {
    if (!IsSectionShown(MESSAGEWINDOW_PLAIN) || seen) return;
    seen = true;
    for (const int32_t section : login)
      if (IsSectionShown(section)) behind.push_back(section);
  });
  EXPECT_EQ(RunState(MC_MODULELIST), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
  EXPECT_EQ(m_Messages.size(), 1u);
  EXPECT_TRUE(seen);
  EXPECT_EQ(behind, std::vector<int32_t>{}) << "the login's windows behind the message";
}

class ConnectInfoState : public ValidationStates {
 protected:
  bool UsesRealClock() const override { return true; }
  void SetUp() override {
    ValidationStates::SetUp();
    ASSERT_TRUE(m_Server.Start());
    CInfoScript().FirstServer("127.0.0.1", m_Server.Port()).Write(m_Folder.File("xrs/filemap.xrs"));
    ASSERT_TRUE(m_Server.Map(m_Folder.File("srvmap.lst")));
    ASSERT_TRUE(m_Server.On("connection", {Wire("Connection = Accepted")}));
    ASSERT_TRUE(m_Server.On("info", {Wire("Casino = 10.0.0.1,7000;Chat = 10.0.0.2,7001;Cashier = 10.0.0.3,7002"
                                          "([ServerProxy=1,0,proxy.example,8080;])")}));
    ASSERT_TRUE(m_Server.On("filemap", {"map"}));
    m_pClient->m_nMoneyMode = MONEY_REAL;
  }

  // The login dialog's state on what the last start kept (a null name or password: none kept,
  // the player types it), then this state; the connection text it leaves.
  std::string ConnectionTextAfterTheLoginDialog(const char* savedName, const char* savedPassword) {
    if (savedName) { EXPECT_EQ(m_pClient->GetOptions()->SetString(OPTION_LASTUSER, savedName), 1); }
    char path[512];
    EXPECT_EQ(xGetCasinoRegistryPath(path, sizeof path), 1);
    CRegKey key;
    EXPECT_EQ(key.Create(XREG_CURRENT_USER, path), 1);
    key.SetNumber(LOGIN_VALUE_SAVE, savedPassword ? 1 : 0);
    if (savedPassword) key.SetString(LOGIN_VALUE_PASSWORD, xEncodeSavedPassword(savedPassword).c_str());
    EXPECT_EQ(RunState(MC_LOGINDIALOG), 1);
    EXPECT_EQ(m_pClient->m_nState, MC_CONNECTINFO);
    EXPECT_EQ(RunState(MC_CONNECTINFO), 1);
    EXPECT_EQ(m_pClient->m_nState, MC_MODULELIST);
    return m_pClient->GetProxyText();
  }

  CFakeInfoServer m_Server;
};

// The connection check validates the files in a window of its own: the bar runs to the files'
// count, and the window is gone when the module list comes next.
TEST_F(ConnectInfoState, TheConnectionCheckShowsItsWindowWithTheBarCountingTheFiles) {
  EXPECT_EQ(RunState(MC_LOGINDIALOG), 1);
  ASSERT_EQ(m_pClient->m_nState, MC_CONNECTINFO);
  SCheckSeen seen;
  WatchCheckWindow(IDD_LOGIN_CHECK, seen);
  EXPECT_EQ(RunState(MC_CONNECTINFO), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_MODULELIST);
  EXPECT_GT(seen.m_Passes, 0) << "the check's window was never up";
  EXPECT_EQ(seen.m_End, 2);
  EXPECT_GE(seen.m_Value, 2) << "the bar reached the last file";
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN_CHECK));
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN_BUSY)) << "the check's window took the busy dialog's place";
}

TEST_F(ConnectInfoState, ASavedNameAndPasswordLetTheLoginRunByItself) {
  EXPECT_EQ(ConnectionTextAfterTheLoginDialog("vera", "s3cret"),
            "([ServerProxy=1,0,proxy.example,8080;ClickOnOKWhenLogin=1;])");
  EXPECT_EQ(m_pClient->m_bLoginRunsByItself, 1);
  EXPECT_EQ(ControlText(IDD_LOGIN, IDC_LOGIN_PASSWORD), "s3cret");
}

TEST_F(ConnectInfoState, ATypedPasswordLeavesTheLoginToThePlayer) {
  EXPECT_EQ(ConnectionTextAfterTheLoginDialog("vera", nullptr), "([ServerProxy=1,0,proxy.example,8080;])");
  EXPECT_EQ(m_pClient->m_bLoginRunsByItself, 0);
  EXPECT_EQ(ControlText(IDD_LOGIN, IDC_LOGIN_NAME), "vera");
}

TEST_F(ConnectInfoState, ATypedNameLeavesTheLoginToThePlayer) {
  EXPECT_EQ(ConnectionTextAfterTheLoginDialog(nullptr, "s3cret"), "([ServerProxy=1,0,proxy.example,8080;])");
  EXPECT_EQ(m_pClient->m_bLoginRunsByItself, 0);
}

TEST_F(ConnectInfoState, TheAnswerGivesTheConnectionAndTheModuleListComesNext) {
  m_pClient->m_bLoginRunsByItself = 1;
  EXPECT_EQ(RunState(MC_CONNECTINFO), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_MODULELIST);
  EXPECT_TRUE(m_Messages.empty());
  EXPECT_EQ(m_pClient->GetServerHost(), "10.0.0.1");
  EXPECT_EQ(m_pClient->GetServerPort(), 7000);
  EXPECT_EQ(m_pClient->GetChatHost(), "10.0.0.2");
  EXPECT_EQ(m_pClient->GetChatPort(), 7001);
  EXPECT_EQ(m_pClient->GetCashierHost(), "10.0.0.3");
  EXPECT_EQ(m_pClient->GetCashierPort(), 7002);
  EXPECT_EQ(m_pClient->GetProxyText(), "([ServerProxy=1,0,proxy.example,8080;ClickOnOKWhenLogin=1;])");
  EXPECT_EQ(m_pClient->GetProxy(PROXY_SERVER).m_Use, 1);
  EXPECT_EQ(m_pClient->GetProxy(PROXY_SERVER).m_Port, 8080);
}

TEST_F(ConnectInfoState, AllRestartMarksHandTheConnectionToTheUpdater) {
  glb->m_NoValidation = 1;
  ValidationMarks() = {1, 1, 1, 1, 0, "", false};
  EXPECT_EQ(RunState(MC_CONNECTINFO), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  const std::vector<std::string>& argv = m_pLaunches->m_Started[0];
  ASSERT_GE(argv.size(), 8u);
  EXPECT_NE(argv[0].find("update"), std::string::npos);
  EXPECT_EQ((std::vector<std::string>(argv.begin() + 1, argv.begin() + 7)),
            (std::vector<std::string>{"10.0.0.1", "7000", "10.0.0.2", "7001", "10.0.0.3", "7002"}));
  ValidationMarks() = {};
}

// The player is told, and chooses again on the start screen (state 2 deleted it on the way).
TEST_F(ConnectInfoState, ANoServerLeftShowsTheFailureAndTheStartScreenAgain) {
  CClosedPort closed;
  CInfoScript().FirstServer("127.0.0.1", closed.Port()).Write(m_Folder.File("xrs/filemap.xrs"));
  RunState(MC_CLOSESTARTSCREEN);
  ASSERT_EQ(m_pClient->GetStartDialog(), nullptr);
  EXPECT_EQ(RunState(MC_CONNECTINFO), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_STARTUP);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_SHOWSTART);
  ASSERT_NE(m_pClient->GetStartDialog(), nullptr);
  EXPECT_EQ(m_pClient->m_pLoginSession, nullptr) << "the next real-money choice asks for the login again";
  EXPECT_EQ(m_Messages, std::vector<std::string>{"Unable to connect (test)"});
}

}  // namespace
