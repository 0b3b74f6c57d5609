// Where a seated player's icon lies on the player-icon sheet: rows of male, female and other
// players, cells framed by one-pixel lines, icon i of row r at x = i * (width + 1) + 1,
// y = r * (height + 1) + 1. The seat state comes from the server: a cut that would leave the
// sheet draws nothing.
#pragma once

#include <cstdint>
#include <memory>

class CBitmap;

struct SPlayerIconSheet {
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_Male = 0;
  int32_t m_Female = 0;
  int32_t m_Other = 0;
};

struct SPlayerIconCell {
  int32_t m_Row = 0;
  int32_t m_Number = 0;
  int32_t m_X = 0;
  int32_t m_Y = 0;
};

// A taken seat's state less 1 holds the row in its low byte (0 male, 1 female, any other the
// third row) and the icon number above it; a number past a row's count continues in the third
// row. False for a free seat and for an icon the sheet does not hold.
bool PlayerIconCellOf(const SPlayerIconSheet& sheet, int32_t seatState, SPlayerIconCell& cell);

// The width x height rectangle of the sheet at (x, y) as a picture of its own in the screen's
// format; null when the rectangle leaves the sheet or the picture cannot be made.
std::unique_ptr<CBitmap> CutSheetCell(CBitmap& sheet, int32_t x, int32_t y, int32_t width, int32_t height);
