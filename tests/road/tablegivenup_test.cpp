// A seat the table gives up for rounds without a bet, as the player meets it at a blackjack table:
// the words he is told (the dealer's line and the watch window's text, as drawn) say the count of
// rounds the table went by, or none where the table did not tell it, never a count of the client's
// own guessing; a second seat that goes a round without a bet is given up and said so in those
// words; nothing is booked for a round without a bet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/tables/clienttablebase.h"
#include "common/tables/servertablebase.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/dialogs/dialog.h"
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
constexpr int32_t kGame = 1020, kMenuJoin = 910;
constexpr const char* kPlayer = "vorrin";
// The panel's 1 chip.
constexpr int32_t kChip1 = 500;
// The watch window and its text.
constexpr int32_t kWatchWindow = 200, kWatchText = 201;
// Passes of a whole betting round without a bet (15 s to bet, 10 s more on the server, 20 ms a
// pass), and enough of them for the table to give a seat up after its rounds without a bet.
constexpr int32_t kRoundPasses = 1250, kGiveUpBudget = 10 * kRoundPasses;
// Card codes: rank = code % 13.
constexpr int32_t C7 = 6, C8 = 7, C9 = 8, T = 9;

std::vector<int32_t> OwnSeats() { return KavoRoadOwnSeats(); }
int32_t FreeSeatBelowHis() { return KavoRoadFreeSeatBelowHis(); }

class TableGivenUp : public CRoadTest {
 protected:
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }
  // Every word the dealer says at the table.
  void ListenToTheDealer() {
    Pilot().EachPass([this](int32_t) {
      const CBlackJackClientTable* table = KavoRoadClient();
      const std::string line = table ? table->GetLastDealerLine() : "";
      if (!line.empty() && (m_Said.empty() || m_Said.back() != line)) m_Said.push_back(line);
    });
  }
  // A click on the circle of the free seat *second names, once it is chosen and drawn.
  void ClickTheFreeSeat(const std::shared_ptr<int32_t>& second) {
    Pilot().When([second] {
      int32_t x = 0, y = 0;
      return *second >= 0 && KavoRoadSeatSpot(kGame, *second, false, x, y);
    },
                 [this, second] {
                   int32_t x = 0, y = 0, wx = 0, wy = 0;
                   KavoRoadSeatSpot(kGame, *second, false, x, y);
                   RoadWindowPoint(x, y, wx, wy);
                   Pilot().QueueClick(wx, wy, false, KAVOROAD_SPOT_HOLD);
                 },
                 "a click on the free seat's circle");
  }
  // What the dealer said of a seat given up ("" for nothing).
  std::string SaidGivenUp() const {
    for (const std::string& line : m_Said)
      if (line.find("given up") != std::string::npos) return line;
    return "";
  }
  std::vector<std::string> SaidAllGivenUp() const {
    std::vector<std::string> said;
    for (const std::string& line : m_Said)
      if (line.find("given up") != std::string::npos) said.push_back(line);
    return said;
  }
  // Once a seat of his is given up: the watch window's text read, and its picture where the text
  // stands kept to compare with the same window before.
  void ReadTheWatchText(size_t seatsLeft) {
    Pilot().When([seatsLeft] { return OwnSeats().size() == seatsLeft; }, [] {}, "a seat given up");
    auto at = std::make_shared<int32_t>(0);
    Pilot().When([] { return true; }, [this, at] { *at = Pilot().Passes(); }, "the words");
    Pilot().When([this, at] { return Pilot().Passes() >= *at + 5; },
                 [this] {
                   m_WatchText = ControlText(kWatchWindow, kWatchText);
                   m_WatchDrawn = RoadShownCrop(KavoRoadControlRect(kWatchWindow, kWatchText));
                 },
                 "the words read");
  }
  std::vector<std::string> m_Said;
  std::string m_WatchText;
  TRgbImage m_WatchDrawn;
};

// At a table the player opened himself from the room, he puts a 1 chip on his seat every round,
// under the table's smallest bet of 5: the bet goes back each time betting closes, and the table
// counts each round as one without a bet until it gives his seat up. He is told the count the
// table told, and nothing is booked.
TEST_F(TableGivenUp, ASeatWhoseBetsStayUnderTheMinimumIsGivenUpAndToldTheTablesCount) {
  SetPassBudget(kGiveUpBudget);
  ListenToTheDealer();
  int64_t start = -1;
  KavoRoadToTable(Pilot(), kGame);
  Pilot().When(KavoRoadBettingOpen, [&] { start = Db().Cash(kPlayer); }, "seated");
  // Each betting time: the 1 chip taken, then the bet spot clicked once.
  auto clicked = std::make_shared<bool>(false);
  Pilot().EachPass([this, clicked](int32_t) {
    if (!KavoRoadBettingOpen()) {
      *clicked = false;
      return;
    }
    if (*clicked || Pilot().MouseQueued()) return;
    int32_t x = 0, y = 0, wx = 0, wy = 0;
    if (KavoRoadClient() && KavoRoadClient()->GetCurrentChip() != 1) {
      if (ControlCentre(PANEL_SECTION_CHIPS, kChip1, x, y)) Pilot().QueueClick(x, y);
    } else if (KavoRoadSpot(kGame, false, x, y)) {
      RoadWindowPoint(x, y, wx, wy);
      Pilot().QueueClick(wx, wy, false, KAVOROAD_SPOT_HOLD);
      *clicked = true;
    }
  });
  ReadTheWatchText(0);
  Pilot().When([] { return true; }, [this] { Pilot().QuitAfter(Pilot().Passes() + 1); }, "the end");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  const std::string said = SaidGivenUp();
  EXPECT_EQ(said, "<Dealer> No bet in 5 rounds: your seat was given up. Click a free betting circle to play again.");
  // Under them the chip a click on a free circle bets: the 1 he last chose.
  EXPECT_EQ(m_WatchText, said.substr(std::min(said.size(), std::string("<Dealer> ").size())) + " A click bets $1.00.");
  EXPECT_EQ(Db().Cash(kPlayer), start) << "nothing booked";
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Seated at two seats, a round with a bet on each, then a round with a bet on the first alone: the
// table gives the second up at half the betting time and he is told so, with no count of rounds.
TEST_F(TableGivenUp, ASecondSeatWithoutABetIsGivenUpAndToldSo) {
  SetPassBudget(kGiveUpBudget);
  ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, kGame));
  ListenToTheDealer();
  // Dealt from the higher seat: 19 and 18 against 17, then 19 against 17.
  const std::vector<int32_t> cards{T, T, C9, C8, C9, C7, T, T, C9, C7, T};
  int64_t start = -1, afterFirst = -1;
  auto second = std::make_shared<int32_t>(-1);
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When(KavoRoadBettingOpen, [&, cards] {
        ASSERT_TRUE(KavoRoadDeal(cards));
        start = Db().Cash(kPlayer);
      }, "seated at the table, the shoe set");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), kGame, false);
  Pilot().When([] { return KavoRoadTotalBet() == 2500; }, [second] { *second = FreeSeatBelowHis(); },
               "the bet on his seat, a free seat below it");
  ClickTheFreeSeat(second);
  Pilot().When([] { return OwnSeats().size() == 2 && KavoRoadTotalBet() == 5000; }, [] {}, "two seats, a bet on each");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return !KavoRoadHisTurn(); }, [] {}, "the first turn over");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; },
               [&] { afterFirst = Db().Cash(kPlayer); }, "the next round's betting");
  // A bet on his first seat alone; he waits for the betting time to run out.
  KavoRoadClickSpot(Pilot(), kGame, false);
  Pilot().When([] { return OwnSeats().size() == 1; }, [] {}, "his second seat given up");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; },
               [this] { Pilot().QuitAfter(Pilot().Passes() + 1); }, "the round over, the end");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_EQ(afterFirst, start + 2 * 2500) << "19 and 18 beat the dealer's 17";
  EXPECT_EQ(SaidGivenUp(), "<Dealer> One of your seats had no bet this round: it was given up.");
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

// Seated at two seats, a round with a bet on each, then a round without any bet: the second seat
// goes at half the betting time, and his first seat, one round without a bet behind it, stays
// his into the next round, whatever rounds went before (none, some without a bet, or a start
// before that ended with the program stopped at a table where his seat had been given up).
class TableGivenUpOneRound : public TableGivenUp {
 protected:
  // From the table just reached: the two rounds, then the seats he holds once the third round's
  // betting opens (or once he has none left).
  void TwoSeatsThenARoundWithoutABet(int32_t roundsBefore = 0) {
    const std::vector<int32_t> cards{T, T, C9, C8, C9, C7, T, T, C9, C7, T};
    auto second = std::make_shared<int32_t>(-1);
    auto rounds = std::make_shared<int32_t>(-1);
    auto before = std::make_shared<int32_t>(-1);
    auto all = std::make_shared<int32_t>(0);
    Pilot().EachPass([rounds, before, all](int32_t) {
      const CServerTableBase* server = CServerTableBase::GetCurrentServerTable();
      const int32_t state = server ? server->GetState() : -1;
      if (state == SERVERSTATE_BETTING && *before != SERVERSTATE_BETTING) {
        ++*all;
        if (*rounds >= 0) ++*rounds;
      }
      *before = state;
    });
    Pilot().When(KavoRoadBettingOpen, [cards] { ASSERT_TRUE(KavoRoadDeal(cards)); }, "seated at the table, the shoe set");
    Pilot().When([all, roundsBefore] { return *all > roundsBefore && KavoRoadBettingOpen(); }, [] {}, "rounds let pass");
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
    KavoRoadClickSpot(Pilot(), kGame, false);
    Pilot().When([] { return KavoRoadTotalBet() == 2500; },
                 [this, second] {
                   *second = FreeSeatBelowHis();
                   m_First = KavoRoadOwnSeat();
                 },
                 "the bet on his seat, a free seat below it");
    ClickTheFreeSeat(second);
    Pilot().When([] { return OwnSeats().size() == 2 && KavoRoadTotalBet() == 5000; }, [] {}, "two seats, a bet on each");
    KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
    KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
    Pilot().When([] { return !KavoRoadHisTurn(); }, [] {}, "the first turn over");
    KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
    Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; }, [rounds] { *rounds = 0; },
                 "the next round's betting");
    // No bet this round: the second seat goes at half time.
    Pilot().When([] { return OwnSeats().size() == 1; }, [] {}, "his second seat given up");
    // The table's third round begun, and what it did at its start drawn for the player.
    auto at = std::make_shared<int32_t>(0);
    Pilot().When([rounds] { return *rounds >= 1 || OwnSeats().empty(); }, [this, at] { *at = Pilot().Passes(); },
                 "the third round's betting, or his seat gone");
    Pilot().When([this, at] { return Pilot().Passes() >= *at + 10; },
                 [this] {
                   m_SeatsAtThirdBetting = OwnSeats();
                   Pilot().QuitAfter(Pilot().Passes() + 1);
                 },
                 "the seats he holds then");
    Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
    RunMain();
  }
  void ExpectTheFirstSeatKept() {
    EXPECT_EQ(m_SeatsAtThirdBetting, std::vector<int32_t>{m_First}) << "one round without a bet of the five allowed";
    EXPECT_EQ(SaidAllGivenUp(),
              std::vector<std::string>{"<Dealer> One of your seats had no bet this round: it was given up."});
  }
  int32_t m_First = -1;
  std::vector<int32_t> m_SeatsAtThirdBetting;
};

TEST_F(TableGivenUpOneRound, AtATableOpenedOnTheFirstStart) {
  SetPassBudget(kGiveUpBudget);
  ListenToTheDealer();
  KavoRoadToTable(Pilot(), kGame);
  TwoSeatsThenARoundWithoutABet();
  ExpectTheFirstSeatKept();
}

TEST_F(TableGivenUpOneRound, AfterRoundsWithoutABetBeforeTheFirst) {
  SetPassBudget(kGiveUpBudget);
  ListenToTheDealer();
  KavoRoadToTable(Pilot(), kGame);
  TwoSeatsThenARoundWithoutABet(3);
  ExpectTheFirstSeatKept();
}

// The start before ended at a table where his seat had been given up for its rounds without a bet.
TEST_F(TableGivenUpOneRound, AfterAStartWhoseSeatWasGivenUp) {
  SetPassBudget(kGiveUpBudget);
  KavoRoadToTable(Pilot(), kGame);
  Pilot().When([] { return KavoRoadBettingOpen(); }, [] {}, "seated");
  // The database as the table left it, the program stopped there without a word.
  const std::string db = m_Folder.File("c2user.stova"), killed = db + ".killed";
  Pilot().When([] { return OwnSeats().empty(); },
               [this, db, killed] {
                 std::filesystem::copy_file(db, killed, std::filesystem::copy_options::overwrite_existing);
                 Pilot().QuitAfter(Pilot().Passes() + 1);
               },
               "his seat given up");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  std::filesystem::rename(killed, db);
  NextStart();
  SetPassBudget(kGiveUpBudget);
  ListenToTheDealer();
  Pilot()
      .Click(kStartScreen, kPlayForFun)
      .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
            "the lobby with its balance")
      .Click(IDD_LOBBY, kGame * 1000)
      .Click(IDD_LOBBY, kGame * 1000 + kMenuJoin)
      .Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE));
  TwoSeatsThenARoundWithoutABet();
  ExpectTheFirstSeatKept();
}

}  // namespace
