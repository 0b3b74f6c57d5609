// What a round leaves on the felt, as a player seated at two seats sees it: hands of several cards,
// split pairs among them, at both seats and the dealer's are dealt, played, settled and cleared;
// once the next betting opens with the same bets on the same spots, the table must look as it did
// before any card was dealt. A pixel that differs outside every window the table draws (its
// texts, chips, bars) is a piece of an earlier hand left on the felt.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/tables/clienttablebase.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "quickstart.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kRounds = 2;
// Passes the table is left alone before it is pictured: every flight over, every frame drawn.
constexpr int32_t kStillPasses = 50;
// Cards of a hand before he stands: hits that spread the hand far along the felt.
constexpr int32_t kCardsBeforeStanding = 4;
// Twos and threes, suits mixed: no hand busts under four cards, the dealer draws many; with two
// seats each is dealt a pair (the deal goes round twice). Sixes: every hand busts at its fourth
// card, and goes from the felt at once.
constexpr int32_t C2 = 1, C3 = 2, C6 = 5, kSuit = 13;
constexpr int32_t kShoeCards = 80;

bool TableBettingOpen() {
  const CBlackJackClientTable* table = KavoRoadClient();
  return table && table->IsBettingOpen() && !table->IsAnimationRunning();
}

std::vector<int32_t> Shoe(bool bust) {
  std::vector<int32_t> cards;
  for (int32_t i = 0; i < kShoeCards; ++i)
    cards.push_back(bust ? C6 + i % 4 * kSuit : (i % 2 ? C3 : C2) + (i / 2 % 4) * kSuit);
  return cards;
}

// The hands' value texts, each seat's three and the dealer's: shown all the time, empty between
// rounds, when the felt under them is judged like any other.
constexpr int32_t kFirstValueText = 159, kLastValueText = 174;

bool DrawsNothing(int32_t section, const TGuiCtrl& record) {
  if (section != KAVOROAD_TABLE || record.m_pCntrl->GetID() < kFirstValueText ||
      record.m_pCntrl->GetID() > kLastValueText)
    return false;
  const char* text = record.m_pCntrl->GetTextBuffer(0);
  return !text || !*text;
}

// The rectangles of every window the table's screen shows (its dialogs and the panel's) that
// draws something.
std::vector<SRoadRect> ShownWindows() {
  std::vector<SRoadRect> rects;
  for (const int32_t section : ShownSections()) {
    CDialog* dialog = ShownSection(section);
    if (!dialog) continue;
    for (dialog->First(); dialog->Exists(); dialog->Next()) {
      const TGuiCtrl* record = dialog->CurrentGuiCtrl();
      if (!record || !record->m_pCntrl || record->m_pCntrl->GetState() == XGUI_HIDDEN) continue;
      if (DrawsNothing(section, *record)) continue;
      const CRect r = record->m_pCntrl->ScreenRect();
      rects.push_back({r.left, r.top, r.right + 1, r.bottom + 1});
    }
  }
  return rects;
}

bool Inside(const std::vector<SRoadRect>& rects, int32_t x, int32_t y) {
  for (const SRoadRect& r : rects)
    if (x >= r.m_Left && x < r.m_Right && y >= r.m_Top && y < r.m_Bottom) return true;
  return false;
}

// The pixels that differ from the clean table outside every window shown then or now, as the
// rectangle round them and their count ("" when none).
std::string Residue(const TRgbImage& clean, const std::vector<SRoadRect>& cleanWindows, const TRgbImage& now,
                    const std::vector<SRoadRect>& nowWindows) {
  if (clean.width != now.width || clean.height != now.height) return "the screen changed its size";
  int64_t count = 0;
  SRoadRect box{now.width, now.height, -1, -1};
  for (int32_t y = 0; y < now.height; ++y)
    for (int32_t x = 0; x < now.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * now.width + x) * 3;
      if (std::equal(&clean.rgb[at], &clean.rgb[at] + 3, &now.rgb[at])) continue;
      if (Inside(cleanWindows, x, y) || Inside(nowWindows, x, y)) continue;
      ++count;
      box = {std::min(box.m_Left, x), std::min(box.m_Top, y), std::max(box.m_Right, x + 1),
             std::max(box.m_Bottom, y + 1)};
    }
  if (count == 0) return "";
  return std::to_string(count) + " pixels in " + std::to_string(box.m_Left) + "," + std::to_string(box.m_Top) +
         " - " + std::to_string(box.m_Right) + "," + std::to_string(box.m_Bottom);
}

struct STwoSeats {
  int32_t m_Game;
  int32_t m_Start;   // the seat chosen in the room before "Open a table" (from 0); -1: a direct start's
  int32_t m_Offset;  // the seat taken beside the one he starts at, counted on from it
  bool m_Split;      // each pair dealt is split, both hands hit
  bool m_Bust;       // the hands bust (the dealer, left alone, draws nothing)
};

class TableResidue : public CRoadTest, public ::testing::WithParamInterface<STwoSeats> {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    if (GetParam().m_Start < 0) {
      ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, GetParam().m_Game));
    }
    SetPassBudget(40000);
  }
  int32_t Game() const { return GetParam().m_Game; }
  // A click on a seat's bet spot, as a hand holds it.
  void ClickSeat(const std::shared_ptr<int32_t>& seat, const std::string& what) {
    Pilot().When([] { return TableBettingOpen(); },
                 [this, seat] {
                   int32_t x = 0, y = 0, wx = 0, wy = 0;
                   if (!KavoRoadSeatSpot(Game(), *seat, false, x, y)) return;
                   RoadWindowPoint(x, y, wx, wy);
                   Pilot().QueueClick(wx, wy, false, KAVOROAD_SPOT_HOLD);
                 },
                 what);
  }
  // Left alone a while, then pictured with the windows it shows.
  void Picture(TRgbImage& picture, std::vector<SRoadRect>& windows, const std::string& name) {
    auto at = std::make_shared<int32_t>(0);
    Pilot().When([] { return true; }, [this, at] { *at = Pilot().Passes(); }, "");
    Pilot().When([this, at] { return Pilot().Passes() >= *at + kStillPasses; },
                 [&picture, &windows, name] {
                   picture = ShownPicture();
                   windows = ShownWindows();
                   RoadKeepShot(name, picture);
                 },
                 name);
  }
  // To the table: at once, or by the room at the seat chosen there.
  void ToTheTable() {
    if (GetParam().m_Start >= 0) return KavoRoadToTable(Pilot(), Game(), GetParam().m_Start);
    Pilot().Click(kStartScreen, kPlayForFun);
    FillMemberForm(Pilot());
    Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  }
  // Through his turns: a pair split where the case splits, then hits up to the cards a hand
  // holds before he stands.
  void PlayHisTurns() {
    Pilot().EachPass([this](int32_t) {
      CBlackJackClientTable* table = KavoRoadClient();
      if (!table || !KavoRoadHisTurn() || Pilot().MouseQueued() || table->IsAnimationRunning()) return;
      const int32_t seat = table->GetTurnSeat();
      CBlackJackPlayerData* record = seat >= 0 && seat < KAVO_NUM_SEATS ? table->GetPlayerRecord(seat) : nullptr;
      const bool split = GetParam().m_Split && record && !record->IsSplit() &&
                         KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_SPLIT);
      const bool hit = record && record->GetNumCards() < kCardsBeforeStanding &&
                       KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_HIT);
      const int32_t action = split ? KAVOROAD_SPLIT : hit ? KAVOROAD_HIT : KAVOROAD_STAND;
      int32_t x = 0, y = 0;
      if (ControlCentre(KAVOROAD_ACTIONS, action, x, y)) Pilot().QueueClick(x, y);
    });
  }
};

TEST_P(TableResidue, NothingOfAnEarlierRoundsHandsStaysOnTheFelt) {
  ToTheTable();
  Pilot().When(TableBettingOpen, [] {}, "seated at the table");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  bool twoSeats = false;
  Pilot().When([] { return KavoRoadOwnSeat() >= 0; }, [] {}, "his seat");
  auto first = std::make_shared<int32_t>(-1), second = std::make_shared<int32_t>(-1);
  Pilot().When([] { return true; },
               [this, first, second] {
                 *first = KavoRoadOwnSeat();
                 *second = (*first + GetParam().m_Offset) % KAVO_NUM_SEATS;
               },
               "his first seat");
  ClickSeat(second, "a click on the second seat's circle");
  Pilot().When([] { return KavoRoadOwnSeats().size() == 2 && KavoRoadTotalBet() == 2500; }, [&] { twoSeats = true; },
               "his second seat, its bet");
  ClickSeat(first, "a bet on his first seat");
  Pilot().When([] { return KavoRoadTotalBet() == 5000; }, [] {}, "both bets");
  // Each round shows the table from his last seat: the clean table is seen from there too.
  Pilot().When([] { return true; },
               [first, second] { ASSERT_TRUE(KavoRoadClient()->SetCameraView(std::max(*first, *second))); },
               "the view of the rounds");
  TRgbImage clean;
  std::vector<SRoadRect> cleanWindows;
  Picture(clean, cleanWindows, "residue_clean.png");
  PlayHisTurns();
  // The most cards each of his hands held, and the dealer's: the felt they covered; the seats
  // whose hand was split.
  auto most = std::make_shared<std::vector<int32_t>>(KAVO_NUM_SEATS + 1, 0);
  auto split = std::make_shared<std::vector<bool>>(KAVO_NUM_SEATS + 1, false);
  Pilot().EachPass([most, split](int32_t) {
    CBlackJackClientTable* table = KavoRoadClient();
    for (int32_t seat = 0; table && seat <= KAVO_NUM_SEATS; ++seat)
      if (CBlackJackPlayerData* record = table->GetPlayerRecord(seat)) {
        (*most)[seat] = std::max((*most)[seat], record->GetNumCards());
        if (record->IsSplit()) (*split)[seat] = true;
      }
  });
  std::vector<std::string> left;
  for (int32_t round = 0; round < kRounds; ++round) {
    Pilot().When(TableBettingOpen, [this] { ASSERT_TRUE(KavoRoadDeal(Shoe(GetParam().m_Bust))); }, "the shoe set");
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
    Pilot().When([] { return !TableBettingOpen(); }, [] {}, "dealt");
    Pilot().When([] { return TableBettingOpen() && KavoRoadTotalBet() == 0; }, [] {}, "the next betting");
    // The same bets again, on the same spots.
    ClickSeat(second, "the second seat's bet");
    Pilot().When([] { return KavoRoadTotalBet() == 2500; }, [] {}, "one bet");
    ClickSeat(first, "the first seat's bet");
    Pilot().When([] { return KavoRoadTotalBet() == 5000; }, [] {}, "both bets again");
    auto now = std::make_shared<TRgbImage>();
    auto nowWindows = std::make_shared<std::vector<SRoadRect>>();
    Picture(*now, *nowWindows, "residue_round" + std::to_string(round) + ".png");
    Pilot().When([] { return true; },
                 [&, now, nowWindows, round] {
                   const std::string found = Residue(clean, cleanWindows, *now, *nowWindows);
                   if (!found.empty()) left.push_back("after round " + std::to_string(round + 1) + ": " + found);
                 },
                 "the felt compared");
  }
  Pilot().When([] { return true; }, [this] { Pilot().QuitAfter(Pilot().Passes() + 1); }, "the end");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_TRUE(twoSeats);
  if (GetParam().m_Start >= 0) {
    EXPECT_EQ(*first, GetParam().m_Start) << "the seat chosen in the room";
  }
  EXPECT_EQ((*split)[*first], GetParam().m_Split);
  EXPECT_EQ((*split)[*second], GetParam().m_Split);
  EXPECT_GE((*most)[*first], kCardsBeforeStanding);
  EXPECT_GE((*most)[*second], kCardsBeforeStanding);
  if (!GetParam().m_Bust) {
    EXPECT_GE((*most)[KAVO_NUM_SEATS], kCardsBeforeStanding) << "the dealer's hand";
  }
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

// From a direct start's seat, each other seat beside it; from seats 1 and 2 chosen in the room,
// the other of the two, the hands played plain and split, standing and busting.
std::vector<STwoSeats> Pairs() {
  std::vector<STwoSeats> pairs;
  for (const int32_t game : {1020, 1021}) {
    for (int32_t offset = 1; offset < KAVO_NUM_SEATS; ++offset) pairs.push_back({game, -1, offset, false, false});
    for (const bool split : {false, true})
      for (const bool bust : {false, true}) {
        pairs.push_back({game, 0, 1, split, bust});
        pairs.push_back({game, 1, KAVO_NUM_SEATS - 1, split, bust});
      }
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableResidue, ::testing::ValuesIn(Pairs()),
                         [](const ::testing::TestParamInfo<STwoSeats>& info) {
                           const STwoSeats& p = info.param;
                           return std::to_string(p.m_Game) +
                                  (p.m_Start >= 0 ? "_seat" + std::to_string(p.m_Start + 1) : std::string()) +
                                  "_next" + std::to_string(p.m_Offset) + (p.m_Split ? "_split" : "") +
                                  (p.m_Bust ? "_bust" : "");
                         });

}  // namespace
