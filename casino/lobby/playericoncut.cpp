/*
 * Turns a seat state into a cell of the player-icon sheet and cuts that cell out as a picture of
 * its own. The cut picture is converted to the screen's format.
 */
#include "casino/lobby/playericoncut.h"

#include "ostrel/controls/guidraw.h"
#include "ostrel/graphics/bitmap.h"

// Example: counts 3 male, 2 female, 4 other, width 20, height 30, seat state 0x0401. Icon 0x0400
// gives row 0 and number 4. That passes the 3 male icons, so it becomes number 1 of row 2, at x =
// 1 * 21 + 1 = 22 and y = 2 * 31 + 1 = 63. A negative seat state gives a negative number and
// false.
bool PlayerIconCellOf(const SPlayerIconSheet& sheet, int32_t seatState, SPlayerIconCell& cell) {
  if (seatState == 0) return false;
  const int64_t icon = static_cast<int64_t>(seatState) - 1;
  const int64_t rowByte = icon & 0xFF;
  int64_t number = icon >> 8;
  int32_t row = rowByte <= 1 ? static_cast<int32_t>(rowByte) : 2;
  const int32_t counts[3] = {sheet.m_Male, sheet.m_Female, sheet.m_Other};
  if (number < 0) return false;
  if (row < 2 && number >= counts[row]) {
    number -= counts[row];
    row = 2;
  }
  if (number >= counts[row] || sheet.m_Width <= 0 || sheet.m_Height <= 0) return false;
  cell.m_Row = row;
  cell.m_Number = static_cast<int32_t>(number);
  cell.m_X = cell.m_Number * (sheet.m_Width + 1) + 1;
  cell.m_Y = row * (sheet.m_Height + 1) + 1;
  return true;
}

// The bounds are summed in 64 bits, so a large x plus width cannot wrap past the sheet's size. The
// sheet's rectangle is copied to (0, 0) of the new picture.
std::unique_ptr<CBitmap> CutSheetCell(CBitmap& sheet, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || static_cast<int64_t>(x) + width > sheet.m_Width ||
      static_cast<int64_t>(y) + height > sheet.m_Height)
    return nullptr;
  auto cell = std::make_unique<CBitmap>();
  if (!cell->CreateRGB(width, height, 24, 8, 8, 8, 16, 8, 0, 0)) return nullptr;
  cell->Blt(&sheet, x, y, 0, 0, width, height, 0, 0, 0);
  xGuiMakeScreenFormat(cell.get(), 1);
  return cell;
}
