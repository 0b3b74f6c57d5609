// Where a seated player's small icon lies on the player-icon sheet as the poker table picture
// chooses it: an icon code less 1 holds the gender in its low byte and the icon's index above it.
// Gender 0 below the male count takes row 0 at the index, gender 1 below the female count row 1
// at the index; a larger index takes the first (gender 0) or second (gender 1) icon of row 2; any
// other gender has no icon. The poker sheet holds its cells side by side, without lines: icon n
// of row r at x = n * width, y = r * height.
#pragma once

#include <cstdint>

#include "casino/lobby/playericoncut.h"

// False for a code without an icon.
bool PokerIconCellOf(const SPlayerIconSheet& sheet, int32_t iconCode, SPlayerIconCell& cell);
