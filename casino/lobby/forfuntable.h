// The one table record of play for fun: the table that a create at the local player database
// makes, whether the lobby's table window asks for it or the client starts a game directly.
#pragma once

#include <array>
#include <cstdint>

#include "casino/lobby/tablesettingswalk.h"
#include "platform/files/fileproblem.h"

class GamestxtCFVModule;

inline constexpr uint32_t FORFUN_TABLE_OWNER = 1;
inline constexpr int32_t FORFUN_TABLE_TYPE = 2;  // private

// The game's own table of play for fun.
inline int32_t ForFunTableId(int32_t gameBaseId) { return gameBaseId + 1; }

// Writes the record (owner 1, type private, the settings in longs 5-11, slot 0 first) into
// "c2user.stova" of the working folder, replacing a table of that id. 1 when the database took
// it; else 0, the database's error texts in the diagnostics, the cause in problem (when given)
// and the file as it was.
int32_t WriteForFunTable(int32_t tableId, const std::array<int32_t, TABLE_PLAYER_SETTINGS>& settings,
                         EFileProblem* problem = nullptr);
// The same with the game's settings as the player chose them.
int32_t WriteForFunTable(GamestxtCFVModule* game, int32_t tableId);
