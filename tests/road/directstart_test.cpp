// Play for fun to a table the lobby creates at once (the main script's QUICKGAMESTART), a round
// there and back, as the program runs it: the direct start writes the game's table as the lobby
// writes every table of play for fun and opens kavo.so with the seat asked for on arrival; the
// scripted table player meets no practice-money offer at this private table, bets a 25 chip, deals,
// stands and leaves by the close box; the lobby then shows the balance the player database keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "common/tables/clienttablebase.h"
#include "common/widgets/forfundlg.h"
#include "quickstart.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/httppeers.h"
#include "support/pyoracle.h"
#include "support/tableplayer/scriptedplayer.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kCloseBox = 1002;

struct SDirectRow {
  const char* m_What;
  int32_t m_Game;
  const char* m_SpotMaps;
  bool m_SideBet;
};

class DirectStart : public CRoadTest, public ::testing::WithParamInterface<SDirectRow> {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, GetParam().m_Game));
  }
};

TEST_P(DirectStart, TheGamesTableOpensAtOnceARoundIsPlayedAndTheLobbyShowsTheBookedBalance) {
  const SDirectRow& row = GetParam();
  const SRoundPlan plan{row.m_What, row.m_Game, row.m_SpotMaps, 0, row.m_SideBet};
  CScriptedPlayer player(plan, false, CScriptedPlayer::kOnArrival);
  CPracticeMoneyWatch watch;
  ASSERT_EQ(player.AddTimer(20), 1);
  ASSERT_EQ(watch.AddTimer(20), 1);
  std::string balance;
  int32_t stateAtLobby = 0, restart = -1, cashier = -1;
  bool tableLeft = true;
  // The table server takes its record out of the database as the table opens: it is read in the
  // pass between its writing and the game's start.
  std::string record;
  Pilot().EachPass([&](int32_t) {
    CMainClient* client = GetMainClient();
    if (record.empty() && client && client->m_nDirectStartGame && client->m_nState == MC_LOBBY)
      record = TableRow(row.m_Game * 1000 + 1);
  });
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([&] { return player.Step() >= CScriptedPlayer::kBalanceShown && IsSectionShown(IDD_LOBBY); },
            [&] {
              // He has left the table: a player still counting frames would give up on the
              // lobby while its balance comes, and close it.
              player.RemoveAllTimers();
              CMainClient* client = GetMainClient();
              stateAtLobby = client->m_nState;
              // The module answered 1 (the lobby): no restart, no cashier asked for.
              restart = client->m_bRestartClient;
              cashier = client->m_bCashierRequest;
              tableLeft = !IsSectionShown(KAVOPLAYER_TABLE_WINDOW);
            },
            "the lobby again")
      // What the round left at his seat (a round he pushed leaves the balance as it was).
      .When([&] { return CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == CentsOf(player.CashShown().c_str()); },
            [&] { balance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the balance after the round")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  player.RemoveAllTimers();
  watch.RemoveAllTimers();

  ASSERT_FALSE(player.GaveUp()) << "stuck at: " << player.StepName();
  EXPECT_FALSE(watch.m_Offered) << "no practice money at a private table";
  EXPECT_EQ(player.SeatBet(), 0) << "the seat came with the arrival, not with a bet";
  EXPECT_TRUE(tableLeft);
  EXPECT_EQ(stateAtLobby, MC_LOBBY);
  EXPECT_EQ(restart, 0);
  EXPECT_EQ(cashier, 0);
  const std::vector<int32_t> tail(m_States.end() - std::min<size_t>(m_States.size(), 6), m_States.end());
  EXPECT_EQ(tail, (std::vector<int32_t>{MC_PREPAREGUI, MC_CREATEGUI, MC_LOBBY, MC_QUITREQUEST, MC_QUITCONFIRM,
                                         MC_USERQUIT}));

  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record.substr(0, record.find('\t')), "1") << "owner";
  EXPECT_EQ(record.substr(record.find('\t') + 1, 1), "2") << "a private table";
  const std::string blob = record.substr(record.rfind('\t') + 1);
  ASSERT_GE(blob.size(), 64u);
  const int32_t limitLevel = LongOfBlob(blob, 6), timeLevel = LongOfBlob(blob, 7);
  EXPECT_TRUE(limitLevel >= 1 && limitLevel <= 3) << limitLevel;
  EXPECT_TRUE(timeLevel >= 1 && timeLevel <= 2) << timeLevel;

  // The round was booked on the player's own cash, and the lobby shows what the database keeps.
  const std::vector<std::string> cash = VorrinCash();
  ASSERT_EQ(cash.size(), 5u);
  EXPECT_EQ(cash[3], "1") << "the bookings add up to the balance";
  EXPECT_FALSE(player.CashShown().empty());
  EXPECT_EQ(CentsOf(balance.c_str()), CentsOf(cash[0].c_str())) << balance << " shown, " << cash[0] << " kept";
}

INSTANTIATE_TEST_SUITE_P(Tables, DirectStart,
                         ::testing::Values(SDirectRow{"regular", 1020, "kavo_", false},
                                           SDirectRow{"side bet", 1021, "kavo_ss_", true}),
                         [](const ::testing::TestParamInfo<SDirectRow>& info) {
                           return info.param.m_SideBet ? std::string("SideBetTable") : std::string("RegularTable");
                         });

// A lobby that cannot be built ends the program through the user quit before the direct start,
// told as a failed start: no table is written, no module opened, no lobby shown.
TEST_F(CRoadTest, ALobbyThatCannotBeBuiltEndsBeforeTheDirectStart) {
  ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, 1020));
  std::string script = ReadWholeFile(m_Folder.File("xrs/mc_main.xrs"));
  const std::string lobby = "{ = Window, IDD_LOBBY\n";
  const size_t at = script.find(lobby);
  ASSERT_NE(at, std::string::npos);
  script.replace(at, lobby.size(), "{ = Window, IDD_LOBBY_GONE\n");
  m_Folder.Write("xrs/mc_main.xrs", script);
  bool tableShown = false, lobbyShown = false;
  Pilot().EachPass([&](int32_t) {
    tableShown = tableShown || IsSectionShown(KAVOPLAYER_TABLE_WINDOW);
    lobbyShown = lobbyShown || IsSectionShown(IDD_LOBBY);
  });
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  RunMain();
  const std::vector<int32_t> tail(m_States.end() - std::min<size_t>(m_States.size(), 3), m_States.end());
  EXPECT_EQ(tail, (std::vector<int32_t>{MC_PREPAREGUI, MC_CREATEGUI, MC_USERQUIT}));
  EXPECT_FALSE(tableShown);
  EXPECT_FALSE(lobbyShown);
  EXPECT_EQ(TableRow(1020001), "");
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
  EXPECT_EQ(Display().SystemMessages().size(), 1u) << "the end is told";
}

}  // namespace
