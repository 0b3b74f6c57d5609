// The start screen on the test clock: its automatic press, its buttons, its bulbs, and its close
// into the greyed lobby background. The loop runs as the program's: xHandler, then Ticker.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "casino/connection/lightsequence.h"
#include "common/tables/servermsg.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/titlebar.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "platform/display/headless.h"
#include "support/controlreaders.h"
#include "mainclientfixture.h"

namespace {

class StartScreen : public CMainClientTest {
 protected:
  void AutoClick(const char* control, uint32_t delay) {
    EditMainScript("USECINAPPENDIX = FALSE", std::string("USECINAPPENDIX = FALSE\n    AUTOCLICK = \"") + control +
                                                 "\"\n    AUTOCLICK_DELAY = " + std::to_string(delay));
  }
  // The campaign code's success, which shows the start dialog again (its own step is built
  // elsewhere).
  void PassCampaignCode() { m_pClient->m_nStartupStep = MC_STEP_SHOWSTART; }
};

TEST_F(StartScreen, TheAutomaticPressComesOnTheFirstPassPastItsDelay) {
  AutoClick("IDB_REAL", 3000);
  ASSERT_EQ(StartPlain(), 1);
  ASSERT_NE(m_pClient->m_pAutoPress, nullptr);
  EXPECT_EQ(m_pClient->m_pAutoPress->m_ControlId, 4001);
  EXPECT_EQ(m_pClient->m_pAutoPress->m_Delay, 3000u);
  const uint32_t start = m_pClient->m_pAutoPress->m_Start;
  EXPECT_EQ(start, xGetTime());
  PassCampaignCode();
  m_Sound.Forget();
  std::set<uint32_t> seenAtStep1;
  Frames(1000, [&] {
    if (m_pClient->m_nStartupStep == MC_STEP_STARTDIALOG) seenAtStep1.insert(xGetTime() - start);
    return m_pClient->m_nStartupStep == MC_STEP_REALMONEY;
  });
  ASSERT_EQ(m_pClient->m_nStartupStep, MC_STEP_REALMONEY);
  // The pass at 3000 ms leaves it; the next one, at 3020, presses.
  EXPECT_EQ(seenAtStep1.count(3000), 1u);
  EXPECT_EQ(*seenAtStep1.rbegin(), 3000u);
  EXPECT_EQ(xGetTime() - start, 3020u);
  // The automatic press makes no click.
  EXPECT_EQ(m_Sound.StartsOf(ReadWholeFile(m_Folder.File("sounds/click.wav"))), 0);
}

TEST_F(StartScreen, AStartResourceIdPressesAtOnce) {
  AutoClick("IDB_REAL", 3000);
  ASSERT_EQ(StartPlain(4002), 1);
  ASSERT_NE(m_pClient->m_pAutoPress, nullptr);
  EXPECT_EQ(m_pClient->m_pAutoPress->m_ControlId, 4002);
  EXPECT_EQ(m_pClient->m_pAutoPress->m_Delay, 0u);
  PassCampaignCode();
  EXPECT_EQ(Frames(5, [&] { return m_pClient->m_nStartupStep == MC_STEP_FORFUN; }), 2);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_FORFUN);
}

TEST_F(StartScreen, AnAutomaticPressOfAnUnknownNameIsNone) {
  AutoClick("IDB_NOSUCHBUTTON", 0);
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_pClient->m_pAutoPress, nullptr);
  PassCampaignCode();
  Frames(50);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_STARTDIALOG);
}

// The command line's start resource is a name of the main script: the restart's "IDB_REAL" and
// the other button names press their control, a name the script does not define presses none.
TEST_F(StartScreen, TheStartResourceOfTheCommandLineIsLookedUpByName) {
  ASSERT_EQ(StartClient(), 1);
  const std::pair<std::vector<std::string>, int32_t> rows[] = {
      {{"IDB_REAL"}, 4001},
      {{"IDB_FORFUN"}, 4002},
      {{"\"/opt/poker", "client\"", "IDB_FORFUN"}, 4002},  // after the calling program's path
      {{"IDB_REAL", "b", "c", "d", "e"}, 4001},
      {{"IDB_NOSUCHBUTTON"}, 0},
      {{"IDB_REALX"}, 0},
      {{"4001"}, 0},
      {{}, 0},
  };
  for (const auto& [words, id] : rows) {
    SClientCommandLine line;
    ASSERT_EQ(ReadClientCommandLine(words, line), 1);
    EXPECT_EQ(StartResourceId(line), id) << (words.empty() ? "none" : words[0]);
  }
}

TEST_F(StartScreen, AnUnknownStartResourceNameLeavesTheStartDialogToThePlayer) {
  ASSERT_EQ(StartWithWords({"IDB_NOSUCHBUTTON"}), 1);
  EXPECT_EQ(m_pClient->m_pAutoPress, nullptr);
  EXPECT_EQ(m_pClient->m_nState, MC_STARTUP);
  PassCampaignCode();
  Frames(50);
  EXPECT_EQ(m_pClient->m_nState, MC_STARTUP);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_STARTDIALOG);
  EXPECT_TRUE(IsSectionShown(4000));
}

// The page of the start screen opens once for an automatic press of its button, not once a pass.
TEST_F(StartScreen, TheAboutButtonOpensItsPageOnce) {
  AutoClick("IDB_ABOUT", 0);
  ASSERT_EQ(StartPlain(), 1);
  PassCampaignCode();
  Frames(20);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_STARTDIALOG);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pLaunches->m_Started[0], (std::vector<std::string>{"xdg-open", "https://casino.example/about"}));
}

TEST_F(StartScreen, ABrowserThatCannotStartIsReported) {
  m_pLaunches->m_Missing.insert("xdg-open");
  unsetenv("BROWSER");
  ASSERT_EQ(StartPlain(), 1);
  PassCampaignCode();
  std::string text, caption;
  Autopilot()
      .Press(4000, 206)
      .Do(4080,
          [&](CDialog& dialog) {
            text = ControlText(4080, 102);
            if (CTitlebar* bar = dialog.GetTitlebar()) caption = bar->GetCaption()->GetUnHashedBuffer(0);
          },
          "read")
      .Press(4080, 101);
  Frames(200, [&] { return Autopilot().ScriptDone() && m_pClient->m_nStartupStep == MC_STEP_STARTDIALOG; });
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(text, "Please open this page yourself: https://casino.example/about");
  EXPECT_EQ(caption, "Failed to find browser");
}

struct SButtonRow {
  int32_t m_Control;
  int32_t m_Step;
};

// Each button, clicked as a player clicks it (through the window manager): its step and a click.
TEST_F(StartScreen, TheButtonsChooseTheRoad) {
  // Real money and play for fun go through their steps at once, into the start screen's close
  // (realmoney_test.cpp, forfun_test.cpp).
  const SButtonRow rows[] = {{4001, MC_STEP_DONE}, {4002, MC_STEP_DONE}, {1002, MC_STEP_QUIT}};
  for (const SButtonRow& row : rows) {
    SCOPED_TRACE(row.m_Control);
    ASSERT_EQ(StartPlain(), 1);
    PassCampaignCode();
    const std::string click = ReadWholeFile(m_Folder.File("sounds/click.wav"));
    m_Sound.Forget();
    CAutopilot pilot(400);
    pilot.Click(4000, row.m_Control);
    Frames(400, [&] { return m_pClient->m_nStartupStep == row.m_Step; });
    EXPECT_EQ(m_pClient->m_nStartupStep, row.m_Step);
    EXPECT_EQ(m_Sound.StartsOf(click), 1);
    DeleteClient();
    RestartClient();
    xSetUserWantToQuit(0);
  }
}

TEST_F(StartScreen, TheCloseBoxEndsTheLoop) {
  ASSERT_EQ(StartPlain(), 1);
  PassCampaignCode();
  Autopilot(400).Click(4000, 1002);
  int32_t ended = 0;
  for (int32_t n = 0; n < 400 && !ended; ++n) ended = !Frame();
  EXPECT_TRUE(ended);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_QUIT);
  EXPECT_TRUE(xDoUserWantToQuit());
  EXPECT_EQ(m_pClient->Ticker(), 0);
}

TEST_F(StartScreen, AQuitWishEndsTheStartDialog) {
  ASSERT_EQ(StartPlain(), 1);
  PassCampaignCode();
  Frame();
  xSetUserWantToQuit(1);
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_QUIT);
  EXPECT_EQ(Frame(), 0);
}

TEST_F(StartScreen, ShowingTheStartScreenAgainPlaysItsSounds) {
  m_Sound.LetVoicesSound(true);
  ASSERT_EQ(StartPlain(), 1);
  m_pClient->StopLobbySound(LOBBYSOUND_START);
  m_Sound.Forget();
  m_pClient->ShowStartDialog(0);
  EXPECT_FALSE(IsSectionShown(4000));
  PassCampaignCode();
  Frame();
  EXPECT_TRUE(IsSectionShown(4000));
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_STARTDIALOG);
  EXPECT_EQ(m_Sound.StartsOf(TestWave(500, 300)), 1);
  // The greeting played at start-up plays only once a run.
  EXPECT_EQ(m_Sound.StartsOf(Greeting()), 0);
}

TEST_F(StartScreen, TheBulbsGoOnAndOff) {
  ASSERT_EQ(StartPlain(), 1);
  const int32_t bulbs[] = {4011, 4012, 4013, 4014};
  std::set<std::pair<int32_t, int32_t>> seen;
  Frames(200, [&] {
    for (int32_t bulb : bulbs) seen.insert({bulb, ControlState(4000, bulb)});
    return false;
  });
  for (int32_t bulb : bulbs) {
    EXPECT_EQ(seen.count({bulb, LIGHTSEQUENCE_STATE_ON}), 1u) << bulb;
    EXPECT_EQ(seen.count({bulb, LIGHTSEQUENCE_STATE_OFF}), 1u) << bulb;
  }
}

// More animators than lists, or an absurd count: only the lists present run.
TEST_F(StartScreen, TheAnimatorsEndAtTheFirstMissingList) {
  const char* counts[] = {"3", "1000000"};
  for (const char* count : counts) {
    SCOPED_TRACE(count);
    EditMainScript("CONTROLANIMATORS = 2", std::string("CONTROLANIMATORS = ") + count);
    ASSERT_EQ(StartPlain(), 1);
    EXPECT_EQ(m_pClient->GetAnimatorCount(), 2);
    DeleteClient();
    EditMainScript(std::string("CONTROLANIMATORS = ") + count, "CONTROLANIMATORS = 2");
    RestartClient();
  }
}

// A list naming a control the dialog lacks is skipped; the other bulbs go on.
TEST_F(StartScreen, ABulbTheDialogLacksIsSkipped) {
  EditMainScript("CreateStatic = IDC_BULB2, \"\", 80, 40, 24, 24, CNTRL_EXTRUDED", "");
  ASSERT_EQ(StartPlain(), 1);
  std::set<int32_t> states;
  Frames(60, [&] {
    states.insert(ControlState(4000, 4013));
    return false;
  });
  EXPECT_EQ(states.count(LIGHTSEQUENCE_STATE_ON), 1u);
  EXPECT_EQ(ControlState(4000, 4012), -1);
}

// Closing the start screen frees the bulbs and the dialog, and leaves the lobby background,
// greyed, in the persistent screen.
TEST_F(StartScreen, ClosingTheStartScreenLeavesTheGreyedLobby) {
  m_Sound.LetVoicesSound(true);
  ASSERT_EQ(StartPlain(), 1);
  ASSERT_EQ(m_pClient->GetSamples()->IsPlaying(LOBBYSOUND_START), 1);
  Frames(10);
  m_pClient->m_nState = MC_CLOSESTARTSCREEN;
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_CAMPAIGN);
  EXPECT_EQ(m_pClient->GetAnimatorCount(), 0);
  EXPECT_EQ(m_pClient->GetStartDialog(), nullptr);
  EXPECT_FALSE(IsSectionShown(4000));
  EXPECT_EQ(glb->m_pWinCtrl->NumWindows(), 0);
  EXPECT_EQ(m_pClient->m_bSoundEffects, 1);
  EXPECT_EQ(m_pClient->GetSamples()->IsPlaying(LOBBYSOUND_START), 0);

  CScreenBase* screen = glb->m_pCurrentScreen;
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->GetPersistentMode(), 1);
  const CBitmap* persistent = screen->GetPersistentBitmap();
  ASSERT_NE(persistent, nullptr);
  ASSERT_EQ(persistent->m_BytesPerPixel, 3);
  const int32_t points[][2] = {{0, 0}, {10, 20}, {400, 300}, {799, 599}, {255, 100}};
  for (const auto& p : points) {
    const uint8_t* pixel = persistent->m_pData + static_cast<int64_t>(p[1]) * persistent->m_Pitch + 3 * p[0];
    const TRGBA c = LobbyColour(p[0], p[1]);
    const int grey = (c.r + c.g + c.b) / 6;
    EXPECT_EQ(pixel[0], grey) << p[0] << "," << p[1];
    EXPECT_EQ(pixel[1], grey) << p[0] << "," << p[1];
    EXPECT_EQ(pixel[2], grey) << p[0] << "," << p[1];
  }
}

// A start screen made silent by SOUND hands a lobby with its sounds on.
TEST_F(StartScreen, TheLobbyHasItsSoundsOn) {
  EditMainScript("SOUND = TRUE", "SOUND = FALSE");
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_pClient->m_bSoundEffects, 0);
  m_pClient->m_nState = MC_CLOSESTARTSCREEN;
  Frame();
  EXPECT_EQ(m_pClient->m_bSoundEffects, 1);
}

TEST_F(StartScreen, TheServerRoadClosesTheStartScreenAtOnce) {
  ASSERT_EQ(StartWithServer(), 1);
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_CAMPAIGN);
  EXPECT_EQ(glb->m_pWinCtrl->NumWindows(), 0);
}

// A return to the start-up state after the start-up road ends the program.
TEST_F(StartScreen, ReturningToTheStartUpStateEnds) {
  ASSERT_EQ(StartWithServer(), 1);
  Frame();
  m_pClient->SetState(MC_STARTUP);
  EXPECT_EQ(Frame(), 0);
}

TEST_F(StartScreen, TheServersQuitRequestEndsTheLobby) {
  ASSERT_EQ(StartWithServer(), 1);
  m_pClient->m_pServerMessage = new TServerMsg;
  TServerMsg& message = *m_pClient->m_pServerMessage;
  m_pClient->m_bLobbyBuilt = 1;
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->m_bLobbyBuilt, 1);
  EXPECT_FALSE(xDoUserWantToQuit());
  message.m_QuitRequest = 1;
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->m_bLobbyBuilt, 0);
  EXPECT_TRUE(xDoUserWantToQuit());
}

}  // namespace
