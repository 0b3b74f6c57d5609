// The control ids of the room view's table cells. Cell k (from 1) owns the ids 1600000 + k * 1000
// and up: its join button + 1, create button + 2, pop-up + 3, kind icon + 4, and per seat s the
// seat's button + 10 * (s + 1), its picture and name tag beside it (+ 5 and + 6 of that). One rule
// reads every id back, whichever control sent it.
#pragma once

#include <cstdint>

inline constexpr int32_t TABLECELL_ID_FIRST = 1600000;
inline constexpr int32_t TABLECELL_ID_RANGE = 100000;
inline constexpr int32_t TABLECELL_ID_STEP = 1000;
// Cells 1-99 fit the range; seats 0-98 fit a cell (seat 99's button would be the next cell's base).
inline constexpr int32_t TABLECELL_MAX_CELLS = 99;
inline constexpr int32_t TABLECELL_MAX_SEATS = 99;

enum ETableCellPart : int32_t {
  TABLECELL_PART_NONE = 0,
  TABLECELL_PART_JOIN = 1,
  TABLECELL_PART_CREATE = 2,
  TABLECELL_PART_POPUP = 3,
  TABLECELL_PART_KIND = 4,
  // Beside a seat's button: the seat's picture and its name tag (statics, never clicked).
  TABLECELL_PART_SEAT_PICTURE = 5,
  TABLECELL_PART_SEAT_NAME = 6,
};

// The buttons a decoded id names: TABLECELL_ID_FIRST + part.
inline constexpr int32_t TABLECELL_BUTTON_JOIN = TABLECELL_ID_FIRST + TABLECELL_PART_JOIN;
inline constexpr int32_t TABLECELL_BUTTON_CREATE = TABLECELL_ID_FIRST + TABLECELL_PART_CREATE;
inline constexpr int32_t TABLECELL_BUTTON_POPUP = TABLECELL_ID_FIRST + TABLECELL_PART_POPUP;
inline constexpr int32_t TABLECELL_BUTTON_KIND = TABLECELL_ID_FIRST + TABLECELL_PART_KIND;

struct STableCellId {
  int32_t m_Cell = 0;
  // TABLECELL_ID_FIRST + part for a part other than 0, else 0.
  int32_t m_Button = 0;
  // For part 0 the seat counted from 1 ((id mod 1000) / 10; 0 for the cell's own id), else -1.
  int32_t m_Seat = -1;
};

// The id of cell k's part; the cell's own id for part 0.
int32_t TableCellId(int32_t cell, int32_t part);
// The id of seat s's button in cell k (seat counted from 0), plus the seat part for its picture
// and name tag.
int32_t TableCellSeatId(int32_t cell, int32_t seat, int32_t part = TABLECELL_PART_NONE);
// False for an id outside 1600000-1699999: it names nothing of a cell.
bool DecodeTableCellId(int32_t id, STableCellId& out);
