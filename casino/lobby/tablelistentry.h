// One table of the lobby's table list: its id, state, kind, settings and who sits where. Entries
// are made, copied and reset only by the table list that holds them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int32_t TABLE_NAME_SIZE = 30;
inline constexpr int32_t TABLE_SETTING_COUNT = 7;
// The "Opt" item: option 0, the list kind, then the settings.
inline constexpr int32_t TABLE_OPTION_COUNT = 2 + TABLE_SETTING_COUNT;
// The state in which the server announces a table by itself.
inline constexpr int32_t TABLE_STATE_ANNOUNCED = 3;

using TTableSeatName = std::array<char, TABLE_NAME_SIZE>;

class TableListEntry {
 public:
  // Every seat free; state 3 when the list's new-entry flag is set, else 0.
  TableListEntry(int32_t seatCount, int32_t newEntryFlag);
  TableListEntry(const TableListEntry& other) = default;
  TableListEntry& operator=(const TableListEntry& other) = default;
  virtual ~TableListEntry() = default;

  // Frees the seats; list kind -1, every other field 0.
  void Reset();
  // State 0, player 0 and an empty name on every seat.
  void ClearSeats();
  // The name cut to TABLE_NAME_SIZE - 1 bytes and terminated; a null name empties the seat's.
  void SetSeatName(int32_t seat, const char* name);

  int32_t GetSeatCount() const { return static_cast<int32_t>(m_SeatStates.size()); }
  int32_t GetSeatState(int32_t seat) const { return m_SeatStates[static_cast<std::size_t>(seat)]; }
  int32_t GetSeatPlayerId(int32_t seat) const { return m_SeatPlayerIds[static_cast<std::size_t>(seat)]; }
  const char* GetSeatName(int32_t seat) const { return m_SeatNames[static_cast<std::size_t>(seat)].data(); }
  void SetSeat(int32_t seat, int32_t state, int32_t playerId) {
    m_SeatStates[static_cast<std::size_t>(seat)] = state;
    m_SeatPlayerIds[static_cast<std::size_t>(seat)] = playerId;
  }
  // 1 when there is no seat or every seat is taken.
  int32_t IsFull() const;

  int32_t m_TableId = 0;
  int32_t m_TableState = 0;
  int32_t m_ListKind = 0;
  int32_t m_Option0 = 0;
  std::array<int32_t, TABLE_SETTING_COUNT> m_Settings{};

 private:
  // Non-zero: taken; the value less 1 holds the player's icon (low byte its row, the rest its number).
  std::vector<int32_t> m_SeatStates;
  std::vector<int32_t> m_SeatPlayerIds;
  std::vector<TTableSeatName> m_SeatNames;
};
