// The rows of the comp program's windows: the records read from a reply (one item a row) and the
// one-line text each row shows, its fields set in columns by padding with character code 11.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKCBL;

// The pad character; the windows' row font moves it one pixel to the right.
inline constexpr char COMP_PAD = '\x0b';
// Rows read from one reply at most: a longer list is cut.
inline constexpr size_t COMP_MAX_ROWS = 2000;

struct SCompRowLayout {
  int32_t m_Fields;          // 2 or 3
  int32_t m_FieldSizes[3];   // with the terminator
  // The width each field is padded to, 0 for none. After the first field the text alone is
  // measured; after a later one, the text plus that field's width once more.
  int32_t m_Pads[3];
  int32_t m_TextSize;        // the row's text with its terminator
};

// The points window: description, first and second value.
inline constexpr SCompRowLayout COMP_POINTS_ROW{3, {60, 13, 13}, {185, 310, 0}, 500};
inline constexpr SCompRowLayout COMP_HISTORY_ROW{3, {20, 13, 13}, {175, 355, 375}, 600};
inline constexpr SCompRowLayout COMP_CASHBACK_ROW{2, {20, 13, 0}, {300, 355, 0}, 600};

struct SCompRow {
  std::string m_Fields[3];
};

// The pixel width of a text as the rows are measured.
using TCompTextWidth = std::function<int32_t(const std::string&)>;

// Every item of that keyword in the record's main chunk, in order, as a row: missing fields are
// empty, each field cut to its size. Up to COMP_MAX_ROWS. The record is left at its main chunk.
std::vector<SCompRow> xReadCompRows(CKCBL& record, const char* keyword, const SCompRowLayout& layout);

// The row's text: each field followed by its pads. Padding ends when a pad adds no width, and the
// text never outgrows the layout's size.
std::string xCompRowText(const SCompRow& row, const SCompRowLayout& layout, const TCompTextWidth& width);
