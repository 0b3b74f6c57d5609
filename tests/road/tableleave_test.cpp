// Leaving a blackjack table as a player does, with a bet in play. Every way out (the table's
// Leave, Esc, the table's close box and the window's) asks first, saying what leaving costs and
// how much of his decision time is left; "Stay" keeps the hand, which then plays out and is
// booked; "Leave" settles him as a player who stops acting: the hand is lost and booked so (a
// side bet its cards decided stands as decided), and the lobby shows the balance the player
// database keeps. A bet betting still takes back is no bet in play: every way out leaves at once
// and the bet comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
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
#include "platform/display/keys.h"
#include "quickstart.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kGame = 1020;
constexpr const char* kPlayer = "vorrin";
constexpr int32_t kChip100 = 503;
// The question, its "Leave" and "Stay".
constexpr int32_t kQuestion = 251, kQuestionText = 252, kLeave = 253, kStay = 254, kTimeLine = 255;
// Passes of the table (20 ms each) in two seconds.
constexpr int32_t kTwoSecondsOfPasses = 100;

// The seconds a time line says ("Your decision time: 24 seconds left."); -1 for none.
int32_t SecondsOf(const std::string& line) {
  const size_t colon = line.find(": ");
  return colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 2);
}

// Ten and nine against the dealer's nine (a seven below, a two to draw: 18), twice.
const std::vector<int32_t> kCards{9, 8, 8, 6, 1, 9, 8, 8, 6, 1};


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
        .When(KavoRoadBettingOpen, [] { ASSERT_TRUE(KavoRoadDeal(kCards)); }, "seated at the table, the shoe set");
  }
  void BetAndDeal() {
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, kChip100);
    KavoRoadClickSpot(Pilot(), kGame, false);
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  }
};

TEST_F(TableLeave, ClosingTheWindowMidHandAsksFirstStayKeepsTheHandAndLeaveLosesIt) {
  Arrive();
  int64_t start = -1, whileAsked = -1, afterStay = -1;
  bool asked = false, stillAtTable = false, askedAgain = false;
  std::string lobbyBalance;
  Pilot().When([] { return true; }, [&] { start = Db().Cash(kPlayer); }, "the balance at the start");
  // $100 on 19 against the dealer's 9: the window closed on his turn.
  BetAndDeal();
  Pilot().When(KavoRoadHisTurn, CloseTheWindow, "his turn: the window closed");
  Pilot().When([] { return IsSectionShown(kQuestion); },
               [&] {
                 asked = true;
                 whileAsked = Db().Cash(kPlayer);
               },
               "the question");
  Pilot().Click(kQuestion, kStay);
  Pilot().When([] { return !IsSectionShown(kQuestion) && KavoRoadHisTurn(); },
               [&] { stillAtTable = IsSectionShown(KAVOROAD_TABLE); }, "his turn again");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; }, [&] { afterStay = Db().Cash(kPlayer); },
               "the hand played out");
  // Again, and this time he leaves.
  BetAndDeal();
  Pilot().When(KavoRoadHisTurn, CloseTheWindow, "his turn: the window closed again");
  Pilot().When([] { return IsSectionShown(kQuestion); }, [&] { askedAgain = true; }, "the question again");
  Pilot().Click(kQuestion, kLeave);
  // The closed window asks, in the lobby, whether he leaves the casino: he stays to see it.
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_CANCEL);
  Pilot().When([&] { return KavoRoadAtLobby() && CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == Db().Cash(kPlayer); },
               [&] { lobbyBalance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the lobby with the kept balance");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(asked) << "the closed window asks before anything of the hand is lost";
  EXPECT_EQ(whileAsked, start) << "nothing is booked while he is asked";
  EXPECT_TRUE(stillAtTable);
  EXPECT_EQ(afterStay - start, 10000) << "the hand he stayed for played out: 19 beats 18";
  EXPECT_TRUE(askedAgain);
  EXPECT_EQ(Db().Cash(kPlayer), afterStay - 10000) << "the hand he left is booked lost";
  EXPECT_EQ(CentsOf(lobbyBalance.c_str()), afterStay - 10000) << lobbyBalance;
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Nobody answers the question: his decision time runs on under it, counted down on its time line;
// when it runs out the question closes itself, the table says so on its message line, and he is
// still at the table, his hand standing as a time-out leaves it (19 beats the dealer's 18) and
// booked so.
TEST_F(TableLeave, TheDecisionTimeRunningOutUnderTheQuestionClosesItAndTheTableSaysSo) {
  SetPassBudget(6000);
  Arrive();
  int64_t start = -1, whileAsked = -1;
  std::string firstTimeLine, laterTimeLine, line;
  bool atTable = false;
  Pilot().When([] { return true; }, [&] { start = Db().Cash(kPlayer); }, "the balance at the start");
  BetAndDeal();
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT);
  Pilot().When([] { return IsSectionShown(kQuestion) && !ControlText(kQuestion, kTimeLine).empty(); },
               [&] { firstTimeLine = ControlText(kQuestion, kTimeLine); }, "the question");
  Pilot().When([&] { return IsSectionShown(kQuestion) && ControlText(kQuestion, kTimeLine) != firstTimeLine; },
               [&] {
                 laterTimeLine = ControlText(kQuestion, kTimeLine);
                 whileAsked = Db().Cash(kPlayer);
               },
               "the time line counting down");
  Pilot().When([] { return !IsSectionShown(kQuestion); },
               [&] { atTable = IsSectionShown(KAVOROAD_TABLE) && !KavoRoadAtLobby(); }, "the question gone by itself");
  Pilot().When([] { return KavoRoadMessageLine().find("ran out") != std::string::npos; },
               [&] { line = KavoRoadMessageLine(); }, "the table saying so");
  Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; }, [] {}, "the next betting");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT);
  Pilot().When(KavoRoadAtLobby, [] {}, "the lobby");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_NE(firstTimeLine.find("seconds left"), std::string::npos) << firstTimeLine;
  EXPECT_NE(laterTimeLine.find("seconds left"), std::string::npos) << laterTimeLine;
  EXPECT_EQ(whileAsked, start) << "nothing is booked while he is asked";
  EXPECT_TRUE(atTable) << "the run-out time does not take him out of the table";
  // The question's own words, or the table's for the hand that stood, which follow them.
  EXPECT_TRUE(line.rfind("Your decision time ran out while you were asked: you stay at the table.", 0) == 0 ||
              line.rfind("Your time ran out: your hand stands.", 0) == 0)
      << line;
  EXPECT_EQ(Db().Cash(kPlayer), start + 10000) << "the hand whose time ran out stood and won";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// A bet on the table while betting is open: "Leave" leaves at once, without a question, and the
// bet comes back; nothing is booked.
TEST_F(TableLeave, LeaveWhileBettingIsOpenTakesTheBetBackWithoutAQuestion) {
  Arrive();
  bool asked = false;
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), kGame, false);
  Pilot().When([] { return KavoRoadTotalBet() > 0; }, [] {}, "the bet on the table");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT);
  Pilot().EachPass([&](int32_t) { asked = asked || IsSectionShown(kQuestion); });
  Pilot().When(KavoRoadAtLobby, [] {}, "the lobby");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
  EXPECT_EQ(Db().Cash(kPlayer), 500000) << "nothing was played";
}

// Each way out, at each of the three tables, on the player's turn: the question, its words, the
// time line counting down as drawn; "Leave" back to the lobby with the hand booked lost (at the side-bet table the side
// bet its seven won stands: 3 units and its unit back).
enum class EWayOut { Leave, Esc, CloseBox };
struct SWayOutCase {
  int32_t m_Game;
  EWayOut m_Way;
};

std::string CaseName(const ::testing::TestParamInfo<SWayOutCase>& info) {
  const char* way = info.param.m_Way == EWayOut::Leave ? "Leave" : info.param.m_Way == EWayOut::Esc ? "Esc" : "CloseBox";
  return std::to_string(info.param.m_Game) + way;
}

class TableLeaveMidHand : public CRoadTest, public ::testing::WithParamInterface<SWayOutCase> {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, GetParam().m_Game));
  }
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }
  void TakeTheWayOut() {
    switch (GetParam().m_Way) {
      case EWayOut::Leave: Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT); break;
      case EWayOut::Esc: Pilot().When([] { return true; }, [this] { Pilot().QueueKey(XVK_ESCAPE); }, "Esc"); break;
      case EWayOut::CloseBox: Pilot().Click(KAVOROAD_TABLE, KAVOROAD_CLOSE_BOX); break;
    }
  }
};

TEST_P(TableLeaveMidHand, TheQuestionSaysWhatItCostsAndLeaveBooksTheHandLost) {
  const int32_t game = GetParam().m_Game;
  const bool side = game == 1021;
  // A seven and a nine (16) against the dealer's nine.
  const std::vector<int32_t> cards{6, 8, 8, 7, 9, 9, 9, 9};
  int64_t start = -1, whileAsked = -1;
  std::string text, timeLine, lobbyBalance;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When(KavoRoadBettingOpen, [cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated at the table, the shoe set");
  Pilot().When([] { return true; }, [&] { start = Db().Cash(kPlayer); }, "the balance at the start");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), game, false);
  if (side) {
    Pilot().When([] { return KavoRoadTotalBet() > 0; }, [] {}, "the bet on the table");
    KavoRoadClickSpot(Pilot(), game, true);
    Pilot().When(KavoRoadSideBet, [] {}, "the side bet on the table");
  }
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  Pilot().When(KavoRoadHisTurn, [] {}, "his turn");
  TakeTheWayOut();
  int32_t seen = 0;
  auto asked = std::make_shared<int32_t>(0);
  TRgbImage firstDrawn, laterDrawn;
  std::string laterLine;
  // The question stands a few passes, drawn, before it is read; its time line is read as drawn
  // then and two seconds of the table's clock later.
  Pilot().When([&] { return IsSectionShown(kQuestion) && !ControlText(kQuestion, kTimeLine).empty() && ++seen > 5; },
               [&, asked] {
                 *asked = Pilot().Passes();
                 text = ControlText(kQuestion, kQuestionText);
                 timeLine = ControlText(kQuestion, kTimeLine);
                 firstDrawn = RoadShownCrop(KavoRoadControlRect(kQuestion, kTimeLine));
                 whileAsked = Db().Cash(kPlayer);
                 RoadKeepShot("leave_" + CaseName(::testing::TestParamInfo<SWayOutCase>(GetParam(), 0)) + ".png",
                              ShownPicture());
               },
               "the question");
  Pilot().When([this, asked] { return Pilot().Passes() >= *asked + kTwoSecondsOfPasses; },
               [&] {
                 laterLine = ControlText(kQuestion, kTimeLine);
                 laterDrawn = RoadShownCrop(KavoRoadControlRect(kQuestion, kTimeLine));
               },
               "two seconds later");
  Pilot().Click(kQuestion, kLeave);
  Pilot().When([&] { return KavoRoadAtLobby() && CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == Db().Cash(kPlayer); },
               [&] { lobbyBalance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the lobby with the kept balance");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_NE(text.find("lost and its stake is taken"), std::string::npos) << text;
  EXPECT_NE(timeLine.find("seconds left"), std::string::npos) << timeLine;
  EXPECT_EQ(SecondsOf(laterLine), SecondsOf(timeLine) - 2) << timeLine << " / " << laterLine;
  EXPECT_GT(RoadDifference(firstDrawn, laterDrawn), 0) << "the drawn count follows the time left: " << laterLine;
  EXPECT_EQ(whileAsked, start) << "nothing is booked while he is asked";
  const int64_t lost = side ? 2500 + 100 - 400 : 2500;
  EXPECT_EQ(Db().Cash(kPlayer), start - lost);
  EXPECT_EQ(CentsOf(lobbyBalance.c_str()), start - lost) << lobbyBalance;
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
  const std::vector<SRoadBooking> bookings = Db().Bookings(kPlayer);
  ASSERT_GE(bookings.size(), 2u);
  EXPECT_EQ(bookings[bookings.size() - 2].m_Type, 50);
  EXPECT_EQ(bookings.back().m_Type, 54);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableLeaveMidHand,
                         ::testing::Values(SWayOutCase{1020, EWayOut::Leave}, SWayOutCase{1020, EWayOut::Esc},
                                           SWayOutCase{1020, EWayOut::CloseBox}, SWayOutCase{1021, EWayOut::Leave},
                                           SWayOutCase{1021, EWayOut::Esc}, SWayOutCase{1021, EWayOut::CloseBox},
                                           SWayOutCase{1022, EWayOut::Leave}, SWayOutCase{1022, EWayOut::Esc},
                                           SWayOutCase{1022, EWayOut::CloseBox}),
                         CaseName);

}  // namespace
