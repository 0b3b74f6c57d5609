// A table's visit that ends with the link lost: the stand-in game answering 0 at a real-money
// table joined through the table window; the client waits for its restart, the notice counting
// the seconds down on the test clock, and ends its loop asking for the restart; nothing of the
// lobby's return runs. kavo.so refusing a for-fun table it has no record of lost no link: that
// session comes back to its lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/moduleids.h"
#include "gamelaunchfixture.h"
#include "joinfixture.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/dynlib.h"
#include "restartnotice.h"
#include "stova/stovaconn.h"
#include "support/autopilot.h"
#include "support/forfunplayer.h"
#include "support/testpaths.h"

namespace {

// The wait's pass: its result, with the test clock's ms it took.
int32_t TimedPass(const std::function<int32_t()>& pass, uint32_t& took) {
  const uint32_t start = xGetTime();
  const int32_t result = pass();
  took = xTimeDiff(start, xGetTime());
  return result;
}

class LostLinkAtTable : public CJoinTest {
 protected:
  CRestartNotice m_Notice;
};

// Joined at seat 3 through the table window; the game answers 0 (its link to the table's server
// is gone): 41 at once, the ten seconds counted down, the loop ended with the restart asked for.
// Neither the balance nor the lobby's place is asked on the lost link.
TEST_F(LostLinkAtTable, TheGamesZeroCountsTheRestartDownAndEndsTheLoop) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  PutTables();
  m_Script(GAMERESULT_ENDED, nullptr, nullptr);
  m_Notice.Watch(Autopilot());
  AskJoin();
  ASSERT_TRUE(ViewOpen());
  const size_t before = Requests().size();
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 3);
  EXPECT_EQ(Road(500, [&] { return m_pClient->m_nState == MC_WAITRESTART; }),
            (std::vector<int32_t>{MC_JOINWAIT, MC_PLAY, MC_WAITRESTART}));
  ASSERT_EQ(StubCalls(), 1);
  EXPECT_EQ(Call().m_JoinMode, 3);
  EXPECT_TRUE(m_Notice.m_Texts.empty()) << "no notice before the wait";

  uint32_t took = 0;
  EXPECT_EQ(TimedPass([&] { return Pass(); }, took), 0);
  EXPECT_EQ(m_Notice.m_Caption, "You were disconnected");
  EXPECT_EQ(m_Notice.m_Texts, CRestartNotice::Countdown(10));
  EXPECT_GE(took, 10000u);
  EXPECT_LT(took, 10200u);
  EXPECT_EQ(m_pClient->m_nState, MC_WAITRESTART);
  EXPECT_EQ(m_pClient->m_bRestartClient, 1);
  EXPECT_FALSE(IsSectionShown(IDD_CLIENTMSG));
  m_Fake.Ticker();
  const std::vector<std::string> asked = RequestsFrom(before);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "BalanceInfo"), 0);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "Navigator"), 0);
}

// kavo.so for fun, in a fresh player database that knows the player.
class RefusedTable : public CGameLaunchTest {
 protected:
  void SetUp() override {
    CGameLaunchTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(MONEY_FORFUN, ReadWholeFile(std::string(VorrinDistDir()) + "/games.xrs")));
    // The module's 3-D library, which the install folder holds beside it.
    ASSERT_EQ(m_Polygons.Load((std::string(VorrinDistDir()) + "/libfennic.so").c_str(), 0), 1);
    CStovaConn db;
    ASSERT_EQ(db.Init(), 1);
    m_Player = EnsureForFunPlayer(db, FORFUN_PLAYER_NAME, FORFUN_START_CASH);
    db.Exit();
    ASSERT_NE(m_Player, 0u);
    m_pClient->m_pLoginSession->m_PlayerId = static_cast<int32_t>(m_Player);
    m_Notice.Watch(Autopilot());
  }
  // A private table of the player's, as the room's create writes it, with these levels.
  int32_t WriteTable(uint32_t tableId, int32_t limitLevel, int32_t timeLevel) {
    CStovaConn db;
    if (db.Init() != 1) return 0;
    c2stovaTable record;
    record.m_TableId = tableId;
    record.m_Owner = m_Player;
    record.m_TableType = STOVA_TABLE_PRIVATE;
    record.m_PlayerSettings[1] = limitLevel;
    record.m_PlayerSettings[2] = timeLevel;
    uint32_t id = 0;
    int32_t ok = 0;
    const int32_t made = db.CreateTable(&record, 0, id, ok) && ok;
    db.Exit();
    return made;
  }

  CDynamicLibrary m_Polygons;
  uint32_t m_Player = 0;
  CRestartNotice m_Notice;
};

// No record of the table: xMain answers 0 before any table runs. A for-fun session has no link to
// lose and nothing to restart for (a restart would take the player to the start screen's real-money
// road): the client comes back to its lobby. A record whose levels are out of the limits script's
// range (three bet limits, two decision times) is refused by the in-process server table at its
// first pass, which ends the visit as leaving (1): the lobby, no restart, too.
TEST_F(RefusedTable, ATableWithoutItsRecordOrWithBadLevelsEndsInTheLobbyOfTheForFunSession) {
  const struct {
    const char* m_What;
    uint32_t m_TableId;
    int32_t m_Limit, m_Time;  // the record's levels; 0, 0: no record
  } cases[] = {
      {"no record", 1020009, 0, 0},
      {"limit level 0", 1020001, 0, 1},
      {"limit level 4", 1020002, 4, 1},
      {"time level 3", 1021001, 1, 3},
      {"time level -1", 1021002, 2, -1},
      {"no record of the side-bet game", 1021009, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_What);
    if (c.m_Limit || c.m_Time) { ASSERT_EQ(WriteTable(c.m_TableId, c.m_Limit, c.m_Time), 1); }
    m_pClient->m_bRestartClient = 0;
    m_pClient->m_nTableId = static_cast<int32_t>(c.m_TableId);
    m_pClient->m_nState = MC_PLAY;
    m_Notice = CRestartNotice();
    ASSERT_EQ(Frame(), 1);
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    EXPECT_EQ(m_pClient->m_bRestartClient, 0);
    EXPECT_EQ(m_pClient->m_nMoneyMode, MONEY_FORFUN);
    EXPECT_TRUE(m_Notice.m_Texts.empty()) << "no countdown";
  }
}

}  // namespace
