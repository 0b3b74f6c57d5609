// The game settings from the lobby or the join view: the shipped options window opened for a
// game, closed with the display mode unchanged (back where the player came from) or changed
// ("options.cfg" saved, the client restarted silently through the updater and ended, also over a
// join view), and windows the script cannot make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "casino/account/optionsids.h"
#include "casino/account/optionswindow.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/startup/programpath.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "platform/display/headless.h"
#include "platform/modules/modules.h"
#include "joinfixture.h"
#include "sideroadfixture.h"
#include "support/controlreaders.h"
#include "support/programrun.h"
#include "support/tempdir.h"

namespace {

using States = std::vector<int32_t>;

class GameSettingsRoad : public CSideRoadTest {
 protected:
  // Full screen offered, so the display page can change the mode.
  void ConfigureDisplay(CHeadlessDisplay& display) override { display.SetFullScreenVideo(true); }

  // The display mode the folder's "options.cfg" holds, read by an option set of its own.
  int32_t SavedDisplayMode() {
    COptions options(GetMainResData());
    int32_t mode = 0;
    EXPECT_EQ(options.Load(nullptr, nullptr), 1);
    EXPECT_EQ(options.GetLong(OPTION_DISPLAYMODE, &mode), 1);
    options.Exit();
    return mode;
  }
  CResData* GetMainResData() { return m_pClient->GetMainResData(); }
  // The window's OK, after the display page's full-screen choice when asked.
  void CloseWith(CAutopilot& pilot, bool fullScreen) {
    if (fullScreen) pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY).ClickBox(IDD_GRAPHICSSETTINGS, OPTION_FULLSCREEN);
    pilot.Click(IDD_OPTIONS, IDC_OPTIONS_OK);
  }
  // What the updater was asked to do: a silent restart of this program.
  static std::vector<std::string> SilentRestart() {
    return {"updateconf=sleep=0,silent=1,restart_app=" + PlatformProgramPath() + ","};
  }
  std::vector<std::string> UpdaterWords() const {
    if (Started().size() != 1 || Started()[0].empty() || Started()[0][0].find("update") == std::string::npos) return {};
    return std::vector<std::string>(Started()[0].begin() + 1, Started()[0].end());
  }
};

struct SRoad {
  const char* m_What;
  bool m_JoinView;
  bool m_FullScreen;
  int32_t m_End;  // where the road ends
};

// The lobby's button or the join view's wish: the window over the one or the other; on its
// close either back (17 with the lobby shown, or 26 with the lobby left to the view), or, the
// display mode changed, the relaunch and the user quit (36), also when a join view exists.
TEST_F(GameSettingsRoad, TheWindowLeadsBackOrRestartsTheClient) {
  ASSERT_EQ(SavedDisplayMode(), OPTION_WINDOWMODE);
  const SRoad roads[] = {
      {"lobby, unchanged", false, false, MC_LOBBY},
      {"join view, unchanged", true, false, MC_JOINWAIT},
      {"lobby, full screen", false, true, MC_USERQUIT},
      {"join view, full screen", true, true, MC_USERQUIT},
  };
  for (const SRoad& road : roads) {
    SCOPED_TRACE(road.m_What);
    m_pLaunches->m_Started.clear();
    CAutopilot& pilot = Player();
    int32_t start = MC_LOBBY;
    bool lobbyHidden = false;
    if (road.m_JoinView) {
      // As the join view asks: the lobby is already put aside for it.
      m_pClient->SetLobbyActive(0);
      m_pClient->m_bJoinViewExists = 1;
      m_pClient->m_nGameId = 0;
      m_pClient->m_nState = start = MC_GAMESETTINGS;
      m_States = {MC_GAMESETTINGS};
    } else {
      m_States = {MC_LOBBY};
      pilot.Press(IDD_LOBBY, IDC_LOBBY_GAMESETTINGS);
    }
    pilot.Do(IDD_OPTIONS, [&](CDialog&) { lobbyHidden = !IsSectionShown(IDD_LOBBY); }, "look");
    CloseWith(pilot, road.m_FullScreen);
    ASSERT_EQ(Frames(road.m_End), 1);
    EXPECT_TRUE(lobbyHidden);
    States want = {start};
    if (start == MC_LOBBY) want.push_back(MC_GAMESETTINGS);
    want.push_back(road.m_End);
    EXPECT_EQ(m_States, want);
    EXPECT_EQ(m_pClient->GetOptionsWindow(), nullptr);
    EXPECT_FALSE(IsSectionShown(IDD_OPTIONS));
    EXPECT_EQ(IsSectionShown(IDD_LOBBY), road.m_End == MC_LOBBY || (!road.m_JoinView && road.m_FullScreen));
    EXPECT_EQ(SavedDisplayMode(), road.m_FullScreen ? OPTION_FULLSCREEN : OPTION_WINDOWMODE);
    EXPECT_EQ(UpdaterWords(), road.m_FullScreen ? SilentRestart() : std::vector<std::string>{});
    if (!road.m_FullScreen) { EXPECT_TRUE(Started().empty()); }
    // The next road starts from the window mode in the lobby.
    m_pClient->m_bJoinViewExists = 0;
    m_pClient->GetOptions()->SetLong(OPTION_DISPLAYMODE, OPTION_WINDOWMODE);
    m_pClient->GetOptions()->Save();
    m_pClient->SetLobbyActive(1);
    m_pClient->m_nState = MC_LOBBY;
  }
}

// A full-screen choice the player cancels is not a change: the file still says window.
TEST_F(GameSettingsRoad, ACancelledChoiceChangesNothing) {
  Player()
      .Press(IDD_LOBBY, IDC_LOBBY_GAMESETTINGS)
      .Click(IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY)
      .ClickBox(IDD_GRAPHICSSETTINGS, OPTION_FULLSCREEN)
      .Click(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_GAMESETTINGS, MC_LOBBY}));
  EXPECT_EQ(SavedDisplayMode(), OPTION_WINDOWMODE);
  int32_t mode = 0;
  ASSERT_EQ(m_pClient->GetOptions()->GetLong(OPTION_DISPLAYMODE, &mode), 1);
  EXPECT_EQ(mode, OPTION_WINDOWMODE);
  EXPECT_TRUE(Started().empty());
}

// The game menu's pick opens the window at that game's page; a game the page does not offer is
// told, and the window opens all the same.
TEST_F(GameSettingsRoad, TheWindowOpensAtThePickedGame) {
  bool gamePage = false;
  m_pClient->m_nGameId = 1021000;
  m_pClient->m_nState = MC_GAMESETTINGS;
  Player().Do(IDD_OPTIONS, [&](CDialog&) { gamePage = IsSectionShown(IDD_GAMESETTINGS); }, "look")
      .Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  ASSERT_EQ(Frames(), 1);
  EXPECT_TRUE(gamePage);

  m_pClient->m_nGameId = 1999000;
  m_pClient->m_nState = MC_GAMESETTINGS;
  std::pair<std::string, std::string> told;
  Player().Do(IDD_OPTIONS, [&](CDialog&) { told = TakeNotice(); }, "the notice").Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(told, (std::pair<std::string, std::string>{"Error", "Could not find gamesetting"}));
}

// A window the script cannot make is told under "Error", and the road goes on as after a close:
// to the lobby, or back to the join view.
TEST_F(GameSettingsRoad, AWindowThatCannotBeMadeIsToldAndTheRoadGoesBack) {
  ASSERT_NO_FATAL_FAILURE(RestartWith("IDD_OPTIONS = 400", "IDD_OPTIONS = 499"));
  for (const bool joinView : {false, true}) {
    SCOPED_TRACE(joinView ? "join view" : "lobby");
    CAutopilot& pilot = Player();
    if (joinView) {
      m_pClient->SetLobbyActive(0);
      m_pClient->m_bJoinViewExists = 1;
      m_pClient->m_nState = MC_GAMESETTINGS;
      m_States = {MC_GAMESETTINGS};
    } else {
      m_States = {MC_LOBBY};
      pilot.Press(IDD_LOBBY, IDC_LOBBY_GAMESETTINGS);
    }
    const int32_t back = joinView ? MC_JOINWAIT : MC_LOBBY;
    ASSERT_EQ(Frames(back), 1);
    EXPECT_EQ(m_States.back(), back);
    EXPECT_EQ(TakeNotice(), (std::pair<std::string, std::string>{"Error", "Could not CreateGUI()"}));
    EXPECT_EQ(m_pClient->GetOptionsWindow(), nullptr);
    EXPECT_EQ(IsSectionShown(IDD_LOBBY), !joinView);
    EXPECT_TRUE(Started().empty());
  }
}

// Without its own path the client cannot name itself to the updater: the changed mode is saved
// and the client ends at once, with nothing started. The test runs itself again as a program whose
// path is longer than the client hands on.
TEST_F(GameSettingsRoad, WithoutItsOwnPathTheClientEndsAndStartsNothing) {
  constexpr const char* kChildMark = "VORRIN_OWN_PATH_CHILD";
  if (const char* mark = std::getenv(kChildMark)) {
    ASSERT_GT(PlatformProgramPath().size(), OWN_PROGRAM_PATH_MAX);
    CAutopilot& pilot = Player().Press(IDD_LOBBY, IDC_LOBBY_GAMESETTINGS);
    CloseWith(pilot, true);
    EXPECT_EQ(Frames(MC_USERQUIT), 0);
    EXPECT_EQ(m_States, (States{MC_LOBBY, MC_GAMESETTINGS, MC_USERQUIT}));
    EXPECT_EQ(SavedDisplayMode(), OPTION_FULLSCREEN);
    EXPECT_TRUE(Started().empty());
    WriteWholeFile(mark, ::testing::Test::HasFailure() ? "failed" : "ran");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path deep = fs::path(m_Folder.Path()) / std::string(200, 'd') / std::string(200, 'e');
  fs::create_directories(deep);
  // The test program finds its libraries beside it, one folder up.
  const fs::path libraries = fs::canonical(fs::path(PlatformProgramFolder()) / ".." / "dist");
  fs::create_directory_symlink(libraries, deep.parent_path() / "dist");
  const fs::path program = deep / fs::path(PlatformProgramPath()).filename();
  std::error_code linked;
  fs::create_hard_link(PlatformProgramPath(), program, linked);
  if (linked) fs::copy_file(PlatformProgramPath(), program);
  const std::string mark = m_Folder.File("child.mark");
  setenv(kChildMark, mark.c_str(), 1);
  // A sharded run hands its shard to the child, whose one test could then fall in another shard.
  const std::string shards = std::getenv("GTEST_TOTAL_SHARDS") ? std::getenv("GTEST_TOTAL_SHARDS") : "";
  const std::string shard = std::getenv("GTEST_SHARD_INDEX") ? std::getenv("GTEST_SHARD_INDEX") : "";
  unsetenv("GTEST_TOTAL_SHARDS");
  unsetenv("GTEST_SHARD_INDEX");
  CProgramRun child;
  const bool started = child.Start(program.string(), {"--gtest_filter=GameSettingsRoad.WithoutItsOwnPathTheClientEndsAndStartsNothing"});
  unsetenv(kChildMark);
  if (!shards.empty()) setenv("GTEST_TOTAL_SHARDS", shards.c_str(), 1);
  if (!shard.empty()) setenv("GTEST_SHARD_INDEX", shard.c_str(), 1);
  ASSERT_TRUE(started);
  EXPECT_EQ(child.Wait(), 0) << child.Stderr();
  EXPECT_EQ(ReadWholeFile(mark), "ran");
}

// The real join view asks for the settings: back to the view when nothing changed; a changed
// display mode ends this client (the updater starts the next) instead of letting the view play on.
class GameSettingsOverTheJoinView : public CJoinTest {
 protected:
  void ConfigureDisplay(CHeadlessDisplay& display) override { display.SetFullScreenVideo(true); }
};

TEST_F(GameSettingsOverTheJoinView, TheViewResumesOrTheClientEnds) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  PutTables();
  AskJoin();
  ASSERT_TRUE(ViewOpen());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SETTINGS).Click(IDD_OPTIONS, IDC_OPTIONS_OK);
  EXPECT_EQ(Road(300, [&] { return Autopilot().ScriptDone() && !m_pClient->GetOptionsWindow() &&
                                   m_pClient->m_nState == MC_JOINWAIT; }),
            (std::vector<int32_t>{MC_JOINWAIT, MC_GAMESETTINGS, MC_JOINWAIT}));
  ASSERT_NE(m_pClient->GetJoinView(), nullptr);
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_WINDOW));
  EXPECT_FALSE(LobbyShown());
  EXPECT_TRUE(m_pLaunches->m_Started.empty());

  Autopilot()
      .Click(TABLEVIEW_WINDOW, TABLEVIEW_SETTINGS)
      .Click(IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY)
      .ClickBox(IDD_GRAPHICSSETTINGS, OPTION_FULLSCREEN)
      .Click(IDD_OPTIONS, IDC_OPTIONS_OK);
  EXPECT_EQ(Road(300), (std::vector<int32_t>{MC_JOINWAIT, MC_GAMESETTINGS, MC_USERQUIT, -1}));
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_NE(m_pLaunches->m_Started[0][0].find("update"), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(m_pLaunches->m_Started[0].begin() + 1, m_pLaunches->m_Started[0].end()),
            std::vector<std::string>{"updateconf=sleep=0,silent=1,restart_app=" + PlatformProgramPath() + ","});
}

}  // namespace
