// The control sweep of the three blackjack tables as a seated player meets them: the buttons
// bar, the chip rack, the bet area, the table's own buttons ("i", the close box), the bet spots,
// the panels that slide up (help, function keys, options), the insurance window and the action
// buttons of his turn. Each visible control, clicked at its drawn place, must change what is drawn
// or be drawn disabled; the leave button ends the sweep.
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
#include "quickstart.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kScreenHeight = 600;

// A sliding panel is open while it stands on the screen (closed, it waits below it).
bool PanelOpen(int32_t section) {
  CControlBase* close = SectionControl(section, PANEL_CTRL_CLOSE);
  return close && close->ScreenRect().top < kScreenHeight;
}

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}

class TableSweep : public CRoadTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, Game()));
  }
  int32_t Game() const { return GetParam(); }

  // The way back to the seated player's table with betting open: panels closed, chips off the
  // spots, one click a pass.
  bool BackToBetting(CAutopilot& pilot) {
    for (const int32_t panel : {PANEL_SECTION_HELP, PANEL_SECTION_OPTIONS, PANEL_SECTION_FKEYS})
      if (PanelOpen(panel)) {
        int32_t x = 0, y = 0;
        if (ControlCentre(panel, PANEL_CTRL_CLOSE, x, y)) pilot.QueueClick(x, y);
        return false;
      }
    if (KavoRoadTotalBet() > 0) {
      int32_t x = 0, y = 0;
      // The side bet first: the bet under it cannot go while it stands.
      if ((Game() == 1021 && KavoRoadSpot(Game(), true, x, y) && KavoRoadSideBet()) || KavoRoadSpot(Game(), false, x, y)) {
        int32_t wx = 0, wy = 0;
        RoadWindowPoint(x, y, wx, wy);
        pilot.QueueClick(wx, wy, true, KAVOROAD_SPOT_HOLD);
      }
      return false;
    }
    return BettingOpen();
  }
};

TEST_P(TableSweep, EveryControlOfTheTableChangesWhatIsDrawnOrIsDrawnDisabled) {
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK).When(BettingOpen, [] {}, "seated at the table, betting open");
  SSweepPlan betting(KAVOROAD_TABLE);
  betting.And(PANEL_SECTION_BUTTONS)
      .And(PANEL_SECTION_CHIPS)
      .And(PANEL_SECTION_BETAREA)
      .And(PANEL_SECTION_CHAT)
      .And(PANEL_SECTION_AUTOPLAY)
      // The chip picked on arrival is lit already: another first, the 25 last (the spot's bet).
      .First(KAVOROAD_CHIP5)
      .First(PANEL_CTRL_CHIP1)
      .First(KAVOROAD_CHIP25 + 1)
      .First(KAVOROAD_CHIP25 + 2)
      .First(KAVOROAD_CHIP25)
      .Skip(PANEL_CTRL_EXIT, "leaves the table: the last sweep clicks it")
      .Skip(KAVOROAD_CLOSE_BOX, "leaves the table: the table roads click it")
      .Restore([this](const SSweepResult&, CAutopilot& pilot) { return BackToBetting(pilot); });
  int32_t spotX = 0, spotY = 0;
  CControlSweep* sweep = nullptr;
  std::unique_ptr<CControlSweep> owned;
  Pilot().When([&] { return KavoRoadSpot(Game(), false, spotX, spotY); },
               [&] {
                 betting.Point(KAVOROAD_TABLE, 1, "the bet spot", spotX, spotY);
                 int32_t sx = 0, sy = 0;
                 // The side bet stands beside a bet: the spot's bet is kept for it.
                 if (Game() == 1021 && KavoRoadSpot(Game(), true, sx, sy))
                   betting.Keep(1).Point(KAVOROAD_TABLE, 6, "the side-bet spot", sx, sy);
                 owned = std::make_unique<CControlSweep>(betting);
                 sweep = owned.get();
               },
               "the spots found");
  Pilot().When([&] { return sweep && sweep->Pass(Pilot()); }, [] {}, "the sweep of the betting table");
  // Then the leave, with nothing on the table.
  Pilot().When([this] { return BackToBetting(Pilot()); }, [] {}, "nothing on the table");
  CControlSweep leave(SSweepPlan(PANEL_SECTION_BUTTONS).Last(PANEL_CTRL_EXIT).Skip(PANEL_CTRL_HELP, "swept")
                          .Skip(PANEL_CTRL_OPTIONS, "swept"));
  Sweep(Pilot(), leave);
  Pilot()
      .When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }, [] {}, "the lobby again")
      .Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  ASSERT_NE(sweep, nullptr);
  EXPECT_TRUE(sweep->Done()) << sweep->Report();
  EXPECT_EQ(sweep->Dead(), std::vector<int32_t>{}) << sweep->Report();
  EXPECT_EQ(leave.Dead(), std::vector<int32_t>{}) << leave.Report();
  std::printf("%s%s", sweep->Report().c_str(), leave.Report().c_str());
}

INSTANTIATE_TEST_SUITE_P(Tables, TableSweep, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
