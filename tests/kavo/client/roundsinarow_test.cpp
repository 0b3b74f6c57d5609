// A player's evening at the table: round after round in one process (the headless client table,
// the in-process server table on the player database, the test clock, rigged shoes), checked for
// what only shows over many rounds or between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/playerdata.h"
#include "kavoroundfixture.h"
#include "kavoscriptedplayer.h"
#include "fennic/cardtable.h"
#include "fennic/pocket.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/globals.h"
#include "ostrel/input/mouse.h"
#include "platform/display/headless.h"

namespace {
constexpr int32_t kSeat = 2;
constexpr int32_t Card(int32_t rank, int32_t suit = 0) { return suit * 13 + rank; }
constexpr int32_t kAce = 0, kTwo = 1, kTen = 9, kNine = 8, kEight = 7, kSeven = 6, kSix = 5, kFive = 4, kKing = 12;
constexpr int32_t kCashControl = 175;
constexpr int32_t kDealerValueControl = 164;

using CPlayer = CKavoScriptedPlayer<>;

class KavoRoundsInARow : public CKavoRoundFixture {
 protected:
  CPlayer& Player() { return TableAs<CPlayer>(); }
  void BetweenHalves() override { Player().Decide(kSeat); }
  void OpenTable() { Open(std::make_unique<CPlayer>(), std::make_unique<CKavoTimedServer<>>(), KAVO_TEST_TABLE_ID, kSeat); }
  CKavoTimedServer<>& Server() { return static_cast<CKavoTimedServer<>&>(*m_pServer); }

  // The cash shown under the seat, as a number.
  double CashShown() {
    CControlBase* control = Player().GetMainDialog().GetCtrl(kCashControl + kSeat);
    return CashOf(control ? control->GetTextBuffer(0) : nullptr);
  }
  // A click of the left button at a point of the table, held for a frame as a hand holds it.
  void Click(int32_t x, int32_t y) {
    Display().QueueMouseMove(x, y);
    for (bool down : {true, false}) {
      Display().QueueMouseButton(XMOUSE_LEFT, down, x, y);
      ASSERT_TRUE(Step());
      ASSERT_TRUE(Step());
    }
  }
  // The message line shows the text now (the message on its control starts with it).
  bool LineShows(const char* text) {
    const char* shown = Player().GetScrollHandler().GetShown();
    return shown && std::strncmp(shown, text, std::strlen(text)) == 0;
  }
  // Rounds go by without a bet until the table gives the seat up.
  void MissRoundsUntilTheSeatIsGone() {
    ASSERT_TRUE(RunUntil([&] { return Player().GetIndex() == -1; }, 10 * 60000)) << "the seat was kept";
    ASSERT_TRUE(RunUntil([&] { return Player().IsWatchMode() != 0; }, 2000));
  }
  // A round from the bet of 25 to the end of its presentation.
  void PlayRound(const std::vector<int32_t>& shoe, std::vector<int32_t> decisions) {
    SetShoe(shoe);
    Player().m_Decisions.assign(decisions.begin(), decisions.end());
    const int32_t presented = Player().m_Presented;
    ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; })) << "betting";
    ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
    ASSERT_TRUE(RunUntil([&] { return Player().m_Presented > presented; })) << "presented";
  }
};

TEST_F(KavoRoundsInARow, TheActionDialogComesToRestAtItsHomeEveryRound) {
  OpenTable();
  if (HasFatalFailure()) return;
  CDialog* dialog = Player().GetActionDialog();
  ASSERT_NE(dialog, nullptr);
  int32_t home = 0, parked = 0;
  dialog->GetPos(home, parked);
  for (int32_t round = 0; round < 6; ++round) {
    PlayRound({Card(kTen), Card(kNine), Card(kNine, 1), Card(kEight)}, {KAVO_ACTION_STAND});
    if (HasFatalFailure()) return;
    int32_t x = 0, y = 0;
    // On the next turn it stands where it stood on the first.
    ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
    dialog->GetPos(x, y);
    EXPECT_EQ(x, home) << "after round " << round + 1;
  }
}
// A player whose seat the table gave up for missed rounds is told why, and a click on a free
// bet spot seats him again, straight from watching or after PLAY, as it did on arrival.
class KavoBackFromWatching : public KavoRoundsInARow, public ::testing::WithParamInterface<bool> {};

TEST_P(KavoBackFromWatching, AClickOnAFreeSpotTakesTheSeat) {
  const bool playFirst = GetParam();
  OpenTable();
  if (HasFatalFailure()) return;
  MissRoundsUntilTheSeatIsGone();
  if (HasFatalFailure()) return;
  EXPECT_NE(std::string(Player().GetLastDealerLine()).find("5 rounds"), std::string::npos)
      << Player().GetLastDealerLine();
  CDialog* watch = Player().GetSecondDialog();
  ASSERT_NE(watch, nullptr);
  const char* text = watch->GetTextBuffer(201, 0);
  EXPECT_NE(std::string(text ? text : "").find("5 rounds"), std::string::npos) << (text ? text : "");
  int32_t x = 0, y = 0;
  ASSERT_TRUE(Player().GetChipSpot(3, 4, x, y));
  if (playFirst) {
    CControlBase* play = watch->GetCtrl(202);
    ASSERT_NE(play, nullptr);
    const CRect at = play->ScreenRect();
    ASSERT_TRUE(RunUntil([&] {
      int32_t x = 0, y = 0;
      watch->GetPos(x, y);
      return y < 600 - at.Height();
    }, 2000)) << "the watch dialog came up";
    const CRect now = play->ScreenRect();
    Click((now.left + now.right) / 2, (now.top + now.bottom) / 2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return Player().IsWatchMode() == 0; }, 2000));
  }
  Step();
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  Click(x, y);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunUntil([&] { return Player().GetIndex() == 3; }, 3000)) << "seated by the click";
  EXPECT_EQ(Player().IsWatchMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Watching, KavoBackFromWatching, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AfterPlay" : "StraightFromWatching");
                         });

// The window's place among the windows, front first; -1 when it is not among them.
int32_t WindowRank(const CWindowBase* window) {
  CWinCtrl* windows = glb->m_pWinCtrl;
  for (int32_t n = 0; windows && n < windows->NumWindows(); ++n)
    if (windows->GetWindowAt(n) == window) return n;
  return -1;
}

// The insurance question stands in front of the table and its chips, though the player's last
// click (his bet) was on the table.
TEST_F(KavoRoundsInARow, TheInsuranceQuestionStandsInFrontOfTheBetItAsksAbout) {
  OpenTable();
  if (HasFatalFailure()) return;
  SetShoe({Card(kTen), Card(kNine), Card(kAce, 1), Card(kSeven, 1)});
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_TRUE(RunUntil([&] { return Player().GetCurrentChip() > 0; }));
  int32_t x = 0, y = 0;
  ASSERT_TRUE(Player().GetChipSpot(kSeat, 4, x, y));
  Click(x, y);
  if (HasFatalFailure()) return;
  ASSERT_GT(Player().GetSpotAmount(kSeat, 4), 0) << "the click bet";
  CDialog* question = Player().GetInsuranceDialog(kSeat);
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(RunUntil([&] { return !question->IsHidden(); }));
  Step();
  EXPECT_LT(WindowRank(question), WindowRank(&Player().GetMainDialog()));
}

// Every stake the player adds in a round leaves his cash the moment it is on the table: the
// split's second bet, the double, the insurance. (His balance starts at 1,000.00.)
struct SStakeCase {
  const char* What;
  std::vector<int32_t> Shoe;
  int32_t Decision;  // 0: the insurance is taken
  double CashAfter;
};

class KavoStakesLeaveTheCash : public KavoRoundsInARow, public ::testing::WithParamInterface<SStakeCase> {};

TEST_P(KavoStakesLeaveTheCash, AtOnce) {
  const SStakeCase& c = GetParam();
  OpenTable();
  if (HasFatalFailure()) return;
  SetShoe(c.Shoe);
  if (c.Decision) Player().m_Decisions = {c.Decision};
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
  EXPECT_EQ(CashShown(), 975.0);
  CBlackJackPlayerData* record = Player().GetPlayerRecord(kSeat);
  bool asked = false;
  const auto staked = [&] {
    if (!c.Decision && !asked && Player().GetGameState() == KAVO_GS_WAITINSURANCE) {
      asked = true;
      Player().SendInsurance(kSeat, 1);
    }
    return c.Decision == KAVO_ACTION_SPLIT ? record->IsSplit() != 0
           : c.Decision == KAVO_ACTION_DOUBLE ? record->IsDoubledHand1() != 0
                                              : record->IsInsured() != 0;
  };
  ASSERT_TRUE(RunUntil(staked)) << c.What;
  Step();
  EXPECT_EQ(CashShown(), c.CashAfter) << c.What;
  // To the end of the round the cash moves only once: from what is left beside the stakes to
  // the balance the settlement booked.
  std::vector<double> shown{CashShown()};
  ASSERT_TRUE(RunUntil([&] {
    if (CashShown() != shown.back()) shown.push_back(CashShown());
    return Player().m_Presented > 0;
  }));
  char text[32] = {};
  TMoney::Print(Balance(), text, -1, 2);
  const double balance = std::atof(text);
  std::vector<double> expected{c.CashAfter};
  if (balance != c.CashAfter) expected.push_back(balance);
  EXPECT_EQ(shown, expected) << c.What;
}

// Each hand of a split carries its own bet on its own spot: the first hand's middle spot (1) and
// the second's (7), the unsplit middle (4) empty.
TEST_F(KavoRoundsInARow, ASplitShowsABetOnEachHand) {
  OpenTable();
  if (HasFatalFailure()) return;
  SetShoe({Card(kEight), Card(kEight, 1), Card(kNine, 1), Card(kEight, 2), Card(kTen), Card(kTen, 1)});
  Player().m_Decisions = {KAVO_ACTION_SPLIT};
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
  ASSERT_TRUE(RunUntil([&] { return Player().GetPlayerRecord(kSeat)->IsSplit() != 0; }));
  Step();
  EXPECT_EQ(Player().GetSpotAmount(kSeat, 1), 25);
  EXPECT_EQ(Player().GetSpotAmount(kSeat, 7), 25);
  EXPECT_EQ(Player().GetSpotAmount(kSeat, 4), 0);
}

// The close box pressed in the middle of his own hand asks first (one question however often he
// presses) and keeps him at the table meanwhile. The question says what leaving costs and how much
// of his decision time is left, counting down; when that time runs out under it, it closes itself,
// the table says so on the message line, and the hand stands as at every time-out. Once the hand is
// settled the box lets him go at once.
TEST_F(KavoRoundsInARow, TheCloseBoxInTheOwnTurnAsksAndTheQuestionCountsTheDecisionTimeDown) {
  OpenTable();
  if (HasFatalFailure()) return;
  const std::string cost = Player().GetMainScript().GetResString(10230);
  const std::string ranOut = Player().GetMainScript().GetResString(10233);
  ASSERT_FALSE(cost.empty());
  ASSERT_FALSE(ranOut.empty());
  auto pressCloseBox = [&] { CBlackJackClientTable::MainDialogCallback(2, 0, 1002, 0, &Player()); };
  auto shown = [&](int32_t control) {
    CDialog* question = Player().GetLeaveQuestion();
    CControlBase* line = question ? question->GetCtrl(control) : nullptr;
    return std::string(line && line->GetTextBuffer(0) ? line->GetTextBuffer(0) : "");
  };

  SetShoe({Card(kTen), Card(kNine), Card(kNine, 1), Card(kEight)});
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
  ASSERT_TRUE(RunUntil([&] { return Player().GetGameState() == KAVO_GS_WAITACTION && Player().GetTurnSeat() == kSeat; }));
  for (int32_t press = 0; press < 3; ++press) pressCloseBox();
  ASSERT_TRUE(Player().IsAskingBeforeLeaving());
  EXPECT_EQ(shown(252), cost);
  Step();
  const std::string first = shown(255);
  EXPECT_NE(first.find("seconds left"), std::string::npos) << first;
  ASSERT_TRUE(RunUntil([&] { return shown(255) != first; }, 3000)) << "the time line counts down";
  EXPECT_EQ(Player().IsLeaving(), 0);
  EXPECT_EQ(Player().GetIndex(), kSeat);

  // Nobody answers: the decision time runs out under the question.
  int32_t answer = 0;
  ASSERT_TRUE(RunUntil([&] {
    if (!answer) answer = Player().TakeLeaveAnswer();
    return answer != 0;
  }, 40000)) << "the question closed itself";
  EXPECT_EQ(answer, CBlackJackClientTable::KAVO_LEAVE_NO);
  EXPECT_FALSE(Player().IsAskingBeforeLeaving());
  // The question's words, then the table's for the hand that stood.
  const std::string said = Player().GetLastDealerLine();
  EXPECT_TRUE(said == "<Dealer> " + ranOut || said == "<Dealer> Your time ran out: your hand stands.") << said;
  ASSERT_TRUE(RunUntil([&] { return LineShows(ranOut.c_str()); }, 15000)) << "the message line";
  EXPECT_EQ(Player().IsLeaving(), 0);

  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  pressCloseBox();
  EXPECT_FALSE(Player().IsAskingBeforeLeaving());
  EXPECT_EQ(Player().IsLeaving(), 1);
}

// The dealer's face-down card turns over where it lies: in every frame of the turn the card that
// takes its place covers the place where it lay (a card from the shoe would start far off it).
TEST_F(KavoRoundsInARow, TheHoleCardTurnsOverWhereItLies) {
  OpenTable();
  if (HasFatalFailure()) return;
  SetShoe({Card(kTen), Card(kNine), Card(kNine, 1), Card(kEight)});
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
  ASSERT_TRUE(RunUntil([&] { return Player().GetGameState() == KAVO_GS_WAITACTION && Player().GetTurnSeat() == kSeat; }));
  CCardTable& scene = Player().GetCardTable();
  CPocket* dealer = scene.GetPocket(Player().GetNumSlots());
  ASSERT_NE(dealer, nullptr);
  ASSERT_EQ(dealer->GetNumCards(), 1);
  CRect lay;
  ASSERT_EQ(scene.DrawObject(*Player().GetHoleCardObject(), QUAD_MEASURE, &lay), 1) << "the face-down card";

  Player().m_Decisions = {KAVO_ACTION_STAND};
  ASSERT_TRUE(RunUntil([&] { return dealer->GetNumCards() >= 2; }));
  int32_t frames = 0;
  for (int32_t frame = 0; frame < 50 && dealer->GetNumCards() == 2; ++frame) {
    CRect at, both, a = lay;
    if (dealer->GetClip(1, &at)) {
      ++frames;
      EXPECT_TRUE(both.Intersect(&a, &at)) << "frame " << frame << ": at " << at.left << "," << at.top
                                           << ", the hole card lay at " << lay.left << "," << lay.top;
    }
    if (!Step()) return;
  }
  EXPECT_GT(frames, 1) << "the turn was seen";
}

// A hand taken off the felt before the round's end (a bust, a natural paid at once) takes its
// value text with it while the dealer's hand and value still stand; a split's other hand keeps
// its own.
struct SClearedCase {
  const char* What;
  std::vector<int32_t> Shoe;
  std::vector<int32_t> Decisions;
  int32_t Hand;       // the hand cleared
  int32_t Control;    // its value text
  int32_t Kept;       // a value text that stays, 0: none
  const char* KeptText;
};

class KavoClearedHand : public KavoRoundsInARow, public ::testing::WithParamInterface<SClearedCase> {};

TEST_P(KavoClearedHand, TakesItsValueAlong) {
  const SClearedCase& c = GetParam();
  OpenTable();
  if (HasFatalFailure()) return;
  SetShoe(c.Shoe);
  Player().m_Decisions.assign(c.Decisions.begin(), c.Decisions.end());
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
  CBlackJackPlayerData* record = Player().GetPlayerRecord(kSeat);
  CCardTable& scene = Player().GetCardTable();
  CPocket* dealer = scene.GetPocket(Player().GetNumSlots());
  ASSERT_NE(dealer, nullptr);
  const auto pocket = [&] {
    const int32_t at = c.Hand == KAVO_HAND_UNSPLIT ? kSeat : c.Hand == KAVO_HAND_1 ? record->GetPocketHand1()
                                                                                   : record->GetPocketHand2();
    return scene.GetPocket(at);
  };
  const auto text = [&](int32_t control) {
    CControlBase* box = Player().GetMainDialog().GetCtrl(control);
    const char* shown = box ? box->GetTextBuffer(0) : nullptr;
    return std::string(shown ? shown : "?");
  };
  bool dealt = false;
  // Gone to the tray before the round's own clearing, which takes every value (the dealer's too).
  ASSERT_TRUE(RunUntil([&] {
    CPocket* hand = pocket();
    const int32_t cards = hand ? hand->GetNumCards() : 0;
    dealt |= cards >= 2;
    return dealt && cards == 0 && dealer->GetNumCards() >= 2 && !text(kDealerValueControl).empty();
  })) << c.What;
  EXPECT_EQ(text(c.Control), "") << c.What;
  if (c.Kept) {
    EXPECT_EQ(text(c.Kept), c.KeptText) << c.What;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clearing, KavoClearedHand,
    ::testing::Values(
        // 16 hit to 26 against the dealer's 9 and 8.
        SClearedCase{"bust", {Card(kTen), Card(kSix), Card(kNine, 1), Card(kEight, 1), Card(kKing)},
                     {KAVO_ACTION_HIT}, KAVO_HAND_UNSPLIT, 159 + kSeat, 0, nullptr},
        SClearedCase{"natural", {Card(kAce), Card(kKing), Card(kNine, 1), Card(kEight, 1)}, {}, KAVO_HAND_UNSPLIT,
                     159 + kSeat, 0, nullptr},
        // Eights split: the second hand takes the ten (18, stands), the first an eight and a king (26).
        SClearedCase{"split bust",
                     {Card(kEight), Card(kEight, 1), Card(kNine, 1), Card(kEight, 2), Card(kTen), Card(kEight, 3),
                      Card(kKing)},
                     {KAVO_ACTION_SPLIT, KAVO_ACTION_STAND, KAVO_ACTION_HIT},
                     KAVO_HAND_1, 165 + kSeat, 170 + kSeat, "18"}),
    [](const ::testing::TestParamInfo<SClearedCase>& info) {
      std::string name;
      for (const char* at = info.param.What; *at; ++at)
        if (*at != ' ') name += *at;
      return name;
    });

// The message line tells the player how his round ended, a win with its amount in the table's
// money form or the dealer's win, and it stands beside the dealer's final total for the table's
// presentation time at least, whether the dealer drew or stood on his two cards, or the round
// ended without a settlement (the player's natural paid at once), within the time the server
// gives the round's end.
struct SResultCase {
  const char* What;
  std::vector<int32_t> Shoe;
  const char* Line;
  const char* DealerTotal;
  // ((the dealer's cards + the seats settled) x 5 + the cards settled) x 200 ms, in whole seconds.
  int32_t PresentationMs;
};

class KavoRoundResult : public KavoRoundsInARow, public ::testing::WithParamInterface<SResultCase> {};

TEST_P(KavoRoundResult, IsToldOnTheMessageLine) {
  const SResultCase& c = GetParam();
  OpenTable();
  if (HasFatalFailure()) return;
  SetShoe(c.Shoe);
  Player().m_Decisions = {KAVO_ACTION_STAND};
  const int32_t presented = Player().m_Presented;
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
  CControlBase* dealerValue = Player().GetMainDialog().GetCtrl(kDealerValueControl);
  ASSERT_NE(dealerValue, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Player().GetGameState() == KAVO_GS_SETTLE; }));
  bool told = false;
  // The line beside the dealer's final total, before the sweep takes them.
  int32_t together = 0;
  ASSERT_TRUE(RunUntil([&] {
    told |= LineShows(c.Line);
    const char* value = dealerValue->GetTextBuffer(0);
    if (value && std::strcmp(value, c.DealerTotal) == 0 && LineShows(c.Line)) together += KAVO_TIMER_MS;
    return Player().m_Presented > presented;
  }));
  EXPECT_TRUE(told) << c.Line;
  EXPECT_GE(together, c.PresentationMs) << c.Line;
  // The hold stays inside the server's wait: nobody at the table waits longer for this client.
  EXPECT_EQ(Server().m_PresentationTimeOuts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, KavoRoundResult,
    ::testing::Values(
        // The player's 19 against the dealer's 6 and 10, who draws a 2: 18.
        SResultCase{"won", {Card(kTen), Card(kNine), Card(kSix, 1), Card(kTen, 1), Card(kTwo)}, "Player wins $25.00",
                    "18", 4000},
        // The player's 17 against the same 18.
        SResultCase{"lost", {Card(kTen), Card(kSeven), Card(kSix, 1), Card(kTen, 1), Card(kTwo)}, "Dealer wins.", "18",
                    4000},
        // The player's 19 against the dealer's 10 and 8, who stands on them.
        SResultCase{"stood", {Card(kTen), Card(kNine), Card(kTen, 1), Card(kEight)}, "Player wins $25.00", "18", 3000},
        // The player's natural against the dealer's 9 and 8, paid at once: nobody is left to settle.
        SResultCase{"natural", {Card(kAce), Card(kKing), Card(kNine, 1), Card(kEight, 1)}, "Player wins $37.50", "17",
                    2000},
        // The player's 19 against the dealer's king and the ace he finds under it.
        SResultCase{"dealernatural", {Card(kTen), Card(kNine), Card(kKing, 1), Card(kAce, 1)}, "Dealer wins.",
                    "Blackjack", 3000}),
    [](const ::testing::TestParamInfo<SResultCase>& info) { return std::string(info.param.What); });

// A natural paid before the turns is told as its win lands, while the dealer's card still lies
// face down, and the round's end, which it alone made, does not tell it a second time.
TEST_F(KavoRoundsInARow, ANaturalPaidAtOnceIsToldAsItLandsOnce) {
  OpenTable();
  if (HasFatalFailure()) return;
  SetShoe({Card(kAce), Card(kKing), Card(kNine, 1), Card(kEight, 1)});
  const int32_t presented = Player().m_Presented;
  ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
  ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
  CPocket* dealer = Player().GetCardTable().GetPocket(Player().GetNumSlots());
  ASSERT_NE(dealer, nullptr);
  const char* const line = "Player wins $37.50";
  int32_t dealerCardsWhenTold = -1, mostQueued = 0;
  ASSERT_TRUE(RunUntil([&] {
    if (dealerCardsWhenTold < 0 && LineShows(line)) dealerCardsWhenTold = dealer->GetNumCards();
    if (dealerCardsWhenTold >= 0) mostQueued = std::max(mostQueued, Player().GetScrollHandler().NumQueued());
    return Player().m_Presented > presented;
  }));
  EXPECT_EQ(dealerCardsWhenTold, 1) << "told before the dealer's card turned";
  // Nothing else is said at this table: a second message would be the same line again.
  EXPECT_EQ(mostQueued, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stakes, KavoStakesLeaveTheCash,
    ::testing::Values(
        SStakeCase{"split", {Card(kEight), Card(kEight, 1), Card(kNine, 1), Card(kEight, 2), Card(kTen), Card(kTen, 1)},
                   KAVO_ACTION_SPLIT, 950.0},
        SStakeCase{"double", {Card(kSix), Card(kFive), Card(kNine, 1), Card(kEight), Card(kTen)}, KAVO_ACTION_DOUBLE,
                   950.0},
        SStakeCase{"insurance", {Card(kTen), Card(kNine), Card(kAce, 1), Card(kSeven, 1)}, 0, 962.5}),
    [](const ::testing::TestParamInfo<SStakeCase>& info) { return std::string(info.param.What); });

// Round after round of every kind of end, the player's first chip put down the moment betting
// opens and DEAL never pressed: each time the whole betting time is his, and the deal starts
// when that time is out, not before.
class KavoBettingTime : public KavoRoundsInARow, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(KavoBettingTime, TheDealWaitsForTheWholeBettingTimeAfterEveryKindOfRound) {
  OpenTable();
  if (HasFatalFailure()) return;
  m_FrameMs = GetParam();
  struct SKind {
    const char* What;
    std::vector<int32_t> Shoe;
    std::vector<int32_t> Decisions;
  } const kinds[] = {
      {"won", {Card(kTen), Card(kNine), Card(kSix, 1), Card(kTen, 1), Card(kTwo)}, {KAVO_ACTION_STAND}},
      {"natural", {Card(kAce), Card(kKing), Card(kNine, 1), Card(kEight, 1)}, {}},
      {"dealer natural", {Card(kTen), Card(kNine), Card(kKing, 1), Card(kAce, 1)}, {}},
      {"bust", {Card(kTen), Card(kSix), Card(kNine, 1), Card(kEight, 1), Card(kKing)}, {KAVO_ACTION_HIT}},
      {"double", {Card(kSix), Card(kFive), Card(kNine, 1), Card(kEight), Card(kTen)}, {KAVO_ACTION_DOUBLE}},
      {"split",
       {Card(kEight), Card(kEight, 1), Card(kNine, 1), Card(kEight, 2), Card(kTen), Card(kTen, 1)},
       {KAVO_ACTION_SPLIT, KAVO_ACTION_STAND, KAVO_ACTION_STAND}},
      {"insurance", {Card(kTen), Card(kNine), Card(kAce, 1), Card(kSeven, 1)}, {KAVO_ACTION_STAND}},
  };
  constexpr int32_t kBetMs = KAVO_FOR_FUN_BET_SECONDS * 1000;
  const char* previous = "arrival";
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (const SKind& kind : kinds) {
      SetShoe(kind.Shoe);
      Player().m_Decisions.assign(kind.Decisions.begin(), kind.Decisions.end());
      ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; })) << kind.What;
      EXPECT_GE(Player().TimeLeft(), kBetMs - 1000) << "betting opened after " << previous;
      const uint32_t chip = xGetTime();
      ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
      ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() == 0; })) << kind.What;
      EXPECT_GE(static_cast<int32_t>(xGetTime() - chip), kBetMs - 1000)
          << "the deal started by itself after the first chip, after " << previous;
      const int32_t presented = Player().m_Presented;
      ASSERT_TRUE(RunUntil([&] {
        if (Player().GetGameState() == KAVO_GS_WAITINSURANCE && !Player().IsInsuranceAnswered(kSeat))
          Player().SendInsurance(kSeat, 0);
        return Player().m_Presented > presented;
      })) << kind.What;
      previous = kind.What;
    }
  }
  // At the table's own pace its sweep ends inside the server's wait; on a slower machine the
  // server stops waiting for it, which no longer costs the player any of his betting time.
  if (GetParam() == KAVO_TIMER_MS) {
    EXPECT_EQ(Server().m_PresentationTimeOuts, 0);
  }
}
// Frames of the table's own pace, and of a loaded machine's (a frame of 60 and of 100 ms).
INSTANTIATE_TEST_SUITE_P(FrameMs, KavoBettingTime, ::testing::Values(KAVO_TIMER_MS, 60u, 100u));
}  // namespace
