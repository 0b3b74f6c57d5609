// Leaving a blackjack table as a player does, with a bet in play: the window's close box asks
// first, and "Stay" keeps the hand, which then plays out and is booked; "Leave" ends the visit as
// every way out of the table does, under the rules for a leaving seat: the hand is played no
// further and nothing of it is booked (as when the program is killed), and the lobby shows the
// balance the player database keeps. Without a bet, "Leave" and the close box leave at once; with
// one, they tell him to wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/sysservices.h"
#include "platform/display/display.h"
#include "quickstart.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kGame = 1020;
constexpr const char* kPlayer = "vorrin";
constexpr int32_t kChip100 = 503;
// What the dealer says, above his place.
constexpr int32_t kDealerSays = 303;
// The question, its "Leave" and "Stay".
constexpr int32_t kQuestion = 251, kLeave = 253, kStay = 254;
// Ten and nine against the dealer's nine (a seven below, a two to draw: 18), twice.
const std::vector<int32_t> kCards{9, 8, 8, 6, 1, 9, 8, 8, 6, 1};

bool BettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}
bool HisTurn() { return KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); }
bool AtLobby() { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }

// The window's close box, as the window manager sends it.
void CloseTheWindow() {
  xSetUserWantToQuit(1);
  PlatformDisplay()->PostMessage({XMSG_CLOSE, 0, 0});
}

class TableLeave : public CRoadTest {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, kGame));
  }
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }
  void Arrive() {
    Pilot().Click(kStartScreen, kPlayForFun);
    FillMemberForm(Pilot());
    Pilot()
        .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
        .When(BettingOpen, [] { ASSERT_TRUE(KavoRoadDeal(kCards)); }, "seated at the table, the shoe set");
  }
  void BetAndDeal() {
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, kChip100);
    KavoRoadClickSpot(Pilot(), kGame, false);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  }
};

TEST_F(TableLeave, ClosingTheWindowMidHandAsksFirstStayKeepsTheHandAndLeaveEndsItUnbooked) {
  Arrive();
  int64_t start = -1, whileAsked = -1, afterStay = -1;
  bool asked = false, stillAtTable = false, askedAgain = false;
  std::string lobbyBalance;
  Pilot().When([] { return true; }, [&] { start = Db().Cash(kPlayer); }, "the balance at the start");
  // $100 on 19 against the dealer's 9: the window closed on his turn.
  BetAndDeal();
  Pilot().When(HisTurn, CloseTheWindow, "his turn: the window closed");
  Pilot().When([] { return IsSectionShown(kQuestion); },
               [&] {
                 asked = true;
                 whileAsked = Db().Cash(kPlayer);
               },
               "the question");
  Pilot().Click(kQuestion, kStay);
  Pilot().When([] { return !IsSectionShown(kQuestion) && HisTurn(); },
               [&] { stillAtTable = IsSectionShown(KAVOROAD_TABLE); }, "his turn again");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return BettingOpen() && KavoRoadTotalBet() == 0; }, [&] { afterStay = Db().Cash(kPlayer); },
               "the hand played out");
  // Again, and this time he leaves.
  BetAndDeal();
  Pilot().When(HisTurn, CloseTheWindow, "his turn: the window closed again");
  Pilot().When([] { return IsSectionShown(kQuestion); }, [&] { askedAgain = true; }, "the question again");
  Pilot().Click(kQuestion, kLeave);
  // The closed window asks, in the lobby, whether he leaves the casino: he stays to see it.
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_CANCEL);
  Pilot().When([&] { return AtLobby() && CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == Db().Cash(kPlayer); },
               [&] { lobbyBalance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the lobby with the kept balance");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(asked) << "the closed window asks before anything of the hand is lost";
  EXPECT_EQ(whileAsked, start) << "nothing is booked while he is asked";
  EXPECT_TRUE(stillAtTable);
  EXPECT_EQ(afterStay - start, 10000) << "the hand he stayed for played out: 19 beats 18";
  EXPECT_TRUE(askedAgain);
  EXPECT_EQ(Db().Cash(kPlayer), afterStay) << "the hand he left is not booked";
  EXPECT_EQ(CentsOf(lobbyBalance.c_str()), afterStay) << lobbyBalance;
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// "Leave" and the close box: with a bet on the table the dealer tells him to wait, and he stays;
// without one he is back in the lobby.
TEST_F(TableLeave, LeaveAndTheCloseBoxKeepABetInPlayAndLeaveWithoutOne) {
  Arrive();
  bool stayedWithBet = false;
  std::string told;
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), kGame, false);
  Pilot().When([] { return KavoRoadTotalBet() > 0; }, [] {}, "the bet on the table");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT);
  Pilot().Click(KAVOROAD_TABLE, KAVOROAD_CLOSE_BOX);
  Pilot().When([] { return ControlState(KAVOROAD_TABLE, kDealerSays) == XGUI_RELEASED; },
               [&] {
                 stayedWithBet = IsSectionShown(KAVOROAD_TABLE) && KavoRoadTotalBet() > 0;
                 told = ControlText(KAVOROAD_TABLE, kDealerSays);
               },
               "the dealer's words on the table");
  // The bet taken off, "Leave" leaves.
  KavoRoadClickSpot(Pilot(), kGame, false, true);
  Pilot().When([] { return KavoRoadTotalBet() == 0; }, [] {}, "the bet taken back");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT).When(AtLobby, [] {}, "the lobby");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(stayedWithBet);
  EXPECT_NE(told.find("wait until your bet is settled"), std::string::npos) << told;
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
  EXPECT_EQ(Db().Cash(kPlayer), 500000) << "nothing was played";
}

}  // namespace
