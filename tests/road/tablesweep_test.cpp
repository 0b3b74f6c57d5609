// The control sweep of the three blackjack tables as a seated player meets them: the buttons
// bar, the chip rack, the bet area, the table's own buttons ("i", the close box), the bet spots,
// the panels that slide up (help, function keys, options), the insurance window and the action
// buttons of his turn. Each visible control, clicked at its drawn place, must change what is drawn
// or be drawn disabled; the leave button ends the sweep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kScreenHeight = 600;
// Passes a sliding panel takes to its place.
constexpr int32_t kSlidePasses = 30;
// Card codes (rank = code % 13).
constexpr int32_t A = 0, C2 = 1, C6 = 5, C7 = 6, C8 = 7, C9 = 8, T = 9, K = 12;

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
  int32_t Game() const { return GetParam(); }

  // A panel opened by its button, once it stands in its place.
  void OpenPanel(int32_t section, int32_t button, int32_t panel) {
    Pilot().Click(section, button).When([panel] { return PanelOpen(panel); }, [] {}, "the panel rising");
    auto until = std::make_shared<int32_t>(0);
    Pilot().When([] { return true; }, [this, until] { *until = Pilot().Passes() + kSlidePasses; }, "");
    Pilot().When([this, until] { return Pilot().Passes() >= *until; }, [] {}, "the panel up");
  }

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
  KavoRoadToTable(Pilot(), Game());
  // Eights against the dealer's six (a ten below, a two for the hit, a king to draw), then a
  // nine and ten against his ace (a seven below).
  Pilot().When(BettingOpen, [] { ASSERT_TRUE(KavoRoadDeal({C8, C8 + 13, C6, T, C2, K, T, C9, A, C7, K})); },
               "seated at the table, the shoe set");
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
  std::unique_ptr<CControlSweep> sweep;
  Pilot().When([&] { return KavoRoadSpot(Game(), false, spotX, spotY); },
               [&] {
                 betting.Point(KAVOROAD_TABLE, 1, "the bet spot", spotX, spotY);
                 int32_t sx = 0, sy = 0;
                 // The side bet stands beside a bet: the spot's bet is kept for it.
                 if (Game() == 1021 && KavoRoadSpot(Game(), true, sx, sy))
                   betting.Keep(1).Point(KAVOROAD_TABLE, 6, "the side-bet spot", sx, sy);
                 sweep = std::make_unique<CControlSweep>(betting);
               },
               "the spots found");
  Pilot().When([&] { return sweep && sweep->Pass(Pilot()); }, [] {}, "the sweep of the betting table");
  Pilot().When([this] { return BackToBetting(Pilot()); }, [] {}, "nothing on the table");

  // The sliding panels, each opened and swept, its close button last. Help's page opens in the
  // browser (a launch, not a picture); at a table in this process its other page and the play
  // history are drawn disabled.
  OpenPanel(PANEL_SECTION_BUTTONS, PANEL_CTRL_HELP, PANEL_SECTION_HELP);
  CControlSweep help(SSweepPlan(PANEL_SECTION_HELP)
                         .Skip(PANEL_CTRL_HELP_PAGE1, "opens the help page in the browser: its launch is checked")
                         .Skip(PANEL_CTRL_HELP_FKEYS, "opens the function keys: swept next")
                         .Last(PANEL_CTRL_CLOSE));
  Sweep(Pilot(), help);
  OpenPanel(PANEL_SECTION_BUTTONS, PANEL_CTRL_HELP, PANEL_SECTION_HELP);
  size_t launches = 0;
  Pilot().When([] { return true; }, [&] { launches = m_pLaunches->m_Started.size(); }, "the launches so far");
  Pilot().Click(PANEL_SECTION_HELP, PANEL_CTRL_HELP_PAGE1);
  bool pageOpened = false;
  Pilot().When([&] { return m_pLaunches->m_Started.size() > launches; }, [&] { pageOpened = true; }, "the page opened");
  OpenPanel(PANEL_SECTION_HELP, PANEL_CTRL_HELP_FKEYS, PANEL_SECTION_FKEYS);
  CControlSweep fkeys(SSweepPlan(PANEL_SECTION_FKEYS).Last(PANEL_CTRL_CLOSE));
  Sweep(Pilot(), fkeys);
  Pilot().When([this] { return BackToBetting(Pilot()); }, [] {}, "the panels closed");
  OpenPanel(PANEL_SECTION_BUTTONS, PANEL_CTRL_OPTIONS, PANEL_SECTION_OPTIONS);
  // A box clicked is clicked again: the options stay as they were.
  CControlSweep options(SSweepPlan(PANEL_SECTION_OPTIONS)
                            .Last(PANEL_CTRL_CLOSE)
                            .Restore([](const SSweepResult& clicked, CAutopilot& pilot) {
                              int32_t x = 0, y = 0;
                              if (ControlBox(clicked.m_Section, clicked.m_Id, x, y)) pilot.QueueClick(x, y);
                              return true;
                            }));
  Sweep(Pilot(), options);
  Pilot().When([this] { return BackToBetting(Pilot()); }, [] {}, "the options closed");

  // His turn with a pair: the action buttons (a hit, then a stand ends the turn; split and double
  // are drawn disabled by then).
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), Game(), false);
  KavoRoadDealUnlessStarted(Pilot());
  Pilot().When([] { return KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); }, [] {}, "his turn");
  CControlSweep actions(SSweepPlan(KAVOROAD_ACTIONS).First(KAVOROAD_HIT).First(KAVOROAD_STAND));
  Sweep(Pilot(), actions);
  // The dealer's ace: the insurance window.
  Pilot().When(BettingOpen, [] {}, "the next round");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), Game(), false);
  KavoRoadDealUnlessStarted(Pilot());
  std::unique_ptr<CControlSweep> insurance;
  Pilot().When([] { return KavoRoadOwnSeat() >= 0 && KavoRoadEnabled(KAVOROAD_INSURANCE_FIRST + KavoRoadOwnSeat(), KAVOROAD_INSURE_YES); },
               [&] { insurance = std::make_unique<CControlSweep>(SSweepPlan(KAVOROAD_INSURANCE_FIRST + KavoRoadOwnSeat())); },
               "the insurance offered");
  Pilot().When([&] { return insurance && insurance->Pass(Pilot()); }, [] {}, "the sweep of the insurance window");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);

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
  ASSERT_NE(insurance, nullptr);
  for (const CControlSweep* done : {sweep.get(), &help, &fkeys, &options, &actions, insurance.get(), &leave}) {
    EXPECT_TRUE(done->Done()) << done->Report();
    EXPECT_EQ(done->Dead(), std::vector<int32_t>{}) << done->Report();
    std::printf("%s", done->Report().c_str());
  }
  EXPECT_TRUE(pageOpened) << "Help's page opens in the browser";
}

INSTANTIATE_TEST_SUITE_P(Tables, TableSweep, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
