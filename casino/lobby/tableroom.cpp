/*
 * Paging arithmetic for the room view: each function derives ids and limits from a STableRoom's
 * base id, tables per room and current room, widening the products to 64 bits before any
 * narrowing.
 */
#include "casino/lobby/tableroom.h"

namespace {
// Room arithmetic in 64 bits: the room number comes from clicks and has no bound of its own.
int64_t TablesBefore(const STableRoom& room, int64_t r) { return (r - 1) * room.m_TablesPerRoom; }
}  // namespace

int32_t TableRoomFirstId(const STableRoom& room, int32_t r) {
  // With base 5000, 10 tables per room and room 3: 5000 + 20 + 1 = 5021.
  return static_cast<int32_t>(room.m_GameBaseId + TablesBefore(room, r) + 1);
}

int32_t TableRoomTableNumber(const STableRoom& room, int32_t cell) {
  return static_cast<int32_t>(TablesBefore(room, room.m_Room) + cell);
}

bool TableRoomCanGo(const STableRoom& room, int32_t r, uint32_t definedTables, bool forced) {
  if (r < 1) return false;
  if (forced) return true;
  // With 10 per room and 25 defined tables, room 3 (20 before it) is allowed and room 4 (30 before
  // it) is refused.
  return r != room.m_Room && TablesBefore(room, r) <= static_cast<int64_t>(definedTables);
}

bool TableRoomHasPrevious(const STableRoom& room) { return room.m_Room >= 2; }

bool TableRoomHasNext(const STableRoom& room, uint32_t definedTables) {
  // Room 2 of 10 per room covers 20 tables, fewer than 25 defined, so a next room exists; with 20
  // defined it does not.
  return static_cast<int64_t>(room.m_TablesPerRoom) * room.m_Room < static_cast<int64_t>(definedTables);
}
