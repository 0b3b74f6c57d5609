// The money of a round at the side-bet table as a player meets it, repeated with a seeded shoe and
// his idle time before each bet moved through the round's cycle: the sequence that once booked a
// paid bet as lost without a card (idle time, a 5 chip on the spot twice, the side bet, DEAL), and
// the double that once ended the hand without its card (6 and 5 against the dealer's 5, DOUBLE).
// A bet is either dealt and settled, the cards on the table and the result on the message line,
// or given back in full; the name plate's cash is the player database's balance after each round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/resources/resflags.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "ostrel/controls/controlbase.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr int32_t kGame = 1021;
constexpr const char* kPlayer = "vorrin";
// Card codes (rank = code % 13: 0 ace, 1-8 two to nine, 9-12 ten-value).
constexpr int32_t kAce = 0, kTwo = 1, kFive = 4, kSix = 5, kSeven = 6, kNine = 8, kTen = 9, kKing = 12;
// Passes of a betting round's whole cycle at a for-fun table (15 s to bet, 10 s more on the server,
// 20 ms a pass), and the idle time the player first spent at the table (about 30 s).
constexpr int32_t kCyclePasses = 1250, kFirstIdlePasses = 1500;
// The passes a dozen such rounds may take.
constexpr int32_t kRoundsBudget = 60000;

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}

// One round as the player plays it and what the table showed of it.
struct SRound {
  int64_t m_CashBefore = -1, m_CashAfter = -1, m_CashShown = -1;
  size_t m_BookingsBefore = 0, m_BookingsAfter = 0;
  int32_t m_MostCards = 0;
  bool m_BettingClosed = false;
  std::vector<std::string> m_Lines;
};

class TableMoney : public CRoadTest {
 protected:
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }

  // To the table through the lobby's room, as the player came.
  void Arrive(const std::vector<int32_t>& cards) {
    SetPassBudget(kRoundsBudget);
    Pilot().EachPass([this](int32_t) { Watch(); });
    KavoRoadToTable(Pilot(), kGame);
    Pilot().When(BettingOpen, [cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated at the table, the shoe set");
  }
  // The round's watch, each pass: the most cards the player's hand showed, the lines told, and
  // the end of betting.
  void Watch() {
    if (m_Rounds.empty()) return;
    SRound& round = m_Rounds.back();
    round.m_MostCards = std::max(round.m_MostCards, KavoRoadOwnCards());
    const std::string line = KavoRoadMessageLine();
    if (!line.empty() && (round.m_Lines.empty() || round.m_Lines.back() != line)) round.m_Lines.push_back(line);
    if (!BettingOpen()) round.m_BettingClosed = true;
  }
  // Idle for `passes`, then the round begins: its figures before.
  void Idle(int32_t passes) {
    auto until = std::make_shared<int32_t>(0);
    Pilot().When([] { return true; }, [this, until, passes] { *until = Pilot().Passes() + passes; }, "idle");
    Pilot().When([this, until] { return Pilot().Passes() >= *until && BettingOpen(); },
                 [this] {
                   m_Rounds.emplace_back();
                   m_Rounds.back().m_CashBefore = Db().Cash(kPlayer);
                   m_Rounds.back().m_BookingsBefore = Db().Bookings(kPlayer).size();
                 },
                 "the round's betting");
  }
  // The round is over once betting opened again after it closed; its figures after.
  void RoundOver() {
    Pilot().When([this] { return m_Rounds.back().m_BettingClosed && BettingOpen(); },
                 [this] {
                   SRound& round = m_Rounds.back();
                   round.m_CashAfter = Db().Cash(kPlayer);
                   round.m_BookingsAfter = Db().Bookings(kPlayer).size();
                   round.m_CashShown = KavoRoadSeatCash();
                 },
                 "the round over");
  }
  void Leave() {
    Pilot()
        .When(BettingOpen, [] {}, "betting, nothing on the table")
        .Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT)
        .When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }, [] {}, "the lobby")
        .Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX)
        .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  }
  static bool Told(const SRound& round, const std::string& words) {
    for (const std::string& line : round.m_Lines)
      if (line.find(words) != std::string::npos) return true;
    return false;
  }

  std::vector<SRound> m_Rounds;
};

// The seen sequence, its idle time moved through the whole betting cycle: the bet, once the
// player's cash left for it, is dealt (a natural for him: ace and king against the dealer's nine
// and seven below) and paid, or it comes back whole.
TEST_F(TableMoney, AfterIdleTimeTheTwoChipsAndTheSideBetAreDealtAndSettledOrReturnedInFull) {
  constexpr int32_t kRounds = 12;
  std::vector<int32_t> cards;
  for (int32_t n = 0; n < kRounds + 2; ++n) cards.insert(cards.end(), {kAce, kKing, kNine, kSeven});
  Arrive(cards);
  for (int32_t n = 0; n < kRounds; ++n) {
    Idle(n == 0 ? kFirstIdlePasses : kFirstIdlePasses + n * kCyclePasses / kRounds);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
    KavoRoadClickSpot(Pilot(), kGame, false);
    KavoRoadClickSpot(Pilot(), kGame, false);
    KavoRoadClickSpot(Pilot(), kGame, true);
    KavoRoadDealUnlessStarted(Pilot());
    RoundOver();
  }
  Leave();
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(m_Rounds.size(), static_cast<size_t>(kRounds));
  for (size_t n = 0; n < m_Rounds.size(); ++n) {
    const SRound& round = m_Rounds[n];
    SCOPED_TRACE("round " + std::to_string(n + 1));
    EXPECT_EQ(round.m_CashShown, round.m_CashAfter) << "the name plate shows the booked balance";
    if (round.m_BookingsAfter > round.m_BookingsBefore) {
      EXPECT_GE(round.m_MostCards, 2) << "a booked bet was dealt";
      // 10 on the natural pays 15, the side bet's unit is lost.
      EXPECT_EQ(round.m_CashAfter - round.m_CashBefore, 1400);
      std::string lines;
      for (const std::string& line : round.m_Lines) lines += "[" + line + "]";
      EXPECT_TRUE(Told(round, "Player wins $15.00")) << "the hand's result is told: " << lines;
      EXPECT_TRUE(Told(round, "Super Seven lost.")) << "and the side bet's apart";
    } else {
      EXPECT_EQ(round.m_CashAfter, round.m_CashBefore) << "an unbooked bet comes back in full";
    }
  }
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Six and five against the dealer's five, DOUBLE: the second stake is taken and exactly one card
// comes (a nine, for 20 against the dealer's 17), over rounds whose bets came at every point of
// the betting time.
TEST_F(TableMoney, DoubleOnElevenTakesTheSecondStakeAndDealsOneCardEveryTime) {
  constexpr int32_t kRounds = 8;
  std::vector<int32_t> cards;
  // The player's six and five, the dealer's five and ten, the double's nine, the dealer's two.
  for (int32_t n = 0; n < kRounds + 2; ++n) cards.insert(cards.end(), {kSix, kFive, kFive + 13, kTen + 13, kNine, kTwo});
  Arrive(cards);
  for (int32_t n = 0; n < kRounds; ++n) {
    Idle(50 + n * kCyclePasses / kRounds / 2);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
    KavoRoadClickSpot(Pilot(), kGame, false);
    KavoRoadClickSpot(Pilot(), kGame, false);
    KavoRoadClickSpot(Pilot(), kGame, true);
    KavoRoadDealUnlessStarted(Pilot());
    KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_DOUBLE);
    RoundOver();
  }
  Leave();
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(m_Rounds.size(), static_cast<size_t>(kRounds));
  for (size_t n = 0; n < m_Rounds.size(); ++n) {
    const SRound& round = m_Rounds[n];
    SCOPED_TRACE("round " + std::to_string(n + 1));
    EXPECT_EQ(round.m_MostCards, 3) << "the double's one card";
    // 20 on the doubled 10 wins 20; the side bet's unit is lost.
    EXPECT_EQ(round.m_CashAfter - round.m_CashBefore, 1900);
    EXPECT_EQ(round.m_CashShown, round.m_CashAfter) << "the name plate shows the booked balance";
  }
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

}  // namespace
