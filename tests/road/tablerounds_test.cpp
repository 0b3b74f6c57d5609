// A player's road through the casino to each of the three tables and the rounds he plays there by
// mouse: "Play for fun", the member form, the lobby, the game's room and its "Open a table", then
// with a seeded shoe a round he hits and stands, one he doubles, one he splits, one he insures
// (and at the side-bet table one with the side bet on two sevens), and the way out by "Leave" or by
// the close box. After every round the cash drawn on his name plate is the balance the player
// database keeps, and its bookings add up; while a double or a split is on the table the name
// plate shows the cash less every stake, and each hand's stack shows its own stake; the lobby
// shows the balance at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "client/clienttable.h"
#include "ostrel/controls/static.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/resources/resflags.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr const char* kPlayer = "vorrin";
// Card codes: rank = code % 13 (0 ace, 1-8 two to nine, 9-12 ten-value); + 13 another suit.
constexpr int32_t A = 0, C2 = 1, C3 = 2, C5 = 4, C6 = 5, C7 = 6, C8 = 7, C9 = 8, T = 9, K = 12;
constexpr int32_t kSuit = 13;

struct SRoadTable {
  int32_t m_Game;
  bool m_ByCloseBox;  // leaves by the close box, else by "Leave"
};

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}
bool Enabled(int32_t section, int32_t control) { return KavoRoadEnabled(section, control); }

// What a round left: the cash before and after (database and name plate), and what the table drew
// while stakes were added during it.
struct SRoundSeen {
  std::string m_What;
  int64_t m_Before = -1, m_After = -1, m_Shown = -1;
  int64_t m_ShownWhileDoubled = -1;
  std::vector<int32_t> m_SplitStacks;  // the seat's nine spots' stacks once the split is dealt
};

class TableRounds : public CRoadTest, public ::testing::WithParamInterface<SRoadTable> {
 protected:
  int32_t Game() const { return GetParam().m_Game; }
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }

  void StartRound(const std::string& what, int32_t chip = KAVOROAD_CHIP25) {
    Pilot().When(BettingOpen, [this, what] {
      m_Seen.emplace_back();
      m_Seen.back().m_What = what;
      m_Seen.back().m_Before = Db().Cash(kPlayer);
    }, "betting for " + what);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, chip);
    KavoRoadClickSpot(Pilot(), Game(), false);
  }
  void Deal() { KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1); }
  void Act(int32_t button) { KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, button); }
  void EndRound() {
    Pilot().When([] { return !BettingOpen(); }, [] {}, "the round under way");
    // The round's end as it stands with its result (a picture kept with VORRIN_ROAD_SHOTS).
    Pilot().When([] { return KavoRoadResultTold() || BettingOpen(); },
                 [this] {
                   if (BettingOpen()) return;
                   std::string name = m_Seen.back().m_What;
                   for (char& c : name)
                     if (c == ' ') c = '_';
                   RoadKeepShot("road_" + std::to_string(Game()) + "_" + name + ".png", ShownPicture());
                 },
                 "the result told");
    Pilot().When(BettingOpen, [this] {
      SRoundSeen& seen = m_Seen.back();
      seen.m_After = Db().Cash(kPlayer);
      seen.m_Shown = KavoRoadSeatCash();
    }, "the round over");
  }

  std::vector<SRoundSeen> m_Seen;
};

TEST_P(TableRounds, RoundsByMouseKeepTheNamePlateAtTheBookedBalance) {
  const int32_t game = Game();
  const bool side = game == 1021;
  KavoRoadToTable(Pilot(), game);
  // The shoe: hit and stand; double; split; insurance; (two sevens for the side bet).
  std::vector<int32_t> cards{C5, C6, C9, C8, C9,              // 11, hit 9: 20 against 17
                             C6, C5, C5 + kSuit, T, C9, C2,   // 11, doubled with 9: 20 against 17
                             C8, C8 + kSuit, C6, T, C3, C2, K,  // 8s split: 11 and 10 against 6, 10, K: bust
                             T, C9, A, K,                     // 19 against the ace, a king below
                             T, C6, C9, C8, K};               // 16 hit with a king: bust
  if (side) cards.insert(cards.end(), {C7, C7, T, C9});       // two sevens of one code: 14 against 19
  Pilot().When(BettingOpen, [&cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated, the shoe set");

  StartRound("hit and stand");
  Deal();
  Act(KAVOROAD_HIT);
  Pilot().When([] { return KavoRoadOwnCards() == 3 && Enabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); }, [] {}, "the hit's card");
  Act(KAVOROAD_STAND);
  EndRound();

  StartRound("double");
  Deal();
  Act(KAVOROAD_DOUBLE);
  Pilot().When([] { return KavoRoadOwnCards() == 3; },
               [this] { m_Seen.back().m_ShownWhileDoubled = KavoRoadSeatCash(); }, "the double's card");
  EndRound();

  // One 5 chip split: a stack of one chip on each hand.
  StartRound("split", KAVOROAD_CHIP5);
  Deal();
  Act(KAVOROAD_SPLIT);
  Pilot().When([] { return Enabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); },
               [this] {
                 m_Seen.back().m_ShownWhileDoubled = KavoRoadSeatCash();
                 const int32_t seat = KavoRoadOwnSeat();
                 CBlackJackClientTable* table = KavoRoadClient();
                 // What each of the seat's nine spots draws: a stack's amount, 0 for none drawn.
                 for (int32_t spot = 0; spot < 9 && table; ++spot) {
                   const CStatic* stack = table->GetSpotChipStatic(seat, spot);
                   const bool drawn = stack && const_cast<CStatic*>(stack)->GetState() != XGUI_HIDDEN;
                   m_Seen.back().m_SplitStacks.push_back(drawn ? table->GetSpotAmount(seat, spot) : 0);
                 }
               },
               "the split dealt");
  Act(KAVOROAD_STAND);
  Pilot().When([] { return Enabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); }, [] {}, "the first hand's turn");
  Act(KAVOROAD_STAND);
  EndRound();

  StartRound("insurance");
  Deal();
  KavoRoadAnswerInsurance(Pilot(), true);
  EndRound();

  // A hit that busts.
  StartRound("bust");
  Deal();
  Act(KAVOROAD_HIT);
  EndRound();

  if (side) {
    StartRound("side bet");
    KavoRoadClickSpot(Pilot(), game, true);
    Deal();
    Act(KAVOROAD_STAND);
    EndRound();
  }

  // The way out, then the lobby's balance.
  Pilot().When(BettingOpen, [] {}, "betting, nothing on the table");
  if (GetParam().m_ByCloseBox)
    Pilot().Click(KAVOROAD_TABLE, KAVOROAD_CLOSE_BOX);
  else
    Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT);
  std::string lobby;
  Pilot()
      .When([this] {
              return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE) && !GetMainClient()->GetJoinView() &&
                     CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == Db().Cash(kPlayer);
            },
            [&] { lobby = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the lobby with the booked balance")
      .Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);

  // 25 a hand: 20 beats 17; the doubled 50 wins; both split hands of 5 win; the insured 19 loses 25 to
  // the dealer's blackjack and the insurance of 12.50 pays 25; two sevens of one code pay 100 on
  // the side bet while 14 loses 25 to 19.
  const std::vector<int64_t> nets{2500, 5000, 1000, 0, -2500, 10000 - 2500};
  ASSERT_EQ(m_Seen.size(), side ? 6u : 5u);
  for (size_t n = 0; n < m_Seen.size(); ++n) {
    const SRoundSeen& seen = m_Seen[n];
    SCOPED_TRACE(seen.m_What);
    EXPECT_EQ(seen.m_After - seen.m_Before, nets[n]);
    EXPECT_EQ(seen.m_Shown, seen.m_After) << "the name plate shows the booked balance";
  }
  EXPECT_EQ(m_Seen[1].m_ShownWhileDoubled, m_Seen[1].m_Before - 5000) << "the doubled stake left the cash";
  EXPECT_EQ(m_Seen[2].m_ShownWhileDoubled, m_Seen[2].m_Before - 1000) << "the split's stake left the cash";
  EXPECT_EQ(m_Seen[2].m_SplitStacks, (std::vector<int32_t>{0, 5, 0, 0, 0, 0, 0, 5, 0}))
      << "each hand's stack shows its own stake";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
  EXPECT_EQ(CentsOf(lobby.c_str()), Db().Cash(kPlayer)) << lobby;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableRounds,
                         ::testing::Values(SRoadTable{1020, false}, SRoadTable{1021, true}, SRoadTable{1022, false}),
                         [](const ::testing::TestParamInfo<SRoadTable>& info) {
                           return std::to_string(info.param.m_Game) + (info.param.m_ByCloseBox ? "CloseBox" : "Leave");
                         });

}  // namespace
