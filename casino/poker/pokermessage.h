// A message of the poker table service as the poker link queues it for the windows: its kind and
// what it carries. The message owns its payload; taking it from a queue hands it over whole.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "casino/poker/pokertable.h"

// Kind 1: a table's new seated and waiting counts.
struct SPokerCounts {
  int32_t m_TableId = 0;
  int32_t m_Seated = 0;
  int32_t m_Waiting = 0;
};

// Kind 2: the players on a table's seats. Sized by the poker script's seats per table; a window
// copies m_SeatCount seats (the seats the server announced, never more than the script's).
struct SPokerSeats {
  int32_t m_TableId = 0;
  int32_t m_SeatCount = 0;
  std::vector<std::string> m_Names;  // one per seat, each cut to POKER_SEAT_NAME_LENGTH; "" free
  std::vector<int32_t> m_Icons;      // one per seat: the player's icon code
};

// Kind 3: a table's waiting list, in the server's order.
struct SPokerWaitlist {
  int32_t m_TableId = 0;
  std::vector<std::string> m_Names;  // each cut to POKER_WAITER_NAME_LENGTH
};

struct SPokerMessage {
  int32_t m_Kind = -1;
  std::variant<std::monostate, TPokerTable, SPokerCounts, SPokerSeats, SPokerWaitlist> m_Payload;

  // The payload of the message's kind; null for another kind.
  const TPokerTable* Table() const { return std::get_if<TPokerTable>(&m_Payload); }
  const SPokerCounts* Counts() const { return std::get_if<SPokerCounts>(&m_Payload); }
  const SPokerSeats* Seats() const { return std::get_if<SPokerSeats>(&m_Payload); }
  const SPokerWaitlist* Waitlist() const { return std::get_if<SPokerWaitlist>(&m_Payload); }
};
