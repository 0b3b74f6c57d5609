/*
 * Builds a cell's control ids as base + cell * 1000 + part, with seat parts adding 10 * (seat +
 * 1), and reads any such id back.
 */
#include "casino/lobby/tablecellid.h"

int32_t TableCellId(int32_t cell, int32_t part) { return TABLECELL_ID_FIRST + cell * TABLECELL_ID_STEP + part; }

int32_t TableCellSeatId(int32_t cell, int32_t seat, int32_t part) { return TableCellId(cell, 10 * (seat + 1) + part); }

bool DecodeTableCellId(int32_t id, STableCellId& out) {
  out = STableCellId{};
  if (id < TABLECELL_ID_FIRST || id >= TABLECELL_ID_FIRST + TABLECELL_ID_RANGE) return false;
  out.m_Cell = (id - TABLECELL_ID_FIRST) / TABLECELL_ID_STEP;
  // The last digit tells a button from a seat. Cell 3's button for seat 1 is 1603020: its digit is
  // 0, and it decodes to seat 2.
  const int32_t part = id % 10;
  if (part != 0) {
    out.m_Button = TABLECELL_ID_FIRST + part;
    out.m_Seat = -1;
  } else {
    out.m_Seat = (id % TABLECELL_ID_STEP) / 10;
  }
  return true;
}
