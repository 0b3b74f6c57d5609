// The betting time as a seated player sees it: the bar under his seat shows the time left and
// is drawn anew as it runs, and the deal starts when that time is out or when he presses DEAL,
// never by itself while time is left, however early in the round his first chip lands.
#include <gtest/gtest.h>

#include <string>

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
#include "support/screenshot.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kGame = 1021;
constexpr int32_t kMeter = 132;
// The betting time of a for-fun table (15 s) in passes, less a pass for the round's start.
constexpr int32_t kBetPasses = 15 * 50 - 2;

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}

SRoadRect MeterRect() { return KavoRoadControlRect(KAVOROAD_TABLE, kMeter); }

class TableTime : public CRoadTest {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, kGame));
  }
};

TEST_F(TableTime, TheBarShowsTheTimeLeftAndTheDealWaitsForItOrForDeal) {
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  // A round from its start: its bar nearly run down, then full again.
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return BettingOpen() && BarValue(KAVOROAD_TABLE, kMeter) < 1000; }, [] {}, "a round's betting ending")
      .When([] { return BettingOpen() && BarValue(KAVOROAD_TABLE, kMeter) > 14000; },
            [] { ASSERT_TRUE(KavoRoadDeal({9, 8, 8, 6, 1, 9, 8, 8, 6, 1})); }, "a new round's betting");
  int32_t opened = 0, firstValue = -1, laterValue = -1, closed = 0, rangeTop = -1;
  TRgbImage first, later;
  Pilot().When([] { return true; },
               [&] {
                 opened = Pilot().Passes();
                 first = RoadShownCrop(MeterRect());
                 firstValue = BarValue(KAVOROAD_TABLE, kMeter);
                 int32_t low = 0;
                 BarRange(KAVOROAD_TABLE, kMeter, low, rangeTop);
               },
               "the bar at the round's start");
  // His first chip at once: a 5 on the spot, then the side bet; no DEAL.
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  KavoRoadClickSpot(Pilot(), kGame, false);
  KavoRoadClickSpot(Pilot(), kGame, true);
  Pilot().When([&] { return Pilot().Passes() >= opened + 150; },
               [&] {
                 later = RoadShownCrop(MeterRect());
                 laterValue = BarValue(KAVOROAD_TABLE, kMeter);
               },
               "the bar three seconds later");
  Pilot().When([] { return !BettingOpen(); }, [&] { closed = Pilot().Passes(); }, "the deal");
  Pilot().When(BettingOpen, [] {}, "the round over");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT)
      .When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }, [] {}, "the lobby")
      .Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(rangeTop, 15000) << "the bar's range is the betting time";
  EXPECT_GT(firstValue, 14000) << "full at the round's start";
  EXPECT_LT(laterValue, firstValue - 2500) << "three seconds less";
  EXPECT_GT(RoadDifference(first, later), 0) << "the bar is drawn anew as the time runs";
  EXPECT_GE(closed - opened, kBetPasses) << "the deal waited for the time to run out";
}

}  // namespace
