// The line that describes a table in the table window: the description of the game's first
// setting, then the table's value of every setting other than type, position and chip
// denomination, joined by " / ". Setting texts come from a file: they are copied, never used as a
// format.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "casino/lobby/tablesettingswalk.h"

class CGameTableSettings;

// noValues stands in for the values when the table has none to show.
std::string TableDescriptionText(CGameTableSettings& settings,
                                 const std::array<int32_t, TABLE_PLAYER_SETTINGS>& tableValues,
                                 const char* noValues);
