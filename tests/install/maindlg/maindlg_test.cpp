// The main dialog's messages, states and dialogs over the one-game install folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maindialogfixture.h"
#include "platform/display/display.h"

namespace {
namespace fs = std::filesystem;

TEST(InstallerOptions, KeywordsByPresenceAndValidationOff) {
  const struct {
    const char* m_Data;
    bool m_NoValidation;
    int32_t m_Options;
  } cases[] = {
      {"", false, 0},
      {"", true, 0x200 | 0x400 | 0x800},
      {"DISABLE_SHORE_EXIT = FALSE\n", false, 0x1},
      {"DISABLE_INSTALLGAMEDIALOG = 1\nENABLE_ZUDERIDUVO = 0\n", false, 0x100 | 0x4000},
      {"DISABLE_GETPARAMETER_FILE = x\nDISABLE_CLEANUPCANCEL = 1\n", true, 0x4 | 0x200 | 0x400 | 0x800},
      {"ENABLE_DOWNLOADINDIRECTFILE = 1\nDISABLE_DELETCASINOFILE = 1\nOTHER = 1\n", false, 0x10000 | 0x2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Data);
    CResData res;
    ASSERT_EQ(res.Import((std::string("{ = Data\n    WINDOW_FRAME = TRUE\n") + c.m_Data + "}\n").c_str()), 1);
    EXPECT_EQ(BReadInstallerOptions(res, c.m_NoValidation), c.m_Options);
  }
}

TEST_F(MainDialog, TheConstructorReadsTheClientsNameAndTheShippedOptions) {
  Make();
  EXPECT_EQ(m_pDialog->GetClientName(), kClientName);
  // The shipped script's three "no use" keywords, and validation off.
  EXPECT_EQ(m_pDialog->GetOptions(), 0x8 | 0x1000 | 0x2000 | 0x200 | 0x400 | 0x800);
  EXPECT_EQ(m_pDialog->GetState(), MAIN_STATE_FIRST);
}

TEST_F(MainDialog, RequestsAreQueuedOnceAndMarkedOnlyOnceTheGamesAreListed) {
  StartStub();
  Make();
  EXPECT_EQ(Send(MAINMSG_REQUEST, kSuperSeven), 1);
  EXPECT_EQ(Send(MAINMSG_REQUEST, kSuperSeven), 1);
  EXPECT_EQ(Send(MAINMSG_REQUEST, 0), 1);
  EXPECT_EQ(m_pDialog->GetRequestQueue(), std::vector<int32_t>{kSuperSeven});
  EXPECT_EQ(m_pDialog->GetRequestPending(), 1);
  // Not yet listed: the status stays the updater's and the client hears nothing.
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_NOT_INSTALLED);
  EXPECT_TRUE(StubSilent());

  Run([&] { return m_pDialog->GetState() >= MAIN_STATE_LIST; });
  ASSERT_GE(m_pDialog->GetState(), MAIN_STATE_LIST);
  EXPECT_EQ(Send(MAINMSG_REQUEST, kOneDeck), 1);
  EXPECT_EQ(Status("BlackjackOneDeck"), MODSTATUS_INSTALL_ASKED);
  EXPECT_EQ(StubGot(1), std::vector<std::string>{"2 0"});
  EXPECT_EQ(m_pDialog->GetRequestQueue(), (std::vector<int32_t>{kSuperSeven, kOneDeck}));
}

// The client wrote another game's status after the installer had read the file: the request's
// change is decided on the file as it stands, so the client's change stays.
TEST_F(MainDialog, AClientsChangeMadeMeanwhileSurvivesTheRequest) {
  Make();
  Run([&] { return m_pDialog->GetState() >= MAIN_STATE_LIST; });
  m_Folder.Write("home/modstatus.lst",
                 "modstatus = \"Casino\", 1\nmodstatus = \"Install\", 1\nmodstatus = \"Blackjack\", 2\n"
                 "modstatus = \"BlackjackSuperSeven\", 0\nmodstatus = \"BlackjackOneDeck\", 0\n");
  Send(MAINMSG_REQUEST, kSuperSeven);
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_INSTALL_ASKED);
  EXPECT_EQ(Status("Blackjack"), MODSTATUS_UPDATE_NEEDED);
  Send(MAINMSG_REQUEST, 1020000);
  EXPECT_EQ(Status("Blackjack"), MODSTATUS_UPDATE_ASKED);
}

TEST_F(MainDialog, AProgressQueryWithNothingRunningSendsTheRateAndTheChangeOnly) {
  StartStub();
  Make();
  BInstallerMainDlg::SetLastRate(1500);
  EXPECT_EQ(Send(MAINMSG_PROGRESS, 0), 1);
  EXPECT_EQ(StubGot(2), (std::vector<std::string>{"3 1500", "2 0"}));
  EXPECT_TRUE(StubSilent());
  BInstallerMainDlg::SetLastRate(0);
}

TEST_F(MainDialog, OtherCommandsAndValuesChangeNothing) {
  StartStub();
  Make();
  for (const uintptr_t command : {0ul, 3ul, 4ul, 5ul, 7ul, 1ul << 31}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Send(command, 5), 0);
  }
  EXPECT_EQ(m_pDialog->WinMsgHandler(nullptr, XMSG_CASINO_INSTALLER + 1, MAINMSG_REQUEST, 5), 0);
  EXPECT_TRUE(m_pDialog->GetRequestQueue().empty());
  // Command 6 only ends a waiting installer.
  EXPECT_EQ(Send(MAINMSG_QUITTING, 0), 1);
  EXPECT_EQ(m_pDialog->GetState(), MAIN_STATE_FIRST);
  // Ids no game has, and many of them: queued, each once, and never marked.
  for (const intptr_t id : {static_cast<intptr_t>(-1), static_cast<intptr_t>(1) << 31}) Send(MAINMSG_REQUEST, id);
  for (int32_t id = 1; id <= 10000; ++id) Send(MAINMSG_REQUEST, id);
  for (int32_t id = 1; id <= 10000; ++id) Send(MAINMSG_REQUEST, id);
  EXPECT_EQ(m_pDialog->GetRequestQueue().size(), 10002u);
  EXPECT_TRUE(StubSilent());
}

// The end turns the requests the client marked back and deletes every package: those of the
// games installed, and those fetched while the player chose that no chosen game needs.
TEST_F(MainDialog, TheClientQuittingEndsAWaitingInstaller) {
  StartStub();
  Make();
  RunToWaiting();
  Run([&] { return m_pDialog->GetValidating() == nullptr; });
  EXPECT_EQ(m_pDialog->GetValidating(), nullptr) << "gone once nothing is left to fetch";
  m_Folder.Write("home/modstatus.lst",
                 "modstatus = \"Casino\", 1\nmodstatus = \"Install\", 1\nmodstatus = \"Blackjack\", 4\n"
                 "modstatus = \"BlackjackSuperSeven\", 3\nmodstatus = \"BlackjackOneDeck\", 0\n");
  m_Folder.Write("home/modules/Casino" VORRIN_PACKAGE_EXT, "package");
  m_Folder.Write("home/modules/BlackjackOneDeck" VORRIN_PACKAGE_EXT, "package");
  Send(MAINMSG_QUITTING, 0);
  EXPECT_EQ(m_pDialog->GetState(), MAIN_STATE_END);
  RunToEnd();
  EXPECT_EQ(StubGot(1), std::vector<std::string>{"2 0"});
  EXPECT_EQ(Status("Blackjack"), MODSTATUS_UPDATE_NEEDED);
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_NOT_INSTALLED);
  EXPECT_FALSE(fs::exists(m_Home + "/modules/Casino" VORRIN_PACKAGE_EXT));
  EXPECT_FALSE(fs::exists(m_Home + "/modules/BlackjackOneDeck" VORRIN_PACKAGE_EXT));
}

TEST_F(MainDialog, ARequestWhileThePlayerDoesNothingFetchesTheGameAndEnds) {
  StartStub();
  Make();
  Send(MAINMSG_REQUEST, kSuperSeven);
  RunToEnd();
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_INSTALLED);
  EXPECT_EQ(Status("BlackjackOneDeck"), MODSTATUS_NOT_INSTALLED);
  EXPECT_TRUE(fs::exists(m_Home + "/kavo.so"));
  for (const auto& entry : fs::recursive_directory_iterator(m_Home))
    EXPECT_NE(entry.path().extension(), VORRIN_PACKAGE_EXT) << entry.path() << ": installed packages are deleted at the end";
  const std::vector<std::string> got = StubGot(2);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "2 0");
}

TEST_F(MainDialog, ThePlayersChoiceIsFetchedAndTheInstalledDialogStartsTheClient) {
  Make();
  RunToWaiting();
  EXPECT_EQ(m_pDialog->GetCtrl(MAIN_APPLY)->GetState(), XGUI_DISABLED) << "nothing chosen";
  Tick("BlackjackSuperSeven");
  Run([&] { return m_pDialog->GetDownloadList().GetNumNodes() == 1; });
  ASSERT_EQ(m_pDialog->GetDownloadList().GetNumNodes(), 1);
  Autopilot().Press(MAIN_WINDOW, MAIN_APPLY).Press(INSTALLED_AGAIN_DIALOG, MAIN_OK);
  const std::vector<int32_t> states = RunScriptToWaiting();
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_INSTALLED);
  EXPECT_EQ(states, (std::vector<int32_t>{MAIN_STATE_WAIT, MAIN_STATE_PLAYER_WORK, MAIN_STATE_PLAYER_DONE,
                                          MAIN_STATE_BACK, MAIN_STATE_WAIT}));
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u) << "the box is ticked: the client is started";
  EXPECT_EQ(fs::path(m_pLaunches->m_Started[0][0]).filename(), "casino");
}

TEST_F(MainDialog, TheQuitQuestionCanBeDeclinedAndThenAnswered) {
  Make();
  RunToWaiting();
  Autopilot().Press(MAIN_WINDOW, MAIN_CANCEL).Press(QUIT_IDLE_DIALOG, MAIN_CANCEL);
  Run([&] { return Autopilot().ScriptDone(); });
  Run([&] { return Autopilot().Passes() > 200; });
  EXPECT_FALSE(m_Ended);
  EXPECT_EQ(m_pDialog->GetState(), MAIN_STATE_WAIT);
  EXPECT_FALSE(xDoUserWantToQuit()) << "Cancel withdraws the request";
  Autopilot().Press(MAIN_WINDOW, MAIN_CANCEL).Press(QUIT_IDLE_DIALOG, MAIN_OK);
  RunToEnd();
}

// One box tells the cause and that the setup ends.
TEST_F(MainDialog, AStartUpErrorIsShownThenTheSetupEnds) {
  fs::remove(m_Home + "/srvmap.lst");
  Make();
  std::vector<std::string> texts;
  auto read = [&](CDialog& d) {
    const char* text = d.GetTextBuffer(MODAL_TEXT, 0);
    texts.push_back(text ? text : "");
  };
  Autopilot().Do(210, read).Press(210, MAIN_OK).Do(210, read).Press(210, MAIN_OK);
  RunToEnd();
  EXPECT_EQ(texts, (std::vector<std::string>{"Could not find servermap\n"
                                             "The setup cannot go on and ends now."}));
}
// The window's close box over the error answers it as OK does: the player is never held by a box
// whose button he cannot reach.
TEST_F(MainDialog, TheWindowsCloseBoxAnswersTheStartUpError) {
  fs::remove(m_Home + "/srvmap.lst");
  Make();
  std::vector<std::string> texts;
  auto close = [&](CDialog& d) {
    const char* text = d.GetTextBuffer(MODAL_TEXT, 0);
    texts.push_back(text ? text : "");
    PlatformDisplay()->PostMessage({XMSG_CLOSE, 0, 0});
  };
  Autopilot().Do(210, close, "close the window over").Do(210, close, "close the window over");
  RunToEnd();
  EXPECT_EQ(texts, (std::vector<std::string>{"Could not find servermap\n"
                                             "The setup cannot go on and ends now."}));
}

// OK cancels the work and goes back to the list, with nothing installed.
TEST_F(MainDialog, CancellingADownloadReturnsToTheList) {
  WaitingWithOneTicked("BlackjackSuperSeven");
  Autopilot().Press(MAIN_WINDOW, MAIN_APPLY).Press(MAIN_WINDOW, MAIN_CANCEL).Press(QUIT_WORK_DIALOG, MAIN_OK);
  const std::vector<int32_t> states = RunScriptToWaiting();
  EXPECT_FALSE(m_Ended);
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_NOT_INSTALLED);
  EXPECT_EQ(states, (std::vector<int32_t>{MAIN_STATE_WAIT, MAIN_STATE_PLAYER_WORK, MAIN_STATE_PLAYER_DONE,
                                          MAIN_STATE_BACK, MAIN_STATE_WAIT}));
  EXPECT_FALSE(xDoUserWantToQuit()) << "the quit request is withdrawn";
}

// The web link opens the operator's page and ends the installer once the step is through.
TEST_F(MainDialog, TheWebLinkDuringADownloadOpensThePageAndEnds) {
  WaitingWithOneTicked("BlackjackSuperSeven");
  Autopilot().Press(MAIN_WINDOW, MAIN_APPLY).Press(MAIN_WINDOW, MAIN_CANCEL).Press(QUIT_WORK_DIALOG, QUIT_WEB_LINK);
  RunToEnd();
  EXPECT_TRUE(Autopilot().ScriptDone());
  ASSERT_FALSE(m_pLaunches->m_Started.empty());
  EXPECT_EQ(m_pLaunches->m_Started.back().back(), "https://www.vorrin.example/download");
}
// With no game installed yet the player is welcomed first; the missing games' packages are meant
// to come down meanwhile (no site here: the set ends at once).
class MainDialogFirstRun : public MainDialog {
 protected:
  void SetUp() override { SetUpFolder(true, {}); }
};

TEST_F(MainDialogFirstRun, TheWelcomeIsAnsweredBeforeTheList) {
  Make();
  std::string text;
  Autopilot().Do(210, [&](CDialog& d) { text = d.GetTextBuffer(MODAL_TEXT, 0); }).Press(210, MAIN_OK);
  RunToWaiting();
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(text, "Choose the games you want to play and press Install. The recommended games are already ticked.");
  EXPECT_EQ(m_pDialog->GetRequestPending(), 0);
}
}  // namespace
