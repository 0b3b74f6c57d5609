// A player's bet at the side-bet table as it reaches the server table at any point of the round's
// cycle: after an idle time moved through the whole cycle, the chips one by one (a 5, then 10,
// then 10 with the side bet) and DEAL, a frame apart. Whatever the moment, a bet is either dealt
// and settled or it never leaves the player's balance: no seat is settled without its cards, and
// a round that dealt the seat nothing books nothing.
#include <string>

#include "kavobot.h"
#include "kavoprotocol.h"
#include "kavoserverkit.h"
#include "common/tables/tableprotocol.h"
#include "ostrel/containers/objpool.h"

namespace {

constexpr int32_t kSeat = 3;
constexpr int32_t kTickMs = 100;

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
    // A seat the table gave up comes back between rounds, as the player sits again.
    if ((m_pTable->GetState() == SERVERSTATE_IDLE || m_pTable->GetState() == SERVERSTATE_NEWROUND) &&
        !m_pTable->GetPlayerConnection(kSeat)->IsHeld())
      Seat(kSeat, m_Player);
  }

  int32_t m_Player = 0;
  int64_t m_Rounds = 0, m_Settled = 0;
  int32_t m_Cards = 0;
  bool m_OwnTurn = false;
  TMoney m_RoundStart;
};

TEST_F(CKavoLateBetTest, ABetAtAnyMomentOfTheCycleIsDealtAndSettledOrCostsNothing) {
  m_Player = CreateMember("zed", "5000");
  StartTable(KAVO_GAMEID_SUPERSEVEN);
  Seat(kSeat, m_Player);
  m_RoundStart = Cash(m_Player);
  // The round's cycle at this table is well under 40 s; the idle time walks through it.
  constexpr int32_t kCycleTicks = 400, kStep = 3;
  for (int32_t idle = 0; idle < kCycleTicks; idle += kStep) {
    const int64_t round = m_Rounds;
    for (int32_t n = 0; n < 2000 && m_Rounds == round; ++n) Tick();
    for (int32_t n = 0; n < idle; ++n) Tick();
    Send(KAVO_MSG_PLAYERBET, "Bet = 5\nSuperSeven = 0\nfinalFlag = 0\n");
    Tick();
    Send(KAVO_MSG_PLAYERBET, "Bet = 10\nSuperSeven = 0\nfinalFlag = 0\n");
    Tick();
    Send(KAVO_MSG_PLAYERBET, "Bet = 10\nSuperSeven = 1\nfinalFlag = 0\n");
    Tick();
    Send(KAVO_MSG_PLAYERBET, "Bet = 10\nSuperSeven = 1\nfinalFlag = 1\n");
    if (HasFailure()) return;
  }
  for (int32_t n = 0; n < 2000; ++n) Tick();
  EXPECT_GT(m_Settled, kCycleTicks / kStep / 4) << "bets were dealt and settled";
  int64_t booked = 0;
  for (const std::string& row : Bookings(m_Player)) booked += std::stoll(row.substr(row.find(' ') + 1));
  EXPECT_EQ(BalanceCents(m_Player), 500000 + booked);
}

}  // namespace
