// Seats as a player takes them with the mouse at a blackjack table: a click with a chip on a free
// betting circle while he sits gives him that seat too, with the chip's bet on it (the framework
// lets a player hold a second seat); both hands are dealt, settled and booked. And after the table
// gave his seat up for rounds without a bet, its words "Click a free betting circle to play again"
// hold: a click on a circle seats him again, its chip his bet. Wherever a bet is refused, the words are true: a
// player with money is never told he has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guidraw.h"
#include "common/tables/clienttablebase.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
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
constexpr int32_t kGame = 1020;
// The line of the dealer's words on the felt.
constexpr int32_t kDealerSaysLine = 303;
// The watch window and its words.
constexpr int32_t kWatchWindow = 200, kWatchText = 201;
constexpr const char* kPlayer = "vorrin";
// Passes of a whole betting round without a bet (15 s to bet, 10 s more on the server, 20 ms a
// pass), and enough of them for the table to give a seat up after its rounds without a bet.
constexpr int32_t kRoundPasses = 1250, kGiveUpBudget = 14 * kRoundPasses;


// Card codes: rank = code % 13, a suit further on.
constexpr int32_t C7 = 6, C9 = 8, T = 9, kSuit = 13;
constexpr int32_t kStakeBooking = 50;

std::vector<int32_t> OwnSeats() { return KavoRoadOwnSeats(); }
int32_t FreeSeatBelowHis() { return KavoRoadFreeSeatBelowHis(); }
// The table's own betting (its chips may come back with a seat before it opens).
bool TableBettingOpen() {
  const CBlackJackClientTable* table = KavoRoadClient();
  return table && table->IsBettingOpen();
}

class TableSeats : public CRoadTest {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, Game()));
  }
  virtual int32_t Game() const { return kGame; }
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }
  void Arrive(const std::vector<int32_t>& cards) {
    Pilot().Click(kStartScreen, kPlayForFun);
    FillMemberForm(Pilot());
    Pilot()
        .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
        .When(KavoRoadBettingOpen, [cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated at the table, the shoe set");
    // Every word the dealer says at the table.
    Pilot().EachPass([this](int32_t) {
      const CBlackJackClientTable* table = KavoRoadClient();
      const std::string line = table ? table->GetLastDealerLine() : "";
      if (!line.empty() && (m_Said.empty() || m_Said.back() != line)) m_Said.push_back(line);
    });
  }
  // A click at the spot of a seat chosen as the road goes.
  void ClickSeatSpot(const std::shared_ptr<int32_t>& seat, const std::string& what) {
    Pilot().When([this, seat] {
      int32_t x = 0, y = 0;
      return *seat >= 0 && KavoRoadSeatSpot(Game(), *seat, false, x, y);
    },
                 [this, seat] {
                   int32_t x = 0, y = 0, wx = 0, wy = 0;
                   KavoRoadSeatSpot(Game(), *seat, false, x, y);
                   RoadWindowPoint(x, y, wx, wy);
                   Pilot().QueueClick(wx, wy, false, KAVOROAD_SPOT_HOLD);
                 },
                 what);
  }
  std::vector<SRoadBooking> Stakes() {
    std::vector<SRoadBooking> stakes;
    for (const SRoadBooking& booking : Db().Bookings(kPlayer))
      if (booking.m_Type == kStakeBooking) stakes.push_back(booking);
    return stakes;
  }
  bool ToldNoMoney() const {
    for (const std::string& line : m_Said)
      if (line.find("enough money") != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> m_Said;
};

TEST_F(TableSeats, AClickOnAnotherFreeCircleTakesASecondSeatWithItsBetAndBothHandsAreBooked) {
  // Dealt from the higher seat: his own seat a ten and a nine (19), the second a ten and an eight
  // (18), the dealer a nine and an eight (17).
  Arrive({9, 9, 8, 7, 8, 7, 9, 9, 9});
  int64_t start = -1;
  auto second = std::make_shared<int32_t>(-1);
  std::vector<int32_t> seatsWithBets;
  Pilot().When([] { return true; }, [&] { start = Db().Cash(kPlayer); }, "the balance at the start");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), kGame, false);
  Pilot().When([] { return KavoRoadTotalBet() == 2500; }, [second] { *second = FreeSeatBelowHis(); },
               "the bet on his seat, a free seat below it");
  ClickSeatSpot(second, "a click on the free seat's circle");
  Pilot().When([] { return OwnSeats().size() == 2 && KavoRoadTotalBet() == 5000; },
               [&] {
                 CBlackJackClientTable* table = KavoRoadClient();
                 for (int32_t s : OwnSeats())
                   if (table && table->GetPlayerRecord(s)->GetBet(1) > CBlackJackClientTable::TMoney()) seatsWithBets.push_back(s);
               },
               "two seats, a bet on each");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return !KavoRoadHisTurn(); }, [] {}, "the first turn over");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([&] { return KavoRoadResultTold() && Db().Cash(kPlayer) != start; }, [] {}, "the round settled");
  Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; },
               [this] { Pilot().QuitAfter(Pilot().Passes() + 1); }, "the next round's betting");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_EQ(seatsWithBets.size(), 2u) << "a bet on each of his seats";
  EXPECT_FALSE(ToldNoMoney()) << (m_Said.empty() ? "" : m_Said.back());
  EXPECT_EQ(Db().Cash(kPlayer), start + 2 * 2500) << "19 and 18 beat the dealer's 17";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Seatless, his chip tray is out of sight: the watch window's words name the chip a click on a
// free circle bets, the one he chose while he sat, whole in their box; the click seats him again at
// the table that stood idle without him, and its chip is his bet in the round that starts for him,
// played and booked.
TEST_F(TableSeats, AfterTheSeatWasGivenUpTheWordsNameTheChipAndAClickOnAFreeCircleSeatsHimWithItsBet) {
  SetPassBudget(kGiveUpBudget);
  Arrive({});
  auto seat = std::make_shared<int32_t>(-1);
  std::string told, watchText;
  int32_t needed = 0, room = 0;
  bool seatedAgain = false;
  auto until = std::make_shared<int32_t>(0);
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  Pilot().When([] { return OwnSeats().empty(); },
               [&, until] {
                 const CBlackJackClientTable* table = KavoRoadClient();
                 told = table ? table->GetLastDealerLine() : "";
                 *until = Pilot().Passes() + 2 * kRoundPasses;
               },
               "the seat given up");
  // He reads the words while the table, without a player, stops dealing rounds.
  Pilot().When([this, until] { return Pilot().Passes() >= *until; },
               [&, seat] {
                 watchText = ControlText(kWatchWindow, kWatchText);
                 CControlBase* box = SectionControl(kWatchWindow, kWatchText);
                 const CRect r = box->ScreenRect();
                 needed = xGuiTextSize(box->GetLook().m_pFont, watchText.c_str(), r.right - r.left + 1, 65535, 0) >> 16;
                 room = r.bottom - r.top + 1;
                 *seat = 2;
               },
               "a while later, the watch window read");
  ClickSeatSpot(seat, "a click on a free circle");
  Pilot().When([] { return OwnSeats().size() == 1; }, [&] { seatedAgain = true; }, "seated again");
  // The table, idle until he sat, opens its betting for him: the chip he clicked lies on his seat.
  // His nineteen beats the dealer's seventeen.
  auto opened = std::make_shared<int32_t>(-1);
  int64_t start = -1, betShown = -1, end = -1;
  size_t stakesBefore = 0;
  bool leftForTheLobby = false;
  Pilot().When(TableBettingOpen,
               [&, opened] {
                 *opened = Pilot().Passes();
                 start = Db().Cash(kPlayer);
                 stakesBefore = Stakes().size();
                 ASSERT_TRUE(KavoRoadDeal({T, C9, C7 + kSuit, T + kSuit}));
               },
               "betting open for him, the shoe set");
  Pilot().When([this, opened] { return KavoRoadTotalBet() == 2500 || Pilot().Passes() >= *opened + kRoundPasses / 2; },
               [&] {
                 betShown = KavoRoadTotalBet();
                 if (betShown != 2500) Pilot().QuitAfter(Pilot().Passes() + 1);
               },
               "his chip bet on his seat");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([&] { return KavoRoadAtLobby() || (KavoRoadResultTold() && Db().Cash(kPlayer) != start); },
               [&] {
                 leftForTheLobby = KavoRoadAtLobby();
                 end = Db().Cash(kPlayer);
               },
               "the round settled");
  Pilot().When([] { return KavoRoadAtLobby() || (TableBettingOpen() && KavoRoadTotalBet() == 0); },
               [this] { Pilot().QuitAfter(Pilot().Passes() + 1); }, "the next round's betting");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_NE(told.find("Click a free betting circle to play again"), std::string::npos) << told;
  EXPECT_EQ(watchText, told.substr(std::min(told.size(), std::string("<Dealer> ").size())) + " A click bets $25.00.");
  EXPECT_GT(needed, 0);
  EXPECT_LE(needed, room) << watchText;
  EXPECT_TRUE(seatedAgain);
  EXPECT_FALSE(ToldNoMoney()) << ::testing::PrintToString(m_Said);
  EXPECT_EQ(betShown, 2500) << "TOTAL BET: the chip of the click that seated him";
  EXPECT_FALSE(leftForTheLobby) << ::testing::PrintToString(m_Said);
  const std::vector<SRoadBooking> stakes = Stakes();
  ASSERT_EQ(stakes.size(), stakesBefore + 1) << "one stake booked for the round";
  EXPECT_EQ(stakes.back().m_Amount, -2500);
  EXPECT_EQ(end, start + 2500) << "19 beats the dealer's 17";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Holding every seat the table lets him, a click on one more free circle takes none and is told
// on the felt.
class TableSeatsAtMost : public TableSeats, public ::testing::WithParamInterface<int32_t> {
 protected:
  int32_t Game() const override { return GetParam(); }
};

int32_t AFreeSeat() {
  const CClientTableBase* table = CClientTableBase::GetCurrentClientTable();
  for (int32_t s = KAVO_NUM_SEATS - 1; s >= 0; --s)
    if (table && table->GetSlotStatus(s) == TABLE_SLOTSTATUS_FREE) return s;
  return -1;
}

TEST_P(TableSeatsAtMost, AClickOnAFreeCircleBeyondTheSeatsHeMayHoldIsToldAndTakesNone) {
  Arrive({});
  auto most = std::make_shared<int32_t>(0);
  size_t seatsAfter = 0;
  std::string shown;
  Pilot().When([] { return KavoRoadClient() != nullptr; }, [most] { *most = KavoRoadClient()->MaxOwnSeats(); },
               "the seats he may hold");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  // Seats taken one at a time up to the most, and the click holding the most.
  for (int32_t held = 1; held < KAVO_NUM_SEATS; ++held)
    Pilot().When(
        [held, most] {
          return *most > 0 &&
                 (held > *most || (KavoRoadBettingOpen() && OwnSeats().size() == static_cast<size_t>(held)));
        },
        [this, held, most] {
          if (held > *most) return;
          int32_t x = 0, y = 0, wx = 0, wy = 0;
          if (!KavoRoadSeatSpot(Game(), AFreeSeat(), false, x, y)) return;
          RoadWindowPoint(x, y, wx, wy);
          Pilot().QueueClick(wx, wy, false, KAVOROAD_SPOT_HOLD);
        },
        "a click on a free circle holding " + std::to_string(held) + " seats");
  Pilot().When([] {
    return ControlState(KAVOROAD_TABLE, kDealerSaysLine) == XGUI_RELEASED &&
           ControlText(KAVOROAD_TABLE, kDealerSaysLine).find("at this table") != std::string::npos;
  },
               [&] { shown = ControlText(KAVOROAD_TABLE, kDealerSaysLine); }, "the dealer's words on the felt");
  Pilot().When([] { return true; },
               [&] {
                 seatsAfter = OwnSeats().size();
                 Pilot().QuitAfter(Pilot().Passes() + 1);
               },
               "the seats he holds after it");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  const std::string words = GetParam() == 1022 ? "You can play only one seat at this table."
                                               : "You can play " + std::to_string(*most) + " seats at this table at most.";
  EXPECT_EQ(shown, words);
  EXPECT_EQ(seatsAfter, static_cast<size_t>(*most));
}

// The shipped tables: only the one-deck table holds him to fewer seats than it has (the others let
// him take all five, and no free circle is left to click).
INSTANTIATE_TEST_SUITE_P(Tables, TableSeatsAtMost, ::testing::Values(1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
