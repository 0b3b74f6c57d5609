// A player's bet at the side-bet table as it reaches the server table at any point of the round's
// cycle: after an idle time moved through the whole cycle, the chips one by one (a 5, then 10,
// then 10 with the side bet) and DEAL, a frame apart. Whatever the moment, a bet is either dealt
// and settled or it never leaves the player's balance: no seat is settled without its cards, and
// a round that dealt the seat nothing books nothing.
#include <functional>
#include <string>

#include "kavobot.h"
#include "kavoprotocol.h"
#include "tablevisit.h"
#include "kavoserverkit.h"
#include "common/tables/tableprotocol.h"
#include "ostrel/containers/objpool.h"

namespace {

constexpr int32_t kSeat = 3;
constexpr int32_t kTickMs = 100;
// The client's betting time at a table visited for fun, in ticks.
constexpr int32_t kClientBetTicks = 15 * 1000 / kTickMs;

class CKavoLateBetTest : public CKavoTableTest {
 protected:
  // Sends the player's chunk on the client's table node.
  void Send(const char* name, const std::string& items) { SendClient(m_Player, kSeat, name, items); }

  // Reads every record the table sent and answers as the player's client does: stand on his
  // turn, no insurance, the presentation done. Counts his cards and settlements of the round.
  void Read() {
    CCommNode& node = *m_pClientTable;
    while (node.IsDataAvailable()) {
      void* data = nullptr;
      uint32_t size = 0;
      if (!node.RecvPacket(data, size)) break;
      const std::string record = Flat(std::string(static_cast<const char*>(data), size));
      xFree(data);
      node.RecvFree();
      Handle(record);
    }
  }
  void Handle(const std::string& record) {
    const std::string own = ", " + std::to_string(m_Player) + ", " + std::to_string(kSeat) + ";";
    if (KavoItem(record, "Command") == "NewRound") {
      ++m_Rounds;
      // The client's own round starts: nothing on its spot, its betting time running.
      m_RoundTick = m_Ticks;
      m_ClientClosed = false;
      m_Amount = 0;
      m_SideBet = 0;
      EXPECT_TRUE(m_Cards > 0 || Cash(m_Player) == m_RoundStart)
          << "round " << m_Rounds << ": a round that dealt the seat nothing booked " << Cash(m_Player).GetString();
      m_Cards = 0;
      m_RoundStart = Cash(m_Player);
      return;
    }
    const std::string state = KavoItem(record, "ChangeGameState");
    if (state == "11") Send(KAVO_MSG_INSURANCE, "Insurance = 0\n");
    if (state == "5" && m_OwnTurn) {
      Send(KAVO_MSG_PLAYERACTION, "Action = " + std::to_string(KAVO_ACTION_STAND) + "\n");
      m_OwnTurn = false;
    }
    if (state == "6" && m_pClientTable->SendInit() && m_pClientTable->NewItem(TABLE_MSG_PRESENTATIONDONE, KEND) &&
        m_pClientTable->NewItem(TABLE_ITEM_USERID, KLONG, m_Player, KEND))
      m_pClientTable->SendKCBLPacket();
    if (record.find(own) == std::string::npos) return;
    if (record.find(std::string(KAVO_MSG_CARD) + own) != std::string::npos) ++m_Cards;
    if (record.find(std::string(KAVO_MSG_TURN) + own) != std::string::npos) m_OwnTurn = true;
    if (record.find(std::string(KAVO_MSG_PLAYERWIN) + own) != std::string::npos) {
      ++m_Settled;
      EXPECT_GE(m_Cards, 2) << "round " << m_Rounds << ": a seat settled without its cards: " << record;
    }
  }
  // One tick of the table and of the client.
  void Tick() {
    ASSERT_EQ(m_pTable->ServerHandler(), 1);
    Read();
    m_Clock.Advance(kTickMs);
    ++m_Ticks;
    // The client closes its betting itself when its own time is out, with what its spot holds.
    if (m_ClientCloses && !m_ClientClosed && m_Rounds > 0 && m_Ticks - m_RoundTick >= kClientBetTicks) {
      m_ClientClosed = true;
      SendBet(1);
    }
    // A seat the table gave up comes back between rounds, as the player sits again.
    if ((m_pTable->GetState() == SERVERSTATE_IDLE || m_pTable->GetState() == SERVERSTATE_NEWROUND) &&
        !m_pTable->GetPlayerConnection(kSeat)->IsHeld())
      Seat(kSeat, m_Player);
  }

  // The player sits down at the side-bet table set up by `configure`.
  void Arrive(const std::function<void(CBlackJackServerTable&)>& configure) {
    m_Player = CreateMember("zed", "5000");
    StartTable(KAVO_GAMEID_SUPERSEVEN, configure);
    Seat(kSeat, m_Player);
    m_RoundStart = Cash(m_Player);
  }
  // To the next round's start (within `most` ticks), then `idle` ticks of nothing.
  void NextRoundThenIdle(int32_t most, int32_t idle) {
    const int64_t round = m_Rounds;
    for (int32_t n = 0; n < most && m_Rounds == round; ++n) Tick();
    for (int32_t n = 0; n < idle; ++n) Tick();
  }
  // The last rounds run out; enough bets were settled, and the balance is what was booked.
  void Finish(int32_t ticks, int64_t leastSettled) {
    for (int32_t n = 0; n < ticks; ++n) Tick();
    EXPECT_GT(m_Settled, leastSettled) << "bets were dealt and settled";
    int64_t booked = 0;
    for (const std::string& row : Bookings(m_Player)) booked += std::stoll(row.substr(row.find(' ') + 1));
    EXPECT_EQ(BalanceCents(m_Player), 500000 + booked);
  }
  // The player's clicks as the client sends them; none once its betting closed.
  void Click(int32_t chip, int32_t side, int32_t deal) {
    if (m_ClientClosed) return;
    m_Amount += chip;
    m_SideBet = m_SideBet || side;
    if (deal) m_ClientClosed = true;
    SendBet(deal);
  }
  void SendBet(int32_t final) {
    Send(KAVO_MSG_PLAYERBET, "Bet = " + std::to_string(m_Amount) + "\nSuperSeven = " + std::to_string(m_SideBet) +
                                 "\nfinalFlag = " + std::to_string(final) + "\n");
  }

  int32_t m_Player = 0;
  bool m_ClientCloses = false, m_ClientClosed = false;
  int64_t m_Ticks = 0, m_RoundTick = 0;
  int32_t m_Amount = 0, m_SideBet = 0;
  int64_t m_Rounds = 0, m_Settled = 0;
  int32_t m_Cards = 0;
  bool m_OwnTurn = false;
  TMoney m_RoundStart;
};

TEST_F(CKavoLateBetTest, ABetAtAnyMomentOfTheCycleIsDealtAndSettledOrCostsNothing) {
  Arrive(nullptr);
  // The round's cycle at this table is well under 40 s; the idle time walks through it.
  constexpr int32_t kCycleTicks = 400, kStep = 3;
  for (int32_t idle = 0; idle < kCycleTicks; idle += kStep) {
    NextRoundThenIdle(2000, idle);
    Send(KAVO_MSG_PLAYERBET, "Bet = 5\nSuperSeven = 0\nfinalFlag = 0\n");
    Tick();
    Send(KAVO_MSG_PLAYERBET, "Bet = 10\nSuperSeven = 0\nfinalFlag = 0\n");
    Tick();
    Send(KAVO_MSG_PLAYERBET, "Bet = 10\nSuperSeven = 1\nfinalFlag = 0\n");
    Tick();
    Send(KAVO_MSG_PLAYERBET, "Bet = 10\nSuperSeven = 1\nfinalFlag = 1\n");
    if (HasFailure()) return;
  }
  Finish(2000, kCycleTicks / kStep / 4);
}

// The seen sequence at the table as a visit for fun sets it up (its betting time, the server's
// grace beyond it, the rounds a seat may miss), with the client closing its own betting when its
// time is out: idle time walks through the whole cycle, then chip 5, the spot twice, the side
// bet and DEAL, the clicks some frames apart. Every bet is dealt and settled or costs nothing.
TEST_F(CKavoLateBetTest, TheSeenSequenceWithTheClientsOwnBettingTimeIsDealtOrCostsNothing) {
  m_ClientCloses = true;
  Arrive([](CBlackJackServerTable& table) {
    table.SetBetTimeout(KAVO_FOR_FUN_BET_SECONDS);
    table.SetMaxTimeOuts(5);
  });
  constexpr int32_t kCycleTicks = 450, kStep = 7;
  for (int32_t idle = 0; idle < kCycleTicks; idle += kStep) {
    NextRoundThenIdle(3000, idle);
    const int32_t gap = 1 + idle % 5;
    Click(5, 0, 0);
    for (int32_t n = 0; n < gap; ++n) Tick();
    Click(5, 0, 0);
    for (int32_t n = 0; n < gap; ++n) Tick();
    Click(0, 1, 0);
    for (int32_t n = 0; n < gap; ++n) Tick();
    Click(0, 0, 1);
    if (HasFailure()) return;
  }
  Finish(3000, kCycleTicks / kStep / 4);
}
}  // namespace
