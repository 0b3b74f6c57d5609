// The line that describes a table in the table window: the description of the game's first
// setting, then the table's value of every setting other than type, position and chip
// denomination, joined by " / ". Setting texts come from a file: they are copied, never used as a
// format.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "casino/lobby/tablesettingswalk.h"

class CBitmap;
class CGameTableSettings;

// noValues stands in for the values when the table has none to show.
std::string TableDescriptionText(CGameTableSettings& settings,
                                 const std::array<int32_t, TABLE_PLAYER_SETTINGS>& tableValues,
                                 const char* noValues);

// The same settings as pictures: each setting's description picture and the picture of the
// table's value, side by side in a row centred at the bottom of a width x height canvas, the rest
// the colour key (its first pixel), which the control leaves out. Null when no setting has a
// picture.
std::unique_ptr<CBitmap> TableDescriptionPicture(CGameTableSettings& settings,
                                                 const std::array<int32_t, TABLE_PLAYER_SETTINGS>& tableValues,
                                                 int32_t width, int32_t height);
