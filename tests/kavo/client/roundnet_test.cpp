// How a round ended, as the player is told it: each hand's result (the double, the split), the side
// bet's and the insurance's apart, adding up to what the player database booked. Whole
// rounds in one process: the headless client table, the in-process server table on the player
// database, the test clock and rigged shoes.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/playerdata.h"
#include "client/supersevenclienttable.h"
#include "server/supersevenplayer.h"
#include "kavoroundfixture.h"
#include "kavoscriptedplayer.h"

namespace {
constexpr int32_t kSeat = 2;
constexpr int32_t kSideTableId = KAVO_GAMEID_SUPERSEVEN * 1000 + 1;
constexpr int32_t Card(int32_t rank, int32_t suit = 0) { return suit * 13 + rank; }
constexpr int32_t kAce = 0, kTwo = 1, kFive = 4, kSix = 5, kSeven = 6, kEight = 7, kNine = 8, kTen = 9, kKing = 12;
constexpr const char* kLossLine = "Dealer wins.";
// How the result lines start: one hand's win, loss or push, or several hands' words.
constexpr const char* kResultStarts[] = {"Player wins", "Dealer wins.", "Push.", "Hand "};

struct SNetCase {
  const char* What;
  bool SideTable;              // the table with the one-unit side bet, placed
  std::vector<int32_t> Shoe;   // the seat's two cards, the dealer's up and hole cards, then draws
  std::vector<int32_t> Decisions;
  bool TakeInsurance;
  const char* Net;             // the balance's change over the round, on a bet of 25
  const char* Line;            // the result on the message line
};

class KavoRoundNet : public CKavoRoundFixture, public ::testing::WithParamInterface<SNetCase> {
 protected:
  void BetweenHalves() override { m_Decide(); }

  template <class TClient, class TServer>
  void OpenAs(int32_t tableId) {
    auto client = std::make_unique<CKavoScriptedPlayer<TClient>>();
    auto* player = client.get();
    m_Decide = [player] { player->Decide(kSeat); };
    m_pDecisions = &player->m_Decisions;
    m_pPresented = &player->m_Presented;
    Open(std::move(client), std::make_unique<CKavoTimedServer<TServer>>(), tableId, kSeat);
  }
  void OpenTable(bool side) {
    if (side)
      OpenAs<CSuperSevenClientTable, CSuperSevenServerTable>(kSideTableId);
    else
      OpenAs<CBlackJackClientTable, CBlackJackServerTable>(KAVO_TEST_TABLE_ID);
  }

  std::function<void()> m_Decide = [] {};
  std::deque<int32_t>* m_pDecisions = nullptr;
  const int32_t* m_pPresented = nullptr;
};

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

TEST_P(KavoRoundNet, TheResultIsTheRoundsNet) {
  const SNetCase& c = GetParam();
  OpenTable(c.SideTable);
  if (HasFatalFailure()) return;
  SetShoe(c.Shoe);
  m_pDecisions->assign(c.Decisions.begin(), c.Decisions.end());
  CBlackJackClientTable& table = Table();
  ASSERT_TRUE(RunUntil([&] { return table.IsBettingOpen() != 0; })) << "betting";
  const TMoney before = Balance();
  if (c.SideTable) static_cast<CSuperSevenPlayerData*>(table.GetPlayerRecord(kSeat))->SetSideBet(1);
  ASSERT_EQ(table.ChangeBet(25, kSeat, 1), 1);

  CBlackJackPlayerData* record = table.GetPlayerRecord(kSeat);
  std::vector<std::string> lines;
  bool asked = false, settled = false;
  TMoney told;
  int32_t netWin = -1;
  const int32_t presented = *m_pPresented;
  ASSERT_TRUE(RunUntil([&] {
    if (c.TakeInsurance && !asked && table.GetGameState() == KAVO_GS_WAITINSURANCE) {
      asked = true;
      table.SendInsurance(kSeat, 1);
    }
    // What the table tells (and sounds the net win by) while the settled record stands.
    if (record->IsSettled()) {
      settled = true;
      told = table.PlayerRoundNet(kSeat);
      netWin = table.PlayerNetWin(kSeat);
    }
    const char* shown = table.GetScrollHandler().GetShown();
    if (shown && (lines.empty() || lines.back() != shown)) lines.emplace_back(shown);
    return *m_pPresented > presented;
  })) << c.What;
  EXPECT_EQ(asked, c.TakeInsurance) << c.What;
  ASSERT_TRUE(settled) << c.What;

  const TMoney net(c.Net);
  EXPECT_EQ(Balance() - before, net) << c.What << ": the booking";
  EXPECT_EQ(told, net) << c.What;
  EXPECT_EQ(netWin, net > TMoney() ? 1 : 0) << c.What << ": the net-win sound";
  std::vector<std::string> results;
  for (const std::string& line : lines)
    for (const char* start : kResultStarts)
      if (StartsWith(line, start)) {
        results.push_back(line);
        break;
      }
  std::string all;
  for (const std::string& line : results) all += "[" + line + "]";
  ASSERT_FALSE(results.empty()) << c.What;
  for (const std::string& line : results) EXPECT_TRUE(StartsWith(line, c.Line)) << c.What << ": " << all;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, KavoRoundNet,
    ::testing::Values(
        // 19 against the dealer's 6, 10 and 2: 18.
        SNetCase{"won", false, {Card(kTen), Card(kNine), Card(kSix, 1), Card(kTen, 1), Card(kTwo)},
                 {KAVO_ACTION_STAND}, false, "25", "Player wins $25.00"},
        SNetCase{"lost", false, {Card(kTen), Card(kSeven), Card(kSix, 1), Card(kTen, 1), Card(kTwo)},
                 {KAVO_ACTION_STAND}, false, "-25", kLossLine},
        SNetCase{"push", false, {Card(kTen), Card(kEight), Card(kSix, 1), Card(kTen, 1), Card(kTwo)},
                 {KAVO_ACTION_STAND}, false, "0", "Push."},
        // 11 doubled to 21 against 17.
        SNetCase{"doubled", false, {Card(kSix), Card(kFive), Card(kNine, 1), Card(kEight, 1), Card(kTen)},
                 {KAVO_ACTION_DOUBLE}, false, "50", "Player wins $50.00"},
        // The first seven pays the side bet 3; the 17 loses its 25 to 19: told apart.
        SNetCase{"side bet won, hand lost", true, {Card(kSeven), Card(kTen), Card(kNine, 1), Card(kTen, 1)},
                 {KAVO_ACTION_STAND}, false, "-22", "Dealer wins.   Super Seven pays $3.00"},
        // The dealer's blackjack under his ace: the insurance's 25 pays for the hand's, told apart.
        SNetCase{"insurance paid, hand lost", false, {Card(kTen), Card(kNine), Card(kAce, 1), Card(kKing, 1)}, {},
                 true, "0", "Dealer wins.   Insurance pays $25.00"},
        // A seven under his ace: the insurance's 12.50 is lost, the 20 beats 18.
        SNetCase{"insurance lost, hand won", false, {Card(kTen), Card(kKing), Card(kAce, 1), Card(kSeven, 1)},
                 {KAVO_ACTION_STAND}, true, "12.5", "Player wins $25.00   Insurance lost."},
        // Eights split against 17: the hand played first 18 wins, the other 16 loses; each is told.
        SNetCase{"split, one won one lost", false,
                 {Card(kEight), Card(kEight, 1), Card(kNine, 1), Card(kEight, 2), Card(kTen), Card(kEight, 3)},
                 {KAVO_ACTION_SPLIT, KAVO_ACTION_STAND, KAVO_ACTION_STAND}, false, "0",
                 "Hand 1 wins $25.00   Hand 2 lost."},
        SNetCase{"split, both won", false,
                 {Card(kEight), Card(kEight, 1), Card(kNine, 1), Card(kEight, 2), Card(kTen), Card(kTen, 1)},
                 {KAVO_ACTION_SPLIT, KAVO_ACTION_STAND, KAVO_ACTION_STAND}, false, "50",
                 "Hand 1 wins $25.00   Hand 2 wins $25.00"}),
    [](const ::testing::TestParamInfo<SNetCase>& info) {
      std::string name;
      for (const char* at = info.param.What; *at; ++at)
        if ((*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z')) name += *at;
      return name;
    });

// A seat the settlement meets with its bet and without its cards (whatever brought it there): the
// server takes nothing, and the player is told his whole stake, side bet included, came back.
class CCardlessAtSettlementServer : public CSuperSevenServerTable {
 public:
  int32_t GameHandler() override {
    if (GetRoundState() == KAVO_RS_SETTLE && !m_Cleared) {
      m_Cleared = true;
      auto* record = static_cast<CSuperSevenServerPlayer*>(GetPlayer(kSeat));
      const CBlackJackServerPlayer::TMoney bet = record->GetBet();
      const int32_t side = record->HasSideBet();
      record->Reset();
      record->SetBet(bet);
      record->SetFinalFlag(1);
      record->SetSideBet(side);
      record->GetTotalStake();
    }
    return CSuperSevenServerTable::GameHandler();
  }
  bool m_Cleared = false;
};

TEST_F(KavoRoundNet, ABetSettledWithoutItsCardsIsToldReturnedWholeAndCostsNothing) {
  OpenAs<CSuperSevenClientTable, CCardlessAtSettlementServer>(kSideTableId);
  if (HasFatalFailure()) return;
  SetShoe({Card(kTen), Card(kSeven), Card(kNine, 1), Card(kTen, 1)});
  m_pDecisions->assign({KAVO_ACTION_STAND});
  CBlackJackClientTable& table = Table();
  ASSERT_TRUE(RunUntil([&] { return table.IsBettingOpen() != 0; })) << "betting";
  const TMoney before = Balance();
  static_cast<CSuperSevenPlayerData*>(table.GetPlayerRecord(kSeat))->SetSideBet(1);
  ASSERT_EQ(table.ChangeBet(25, kSeat, 1), 1);
  std::vector<std::string> lines;
  TMoney told(-1);
  CBlackJackPlayerData* record = table.GetPlayerRecord(kSeat);
  const int32_t presented = *m_pPresented;
  ASSERT_TRUE(RunUntil([&] {
    if (record->IsSettled()) told = table.PlayerRoundNet(kSeat);
    const char* shown = table.GetScrollHandler().GetShown();
    if (shown && (lines.empty() || lines.back() != shown)) lines.emplace_back(shown);
    return *m_pPresented > presented;
  }));
  EXPECT_EQ(Balance(), before) << "nothing booked";
  EXPECT_EQ(told, TMoney()) << "the round's net as the table tells it";
  std::string all;
  bool returned = false;
  for (const std::string& line : lines) {
    all += "[" + line + "]";
    returned = returned || StartsWith(line, "No cards were dealt: your bet is returned $26.00");
    for (const char* start : kResultStarts) EXPECT_FALSE(StartsWith(line, start)) << all;
  }
  EXPECT_TRUE(returned) << all;
}
}  // namespace
