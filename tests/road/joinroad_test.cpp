// Play for fun from the lobby to a table the room view creates, as the program runs it on the
// shipped scripts (JOINTABLE_TYPE 1, no direct start): the game's menu, the room, seat 3 and the
// second bet limit and decision time chosen in the room's settings, the create (the table's record
// holds the levels chosen), a round at kavo.so from that seat, the lobby again with the balance the
// player database keeps; a second visit to the same table, and the room left without a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/account/tablesettingswindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablejoinview.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "common/tables/clienttablebase.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/tableplayer/scriptedplayer.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kCloseBox = 1002;
// A game menu's entry: the game's base plus its offset ("Join a table").
constexpr int32_t kMenuJoin = 910;
// The seat the player picks in the room's settings (from 0).
constexpr int32_t kSeat = 3;
constexpr int32_t kTableSeats = 5;
// The bet limits "25 - 2,500" (level 2) and the decision time "30 seconds" (level 2), the second
// choice of each group, where the shipped settings hold the first.
constexpr int32_t kLimitChoice = 1, kTimeChoice = 1;

struct SJoinRow {
  const char* m_What;
  int32_t m_Game;
  const char* m_SpotMaps;
  bool m_SideBet;
};

class JoinRoad : public CRoadTest, public ::testing::WithParamInterface<SJoinRow> {
 protected:
  int32_t Base() const { return GetParam().m_Game * 1000; }
  SRoundPlan Plan() const { return SRoundPlan{GetParam().m_What, GetParam().m_Game, GetParam().m_SpotMaps, 0, GetParam().m_SideBet}; }

  // The game's join picked from its menu in the lobby, seat 3 chosen in the room's settings and
  // a new table made in the room's first place; the player at the table plays his round from
  // there. The lobby's balance once it shows what the round left at his seat goes to balance (a
  // round he pushed leaves it as it was).
  void Visit(CScriptedPlayer& player, std::string& balance) {
    Pilot()
        .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); },
              [&] { balance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the lobby with its balance")
        .Click(IDD_LOBBY, Base())
        .Click(IDD_LOBBY, Base() + kMenuJoin)
        .Click(TABLEJOIN_SETTINGS_PANEL, TABLESETTINGS_GROUP_POSITION + kSeat)
        .Click(TABLEJOIN_SETTINGS_PANEL, TABLESETTINGS_GROUP_BETLIMIT + kLimitChoice)
        .Click(TABLEJOIN_SETTINGS_PANEL, TABLESETTINGS_GROUP_TIMELIMIT + kTimeChoice)
        .When([] { return GetMainClient()->GetJoinView() && GetMainClient()->GetJoinView()->GetChosenSeat() == kSeat; },
              [] {}, "seat 4 (index 3) chosen")
        .When([] { return true; }, [&] { player.AddTimer(20); }, "the player ready for the table")
        .Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE))
        .When([&] { return player.Step() >= CScriptedPlayer::kBalanceShown && IsSectionShown(IDD_LOBBY); },
              [&] {
                // He has left the table: a player still counting frames would give up on the
                // lobby while its balance comes, and close it.
                player.RemoveAllTimers();
                CMainClient* client = GetMainClient();
                m_StateAtLobby = client->m_nState;
                m_TableLeft = !IsSectionShown(KAVOPLAYER_TABLE_WINDOW) && !client->GetJoinView();
              },
              "the lobby again")
        .When([&] { return CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == CentsOf(player.CashShown().c_str()); },
              [&] { balance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the balance after the round");
  }
  int32_t m_StateAtLobby = 0;
  bool m_TableLeft = false;
};

TEST_P(JoinRoad, TheRoomCreatesTheTableAtTheSeatPickedAndTheLobbyShowsTheBookedBalance) {
  const SRoundPlan plan = Plan();
  CScriptedPlayer first(plan, false, CScriptedPlayer::kOnArrival), second(plan, false, CScriptedPlayer::kOnArrival);
  first.SitAt(kSeat);
  second.SitAt(kSeat);
  CPracticeMoneyWatch watch;
  ASSERT_EQ(watch.AddTimer(20), 1);
  // Each time the client is about to open the table: its join mode and the table's record.
  std::vector<int32_t> joinModes;
  std::vector<std::string> records;
  std::vector<std::vector<int32_t>> levels;
  // Each visit: the seats the client table showed him at, by the seat records it received; a seat
  // names him as the lobby does, by the nickname he typed (his login is the machine's account).
  std::vector<std::set<int32_t>> seatsHeld;
  int32_t lastState = 0;
  Pilot().EachPass([&](int32_t) {
    CMainClient* client = GetMainClient();
    if (!client) return;
    const CClientTableBase* table = CClientTableBase::GetCurrentClientTable();
    if (table && !seatsHeld.empty())
      for (int32_t seat = 0; seat < kTableSeats; ++seat)
        if (std::string(table->GetSeatUserName(seat)) == "Ace") seatsHeld.back().insert(seat);
    if (client->m_nState == MC_PLAY && lastState != MC_PLAY) {
      joinModes.push_back(client->m_nJoinMode);
      seatsHeld.emplace_back();
      const std::string row = TableRow(client->m_nTableId);
      records.push_back(row.substr(0, row.rfind('\t')));
      const std::string blob = row.substr(row.rfind('\t') + 1);
      levels.push_back(blob.size() >= 64 ? std::vector<int32_t>{LongOfBlob(blob, 6), LongOfBlob(blob, 7)}
                                         : std::vector<int32_t>{});
    }
    lastState = client->m_nState;
  });
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  std::string balance1, balance2;
  Visit(first, balance1);
  bool firstLeft = false;
  int32_t firstState = 0;
  Pilot().When([] { return true; }, [&] {
    firstLeft = m_TableLeft;
    firstState = m_StateAtLobby;
  }, "the first visit noted");
  // The same table again: the local create replaces its record.
  Visit(second, balance2);
  // The room left without a table.
  Pilot()
      .Click(IDD_LOBBY, Base())
      .Click(IDD_LOBBY, Base() + kMenuJoin)
      .Click(TABLEVIEW_WINDOW, TABLEVIEW_CANCEL)
      .When([] { return GetMainClient()->m_nState == MC_LOBBY && IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby after the cancel")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  first.RemoveAllTimers();
  second.RemoveAllTimers();
  watch.RemoveAllTimers();

  for (CScriptedPlayer* player : {&first, &second}) {
    ASSERT_FALSE(player->GaveUp()) << "stuck at: " << player->StepName();
    EXPECT_EQ(player->SideBetPlaced(), plan.m_SideBet);
  }
  // Seat 3's cash: the 25 chip left the 5,000.00 he came with, then what the first round left.
  EXPECT_EQ(CentsOf(first.CashWithBet().c_str()), 497500) << first.CashWithBet();
  EXPECT_EQ(CentsOf(second.CashWithBet().c_str()), CentsOf(first.CashShown().c_str()) - 2500) << second.CashWithBet();
  EXPECT_FALSE(watch.m_Offered) << "no practice money at a private table";
  EXPECT_EQ(joinModes, (std::vector<int32_t>{kSeat, kSeat})) << "the game was opened at the seat picked";
  EXPECT_EQ(seatsHeld, (std::vector<std::set<int32_t>>{{kSeat}, {kSeat}})) << "the table seated him there alone";
  // The game's own table, written by the room's create each time: the player's, private.
  EXPECT_EQ(records, (std::vector<std::string>{"1\t2", "1\t2"}));
  // Its limit level in the seventh long, its time level in the eighth: the choices clicked.
  EXPECT_EQ(levels, (std::vector<std::vector<int32_t>>{{kLimitChoice + 1, kTimeChoice + 1}, {kLimitChoice + 1, kTimeChoice + 1}}));
  EXPECT_TRUE(firstLeft);
  EXPECT_EQ(firstState, MC_LOBBY);
  EXPECT_TRUE(m_TableLeft);
  EXPECT_EQ(m_StateAtLobby, MC_LOBBY);

  // 17 -> 25 -> 26 -> 23 -> 17 twice, then 25 -> 26 -> 27 -> 17.
  std::vector<int32_t> joins;
  for (const int32_t state : m_States)
    if (state == MC_LOBBY || state == MC_JOINTABLE || state == MC_JOINWAIT || state == MC_PLAY || state == MC_JOINCANCEL)
      joins.push_back(state);
  const std::vector<int32_t> visit{MC_LOBBY, MC_JOINTABLE, MC_JOINWAIT, MC_PLAY};
  std::vector<int32_t> expected;
  for (int32_t n = 0; n < 2; ++n) expected.insert(expected.end(), visit.begin(), visit.end());
  expected.insert(expected.end(), {MC_LOBBY, MC_JOINTABLE, MC_JOINWAIT, MC_JOINCANCEL, MC_LOBBY});
  EXPECT_EQ(joins, expected);

  // Both rounds were booked on the player's own cash, and the lobby shows what the database keeps.
  const std::vector<std::string> cash = VorrinCash();
  ASSERT_EQ(cash.size(), 5u);
  EXPECT_EQ(cash[3], "1") << "the bookings add up to the balance";
  EXPECT_EQ(CentsOf(balance1.c_str()), CentsOf(first.CashShown().c_str())) << "the lobby shows what the first round left";
  EXPECT_EQ(CentsOf(balance2.c_str()), CentsOf(cash[0].c_str())) << balance2 << " shown, " << cash[0] << " kept";
}

INSTANTIATE_TEST_SUITE_P(Tables, JoinRoad,
                         ::testing::Values(SJoinRow{"regular", 1020, "kavo_", false},
                                           SJoinRow{"side bet", 1021, "kavo_ss_", true}),
                         [](const ::testing::TestParamInfo<SJoinRow>& info) {
                           return info.param.m_SideBet ? std::string("SideBetTable") : std::string("RegularTable");
                         });

}  // namespace
