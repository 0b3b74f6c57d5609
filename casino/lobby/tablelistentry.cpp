/*
 * Builds and maintains one table's seats, kept as three parallel vectors that always share one
 * length. The constructor sizes them, Reset frees them, and ClearSeats blanks them in place
 * without resizing. IsFull judges fullness from the seat states alone.
 */
#include "casino/lobby/tablelistentry.h"

#include <algorithm>
#include <cstring>

TableListEntry::TableListEntry(int32_t seatCount, int32_t newEntryFlag)
    : m_TableState(newEntryFlag ? TABLE_STATE_ANNOUNCED : 0) {
  // A negative count gives no seats, so the entry then reads as full.
  const auto seats = static_cast<size_t>(std::max(seatCount, 0));
  m_SeatStates.assign(seats, 0);
  m_SeatPlayerIds.assign(seats, 0);
  m_SeatNames.assign(seats, TTableSeatName{});
}

void TableListEntry::Reset() {
  std::vector<int32_t>().swap(m_SeatStates);
  std::vector<int32_t>().swap(m_SeatPlayerIds);
  std::vector<TTableSeatName>().swap(m_SeatNames);
  m_TableId = 0;
  m_TableState = 0;
  m_ListKind = -1;
  m_Option0 = 0;
  m_Settings.fill(0);
}

void TableListEntry::ClearSeats() {
  std::fill(m_SeatStates.begin(), m_SeatStates.end(), 0);
  std::fill(m_SeatPlayerIds.begin(), m_SeatPlayerIds.end(), 0);
  std::fill(m_SeatNames.begin(), m_SeatNames.end(), TTableSeatName{});
}

void TableListEntry::SetSeatName(int32_t seat, const char* name) {
  TTableSeatName& buffer = m_SeatNames[static_cast<size_t>(seat)];
  // strnlen stops at 29 bytes, so the terminator always fits in the 30-byte buffer. For example, a
  // 40-byte name keeps its first 29 bytes, with the terminator at index 29.
  const size_t length = name ? strnlen(name, TABLE_NAME_SIZE - 1) : 0;
  if (length) std::memcpy(buffer.data(), name, length);
  buffer[length] = '\0';
}

int32_t TableListEntry::IsFull() const {
  if (m_SeatStates.empty()) return 1;
  return std::all_of(m_SeatStates.begin(), m_SeatStates.end(), [](int32_t s) { return s != 0; }) ? 1 : 0;
}
