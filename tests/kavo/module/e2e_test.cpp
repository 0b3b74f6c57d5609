// A new player at the for-fun tables, by the mouse alone: a host loads the module by name, as the
// casino client does, and the module runs its table visit while the scripted player
// (support/tableplayer) clicks through the windows he sees. After the round the cash the table
// shows is the balance of the player database, and that balance is what the server booked (read
// back with Python's sqlite3).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "kavomodulefixture.h"
#include "ostrel/system/sysservices.h"
#include "support/pyoracle.h"
#include "support/tableplayer/scriptedplayer.h"
#include "tableloop.h"


namespace {

// Each visit twice: as a host opens a table (flags 0) and as the casino client opens a for-fun table
// it has just created (flags 2, create mode).
class KavoEndToEnd : public CKavoModuleFixture,
                     public ::testing::WithParamInterface<std::tuple<SRoundPlan, int32_t>> {
 protected:
  static const SRoundPlan& Plan() { return std::get<0>(GetParam()); }
  static int32_t Flags() { return std::get<1>(GetParam()); }
  void SetUp() override {
    CKavoModuleFixture::SetUp();
    // The player database is the visit's own.
    for (const char* name : {"c2user.stova", "c2user.stova-journal", "c2user.stova-wal", "c2user.stova-shm"})
      std::filesystem::remove(m_Dir.File(name));
    // By name, as the casino client loads it from its install folder.
    LoadModule(m_Dir.File("kavo.dll").c_str());
  }
  // The scripted player's visit to the plan's table (its first), prepared as the host does; xMain's
  // answer.
  int32_t PlayVisit(CScriptedPlayer& scripted, int32_t startSeat = -1) {
    const int32_t tableId = Plan().m_Game * 1000 + 1;
    return Visit(PreparePlayer(static_cast<uint32_t>(tableId)), tableId, scripted, startSeat);
  }
  int32_t Visit(int32_t player, int32_t tableId, CScriptedPlayer& scripted, int32_t startSeat) {
    EXPECT_EQ(scripted.AddTimer(KAVO_TIMER_MS), 1);
    char name[32];
    std::snprintf(name, sizeof name, "%s", FORFUN_PLAYER_NAME);
    const int32_t result = m_xMain(player, tableId, nullptr, nullptr, name, nullptr, nullptr, startSeat, 0, Flags());
    scripted.RemoveAllTimers();
    return result;
  }
  // The balance in cents: the users table, the last booking's balance after it, and the start plus
  // every booking.
  std::vector<int64_t> Balances() {
    const std::vector<std::string> lines =
        RunPythonTool("stova_balance.py", m_Dir.File("c2user.stova") + "\n" + FORFUN_PLAYER_NAME + "\n");
    std::vector<int64_t> cents;
    for (const std::string& line : lines) cents.push_back(line == "-" ? -1 : CentsOf(line.c_str()));
    return cents;
  }
};

// Sitting down, the chip, the bet spot, the deal and the decision, by clicks alone: the bet
// leaves the seat's cash, the cards come and the action dialog takes his decision.
TEST_P(KavoEndToEnd, ANewPlayerSitsBetsDealsAndDecidesByClicks) {
  const SRoundPlan& plan = Plan();
  CScriptedPlayer scripted(plan, true, CScriptedPlayer::kBySitDown);
  const int32_t result = PlayVisit(scripted);
  ASSERT_FALSE(scripted.GaveUp()) << "stuck at: " << scripted.StepName();
  // The private table is its owner's: it ends with him when he leaves it by the close box.
  if (scripted.Step() == CScriptedPlayer::kGone || plan.m_Game != KAVO_GAMEID_ONEDECK) {
    EXPECT_EQ(result, KAVO_RESULT_LEFT);
  } else {
    EXPECT_TRUE(result == KAVO_RESULT_LEFT || result == KAVO_RESULT_ENDED) << result;
  }
  // He is gone, or the hand wanted no decision and he left by the close box after the round (a
  // private table shows no practice balance on the way out).
  EXPECT_GE(scripted.Step(), CScriptedPlayer::kBalanceShown) << scripted.StepName();
  if (scripted.Decided()) {
    EXPECT_EQ(scripted.Hits(), plan.m_Hits);
  }
  EXPECT_EQ(scripted.SideBetPlaced(), plan.m_SideBet);
  // The 25 chip on the spot of a player who came with 5,000.00.
  EXPECT_EQ(CentsOf(scripted.CashWithBet().c_str()), 497500) << scripted.CashWithBet();
  // Closing the window in the middle of the round, he is asked and leaves: the hand, played no
  // further, is lost and booked so, its stake (with the side bet's unit) taken and nothing paid but
  // what a side bet its cards decided won.
  if (scripted.LeftMidHand()) {
    const std::vector<int64_t> balances = Balances();
    ASSERT_EQ(balances.size(), 3u);
    EXPECT_EQ(balances[2], balances[0]) << "the bookings explain it";
    const std::vector<std::string> rows = RunPythonTool(
        "stova_rows.py", m_Dir.File("c2user.stova") +
                             "\nSELECT type, CAST(ROUND(CAST(amount AS REAL) * 100) AS INTEGER) FROM bookings "
                             "WHERE type >= 50 ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::string("50\t-") + (plan.m_SideBet ? "2600" : "2500"));
    if (!plan.m_SideBet) {
      EXPECT_EQ(rows[1], "54\t0");
    }
  }
  xSetUserWantToQuit(0);
  Frame();
  EXPECT_EQ(Leftovers(), Before());
}

// The seat taken by a click on its bet spot, a 25 chip added, the whole round to its end and the
// leave by the close box: the cash shown is the balance the server booked.
TEST_P(KavoEndToEnd, ANewPlayerPlaysARoundByClicksAndTheCashShownIsTheBookedBalance) {
  const SRoundPlan& plan = Plan();
  CScriptedPlayer scripted(plan, false, CScriptedPlayer::kByBet);
  const int32_t result = PlayVisit(scripted);
  ASSERT_FALSE(scripted.GaveUp()) << "stuck at: " << scripted.StepName();
  // The seat came with the table's chip on it; the 25 went on top.
  EXPECT_GT(scripted.SeatBet(), 0);
  EXPECT_EQ(CentsOf(scripted.CashWithBet().c_str()), 500000 - scripted.SeatBet() - 2500) << scripted.CashWithBet();
  // A natural on either side wants no decision.
  if (scripted.Decided()) {
    EXPECT_EQ(scripted.Hits(), plan.m_Hits);
  }
  EXPECT_EQ(scripted.SideBetPlaced(), plan.m_SideBet);
  if (plan.m_Game == KAVO_GAMEID_ONEDECK) {
    // The private table is its owner's and plays with his own balance: it shows no practice
    // balance on the way out and ends with him.
    EXPECT_GE(scripted.Step(), CScriptedPlayer::kBalanceShown) << scripted.StepName();
    EXPECT_TRUE(result == KAVO_RESULT_LEFT || result == KAVO_RESULT_ENDED) << result;
  } else {
    EXPECT_EQ(scripted.Step(), CScriptedPlayer::kGone) << scripted.StepName();
    EXPECT_EQ(result, KAVO_RESULT_LEFT);
  }

  const std::vector<int64_t> balances = Balances();
  ASSERT_EQ(balances.size(), 3u);
  // The cash shown is the balance, and the round's bookings explain it.
  EXPECT_EQ(CentsOf(scripted.CashShown().c_str()), balances[0]) << scripted.CashShown();
  EXPECT_EQ(balances[1], balances[0]);
  EXPECT_EQ(balances[2], balances[0]);
  Frame();
  EXPECT_EQ(Leftovers(), Before());
}

// The host names his seat: the table asks for it once it knows the seats, and he plays from it
// without a click to sit down.
TEST_P(KavoEndToEnd, TheSeatTheHostNamesIsTakenOnArrival) {
  const SRoundPlan& plan = Plan();
  CScriptedPlayer scripted(plan, true, CScriptedPlayer::kOnArrival);
  const int32_t result = PlayVisit(scripted, KAVOPLAYER_SEAT);
  ASSERT_FALSE(scripted.GaveUp()) << "stuck at: " << scripted.StepName();
  EXPECT_GE(scripted.Step(), CScriptedPlayer::kBalanceShown) << scripted.StepName();
  EXPECT_TRUE(result == KAVO_RESULT_LEFT || (plan.m_Game == KAVO_GAMEID_ONEDECK && result == KAVO_RESULT_ENDED)) << result;
  EXPECT_EQ(scripted.SeatBet(), 0);
  EXPECT_EQ(CentsOf(scripted.CashWithBet().c_str()), 497500) << scripted.CashWithBet();
  xSetUserWantToQuit(0);
  Frame();
  EXPECT_EQ(Leftovers(), Before());
}

// Another seat than the middle one: the table is seen from it, and the bet and the cash are that
// seat's.
TEST_P(KavoEndToEnd, AnotherSeatTheHostNamesIsTheOneHePlaysAt) {
  const SRoundPlan& plan = Plan();
  CScriptedPlayer scripted(plan, true, CScriptedPlayer::kOnArrival);
  scripted.SitAt(3);
  const int32_t result = PlayVisit(scripted, 3);
  ASSERT_FALSE(scripted.GaveUp()) << "stuck at: " << scripted.StepName();
  EXPECT_GE(scripted.Step(), CScriptedPlayer::kBalanceShown) << scripted.StepName();
  EXPECT_TRUE(result == KAVO_RESULT_LEFT || (plan.m_Game == KAVO_GAMEID_ONEDECK && result == KAVO_RESULT_ENDED)) << result;
  EXPECT_EQ(CentsOf(scripted.CashWithBet().c_str()), 497500) << "seat 3's cash with the bet: " << scripted.CashWithBet();
  xSetUserWantToQuit(0);
  Frame();
  EXPECT_EQ(Leftovers(), Before());
}

const SRoundPlan kPlans[] = {
    {"regular table, stand", 1020, "kavo_", 0, false},
    {"regular table, one hit", 1020, "kavo_", 1, false},
    {"side-bet table, side bet and stand", 1021, "kavo_ss_", 0, true},
    {"one-deck private table, stand", 1022, "kavo_onedeck_", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Tables, KavoEndToEnd, ::testing::Combine(::testing::ValuesIn(kPlans), ::testing::Values(0, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<SRoundPlan, int32_t>>& info) {
                           std::string name;
                           for (const char* c = std::get<0>(info.param).m_What; *c; ++c)
                             if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))
                               name += *c;
                           return name + (std::get<1>(info.param) ? "_created" : "_opened");
                         });

}  // namespace
