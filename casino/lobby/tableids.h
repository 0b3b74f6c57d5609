// A table's id is its game's id, a multiple of kTableIdsPerGame, plus the table's number in that
// game; a game's id alone names no table.
#pragma once

#include <cstdint>

inline constexpr int32_t kTableIdsPerGame = 1000;

inline constexpr int32_t GameOfTable(int32_t tableId) { return tableId - tableId % kTableIdsPerGame; }
