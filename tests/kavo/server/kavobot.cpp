/*
 * Drives a blackjack server table from the client side in tests. Poll drains the client table
 * node, flattens each record with Flat and passes it to Handle. Handle reacts to new rounds,
 * game-state changes and insurance echoes, and hands each PlayerData chunk to HandleChunk, which
 * tracks the seat's cards, bets and settlements in m_Ledger. Answers go back through Send on the
 * same node, with Decide and Stray choosing decisions, scripted ones or strays. At each new round
 * BookTimedOutHands books what the previous round left open before the seat state is reset, and
 * KavoPlayRounds ticks table, bot and clock together.
 */
#include "kavobot.h"

#include <gtest/gtest.h>

#include "common/tables/tableprotocol.h"
#include "kavoprotocol.h"
#include "kavoserverkit.h"
#include "server/settlement.h"
#include "ostrel/containers/objpool.h"
#include "ostrelcomm/commnode.h"
#include "support/testclock.h"

// Values end at the next ';' or at the text's end, so in "Bet = 10; Card = 3" the name Bet yields
// "10". An item whose value is empty also yields "".
std::string KavoItem(const std::string& text, const std::string& name) {
  const std::string key = name + " = ";
  size_t at = 0;
  for (;;) {
    at = text.find(key, at);
    if (at == std::string::npos) return "";
    // A match inside a longer name, such as "Bet = " within "xBet = ", is skipped by moving one
    // past it and searching again.
    if (at == 0 || text[at - 1] == ' ' || text[at - 1] == ';') break;
    ++at;
  }
  const size_t start = at + key.size();
  const size_t end = text.find(';', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every given seat belongs to the one player; the seed makes the bot's choices repeatable.
CKavoBot::CKavoBot(CCommNode& table, int32_t playerId, std::vector<int32_t> seats, uint32_t seed)
    : m_Table(table), m_Random(seed) {
  for (int32_t seat : seats) {
    SSeat s;
    s.m_Seat = seat;
    s.m_PlayerId = playerId;
    m_Seats.push_back(s);
  }
}

CKavoBot::CKavoBot(CCommNode& table, const std::vector<std::pair<int32_t, int32_t>>& seatPlayers, uint32_t seed)
    : m_Table(table), m_Random(seed) {
  for (const auto& [seat, playerId] : seatPlayers) {
    SSeat s;
    s.m_Seat = seat;
    s.m_PlayerId = playerId;
    m_Seats.push_back(s);
  }
}

// Returns the first seat with that number, or nullptr when the bot holds none, which is how
// records for other seats get ignored.
CKavoBot::SSeat* CKavoBot::Find(int32_t seat) {
  for (SSeat& s : m_Seats)
    if (s.m_Seat == seat) return &s;
  return nullptr;
}

// The record mirrors a client's PrivatePlayerData: a header line, then items each ending in a
// newline, then the closing brace. When SendInit fails nothing is sent and no error is reported.
void CKavoBot::Send(int32_t playerId, int32_t seat, const char* name, const std::string& items) {
  const std::string text = "{ = PrivatePlayerData, " + std::string(name) + ", " + std::to_string(playerId) + ", " +
                           std::to_string(seat) + "\n" + items + "}\n";
  if (m_Table.SendInit()) m_Table.SendPacket(text.c_str(), static_cast<uint32_t>(text.size()));
}

void CKavoBot::Poll() {
  while (m_Table.IsDataAvailable()) {
    void* data = nullptr;
    uint32_t size = 0;
    if (!m_Table.RecvPacket(data, size)) break;
    // The packet is copied into a string and its buffer released before Handle runs, since Handle
    // may itself send on this node.
    const std::string record = Flat(std::string(static_cast<const char*>(data), size));
    xFree(data);
    m_Table.RecvFree();
    Handle(record);
  }
  // PresentationDone goes out after the whole batch, so every record received in this poll is
  // handled first.
  if (m_PresentationDue) {
    m_PresentationDue = false;
    // One answer per player, from his first seat.
    for (size_t i = 0; i < m_Seats.size(); ++i) {
      bool first = true;
      // A seat counts as first only if no earlier seat has the same player id: seats (1,7), (3,7),
      // (4,9) answer once for player 7 and once for player 9.
      for (size_t j = 0; j < i; ++j) first = first && m_Seats[j].m_PlayerId != m_Seats[i].m_PlayerId;
      if (first && m_Table.SendInit() && m_Table.NewItem(TABLE_MSG_PRESENTATIONDONE, KEND) &&
          m_Table.NewItem(TABLE_ITEM_USERID, KLONG, m_Seats[i].m_PlayerId, KEND))
        m_Table.SendKCBLPacket();
    }
  }
}

std::string CKavoBot::SideBetItem(bool side) const {
  // A scripted side-bet table says no as its client does; otherwise only a wish is written.
  if (side) return "SuperSeven = 1\n";
  return m_SideBetRounds.empty() ? "" : "SuperSeven = 0\n";
}

void CKavoBot::Handle(const std::string& record) {
  // The previous round's open hands are booked before the seat state below is cleared, because
  // BookForfeit reads the old cards, bets and flags.
  if (KavoItem(record, "Command") == "NewRound") {
    ++m_Rounds;
    BookTimedOutHands();
    // A scripted list cycles by round: with {true, false}, rounds 1 and 3 place the side bet and
    // round 2 does not.
    const bool side = m_SideBetRounds.empty()
                          ? m_SideBet
                          : m_SideBetRounds[static_cast<size_t>(m_Rounds - 1) % m_SideBetRounds.size()];
    for (SSeat& s : m_Seats) {
      s.m_Insured = false;
      s.m_Insurance = TMoney();
      s.m_InsuranceResolved = false;
      for (int32_t h : {0, 1}) {
        s.m_Cards[h].clear();
        s.m_HandBet[h] = TMoney();
        s.m_Settled[h] = false;
      }
      s.m_Split = false;
      s.m_TurnHand = 0;
      // A random bet lies in 5..50, as m_Random() % 46 gives 0..45.
      const int32_t bet = m_FixedBet > 0 ? m_FixedBet : 5 + static_cast<int32_t>(m_Random() % 46);
      Send(s.m_PlayerId, s.m_Seat, KAVO_MSG_PLAYERBET,
           "Bet = " + std::to_string(bet) + "\n" + SideBetItem(side) + "finalFlag = 1\n");
    }
    return;
  }
  const std::string state = KavoItem(record, "ChangeGameState");
  if (state == "11") {
    for (const SSeat& s : m_Seats) {
      // Unless the bot is stand-only, the chance draw is made even when a script overrides it, so
      // the generator's sequence stays the same with or without a script.
      bool wanted = !m_StandOnly && Chance(50);
      if (!m_ScriptedInsurance.empty()) {
        wanted = m_ScriptedInsurance.front() != 0;
        m_ScriptedInsurance.pop_front();
      }
      Send(s.m_PlayerId, s.m_Seat, KAVO_MSG_INSURANCE, "Insurance = " + std::string(wanted ? "1" : "0") + "\n");
    }
    return;
  }
  // The decision is made once, for the seat the last turn chunk named. Clearing m_TurnSeat keeps a
  // repeated state 5 from answering twice.
  if (state == "5" && m_TurnSeat >= 0) {
    if (const SSeat* s = Find(m_TurnSeat)) Decide(*s);
    m_TurnSeat = -1;
    return;
  }
  // There is no return here, so chunks in the same record are still handled.
  if (state == "6") m_PresentationDue = true;
  const std::string slot = KavoItem(record, "Slot");
  // A record with a Slot item and no chunk is taken as the table's echo of an insurance answer. A
  // missing Insurance item counts as insured, since only "0" means no.
  if (!slot.empty() && record.find("{ =") == std::string::npos) {
    if (SSeat* s = Find(std::stoi(slot))) s->m_Insured = KavoItem(record, "Insurance") != "0";
    return;
  }
  // The chunks of the record, each "{ = PlayerData, Name, player, seat; items; }".
  const std::string pays = KavoItem(record, "Pays");
  size_t at = 0;
  // Each chunk runs up to and including its "; }" (Flat turns the closing-brace line into that),
  // and the next search starts at that end.
  while ((at = record.find("{ = PlayerData, ", at)) != std::string::npos) {
    const size_t end = record.find("; }", at);
    HandleChunk(record.substr(at, end == std::string::npos ? std::string::npos : end + 3 - at),
                pays.empty() ? -1 : std::stoi(pays));
    at = end == std::string::npos ? record.size() : end;
  }
}

void CKavoBot::HandleChunk(const std::string& chunk, int32_t pays) {
  // "{ = PlayerData, Name, player, seat; ..."
  const size_t nameAt = 16, comma = chunk.find(',', nameAt);
  const std::string name = chunk.substr(nameAt, comma - nameAt);
  const size_t comma2 = chunk.find(',', comma + 1), semi = chunk.find(';', comma2);
  const int32_t player = std::stoi(chunk.substr(comma + 2, comma2 - comma - 2));
  const int32_t seatNo = std::stoi(chunk.substr(comma2 + 2, semi - comma2 - 2));
  SSeat* seat = Find(seatNo);
  // Chunks for seats the bot does not hold, or held by another player, are ignored.
  if (!seat || seat->m_PlayerId != player) return;
  // The hand a "Split" item names: 2 the second, anything else the first.
  const auto hand = [&] { return KavoItem(chunk, "Split") == "2" ? 1 : 0; };
  if (name == KAVO_MSG_TABLEINFO) {
    seat->m_Bet = TMoney(KavoItem(chunk, "Bet").c_str());
    seat->m_HandBet[0] = seat->m_Bet;
    seat->m_Side = KavoItem(chunk, "SuperSeven") == "TRUE";
  } else if (name == KAVO_MSG_TURN) {
    // The turn is only remembered here; Decide runs when the following game-state record arrives.
    m_TurnSeat = seatNo;
    seat->m_TurnHand = hand();
  } else if (name == KAVO_MSG_CARD) {
    seat->m_Cards[hand()].push_back(std::stoi(KavoItem(chunk, "Card")));
  } else if (name == KAVO_MSG_SPLIT) {
    seat->m_Split = true;
    // Only a first hand of exactly two cards is divided, and its second card becomes hand 1's
    // first.
    if (seat->m_Cards[0].size() == 2) {
      seat->m_Cards[1] = {seat->m_Cards[0][1]};
      seat->m_Cards[0].pop_back();
    }
    // The second hand starts with the first hand's bet.
    seat->m_HandBet[1] = seat->m_HandBet[0];
  } else if (name == KAVO_MSG_DOUBLE) {
    // Doubles the bet of the hand that the last turn chunk named.
    seat->m_HandBet[seat->m_TurnHand] = seat->m_HandBet[seat->m_TurnHand] * 2;
  } else if (name == KAVO_MSG_INSURANCEWIN) {
    seat->m_InsuranceResolved = true;
    // The insurance's money moves with the seat's first settled hand: a seat whose user is
    // crashed before then never pays or gets it.
    if (pays == 1) seat->m_Insurance = TMoney(KavoItem(chunk, "WinAmount").c_str());
    else if (seat->m_Insured) seat->m_Insurance = -(seat->m_Bet * TMoney("0.5"));
  } else if (name == KAVO_MSG_PLAYERWIN) {
    const TMoney win(KavoItem(chunk, "WinAmount").c_str());
    const std::string condition = KavoItem(chunk, "WinCondition");
    if (condition.empty()) {  // the triple-seven bonus
      m_Ledger += win;
      return;
    }
    // Each hand settlement counts once. Any pending insurance is booked with it and then zeroed,
    // so a later settlement of the other hand adds nothing more.
    ++m_Settlements;
    seat->m_Settled[hand()] = true;
    m_Ledger += seat->m_Insurance;
    seat->m_Insurance = TMoney();
    // With the side bet on this hand, the Bet item is reduced by one unit. With Bet 11, a lost
    // hand and no SSWin, the ledger falls by 10 and then by 1.
    const bool sideHere = seat->m_Side && KavoItem(chunk, "Split") != "2";
    const TMoney unit(sideHere ? 1 : 0);
    const TMoney bet = TMoney(KavoItem(chunk, "Bet").c_str()) - unit;
    m_Ledger += std::stoi(condition) == KAVO_WIN_LOST ? -bet : win;
    if (sideHere) {
      const TMoney side(KavoItem(chunk, "SSWin").c_str());
      m_Ledger += side > 0 ? side : -unit;
    }
  }
}

void CKavoBot::BookTimedOutHands() {
  for (SSeat& seat : m_Seats) {
    bool malformed = false;
    // Players in m_Malformed get nothing booked, and the list is then cleared for the coming
    // round.
    for (int32_t player : m_Malformed) malformed = malformed || player == seat.m_PlayerId;
    if (!malformed) BookForfeit(seat);
  }
  m_Malformed.clear();
}

void CKavoBot::BookForfeit(SSeat& seat) {
  const int32_t hands = seat.m_Split ? 2 : 1;
  bool anyOpen = false;
  // A hand is open when it has cards and no settlement, so a seat that never got cards books
  // nothing.
  for (int32_t h = 0; h < hands; ++h) anyOpen = anyOpen || (!seat.m_Settled[h] && !seat.m_Cards[h].empty());
  if (!anyOpen) return;
  // The table settles the second hand first; the insurance and the side bet ride with the first
  // booking (the side bet never with the second hand's).
  bool first = true;
  for (int32_t h = hands - 1; h >= 0; --h) {
    if (seat.m_Settled[h]) continue;
    // Each unsettled hand loses its whole bet, doubled or split bets included.
    m_Ledger -= seat.m_HandBet[h];
    if (first) {
      // A resolved insurance still sits in m_Insurance only if no hand was settled, because a
      // settlement zeroes it. An unresolved insurance costs half the first bet.
      if (seat.m_InsuranceResolved) m_Ledger += seat.m_Insurance;
      else if (seat.m_Insured) m_Ledger -= seat.m_Bet * TMoney("0.5");
      first = false;
    }
    // The side bet is booked once, with hand 0: it adds KavoSideBetWin's amount or loses one unit.
    if (seat.m_Side && h == 0) {
      const std::vector<int32_t>& cards = seat.m_Cards[seat.m_Split ? 1 : 0];
      const int32_t side = KavoSideBetWin(cards.data(), static_cast<int32_t>(cards.size()));
      m_Ledger += side > 0 ? TMoney(side) : TMoney(-1);
    }
  }
}

void CKavoBot::Decide(const SSeat& seat) {
  static const int32_t kActions[] = {KAVO_ACTION_HIT, KAVO_ACTION_STAND, KAVO_ACTION_DOUBLE, KAVO_ACTION_SPLIT};
  // Unless the bot is stand-only, the random action is drawn even when a script supplies the
  // action, so scripted and unscripted runs use the generator alike.
  int32_t action = m_StandOnly ? KAVO_ACTION_STAND : kActions[m_Random() % 4];
  if (!m_ScriptedActions.empty()) {
    action = m_ScriptedActions.front();
    m_ScriptedActions.pop_front();
  }
  if (m_Mischief && Chance(m_Mischief)) Stray(seat);
  // Malformed records come at a tenth of the mischief rate by integer division: mischief 25 gives
  // 2 percent, and anything below 10 gives none.
  if (m_Mischief && Chance(m_Mischief / 10)) {
    // The record lacks an Action item. No real answer follows, and the player is noted so his
    // unsettled hands are not booked as forfeits.
    Send(seat.m_PlayerId, seat.m_Seat, KAVO_MSG_PLAYERACTION, "Acton = 1\n");
    m_Malformed.push_back(seat.m_PlayerId);
    return;
  }
  Send(seat.m_PlayerId, seat.m_Seat, KAVO_MSG_PLAYERACTION, "Action = " + std::to_string(action) + "\n");
  if (m_Mischief && Chance(m_Mischief)) Stray(seat);
}

void CKavoBot::Stray(const SSeat& seat) {
  const int32_t player = seat.m_PlayerId, at = seat.m_Seat;
  // One of five strays, picked by the generator: the next seat's decision (wrapping at
  // KAVO_NUM_SEATS), another player id at this seat, two other action values, or an insurance
  // answer.
  switch (m_Random() % 5) {
    case 0: Send(player, (at + 1) % KAVO_NUM_SEATS, KAVO_MSG_PLAYERACTION, "Action = 1\n"); break;
    case 1: Send(player + 1000, at, KAVO_MSG_PLAYERACTION, "Action = 1\n"); break;
    case 2: Send(player, at, KAVO_MSG_PLAYERACTION, "Action = 3\n"); break;
    case 3: Send(player, at, KAVO_MSG_PLAYERACTION, "Action = 77\n"); break;
    default: Send(player, at, KAVO_MSG_INSURANCE, "Insurance = 1\n"); break;
  }
}

void KavoPlayRounds(CServerTableBase& table, CKavoBot& bot, CTestClock& clock, int64_t rounds,
                    const std::function<void(int64_t)>& newRound) {
  // The cap is 400 ticks per round, counting the extra round: rounds 2 allows 1200 ticks, which is
  // 600 seconds of test clock at 500 ms a tick.
  for (int64_t ticks = 1; bot.Rounds() <= rounds && ticks <= (rounds + 1) * 400; ++ticks) {
    ASSERT_EQ(table.ServerHandler(), 1) << "tick " << ticks << ", round " << bot.Rounds();
    const int64_t before = bot.Rounds();
    bot.Poll();
    // newRound runs only on ticks where Poll saw a NewRound record.
    if (bot.Rounds() != before && newRound) newRound(bot.Rounds());
    // An ASSERT inside newRound returns only from the callback, so the fatal failure is checked
    // here.
    if (::testing::Test::HasFatalFailure()) return;
    clock.Advance(500);
  }
  ASSERT_EQ(bot.Rounds(), rounds + 1) << "every round ends";
}
