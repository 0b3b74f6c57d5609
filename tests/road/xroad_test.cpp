// The shipped casino (build/dist/casino) on an X server of the test's own, through the SDL
// backend, played by a person's mouse and keys in step with its headless twin: the start screen,
// "Play for fun", the member form typed in, the lobby, a room, a table opened there, a round with
// a chip, the bet spot (and the side bet), the deal and a stand, the table left by its "Leave"
// button, the lobby with the balance the round left, and the quit. Every click lands where the
// twin draws the control, once the real window draws it with the same pixels; the balance the
// real window draws in the lobby is the one its player database keeps (the twin, given that
// balance, draws the same pixels). With VORRIN_ROAD_SHOTS set the pictures of the real window are
// kept there (scripts/kavo-xvfb-round takes docs/kavo's pictures so).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "platform/display/keys.h"
#include "road/kit/roadkit.h"
#include "road/kit/roadtwin.h"
#include "roadfixture.h"
#include "xroadfixture.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tableplayer/scriptedplayer.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kCloseBox = 1002;
constexpr int32_t kMenuJoin = 910;
constexpr const char* kPlayer = "vorrin";
// Ten and six against the dealer's nine with a seven below and a ten to draw: the twin's hand
// asks for a decision whatever the real window's cards are.
const std::vector<int32_t> kTwinCards{9, 5, 8, 6, 22};

class XRoad : public CXRoadTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  int32_t Game() const { return GetParam(); }
  std::string Shot(const std::string& step) const { return "xvfb_table_" + std::to_string(Game()) + "_" + step; }
};

TEST_P(XRoad, TheShippedCasinoPlaysARoundOnItsRealWindowAsItsHeadlessTwinDoes) {
  CRoadXProgram x(m_Server, m_XDir.Path() + "/dist");
  ASSERT_NO_FATAL_FAILURE(StartCasino(x));
  const CRoadDatabase xdb(x.File("c2user.stova")), twindb(m_Folder.File("c2user.stova"));

  CRoadTwin twin(x, Pilot());
  twin.Click(kStartScreen, kPlayForFun, Shot("00_start"));
  TwinThroughTheMemberForm(twin, Shot("00_form"));
  // The lobby with the new player's practice money: the same pixels in both.
  Pilot().When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
                "the twin's lobby with its balance");
  twin.Click(IDD_LOBBY, Game() * 1000, Shot("01_lobby"))
      .Click(IDD_LOBBY, Game() * 1000 + kMenuJoin)
      .Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE), Shot("02_room"));
  // At the table: the twin deals a hand that asks for a decision.
  int64_t xCash = -1;
  size_t xBookings = 0, twinBookings = 0;
  Pilot().When([] { return KavoRoadSeatCash() >= 0; },
               [&] {
                 EXPECT_TRUE(KavoRoadDeal(kTwinCards));
                 xCash = xdb.Cash(kPlayer);
                 xBookings = xdb.Bookings(kPlayer).size();
                 twinBookings = twindb.Bookings(kPlayer).size();
               },
               "the twin seated at its table");
  const auto spot = [this](bool side) {
    return [this, side](int32_t& px, int32_t& py) { return KavoRoadSpot(Game(), side, px, py); };
  };
  twin.Click(PANEL_SECTION_CHIPS, KAVOROAD_CHIP25, Shot("03_table"))
      .ClickPoint(KAVOROAD_TABLE, spot(false), "the bet spot");
  if (Game() == 1021) twin.ClickPoint(KAVOROAD_TABLE, spot(true), "the side-bet spot");
  // A slow machine may let the real table's betting time run out before its Bet button is reached:
  // the chip on its spot is then sent by itself, and the round goes on to its booking there.
  const auto xBooked = [&] { return xdb.Bookings(kPlayer).size() > xBookings; };
  twin.ClickUnless(PANEL_SECTION_BETAREA, PANEL_CTRL_BET1, xBooked, Shot("05_bet"))
      .ClickUnless(KAVOROAD_ACTIONS, KAVOROAD_STAND, xBooked, Shot("06_dealt"))
      .WaitX("the round booked", xBooked);
  Pilot().When([&] { return twindb.Bookings(kPlayer).size() > twinBookings; }, [] {}, "the twin's round booked");
  // The twin takes the real window's balance, to draw it in its lobby as that window must.
  twin.Do("the twin given the real balance", [&] { EXPECT_TRUE(twindb.SetCash(kPlayer, xdb.Cash(kPlayer))); });
  // Betting again in both (the chip rack lit as it was), then "Leave".
  twin.Match(PANEL_SECTION_CHIPS, KAVOROAD_CHIP25, Shot("08_round_end"))
      .Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT);
  std::string xBalance;
  Pilot().When(
      [&] {
        return IsSectionShown(IDD_LOBBY) && CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == xdb.Cash(kPlayer);
      },
      [&] { xBalance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the twin's lobby with the real balance");
  twin.Match(IDD_LOBBY, IDC_LOBBY_BALANCE, Shot("09_lobby"))
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  // A failed X side was told with its picture; its program is ended by the test, not awaited.
  ASSERT_FALSE(twin.Failed());
  EXPECT_EQ(x.WaitEnd(), 1) << "the shipped casino ends after the quit\n" << x.Log();
  // The round moved the balance by what its bookings say, and the lobby drew it.
  EXPECT_GT(xdb.Bookings(kPlayer).size(), xBookings) << "the round was booked (from " << xCash << ")";
  EXPECT_TRUE(xdb.BookingsAddUp(kPlayer));
  EXPECT_EQ(CentsOf(xBalance.c_str()), xdb.Cash(kPlayer)) << xBalance;
}

INSTANTIATE_TEST_SUITE_P(Tables, XRoad, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
