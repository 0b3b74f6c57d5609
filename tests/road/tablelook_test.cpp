// The blackjack table's look as a player meets it, read from the pixels drawn: the name plate
// follows each stake as it is placed, a split bet's chips stand one stack on each hand, a bust and
// a natural paid at once stay long enough to read, the dealer's blackjack is told whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "client/clienttable.h"
#include "common/widgets/panel.h"
#include "fennic/pocket.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/static.h"
#include "ostrel/containers/rect.h"
#include "ostrel/graphics/font.h"
#include "ostrel/resources/resflags.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {
constexpr int32_t A = 0, C2 = 1, C3 = 2, C5 = 4, C6 = 5, C7 = 6, C8 = 7, C9 = 8, T = 9, K = 12;
constexpr int32_t kSuit = 13;

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}

// A chip on the own bet spot at the regular table, then DEAL.
void BetAndDeal(CAutopilot& pilot, int32_t chip) {
  KavoRoadClickEnabled(pilot, PANEL_SECTION_CHIPS, chip);
  KavoRoadClickSpot(pilot, 1020, false);
  KavoRoadClickEnabled(pilot, PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
}

// Leaves the table by "Leave" once betting is open, and the casino from the lobby.
void LeaveAndQuit(CAutopilot& pilot) {
  pilot.When(BettingOpen, [] {}, "betting, nothing on the table")
      .Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT)
      .When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }, [] {}, "the lobby")
      .Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
}

// Every change of the seat's cash text, as the player's name plate shows it: the text and what
// was drawn of the plate before, and whether the plate was drawn anew a few frames after.
struct SPlateChange {
  int32_t m_Pass = 0;
  int64_t m_From = 0, m_To = 0;
  TRgbImage m_Before;
  bool m_Judged = false, m_Redrawn = false;
};

// Passes a changed text may take to reach the screen.
constexpr int32_t kDrawPasses = 3;
// The passes (20 ms each) a hand that ended in its turn must stay to be read: a second and a half.
constexpr int32_t kReadPasses = 75;
// The value texts: 159 + seat for a seat's unsplit hand.
constexpr int32_t kValueFirst = 159;
// The dealer's value text and his pocket of cards.
constexpr int32_t kDealerValue = 164, kDealerPocket = 5;

class TableLookPlate : public CRoadTest {
 protected:
  void Watch() {
    const int32_t seat = KavoRoadOwnSeat();
    CControlBase* plate = seat >= 0 ? SectionControl(KAVOROAD_TABLE, KAVOROAD_CASH_FIRST + seat) : nullptr;
    if (!plate) {
      m_Last = -1;
      return;
    }
    const CRect r = plate->ScreenRect();
    const TRgbImage now = RoadShownCrop(SRoadRect{r.left, r.top, r.right, r.bottom});
    const int64_t cash = KavoRoadSeatCash();
    for (SPlateChange& change : m_Changes)
      if (!change.m_Judged && Pilot().Passes() >= change.m_Pass + kDrawPasses) {
        change.m_Judged = true;
        change.m_Redrawn = RoadDifference(change.m_Before, now) > 0;
      }
    if (m_Last >= 0 && cash >= 0 && cash != m_Last) m_Changes.push_back({Pilot().Passes(), m_Last, cash, m_LastPlate});
    m_Last = cash;
    m_LastPlate = now;
  }
  // The red of the 5 chips in the band of the seat's nine bet spots, as drawn.
  static int64_t ChipRedInSpots() {
    CBlackJackClientTable* table = KavoRoadClient();
    const int32_t seat = KavoRoadOwnSeat();
    if (!table || seat < 0) return -1;
    SRoadRect band{1 << 20, 1 << 20, -1, -1};
    for (int32_t spot = 0; spot < 9; ++spot) {
      int32_t x = 0, y = 0;
      if (!table->GetChipSpot(seat, spot, x, y)) return -1;
      band = {std::min(band.m_Left, x - 24), std::min(band.m_Top, y - 30), std::max(band.m_Right, x + 24),
              std::max(band.m_Bottom, y + 16)};
    }
    const TRgbImage shown = ShownPicture();
    int64_t red = 0;
    for (int32_t y = std::max(band.m_Top, 0); y < std::min(band.m_Bottom, shown.height); ++y)
      for (int32_t x = std::max(band.m_Left, 0); x < std::min(band.m_Right, shown.width); ++x) {
        const uint8_t* p = &shown.rgb[(static_cast<size_t>(y) * shown.width + x) * 3];
        red += p[0] > 150 && p[1] < 90 && p[2] < 90;
      }
    return red;
  }
  int64_t m_Last = -1;
  TRgbImage m_LastPlate;
  int64_t m_RedOfBet = -1, m_RedOfSplit = -1;
  std::vector<SPlateChange> m_Changes;
};

// The 25 of a round doubled on eleven, then one 5 chip split on two eights: the name plate drops
// by the second stake the moment it is placed (as the chips on the spot show it), and by every
// other stake and rises by every win as drawn, within a few frames; the split's two stakes stand
// as one 5 chip on each hand's spot.
TEST_F(TableLookPlate, TheNamePlateIsDrawnAnewWithEveryStakeAsItIsPlaced) {
  Pilot().EachPass([this](int32_t) { Watch(); });
  KavoRoadToTable(Pilot(), 1020);
  const std::vector<int32_t> cards{C5, C6, C9, C8, C9,                // 11 doubled with 9: 20 against 17
                                   C8, C8 + kSuit, C6, T, C3, C2, K};  // 8s split: 11 and 10 against 6, 10, K
  Pilot().When(BettingOpen, [&cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated, the shoe set");
  BetAndDeal(Pilot(), KAVOROAD_CHIP25);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_DOUBLE);
  Pilot().When([] { return !BettingOpen(); }, [] {}, "the double's round under way");
  Pilot().When(BettingOpen, [] {}, "betting again");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  KavoRoadClickSpot(Pilot(), 1020, false);
  Pilot().When([] { return KavoRoadEnabled(PANEL_SECTION_BETAREA, PANEL_CTRL_BET1); },
               [this] { m_RedOfBet = ChipRedInSpots(); }, "the 5 chip on the spot");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_SPLIT);
  Pilot().When([] { return KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); },
               [this] { m_RedOfSplit = ChipRedInSpots(); }, "the split dealt");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return !BettingOpen(); }, [] {}, "the split's round under way");
  Pilot().When(BettingOpen, [] {}, "betting again");
  LeaveAndQuit(Pilot());
  EXPECT_EQ(RunMain(), 1);

  std::vector<int64_t> stakes;
  for (const SPlateChange& change : m_Changes) {
    if (!change.m_Judged) continue;
    if (change.m_To < change.m_From) stakes.push_back(change.m_From - change.m_To);
    EXPECT_TRUE(change.m_Redrawn) << "pass " << change.m_Pass << ": the plate's cash went from " << change.m_From << " to "
                                  << change.m_To << " cents, and the plate still showed the old sum " << kDrawPasses
                                  << " frames later";
  }
  // The bet, the double's stake; the bet, the split's stake.
  EXPECT_EQ(stakes, (std::vector<int64_t>{2500, 2500, 500, 500}));
  // The split 5 shows as two 5 chips, one on each hand's spot: twice the red of the one chip bet.
  ASSERT_GT(m_RedOfBet, 20);
  EXPECT_NEAR(static_cast<double>(m_RedOfSplit) / static_cast<double>(m_RedOfBet), 2.0, 0.3)
      << "red pixels of one 5 chip: " << m_RedOfBet << ", after the split: " << m_RedOfSplit;
}

// How long a hand that ended in its turn stays on the table as the player sees it: from the first
// frame its value tells the end ("BUST!", "Blackjack") with its cards in place, the passes its
// cards stay where they lie (20 ms a pass; chips paid to a natural may pass over them).
class TableLookHold : public CRoadTest {
 protected:
  void Watch() {
    CBlackJackClientTable* table = KavoRoadClient();
    const int32_t seat = KavoRoadOwnSeat();
    if (!table || seat < 0 || m_Words.empty()) return;
    const std::string value = ControlText(KAVOROAD_TABLE, kValueFirst + seat);
    CPocket* pocket = table->GetCardTable().GetPocket(seat);
    CRect clip;
    const bool cards = pocket && pocket->GetNumCards() == m_Cards && pocket->GetTotalClip(&clip);
    if (!m_Watching) {
      if (!cards || value.find(m_Words) == std::string::npos) return;
      m_Watching = true;
      m_Clip = clip;
      m_Still = 0;
      return;
    }
    if (cards && clip.left == m_Clip.left && clip.top == m_Clip.top && clip.right == m_Clip.right &&
        clip.bottom == m_Clip.bottom) {
      ++m_Still;
      return;
    }
    m_Held.push_back(m_Still);
    m_Watching = false;
    m_Words.clear();  // one hand a round
  }
  // The next hand to watch: its card count and the words of its value.
  void Expect(int32_t cards, const std::string& words) {
    m_Cards = cards;
    m_Words = words;
  }

  int32_t m_Cards = 0, m_Still = 0;
  bool m_Watching = false;
  std::string m_Words;
  CRect m_Clip;
  std::vector<int32_t> m_Held;
};

// A hit that busts (16 and a king) and a natural paid at once (ace and king against the dealer's
// nine): each hand lies still with its last card and its value for two seconds before the cards go.
TEST_F(TableLookHold, ABustAndAPaidNaturalStayLongEnoughToRead) {
  Pilot().EachPass([this](int32_t) { Watch(); });
  KavoRoadToTable(Pilot(), 1020);
  const std::vector<int32_t> cards{T, C6, C9, C8, K,   // 16 against 17, hit: 26
                                   A, K, C9, C7};     // a natural against 16
  Pilot().When(BettingOpen, [&cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated, the shoe set");
  Pilot().When([] { return true; }, [this] { Expect(3, "BUST"); }, "the bust to watch");
  BetAndDeal(Pilot(), KAVOROAD_CHIP25);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_HIT);
  Pilot().When([] { return !BettingOpen(); }, [] {}, "the bust's round under way");
  Pilot().When(BettingOpen, [this] { Expect(2, "Blackjack"); }, "betting again, the natural to watch");
  BetAndDeal(Pilot(), KAVOROAD_CHIP25);
  Pilot().When([] { return !BettingOpen(); }, [] {}, "the natural's round under way");
  LeaveAndQuit(Pilot());
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(m_Held.size(), 2u) << "both hands were seen ended";
  EXPECT_GE(m_Held[0], kReadPasses) << "the bust's passes";
  EXPECT_GE(m_Held[1], kReadPasses) << "the natural's passes";
}

// The dealer's blackjack (a king up, the ace found by his peek) against the player's 19, as drawn:
// the word stands whole beside his cards, felt between its last letter and his first card.
TEST_F(TableLookHold, TheDealersBlackjackStandsWholeBesideHisCards) {
  int32_t textWidth = -1, inkWidth = -1, gap = -1;
  Pilot().EachPass([&](int32_t) {
    CBlackJackClientTable* table = KavoRoadClient();
    CControlBase* value = SectionControl(KAVOROAD_TABLE, kDealerValue);
    if (!table || !value || gap >= 0 || ControlText(KAVOROAD_TABLE, kDealerValue).find("Blackjack") == std::string::npos)
      return;
    CPocket* pocket = table->GetCardTable().GetPocket(kDealerPocket);
    CRect cards;
    if (!pocket || pocket->GetNumCards() != 2 || !pocket->GetTotalClip(&cards)) return;
    if (textWidth < 0) {
      CFont* font = value->GetLook().m_pFont;
      textWidth = font ? font->GetTextWidth("Blackjack", -1, -1, TEXT_SINGLELINE) : 0;
      return;  // drawn in the next frame
    }
    // Along the text's rows, from well left of its box to the cards: its light lettering, then
    // the first white of a card.
    const CRect box = value->ScreenRect();
    const TRgbImage shown = ShownPicture();
    int32_t firstInk = -1, lastInk = -1, cardAt = -1;
    for (int32_t x = std::max(0, box.left - 40); x < std::min(shown.width, cards.left + 8); ++x)
      for (int32_t y = box.top; y < box.bottom && y < shown.height; ++y) {
        const uint8_t* p = &shown.rgb[(static_cast<size_t>(y) * shown.width + x) * 3];
        const bool white = p[0] > 235 && p[1] > 235 && p[2] > 235;
        const bool letter = !white && p[0] > 100 && p[0] > p[2] + 20;
        if (white && cardAt < 0 && x >= cards.left - 2) cardAt = x;
        if (letter && cardAt < 0) {
          if (firstInk < 0) firstInk = x;
          lastInk = x;
        }
      }
    inkWidth = lastInk - firstInk + 1;
    gap = cardAt < 0 ? 99 : cardAt - lastInk - 1;
  });
  KavoRoadToTable(Pilot(), 1020);
  const std::vector<int32_t> cards{T, C9, K, A};
  Pilot().When(BettingOpen, [&cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated, the shoe set");
  BetAndDeal(Pilot(), KAVOROAD_CHIP25);
  Pilot().When([] { return !BettingOpen(); }, [] {}, "the round under way");
  LeaveAndQuit(Pilot());
  EXPECT_EQ(RunMain(), 1);
  ASSERT_GT(textWidth, 0) << "the dealer's blackjack was told beside his two cards";
  // The word's advance holds a pixel or two of space after its last letter's ink.
  EXPECT_GE(inkWidth, textWidth - 2) << "the whole word is drawn";
  EXPECT_GE(gap, 2) << "felt between the word and his first card";
}
}  // namespace
