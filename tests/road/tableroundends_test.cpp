// Every way a round of blackjack can end, played by mouse at each of the three tables with a
// stacked shoe: a win, a loss, a push, a natural, a bust, a split whose hands end apart, a double,
// an insured hand, the side bet won and lost (at the side-bet table), the decision time running
// out, and leaving mid-hand. Each round ends with words on the message line that tell each hand's
// result as the player database books it: the line read at the round's end, the bookings read
// after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr const char* kPlayer = "vorrin";
// Card codes: rank = code % 13 (0 ace, 1-8 two to nine, 9-12 ten-value); + 13 another suit.
constexpr int32_t A = 0, C3 = 2, C5 = 4, C6 = 5, C7 = 6, C8 = 7, C9 = 8, T = 9, K = 12;
constexpr int32_t kSuit = 13;
constexpr int32_t kStakeBooking = 50;
// The leave question and its "Leave".
constexpr int32_t kQuestion = 251, kLeave = 253;

enum class EPlay { Stand, Hit, Double, Split, SplitAndDouble, Insure, SideBet, LetTimeRunOut, Leave };

// One round: its cards (the player's two, the dealer's up and hole card, then what is drawn), what
// the player does, the result line he reads at its end, and what the database books for it.
struct SRoundEnd {
  const char* m_What;
  std::vector<int32_t> m_Cards;
  EPlay m_Play;
  std::string m_Line;
  int64_t m_Staked;  // cents the stake bookings take (an insurance is booked by its net)
  int64_t m_Net;     // cents the round's bookings add up to
};

// The rounds of a table: the side bet's two only where it is offered.
std::vector<SRoundEnd> RoundEnds(int32_t game) {
  std::vector<SRoundEnd> rounds{
      {"win", {T, C9, C7, T}, EPlay::Stand, "Player wins $25.00", 2500, 2500},
      {"loss", {T, C7, C9, T}, EPlay::Stand, "Dealer wins.", 2500, -2500},
      {"push", {T, K, C9, A}, EPlay::Stand, "Push.", 2500, 0},
      {"natural", {A, K, C9, C7}, EPlay::Stand, "Player wins $37.50", 2500, 3750},
      {"bust", {T, C6, C9, C7, K}, EPlay::Hit, "Dealer wins.", 2500, -2500},
      // 8 and 8 split against 17: the hand played first draws a ten (18, wins), the other an eight
      // (16, loses).
      {"split", {C8, C8 + kSuit, C7, T, T + kSuit, C8 + 2 * kSuit}, EPlay::Split,
       "Hand 1 wins $25.00   Hand 2 lost.", 5000, 0},
      // The same against 17, the hand played first doubled on 11 to 16 (loses 50), the other 18 (wins
      // 25): the round costs 25 and one hand won all the same.
      {"split and double", {C8, C8 + kSuit, C7, T, C3, C5, T + kSuit}, EPlay::SplitAndDouble,
       "Hand 1 lost.   Hand 2 wins $25.00", 7500, -2500},
      {"double", {C5, C6, C9, C8, C9}, EPlay::Double, "Player wins $50.00", 5000, 5000},
      {"insured", {T, C9, A, K}, EPlay::Insure, "Dealer wins.   Insurance pays $25.00", 2500, 0},
      {"time-out", {T, C6, C9, T}, EPlay::LetTimeRunOut, "Your time ran out: your hand stands.   Dealer wins.", 2500,
       -2500},
  };
  if (game == 1021) {
    // A seven first pays the side bet 3 units while 17 loses to 19; 19 beats 17 and the unit is lost.
    rounds.push_back({"side bet won", {C7, T, C9, T}, EPlay::SideBet, "Dealer wins.   Super Seven pays $3.00", 2600, -2200});
    rounds.push_back({"side bet lost", {T, C9, C7, T}, EPlay::SideBet, "Player wins $25.00   Super Seven lost.", 2600, 2400});
  }
  // Leaving on his turn loses the hand; the lobby follows, where no line is told.
  rounds.push_back({"leave", {T, C6, C9, T}, EPlay::Leave, "", 2500, -2500});
  return rounds;
}

// What a round left: the line read at its end and the bookings it made.
struct SRoundSeen {
  std::string m_Line;
  size_t m_BookingsBefore = 0;
  int64_t m_Staked = 0, m_Net = 0;
};

class TableRoundEnds : public CRoadTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  int32_t Game() const { return GetParam(); }
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }

  // The message line as the player reads it (without the line's own end mark).
  static std::string LineRead() {
    std::string line = KavoRoadMessageLine();
    while (!line.empty() && static_cast<unsigned char>(line.back()) < ' ') line.pop_back();
    return line;
  }
  void Act(int32_t button) { KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, button); }

  void Play(size_t n, const SRoundEnd& round) {
    Pilot().When(KavoRoadBettingOpen, [this, n] { m_Seen[n].m_BookingsBefore = Db().Bookings(kPlayer).size(); },
                 std::string("betting for ") + round.m_What);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
    KavoRoadClickSpot(Pilot(), Game(), false);
    if (round.m_Play == EPlay::SideBet) {
      Pilot().When([] { return KavoRoadTotalBet() == 2500; }, [] {}, "the bet on the table");
      KavoRoadClickSpot(Pilot(), Game(), true);
      Pilot().When(KavoRoadSideBet, [] {}, "the side bet on the table");
    }
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
    Pilot().When([] { return !KavoRoadBettingOpen(); }, [] {}, "the round under way");
    switch (round.m_Play) {
      case EPlay::Stand:
      case EPlay::SideBet:
        // A natural needs no decision: the stand waits for a turn that may not come.
        if (round.m_Cards[0] % 13 == A && round.m_Cards[1] % 13 >= T) break;
        Act(KAVOROAD_STAND);
        break;
      case EPlay::Hit: Act(KAVOROAD_HIT); break;
      case EPlay::Double: Act(KAVOROAD_DOUBLE); break;
      case EPlay::Split:
        Act(KAVOROAD_SPLIT);
        Pilot().When([] { return KavoRoadOwnCards() == 2 && KavoRoadHisTurn(); }, [] {}, "the split hand's turn");
        Act(KAVOROAD_STAND);
        Pilot().When([] { return !KavoRoadHisTurn(); }, [] {}, "stood");
        Act(KAVOROAD_STAND);
        break;
      case EPlay::SplitAndDouble:
        Act(KAVOROAD_SPLIT);
        Pilot().When([] { return KavoRoadOwnCards() == 2 && KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_DOUBLE); }, [] {},
                     "the split hand's turn, 11");
        Act(KAVOROAD_DOUBLE);
        Pilot().When([] { return !KavoRoadHisTurn(); }, [] {}, "doubled");
        Act(KAVOROAD_STAND);
        break;
      case EPlay::Insure: KavoRoadAnswerInsurance(Pilot(), true); break;
      case EPlay::LetTimeRunOut: break;
      case EPlay::Leave:
        Pilot().When(KavoRoadHisTurn, [] {}, "his turn");
        Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT);
        Pilot().Click(kQuestion, kLeave);
        Pilot().When([this] { return KavoRoadAtLobby() && CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == Db().Cash(kPlayer); },
                     [this, n] { Booked(n); }, "the lobby with the kept balance");
        return;
    }
    Pilot().When([] { return KavoRoadResultTold() || KavoRoadBettingOpen(); },
                 [this, n] {
                   m_Seen[n].m_Line = LineRead();
                   std::string name = RoundEnds(Game())[n].m_What;
                   for (char& c : name)
                     if (c == ' ') c = '_';
                   RoadKeepShot("roundend_" + std::to_string(Game()) + "_" + name + ".png", ShownPicture());
                 },
                 "the result told");
    Pilot().When([this] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; }, [this, n] { Booked(n); },
                 "the round over");
  }
  void Booked(size_t n) {
    const std::vector<SRoadBooking> bookings = Db().Bookings(kPlayer);
    for (size_t b = m_Seen[n].m_BookingsBefore; b < bookings.size(); ++b) {
      m_Seen[n].m_Net += bookings[b].m_Amount;
      if (bookings[b].m_Type == kStakeBooking) m_Seen[n].m_Staked -= bookings[b].m_Amount;
    }
  }

  std::vector<SRoundSeen> m_Seen;
};

TEST_P(TableRoundEnds, EachRoundEndsWithWordsForEachHandAsBooked) {
  SetPassBudget(20000);
  const std::vector<SRoundEnd> rounds = RoundEnds(Game());
  m_Seen.resize(rounds.size());
  std::vector<int32_t> shoe;
  for (const SRoundEnd& round : rounds) shoe.insert(shoe.end(), round.m_Cards.begin(), round.m_Cards.end());
  KavoRoadToTable(Pilot(), Game());
  Pilot().When(KavoRoadBettingOpen, [shoe] { ASSERT_TRUE(KavoRoadDeal(shoe)); }, "seated, the shoe set");
  for (size_t n = 0; n < rounds.size(); ++n) Play(n, rounds[n]);
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  for (size_t n = 0; n < rounds.size(); ++n) {
    SCOPED_TRACE(rounds[n].m_What);
    EXPECT_EQ(m_Seen[n].m_Line, rounds[n].m_Line);
    EXPECT_EQ(m_Seen[n].m_Staked, rounds[n].m_Staked) << "the stake booked";
    EXPECT_EQ(m_Seen[n].m_Net, rounds[n].m_Net) << "what the round's bookings add up to";
  }
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

INSTANTIATE_TEST_SUITE_P(Tables, TableRoundEnds, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
