// The room view's paging: a room is a run of tables-per-room consecutive tables of one game, room
// r (from 1) starting right after the tables of the rooms before it.
#pragma once

#include <cstdint>

// Tables per room the view accepts: a cell's id leaves room for 99 cells.
inline constexpr int32_t TABLEROOM_MAX_TABLES = 99;

struct STableRoom {
  int32_t m_GameBaseId = 0;
  int32_t m_TablesPerRoom = 0;
  int32_t m_Room = 1;
};

// The first table id of room r.
int32_t TableRoomFirstId(const STableRoom& room, int32_t r);
// The table number within the game of cell k (from 1) of the current room.
int32_t TableRoomTableNumber(const STableRoom& room, int32_t cell);
// Going to room r: refused for the current room and for a room past the defined tables, unless
// forced; never below room 1.
bool TableRoomCanGo(const STableRoom& room, int32_t r, uint32_t definedTables, bool forced);
// Previous from room 2 on; next while the rooms so far hold fewer tables than are defined.
bool TableRoomHasPrevious(const STableRoom& room);
bool TableRoomHasNext(const STableRoom& room, uint32_t definedTables);
