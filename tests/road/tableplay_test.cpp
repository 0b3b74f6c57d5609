// What a player meets at the table's play, by mouse at the places the table draws: bet clicks as
// quick as a hand makes them, each one counted in the stake the player database books; the
// decision time running out, said on the message line; the result line with the insurance's result
// apart from the hand's; each hand's value as it stands, drawn anew as it changes (split aces, a
// soft hand after STAND).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "ostrel/controls/static.h"
#include "common/widgets/panel.h"
#include "common/widgets/playericon.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/font.h"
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
// Card codes: rank = code % 13 (0 ace, 1-8 two to nine, 9-12 ten-value).
constexpr int32_t A = 0, C4 = 3, C6 = 5, C7 = 6, C8 = 7, C9 = 8, T = 9, K = 12;
constexpr int32_t kSuit = 13;
// The value texts of a seat's hand: 159 + seat unsplit, 165 + seat and 170 + seat the split hands.
constexpr int32_t kValueUnsplit = 159, kValueHand1 = 165, kValueHand2 = 170;
// A pass of the table is 20 ms: 100 ms between two clicks.
constexpr int32_t kClickPasses = 5;
constexpr int32_t kHalfASecondOfPasses = 25;
constexpr int32_t kStakeBooking = 50;

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}

SRoadRect ControlRect(int32_t section, int32_t control) { return KavoRoadControlRect(section, control); }

class TablePlay : public CRoadTest {
 protected:
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }

  // To the table through the lobby's room; the shoe set once he is seated, the bare table kept.
  void Arrive(int32_t game, const std::vector<int32_t>& cards) {
    Pilot().EachPass([this](int32_t) { Watch(); });
    KavoRoadToTable(Pilot(), game);
    Pilot().When(BettingOpen,
                 [this, cards] {
                   ASSERT_TRUE(KavoRoadDeal(cards));
                   m_Bare = ShownPicture();
                 },
                 "seated, the shoe set");
  }
  // Each line the message line showed, once.
  void Watch() {
    const std::string line = KavoRoadMessageLine();
    if (!line.empty() && (m_Lines.empty() || m_Lines.back() != line)) m_Lines.push_back(line);
  }
  bool Told(const std::string& words) const {
    for (const std::string& line : m_Lines)
      if (line.find(words) != std::string::npos) return true;
    return false;
  }
  std::string Lines() const {
    std::string all;
    for (const std::string& line : m_Lines) all += "[" + line + "]";
    return all;
  }
  // A 25 on the bet spot and DEAL.
  void Bet(int32_t game) {
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
    KavoRoadClickSpot(Pilot(), game, false);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
    Pilot().When([] { return !BettingOpen(); }, [] {}, "the round under way");
  }
  // The round's end, once its result is told (or the next round's betting, when none is): `at`
  // runs then.
  void AtResult(const std::function<void()>& at) {
    Pilot().When([] { return KavoRoadResultTold() || BettingOpen(); }, at, "the result told");
    Pilot().When(BettingOpen, [] {}, "the round over");
  }
  // The message line's text as the player reads it (without the line's own end mark).
  static std::string LineRead() {
    std::string line = KavoRoadMessageLine();
    while (!line.empty() && static_cast<unsigned char>(line.back()) < ' ') line.pop_back();
    return line;
  }
  // The text of a value control of the own seat's hand, and whether the table draws something in
  // its box where the bare table showed felt.
  static std::string ValueText(int32_t first) { return ControlText(KAVOROAD_TABLE, first + KavoRoadOwnSeat()); }
  bool ValueDrawn(int32_t first) const {
    return RoadDifference(m_Bare, ShownPicture(), ControlRect(KAVOROAD_TABLE, first + KavoRoadOwnSeat())) > 0;
  }

  // A quick click at a spot of the own seat, `kClickPasses` after the last one.
  void QuickSpotClick(int32_t game, bool side) {
    auto last = m_LastClick;
    Pilot().When(
        [this, last, game, side] {
          int32_t x = 0, y = 0;
          return Pilot().Passes() >= *last + kClickPasses && KavoRoadSpot(game, side, x, y);
        },
        [this, last, game, side] {
          int32_t x = 0, y = 0, wx = 0, wy = 0;
          KavoRoadSpot(game, side, x, y);
          RoadWindowPoint(x, y, wx, wy);
          Pilot().QueueQuickClick(wx, wy);
          *last = Pilot().Passes();
        },
        side ? "a quick click on the side-bet spot" : "a quick click on the bet spot");
  }
  void Leave() {
    Pilot()
        .When([] { return BettingOpen() || KavoRoadSeatCash() < 0; }, [] {}, "betting, nothing on the table")
        .Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT)
        .When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }, [] {}, "the lobby")
        .Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX)
        .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  }
  // The stake of the player's last round as booked (cents, positive).
  int64_t LastStake() {
    const std::vector<SRoadBooking> bookings = Db().Bookings(kPlayer);
    for (auto b = bookings.rbegin(); b != bookings.rend(); ++b)
      if (b->m_Type == kStakeBooking) return -b->m_Amount;
    return -1;
  }

  std::shared_ptr<int32_t> m_LastClick = std::make_shared<int32_t>(0);
  std::vector<std::string> m_Lines;
  TRgbImage m_Bare;
};

class TableQuickClicks : public TablePlay, public ::testing::WithParamInterface<int32_t> {};

// Five 5 chips on the bet spot, clicked 100 ms apart, each press released before the table's next
// frame (and at the side-bet table the side bet 100 ms later): the panel's TOTAL BET and the stake
// booked for the round hold every one of them.
TEST_P(TableQuickClicks, EveryClickOnTheBetSpotCountsHoweverFast) {
  const int32_t game = GetParam();
  const bool side = game == 1021;
  KavoRoadToTable(Pilot(), game);
  // His natural against the dealer's nine and seven: the round ends without a decision.
  Pilot().When(BettingOpen, [] { ASSERT_TRUE(KavoRoadDeal({A, K, C9, C7})); }, "seated, the shoe set");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  Pilot().When([] { return true; }, [this] { *m_LastClick = Pilot().Passes(); }, "the chip taken");
  for (int32_t n = 0; n < 5; ++n) QuickSpotClick(game, false);
  if (side) QuickSpotClick(game, true);
  int64_t totalShown = -1;
  Pilot().When([this] { return Pilot().Passes() >= *m_LastClick + kClickPasses; },
               [&] { totalShown = KavoRoadTotalBet(); }, "the clicks taken");
  KavoRoadDealUnlessStarted(Pilot());
  Pilot().When([] { return !BettingOpen(); }, [] {}, "the round under way");
  int64_t stake = -1;
  // A round without a bet may cost the seat: then there is no next betting time.
  Pilot().When([] { return BettingOpen() || KavoRoadSeatCash() < 0; }, [&] { stake = LastStake(); }, "the round over");
  Leave();
  EXPECT_EQ(RunMain(), 1);
  const int64_t expected = side ? 2600 : 2500;
  EXPECT_EQ(totalShown, expected) << "TOTAL BET after the clicks";
  EXPECT_EQ(stake, expected) << "the stake booked";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Clicks on the bet spot while the round is played (his nineteen against the dealer's seven and
// ten, before STAND) are no bets of the next round: its betting opens with nothing on the spot.
TEST_F(TablePlay, ClicksOnTheSpotDuringTheRoundAreNoBetsOfTheNext) {
  KavoRoadToTable(Pilot(), 1020);
  Pilot().When(BettingOpen, [] { ASSERT_TRUE(KavoRoadDeal({T, C9, C7 + kSuit, T + kSuit})); }, "seated, the shoe set");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), 1020, false);
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  Pilot().When([] { return KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); },
               [this] { *m_LastClick = Pilot().Passes(); }, "his turn");
  QuickSpotClick(1020, false);
  QuickSpotClick(1020, false);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return !KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); }, [] {}, "stood");
  auto opened = std::make_shared<int32_t>(-1);
  int64_t total = -1;
  Pilot().When(BettingOpen, [this, opened] { *opened = Pilot().Passes(); }, "the next betting");
  Pilot().When([this, opened] { return Pilot().Passes() >= *opened + 50; }, [&] { total = KavoRoadTotalBet(); },
               "a second of the next betting");
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(total, 0) << "TOTAL BET of the next round";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

INSTANTIATE_TEST_SUITE_P(Tables, TableQuickClicks, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

// Eight and eight against the dealer's eight (a nine below): he lets the decision time run out.
// The table stands for him and says so at once, and the round's result says it too; the stake is
// lost to the dealer's 17.
TEST_F(TablePlay, TheDecisionTimeRunningOutIsToldAndTheHandStands) {
  Arrive(1020, {C8, C8 + kSuit, C8 + 2 * kSuit, C9});
  int64_t before = -1;
  Pilot().When([] { return true; }, [&] { before = Db().Cash(kPlayer); }, "the balance before");
  Bet(1020);
  std::string result;
  AtResult([&] { result = LineRead(); });
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(Told("Your time ran out: your hand stands.")) << Lines();
  EXPECT_EQ(result, "Your time ran out: your hand stands.   Dealer wins.") << Lines();
  EXPECT_EQ(Db().Cash(kPlayer), before - 2500);
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Insured twice: once the dealer's ace hides a king (the hand of 19 lost, the insurance paid), once
// a seven (the insurance lost, his 20 beats 18). The line tells the hand's result and the
// insurance's apart, each with its own amount.
TEST_F(TablePlay, TheInsurancesResultIsToldApartFromTheHands) {
  Arrive(1020, {T, C9, A + kSuit, K, T, K + kSuit, A + 2 * kSuit, C7});
  std::vector<std::string> results;
  std::vector<int64_t> nets;
  for (int32_t round = 0; round < 2; ++round) {
    auto before = std::make_shared<int64_t>(0);
    Pilot().When(BettingOpen, [this, before] { *before = Db().Cash(kPlayer); }, "the balance before");
    Bet(1020);
    KavoRoadAnswerInsurance(Pilot(), true);
    if (round == 1) KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
    AtResult([&results] { results.push_back(LineRead()); });
    Pilot().When([] { return true; }, [this, before, &nets] { nets.push_back(Db().Cash(kPlayer) - *before); }, "the net");
  }
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(results, (std::vector<std::string>{"Dealer wins.   Insurance pays $25.00", "Player wins $25.00   Insurance lost."}))
      << Lines();
  EXPECT_EQ(nets, (std::vector<int64_t>{0, 1250}));
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

class TableInsuranceStake : public TablePlay, public ::testing::WithParamInterface<int32_t> {};

// Ten and nine against the dealer's ace, insured: the insurance stake ($12.50) lies on the seat's
// insurance spot as chips from his answer while the dealer looks at his hole card, as the name
// plate takes it from his cash; the seven below loses it, and it has gone to the dealer before his
// turn (STAND against 17).
TEST_P(TableInsuranceStake, TheInsuranceStakeLiesOnTheFeltUntilTheDealerTakesIt) {
  const int32_t game = GetParam();
  Arrive(game, {T, C9, A + kSuit, C7, T + kSuit});
  int64_t before = -1, plate = -1;
  int64_t drawnAtAnswer = -1, drawnLater = -1, drawnInTurn = -1;
  auto answered = std::make_shared<int32_t>(0);
  Pilot().When([] { return true; }, [&] { before = Db().Cash(kPlayer); }, "the balance before");
  Bet(game);
  KavoRoadAnswerInsurance(Pilot(), true);
  // What the table draws over the bare felt where it puts the insurance stake.
  const auto drawnStake = [this] {
    const CBlackJackClientTable* table = KavoRoadClient();
    CStatic* chips = table ? table->GetInsuranceChipStatic(KavoRoadOwnSeat(), 0) : nullptr;
    if (!chips || chips->GetState() == XGUI_HIDDEN) return int64_t{0};
    const CRect r = chips->ScreenRect();
    return RoadDifference(m_Bare, ShownPicture(), {r.left, r.top, r.right, r.bottom});
  };
  Pilot().When([] {
                 const CBlackJackClientTable* table = KavoRoadClient();
                 const CBlackJackPlayerData* record = table ? table->GetPlayerRecord(KavoRoadOwnSeat()) : nullptr;
                 return record && record->IsInsured();
               },
               [this, answered] { *answered = Pilot().Passes(); }, "the insurance taken");
  Pilot().When([] { return true; },
               [&] {
                 drawnAtAnswer = drawnStake();
                 plate = KavoRoadSeatCash();
               },
               "a frame later");
  Pilot().When([this, answered] { return Pilot().Passes() >= *answered + kHalfASecondOfPasses; },
               [&] { drawnLater = drawnStake(); }, "half a second later");
  Pilot().When(KavoRoadHisTurn, [&] { drawnInTurn = drawnStake(); }, "his turn");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  AtResult([] {});
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_GT(drawnAtAnswer, 0) << "the stake drawn once taken";
  EXPECT_GT(drawnLater, 0) << "the stake drawn while the dealer looks";
  EXPECT_EQ(drawnInTurn, 0) << "the lost stake taken by the dealer";
  EXPECT_EQ(plate, before - 2500 - 1250) << "the name plate takes the bet and the insurance";
  EXPECT_EQ(Db().Cash(kPlayer), before + 2500 - 1250) << "19 beats 17, the insurance lost";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

INSTANTIATE_TEST_SUITE_P(Tables, TableInsuranceStake, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

// Ten and nine against the dealer's ace: while the insurance question stands, the hand shows its 19
// (the question is answered with the hand in sight); NO, STAND, and the dealer's 18 loses.
TEST_F(TablePlay, TheHandsValueStandsWhileTheInsuranceQuestionIsOpen) {
  Arrive(1020, {T, C9, A + kSuit, C7});
  std::string text;
  bool drawn = false;
  Bet(1020);
  auto asked = std::make_shared<int32_t>(0);
  Pilot().When([] { return KavoRoadOwnSeat() >= 0 && KavoRoadEnabled(KAVOROAD_INSURANCE_FIRST + KavoRoadOwnSeat(), KAVOROAD_INSURE_NO); },
               [this, asked] { *asked = Pilot().Passes(); }, "the insurance question");
  // A few frames later, as the player reads it.
  Pilot().When([this, asked] { return Pilot().Passes() >= *asked + 5; },
               [&] {
                 text = ValueText(kValueUnsplit);
                 drawn = ValueDrawn(kValueUnsplit);
                 int32_t x = 0, y = 0;
                 ControlCentre(KAVOROAD_INSURANCE_FIRST + KavoRoadOwnSeat(), KAVOROAD_INSURE_NO, x, y);
                 Pilot().QueueClick(x, y);
               },
               "the question answered NO");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  AtResult([] {});
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(text, "19");
  EXPECT_TRUE(drawn) << "the value drawn beside the question";
}

// His ace and king against the dealer's nine and seven: the natural's value reads "Blackjack" whole
// on the felt (it was cut to "Blackja..." in a box narrower than the word).
TEST_F(TablePlay, ANaturalReadsBlackjackWhole) {
  Arrive(1020, {A, K, C9 + kSuit, C7 + kSuit});
  std::string text;
  int32_t needed = -1, drawnWidth = -1;
  Bet(1020);
  auto shown = std::make_shared<int32_t>(0);
  Pilot().When([] { return ValueText(kValueUnsplit) == "Blackjack"; }, [this, shown] { *shown = Pilot().Passes(); },
               "the natural's value");
  Pilot().When([this, shown] { return Pilot().Passes() >= *shown + 5; },
               [&] {
                 text = ValueText(kValueUnsplit);
                 CControlBase* box = SectionControl(KAVOROAD_TABLE, kValueUnsplit + KavoRoadOwnSeat());
                 CFont* font = box ? box->GetLook().m_pFont : nullptr;
                 needed = font ? font->GetTextWidth("Blackjack", -1, -1, TEXT_SINGLELINE) : -1;
                 // The columns around the box where the table draws over the bare felt.
                 const SRoadRect r = ControlRect(KAVOROAD_TABLE, kValueUnsplit + KavoRoadOwnSeat());
                 const TRgbImage now = ShownPicture();
                 int32_t first = -1, last = -1;
                 for (int32_t x = std::max(0, r.m_Left - 30); x < std::min(now.width, r.m_Right + 30); ++x)
                   if (RoadDifference(m_Bare, now, {x, r.m_Top, x + 1, r.m_Bottom}) > 0) {
                     if (first < 0) first = x;
                     last = x;
                   }
                 drawnWidth = first < 0 ? 0 : last - first + 1;
               },
               "the value as drawn");
  AtResult([] {});
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(text, "Blackjack");
  ASSERT_GT(needed, 0);
  EXPECT_GE(drawnWidth, needed - 2) << "the whole word drawn";
}

// Ten and nine against the dealer's seven and ten: the win's chips fly from the bet spot to the name
// plate, across the time bar's place. While they fly, that place shows them, not the bar drawn over
// them; the bar is back once they have landed.
TEST_F(TablePlay, ThePayoutFliesOverTheTimeBarNotUnderIt) {
  constexpr int32_t kMeter = 132, kSettleRun = 0;
  Arrive(1020, {T, C9, C7 + kSuit, T + kSuit});
  TRgbImage barDrawn;
  int32_t flying = 0, shownOver = 0;
  bool barBack = false;
  Pilot().EachPass([&](int32_t) {
    const CBlackJackClientTable* table = KavoRoadClient();
    if (!table) return;
    const SRoadRect bar = ControlRect(KAVOROAD_TABLE, kMeter);
    if (!table->IsChipRunStarted(kSettleRun)) {
      if (!flying) barDrawn = RoadShownCrop(bar);
      return;
    }
    ++flying;
    if (RoadDifference(barDrawn, RoadShownCrop(bar)) > 0) ++shownOver;
  });
  Bet(1020);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([&flying] { return flying > 0; }, [] {}, "the payout flying");
  Pilot().When([] { return BettingOpen(); },
               [&] {
                 const CControlBase* bar = SectionControl(KAVOROAD_TABLE, kMeter);
                 barBack = bar && const_cast<CControlBase*>(bar)->GetState() != XGUI_HIDDEN;
               },
               "the next betting");
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_GT(flying, 0);
  EXPECT_GT(shownOver, 0) << "the flight shows where the bar stood, in some of its " << flying << " frames";
  EXPECT_TRUE(barBack) << "the bar is back for the next round";
}

// Two aces split against the dealer's nine and seven (a king to draw): one card each, no turn.
// Each hand shows its own value by the table's rule once its card is there, and the whole value
// once the dealer plays; the unsplit hand's text is gone from the felt, no piece of it left where
// the split hands' boxes do not reach.
TEST_F(TablePlay, SplitAcesShowEachHandsOwnValue) {
  Arrive(1020, {A, A + kSuit, C9, C7, C6, C4 + kSuit, K});
  std::string hand1, hand2, unsplit;
  bool drawn1 = false, drawn2 = false, pairUncovered = false;
  int64_t pairLeft = -1;
  Bet(1020);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_SPLIT);
  AtResult([&] {
    hand1 = ValueText(kValueHand1);
    hand2 = ValueText(kValueHand2);
    unsplit = ValueText(kValueUnsplit);
    drawn1 = ValueDrawn(kValueHand1);
    drawn2 = ValueDrawn(kValueHand2);
    // Where the pair's value stood and the split hands' boxes do not reach: bare felt again.
    const int32_t seat = KavoRoadOwnSeat();
    const SRoadRect pair = ControlRect(KAVOROAD_TABLE, kValueUnsplit + seat);
    const SRoadRect one = ControlRect(KAVOROAD_TABLE, kValueHand1 + seat);
    const SRoadRect two = ControlRect(KAVOROAD_TABLE, kValueHand2 + seat);
    const SRoadRect below{pair.m_Left, std::max(one.m_Bottom, two.m_Bottom), pair.m_Right, pair.m_Bottom};
    const SRoadRect between{std::max(pair.m_Left, one.m_Right), pair.m_Top, std::min(pair.m_Right, two.m_Left),
                            pair.m_Bottom};
    pairLeft = 0;
    for (const SRoadRect& r : {below, between})
      if (!r.Empty()) pairLeft += RoadDifference(m_Bare, ShownPicture(), r);
    pairUncovered = !below.Empty() || !between.Empty();
  });
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(hand1, "15") << "ace and four";
  EXPECT_EQ(hand2, "17") << "ace and six";
  EXPECT_EQ(unsplit, "");
  EXPECT_TRUE(pairUncovered) << "part of the pair's value box lies outside the split hands' boxes";
  EXPECT_EQ(pairLeft, 0) << "no piece of the pair's value before the split stays on the felt";
  EXPECT_TRUE(drawn1 && drawn2) << "both values drawn";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Ace and eight ("9/19") against the dealer's nine and eight: after STAND the hand's value is drawn
// as the 19 it stands on.
TEST_F(TablePlay, ASoftHandReadsItsTotalOnceItStands) {
  Arrive(1020, {A, C8, C9 + kSuit, C8 + kSuit});
  TRgbImage duringTurn;
  std::string turnText, endText;
  int64_t redrawn = 0;
  Bet(1020);
  Pilot().When([] { return KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND) && !ValueText(kValueUnsplit).empty(); },
               [&] {
                 turnText = ValueText(kValueUnsplit);
                 duringTurn = ShownPicture();
               },
               "the turn's value");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  AtResult([&] {
    endText = ValueText(kValueUnsplit);
    redrawn = RoadDifference(duringTurn, ShownPicture(), ControlRect(KAVOROAD_TABLE, kValueUnsplit + KavoRoadOwnSeat()));
  });
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(turnText, "9/19");
  EXPECT_EQ(endText, "19");
  EXPECT_GT(redrawn, 0) << "the box shows the new text, not the old one";
}

// A new member chooses a woman's face, the third of the row, in the member form: at the table his
// name plate shows that face, not the first man's.
TEST_F(TablePlay, TheNamePlateShowsTheFaceChosenInTheMemberForm) {
  constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002, kMenuJoin = 910, kGame = 1020;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .ClickBox(IDD_MEMBERINFO, IDC_MEMBER_FEMALE)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_ICONNEXT)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_ICONNEXT)
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
            "the lobby with its balance")
      .Click(IDD_LOBBY, kGame * 1000)
      .Click(IDD_LOBBY, kGame * 1000 + kMenuJoin)
      .Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE));
  int32_t row = -1, number = -1;
  Pilot().When(BettingOpen,
               [&] {
                 const CBlackJackClientTable* table = KavoRoadClient();
                 const CPlayerIcon* icon = table ? table->GetPlayerIcon(KavoRoadOwnSeat()) : nullptr;
                 if (!icon) return;
                 row = icon->GetRow();
                 number = icon->GetNumber();
               },
               "seated at the table");
  Leave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(row, 1) << "a woman's face";
  EXPECT_EQ(number, 2) << "the third of the row";
}

}  // namespace
