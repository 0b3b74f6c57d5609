// Seat states from the server cut against the player-icon sheet: the first 4 bytes are the seat
// state (little-endian), the next three the male, female and other counts. Every cell cut lies
// wholly inside a sheet of those rows, at a cell's place, never on a separator line.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "casino/lobby/playericoncut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  uint32_t raw = 0;
  std::memcpy(&raw, data, 4);
  const SPlayerIconSheet sheet{48, 40, data[4], data[5], data[6]};
  SPlayerIconCell cell;
  if (!PlayerIconCellOf(sheet, static_cast<int32_t>(raw), cell)) return 0;
  const int32_t counts[3] = {sheet.m_Male, sheet.m_Female, sheet.m_Other};
  if (cell.m_Row < 0 || cell.m_Row > 2 || cell.m_Number < 0 || cell.m_Number >= counts[cell.m_Row]) abort();
  if (cell.m_X != cell.m_Number * 49 + 1 || cell.m_Y != cell.m_Row * 41 + 1) abort();
  return 0;
}
