/*
 * Maps a poker icon code to its row, number and pixel position on the player-icon sheet.
 */
#include "casino/poker/pokericoncut.h"

bool PokerIconCellOf(const SPlayerIconSheet& sheet, int32_t iconCode, SPlayerIconCell& cell) {
  // Widened to 64 bits so subtracting 1 from the smallest int32 cannot overflow; code 0 or below
  // has no icon.
  const int64_t icon = static_cast<int64_t>(iconCode) - 1;
  if (icon < 0 || sheet.m_Width <= 0 || sheet.m_Height <= 0) return false;
  // Code 258 gives icon 257: gender 1, index 1.
  const int64_t gender = icon % 256;
  const int64_t index = icon / 256;
  if (gender == 0) {
    cell.m_Row = index < sheet.m_Male ? 0 : 2;
    cell.m_Number = index < sheet.m_Male ? static_cast<int32_t>(index) : 0;
  } else if (gender == 1) {
    cell.m_Row = index < sheet.m_Female ? 1 : 2;
    cell.m_Number = index < sheet.m_Female ? static_cast<int32_t>(index) : 1;
  } else {
    return false;
  }
  cell.m_X = cell.m_Number * sheet.m_Width;
  cell.m_Y = cell.m_Row * sheet.m_Height;
  return true;
}
