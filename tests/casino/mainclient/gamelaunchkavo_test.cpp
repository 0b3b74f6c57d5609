// The blackjack module itself, launched for fun through its "games.xrs" entry as the client
// launches it: the scripted table player (support/tableplayer) plays a round and leaves by the
// table's close box, and the client is back as it was.
#include <gtest/gtest.h>

#include <string>

#include "casino/mainclient/moduleids.h"
#include "support/forfunplayer.h"
#include "gamelaunchfixture.h"
#include "ostrel/containers/llist.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/system/dynlib.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"
#include "ostrelcomm/commlib.h"
#include "stova/stovaconn.h"
#include "support/controlreaders.h"
#include "support/tableplayer/scriptedplayer.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kTable = 1020001;
constexpr uint32_t kTableFrameMs = 20;

// Timers, windows and nodes of the process: what a table could leave behind.
struct SHeld {
  int32_t m_Timers = 0, m_Windows = 0, m_Nodes = 0;
  bool operator==(const SHeld&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SHeld& h) {
  return out << "timers " << h.m_Timers << ", windows " << h.m_Windows << ", nodes " << h.m_Nodes;
}
SHeld Held() {
  SHeld h;
  for (CLList* list : {glb->m_pActiveTimers, glb->m_pPendingTimers})
    if (list) h.m_Timers += list->GetNumNodes();
  if (CWinCtrl* windows = xWinCtrl()) h.m_Windows = windows->NumWindows();
  if (CLList* nodes = xCommNodeList(0)) h.m_Nodes = nodes->GetNumNodes();
  return h;
}

// Each pass while the table's window shows: whether the waiting window shows beside it.
class CWaitWatch : public CTimer {
 public:
  void TimerHandler(uint32_t) override {
    if (!IsSectionShown(KAVOPLAYER_TABLE_WINDOW)) return;
    ++m_TablePasses;
    if (IsSectionShown(IDD_GAME_WAIT)) ++m_WaitPasses;
  }
  int32_t m_TablePasses = 0, m_WaitPasses = 0;
};

class GameLaunchKavo : public CGameLaunchTest {};

TEST_F(GameLaunchKavo, ForFunTheTableComesUpAndItsCloseBoxBringsTheLobbyBack) {
  // The blackjack games as the casino ships them, the player and the table as the lobby's create
  // leaves them in a fresh folder's player database.
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(MONEY_FORFUN, ReadWholeFile(std::string(VorrinDistDir()) + "/games.xrs")));
  {
    CStovaConn db;
    ASSERT_EQ(db.Init(), 1);
    const uint32_t player = EnsureForFunPlayer(db, FORFUN_PLAYER_NAME, FORFUN_START_CASH);
    ASSERT_NE(player, 0u);
    ASSERT_EQ(EnsureTableRecord(db, kTable, player), 1);
    db.Exit();
    m_pClient->m_pLoginSession->m_PlayerId = static_cast<int32_t>(player);
  }
  m_pClient->m_nTableId = kTable;
  // The lobby idles while the test looks; the launch runs alone, as state 23 runs it.
  m_pClient->m_nState = MC_LOBBY;
  ASSERT_EQ(m_pClient->GameModuleFile(), "kavo.dll");
  // The module's 3-D library, which the install folder holds beside it (the module here is a link
  // into that folder, so it does not find its neighbours by itself).
  CDynamicLibrary polygons;
  ASSERT_EQ(polygons.Load((std::string(VorrinDistDir()) + "/libfennic.so").c_str(), 0), 1);
  Frame();
  const SHeld before = Held();

  const SRoundPlan plan{"regular table, stand", 1020, "kavo_", 0, false};
  CScriptedPlayer player(plan, false, CScriptedPlayer::kBySitDown);
  player.LeaveOnArrival();
  CWaitWatch watch;
  ASSERT_EQ(player.AddTimer(kTableFrameMs), 1);
  ASSERT_EQ(watch.AddTimer(kTableFrameMs), 1);
  m_pClient->m_nState = MC_PLAY;
  const int32_t result = m_pClient->LaunchGameModule();
  player.RemoveAllTimers();
  watch.RemoveAllTimers();

  ASSERT_FALSE(player.GaveUp()) << "stuck at: " << player.StepName();
  EXPECT_EQ(player.Step(), CScriptedPlayer::kGone) << player.StepName();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(m_pClient->m_nState, MC_PLAY) << "xMain answered 1: the lobby, nothing else";
  EXPECT_EQ(m_pClient->m_bRestartClient, 0);
  EXPECT_GT(watch.m_TablePasses, 0);
  EXPECT_EQ(watch.m_WaitPasses, 0) << "the table hides the waiting window";
  // The lobby's music again (the test's sound device ends every piece at the next frame).
  EXPECT_EQ(m_pClient->GetMusic()->GetMusicState(), MUSIC_PLAYING);
  EXPECT_STREQ(m_pClient->GetMusic()->GetTrackName(), "sounds/tune.mid");

  m_pClient->m_nState = MC_LOBBY;
  Frame();
  EXPECT_EQ(Held(), before) << "nothing of the table is left";
  EXPECT_FALSE(IsSectionShown(KAVOPLAYER_TABLE_WINDOW));
  EXPECT_EQ(m_pClient->m_nMoneyMode, MONEY_FORFUN);
  EXPECT_EQ(xTimerIsSet(m_pClient, CLIENT_TIMER_PERIOD), 1);
  EXPECT_EQ(glb->m_pCurrentScreen->GetFlipScreen(), 1);
}

}  // namespace
