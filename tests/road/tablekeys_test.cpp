// What the table's keys, its "i" button and its options do for a seated player, as he meets them
// with the mouse and the keyboard: Esc closes an open panel and otherwise leaves the table,
// whichever of the table's windows he clicked last; the pointer on "i" shows the table's limits
// for as long as it rests there, a click shows them, the next takes them away, and they go with the
// pointer; the option "Show the value of
// each hand" shows its box checked as it stands and the hands' values follow it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/timers.h"
#include "platform/display/headless.h"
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

// A quick hand: onto a point, press, release and away, each in a frame of its own, all of them
// shorter than the table's tick (as the network's messages end a frame's wait early).
class CQuickHand : public CTimer {
 public:
  CQuickHand() { AddTimer(1); }
  void ClickAndLeave(int32_t x, int32_t y, int32_t awayX, int32_t awayY) {
    m_Points = {x, y, x, y, x, y, awayX, awayY};
    m_Step = 0;
    TimerHandler(1);
  }
  void TimerHandler(uint32_t) override {
    // A frame owes this timer a call for each of its milliseconds: one step a frame.
    const uint32_t now = xGetTime();
    if (m_Step >= kSteps || (m_Step > 0 && now == m_LastStep)) return;
    m_LastStep = now;
    const int32_t x = m_Points[2 * m_Step], y = m_Points[2 * m_Step + 1];
    CHeadlessDisplay& display = *PlatformHeadless();
    if (m_Step == 1 || m_Step == 2) {
      display.QueueMouseButton(XMOUSE_LEFT, m_Step == 1, x, y);
    } else {
      display.QueueMouseMove(x, y);
    }
    ++m_Step;
    xSetXHandlerMaxWaitTime(1);
  }

 private:
  static constexpr int32_t kSteps = 4;  // onto the point, press, release, away
  std::array<int32_t, 2 * kSteps> m_Points{};  // where each step puts the pointer
  int32_t m_Step = kSteps;
  uint32_t m_LastStep = 0;
};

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
  CRect card;
  bool shownOnHover = false, stillShown = false, keptOnClick = false, goneOnClick = false, backOnClick = false,
       goneOff = false, shownOnDirectClick = false, goneOffAgain = false, shownOnQuickClick = false,
       keptAfterQuickClick = false, goneOnQuickClick = false;
  // The card as the player sees it: its place differs from the bare table's while it is drawn.
  const auto drawn = [&] {
    return IsSectionShown(kTableInfoPopup) && RoadDifference(bare, ShownPicture(), {card.left, card.top, card.right, card.bottom}) > 0;
  };
  const auto check = [&](bool& seen, bool want, const std::string& what) {
    Pilot().When([] { return true; }, [&seen, drawn, want] { seen = drawn() == want; }, what);
  };
  Pilot().When([] { return true; }, [&] { bare = ShownPicture(); }, "the table without the card");
  PointAt(KAVOROAD_TABLE, KAVOROAD_TABLE_INFO);
  Wait(15, "the pointer resting on i");
  Pilot().When([] { return true; },
               [&] {
                 CControlBase* picture = SectionControl(kTableInfoPopup, 302);
                 if (picture) card = picture->ScreenRect();
               },
               "the card's place");
  check(shownOnHover, true, "the card");
  Wait(kRestPasses, "resting on i");
  check(stillShown, true, "the card still drawn");
  const auto click = [&](bool& seen, bool want, const std::string& what) {
    KavoRoadClickEnabled(Pilot(), KAVOROAD_TABLE, KAVOROAD_TABLE_INFO);
    Wait(15, what);
    check(seen, want, what);
  };
  click(keptOnClick, true, "a click on the shown card's button");
  click(goneOnClick, false, "another click");
  click(backOnClick, true, "a third click");
  Pilot().When([] { return true; }, [this] { Pilot().QueueMove(400, 300); }, "the pointer away");
  Wait(15, "the pointer away");
  check(goneOff, false, "after leaving i");
  // From the felt straight to a click on i, as a player clicks it.
  click(shownOnDirectClick, true, "a click on i straight from the felt");
  Pilot().When([] { return true; }, [this] { Pilot().QueueMove(400, 300); }, "the pointer off i");
  Wait(15, "the pointer off i");
  check(goneOffAgain, false, "after the pointer left");
  // Onto i, a click and away between two of the table's ticks: the pointer never stood on i at a
  // tick, so it never left it, and the click alone decides.
  CQuickHand hand;
  const auto quickClick = [&](bool& seen, bool want, const std::string& what) {
    Pilot().When([] { return true; },
                 [&hand] {
                   int32_t x = 0, y = 0;
                   ControlCentre(KAVOROAD_TABLE, KAVOROAD_TABLE_INFO, x, y);
                   hand.ClickAndLeave(x, y, 400, 300);
                 },
                 what);
    Wait(15, what);
    check(seen, want, what);
  };
  quickClick(shownOnQuickClick, true, "a quick click on i and away");
  Wait(kRestPasses, "the pointer resting on the felt");
  check(keptAfterQuickClick, true, "the card kept");
  quickClick(goneOnQuickClick, false, "another quick click on i and away");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT).When(AtLobby, [] {}, "the lobby");
  Quit();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_FALSE(card.IsEmpty()) << "the pointer on i opens the card";
  EXPECT_TRUE(shownOnHover) << "the pointer on i shows the card";
  EXPECT_TRUE(stillShown) << "and it stays while the pointer rests there";
  EXPECT_TRUE(keptOnClick) << "a click shows it";
  EXPECT_TRUE(goneOnClick) << "the next click takes it away";
  EXPECT_TRUE(backOnClick) << "the next brings it back";
  EXPECT_TRUE(goneOff) << "leaving i takes it away";
  EXPECT_TRUE(shownOnDirectClick) << "a click straight from the felt shows it";
  EXPECT_TRUE(goneOffAgain) << "and it goes with the pointer";
  EXPECT_TRUE(shownOnQuickClick) << "a click on i with the pointer gone before the next frame shows it";
  EXPECT_TRUE(keptAfterQuickClick) << "and it stays until the next click";
  EXPECT_TRUE(goneOnQuickClick) << "the next click takes it away";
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
