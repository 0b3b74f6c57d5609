// What the table's keys, its "i" button and its options do for a seated player, as he meets them
// with the mouse and the keyboard: Esc closes an open panel and otherwise leaves the table,
// whichever of the table's windows he clicked last; the pointer on "i" shows the table's limits
// for as long as it rests there, a click shows them, the next takes them away, and they go with the
// pointer; the option "Show the value of
// each hand" shows its box checked as it stands and the hands' values follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "platform/display/keys.h"
#include "quickstart.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kGame = 1020;
constexpr int32_t kScreenHeight = 600;
// The table-information popup, and the option of the hands' values (a check box of the options).
constexpr int32_t kTableInfoPopup = 300;
constexpr int32_t kOptionValues = 421000;
// The value text of a seat's unsplit hand: 159 + seat.
constexpr int32_t kValueFirst = 159;
// Passes the pointer rests on "i" (two seconds).
constexpr int32_t kRestPasses = 100;

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}

bool PanelOpen(int32_t section) {
  CControlBase* close = SectionControl(section, PANEL_CTRL_CLOSE);
  return close && close->ScreenRect().top < kScreenHeight;
}

bool AtLobby() { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }

class TableKeys : public CRoadTest {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, kGame));
  }
  void Arrive() {
    Pilot().Click(kStartScreen, kPlayForFun);
    FillMemberForm(Pilot());
    Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK).When(BettingOpen, [] {}, "seated at the table, betting open");
  }
  // The pointer to a point of the screen, then `passes` passes.
  void PointAt(int32_t section, int32_t control) {
    Pilot().When([section, control] { return IsSectionShown(section); },
                 [this, section, control] {
                   int32_t x = 0, y = 0;
                   ControlCentre(section, control, x, y);
                   Pilot().QueueMove(x, y);
                 },
                 "the pointer to " + std::to_string(control));
  }
  void Wait(int32_t passes, const std::string& what) {
    auto until = std::make_shared<int32_t>(0);
    Pilot().When([] { return true; }, [this, until, passes] { *until = Pilot().Passes() + passes; }, what);
    Pilot().When([this, until] { return Pilot().Passes() >= *until; }, [] {}, what);
  }
  void Quit() {
    Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  }
};

TEST_F(TableKeys, EscClosesTheOpenPanelFirstAndThenLeavesTheTableWhateverWindowWasClickedLast) {
  Arrive();
  bool helpClosedByEsc = false, tableStayed = false;
  // Help opened from the buttons bar (the bar is then the window in front), Esc.
  Pilot()
      .Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_HELP)
      .When([] { return PanelOpen(PANEL_SECTION_HELP); }, [this] { Pilot().QueueKey(XVK_ESCAPE); }, "help open, Esc");
  Pilot().When([] { return !PanelOpen(PANEL_SECTION_HELP); },
               [&] {
                 helpClosedByEsc = true;
                 tableStayed = IsSectionShown(KAVOROAD_TABLE) && KavoRoadSeatCash() >= 0;
               },
               "help closed");
  // A chip clicked (the chip rack in front), Esc: he leaves as by the close box.
  Wait(25, "the help slid away");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  Wait(10, "the chip taken");
  Pilot().When([] { return true; }, [this] { Pilot().QueueKey(XVK_ESCAPE); }, "Esc");
  Pilot().When(AtLobby, [] {}, "the lobby");
  Quit();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(helpClosedByEsc);
  EXPECT_TRUE(tableStayed) << "Esc over an open panel closes it, not the table";
}

TEST_F(TableKeys, TheInfoButtonShowsTheLimitsOnAClickAndTheNextClickOrLeavingTakesThemAway) {
  Arrive();
  TRgbImage bare;
  bool shownOnHover = false, stillShown = false, keptOnClick = false, goneOnClick = false, backOnClick = false,
       goneOff = false, shownOnDirectClick = false, goneOffAgain = false;
  const auto shown = [] { return IsSectionShown(kTableInfoPopup); };
  Pilot().When([] { return true; }, [&] { bare = ShownPicture(); }, "the table without the popup");
  PointAt(KAVOROAD_TABLE, KAVOROAD_TABLE_INFO);
  Wait(15, "the pointer resting on i");
  Pilot().When([] { return true; }, [&] { shownOnHover = shown(); }, "the popup");
  Wait(kRestPasses, "resting on i");
  Pilot().When([] { return true; },
               [&] {
                 CControlBase* popup = SectionControl(kTableInfoPopup, 302);
                 const CRect r = popup ? popup->ScreenRect() : CRect();
                 // Drawn: the popup's place differs from the bare table.
                 stillShown = popup && RoadDifference(bare, ShownPicture(), {r.left, r.top, r.right, r.bottom}) > 0;
               },
               "the popup still drawn");
  const auto click = [&](bool& seen, bool want, const std::string& what) {
    KavoRoadClickEnabled(Pilot(), KAVOROAD_TABLE, KAVOROAD_TABLE_INFO);
    Wait(15, what);
    Pilot().When([] { return true; }, [&seen, shown, want] { seen = shown() == want; }, what);
  };
  click(keptOnClick, true, "a click on the shown popup's button");
  click(goneOnClick, false, "another click");
  click(backOnClick, true, "a third click");
  Pilot().When([] { return true; }, [this] { Pilot().QueueMove(400, 300); }, "the pointer away");
  Wait(15, "the pointer away");
  Pilot().When([] { return true; }, [&] { goneOff = !shown(); }, "after leaving i");
  // From the felt straight to a click on i, as a player clicks it.
  click(shownOnDirectClick, true, "a click on i straight from the felt");
  Pilot().When([] { return true; }, [this] { Pilot().QueueMove(400, 300); }, "the pointer off i");
  Wait(15, "the pointer off i");
  Pilot().When([] { return true; }, [&] { goneOffAgain = !shown(); }, "after the pointer left");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT).When(AtLobby, [] {}, "the lobby");
  Quit();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(shownOnHover) << "the pointer on i shows the popup";
  EXPECT_TRUE(stillShown) << "and it stays while the pointer rests there";
  EXPECT_TRUE(keptOnClick) << "a click shows it";
  EXPECT_TRUE(goneOnClick) << "the next click takes it away";
  EXPECT_TRUE(backOnClick) << "the next brings it back";
  EXPECT_TRUE(goneOff) << "leaving i takes it away";
  EXPECT_TRUE(shownOnDirectClick) << "a click straight from the felt shows it";
  EXPECT_TRUE(goneOffAgain) << "and it goes with the pointer";
}

// A hand of ten and six against the dealer's nine (a seven below, a ten to draw): he stands.
TEST_F(TableKeys, TheHandValueOptionShowsAsItStandsAndTheHandsValuesFollowIt) {
  Arrive();
  Pilot().When([] { return true; }, [] { ASSERT_TRUE(KavoRoadDeal({9, 5, 8, 6, 22, 9, 5, 8, 6, 22})); }, "the shoe");
  int32_t boxAtStart = -1, boxAfter = -1;
  std::string valueBefore, valueAfter;
  int32_t stateBefore = -1, stateAfter = -1;
  const auto round = [&](std::string& value, int32_t& state) {
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
    KavoRoadClickSpot(Pilot(), kGame, false);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
    Pilot().When([] { return KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); },
                 [&] {
                   const int32_t control = kValueFirst + KavoRoadOwnSeat();
                   value = ControlText(KAVOROAD_TABLE, control);
                   state = ControlState(KAVOROAD_TABLE, control);
                 },
                 "his turn");
    KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
    Pilot().When(BettingOpen, [] {}, "the next round");
  };
  Pilot().When([] { return true; }, [&] { boxAtStart = ControlState(PANEL_SECTION_OPTIONS, kOptionValues); }, "the box");
  round(valueBefore, stateBefore);
  // The box turned off in the options.
  Pilot()
      .Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_OPTIONS)
      .When([] { return PanelOpen(PANEL_SECTION_OPTIONS); }, [] {}, "the options rising");
  // Up in its place before its box is clicked.
  Wait(30, "the options up");
  Pilot()
      .ClickBox(PANEL_SECTION_OPTIONS, kOptionValues)
      .When([] { return ControlState(PANEL_SECTION_OPTIONS, kOptionValues) == XGUI_UNCHECKED; }, [] {}, "unchecked")
      .Click(PANEL_SECTION_OPTIONS, PANEL_CTRL_CLOSE)
      .When([] { return !PanelOpen(PANEL_SECTION_OPTIONS); },
            [&] { boxAfter = ControlState(PANEL_SECTION_OPTIONS, kOptionValues); }, "the options closed");
  round(valueAfter, stateAfter);
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT).When(AtLobby, [] {}, "the lobby");
  Quit();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(boxAtStart, XGUI_CHECKED) << "the values show: the box says so";
  EXPECT_EQ(valueBefore, "16");
  EXPECT_NE(stateBefore, XGUI_HIDDEN);
  EXPECT_EQ(boxAfter, XGUI_UNCHECKED);
  EXPECT_EQ(stateAfter, XGUI_HIDDEN) << "with the box off the hand's value is not drawn";
}

}  // namespace
