// The "i" card as a player reads it at each of the three tables: under the painted rules the table
// writes its bets (from the table's limits) and, once a turn has shown it, the decision time, on
// the card's plain felt, clear of the rules and of the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

constexpr int32_t kCard = 300, kCardPicture = 302, kCardFigures = 304;
// The card's frame: the gold line lies 5 pixels in from its edge.
constexpr int32_t kFrame = 6;
// Passes the card takes to be drawn after the pointer came onto "i".
constexpr int32_t kDrawPasses = 15;
constexpr int32_t C3 = 2, T = 9, C9 = 8;

// The table's own figures are gold; the painted rules are cream (blue high where gold's is low).
bool Gold(const uint8_t* p) { return p[0] > 150 && p[1] > 120 && p[2] < 150 && p[0] > p[2] + 60; }
bool Cream(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 170; }

// What the card shows, read when it is drawn.
struct SCardRead {
  bool m_Drawn = false;
  std::string m_Figures;
  SRoadRect m_Card, m_Box;
  int64_t m_GoldTop = 0, m_GoldBottom = 0, m_Cream = 0;  // in the figures' box
  bool m_InsideFrame = false;
};

SCardRead ReadCard() {
  SCardRead read;
  read.m_Drawn = IsSectionShown(kCard);
  read.m_Figures = ControlText(kCard, kCardFigures);
  read.m_Card = KavoRoadControlRect(kCard, kCardPicture);
  read.m_Box = KavoRoadControlRect(kCard, kCardFigures);
  const SRoadRect& c = read.m_Card;
  const SRoadRect& b = read.m_Box;
  read.m_InsideFrame = !b.Empty() && b.m_Left >= c.m_Left + kFrame && b.m_Top >= c.m_Top + kFrame &&
                       b.m_Right <= c.m_Right - kFrame && b.m_Bottom <= c.m_Bottom - kFrame;
  const TRgbImage shown = ShownPicture();
  const int32_t middle = (b.m_Top + b.m_Bottom) / 2;
  for (int32_t y = b.m_Top; y < b.m_Bottom; ++y)
    for (int32_t x = b.m_Left; x < b.m_Right; ++x) {
      if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) continue;
      const uint8_t* p = &shown.rgb[(static_cast<size_t>(y) * shown.width + x) * 3];
      if (Gold(p)) ++(y < middle ? read.m_GoldTop : read.m_GoldBottom);
      if (Cream(p)) ++read.m_Cream;
    }
  return read;
}

class TableInfoCard : public CRoadTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  int32_t Game() const { return GetParam(); }
  void Wait(int32_t passes, const std::string& what) {
    auto until = std::make_shared<int32_t>(0);
    Pilot().When([] { return true; }, [this, until, passes] { *until = Pilot().Passes() + passes; }, what);
    Pilot().When([this, until] { return Pilot().Passes() >= *until; }, [] {}, what);
  }
  // The pointer onto "i" where it is drawn, the card read once drawn, the pointer away again.
  void ReadWithPointerOnInfo(SCardRead& read, const std::string& name) {
    Pilot().When([] { return true; },
                 [this] {
                   int32_t x = 0, y = 0;
                   ControlCentre(KAVOROAD_TABLE, KAVOROAD_TABLE_INFO, x, y);
                   Pilot().QueueMove(x, y);
                 },
                 "the pointer onto i");
    Wait(kDrawPasses, "the card drawn");
    Pilot().When([] { return true; },
                 [this, &read, name] {
                   read = ReadCard();
                   RoadKeepShot("infocard_" + std::to_string(Game()) + "_" + name + ".png", ShownPicture());
                   Pilot().QueueMove(400, 300);
                 },
                 "the card read");
    Wait(kDrawPasses, "the pointer away");
  }
};

TEST_P(TableInfoCard, TheCardWritesTheTablesBetsAndOnceATurnShowedItTheDecisionTime) {
  SCardRead before, after;
  KavoRoadToTable(Pilot(), Game());
  Pilot().When(KavoRoadBettingOpen, [] { ASSERT_TRUE(KavoRoadDeal({T, C3, C9, T, C3})); }, "seated, the shoe set");
  ReadWithPointerOnInfo(before, "arrival");
  // One round with a turn of his: 13 hit to 16 (the turn after the card is given its time too),
  // stood against 19.
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), Game(), false);
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_HIT);
  Pilot().When([] { return KavoRoadOwnCards() == 3 && KavoRoadHisTurn(); }, [] {}, "his turn after the hit");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; }, [] {}, "the round over");
  ReadWithPointerOnInfo(after, "after_a_turn");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT).When(KavoRoadAtLobby, [] {}, "the lobby");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);

  // The room opens every table at its first limits: bets from 5 to 500, 20 seconds a decision (the
  // turn after a card adds a second for it: that is not the table's decision time).
  const std::string bets = "Bets from $5.00 to $500.00";
  for (const auto& [read, figures, lines] :
       {std::tuple{before, bets, 1}, std::tuple{after, bets + "\nDecision time: 20 seconds", 2}}) {
    SCOPED_TRACE(lines == 1 ? "on arrival" : "after a turn");
    EXPECT_TRUE(read.m_Drawn) << "the pointer on i shows the card";
    EXPECT_EQ(read.m_Figures, figures);
    EXPECT_TRUE(read.m_InsideFrame) << "the figures stand inside the card's frame";
    EXPECT_GT(read.m_GoldTop, 40) << "the first line is drawn";
    if (lines == 2) {
      EXPECT_GT(read.m_GoldBottom, 40) << "the second line is drawn, not cut off";
    } else {
      EXPECT_EQ(read.m_GoldBottom, 0) << "no second line before a turn showed the time";
    }
    EXPECT_EQ(read.m_Cream, 0) << "no painted rule lies under the figures";
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableInfoCard, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
