// A player's hand-value box as wide as its text needs, widened about the middle of the place the
// view gives it: the table draws it so, and the preview of the table's pictures does the same.
#pragma once

#include <algorithm>
#include <cstdint>

// Room beside a value's text inside its box.
inline constexpr int32_t KAVO_VALUE_TEXT_PAD = 4;

// The box's left edge and width for a text `textWidth` wide, from its place (x) and the script's
// width.
inline void KavoValueBox(int32_t homeX, int32_t baseWidth, int32_t textWidth, int32_t& x, int32_t& width) {
  width = std::max(baseWidth, textWidth > 0 ? textWidth + KAVO_VALUE_TEXT_PAD : 0);
  x = homeX - (width - baseWidth) / 2;
}
