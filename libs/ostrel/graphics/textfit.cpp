/*
 * Cuts a text's first line to a pixel width by binary search for the longest leading part that,
 * with "..." appended, still fits the font.
 */
#include "ostrel/graphics/textfit.h"

#include <cstring>

#include "ostrel/graphics/font.h"

namespace {
constexpr const char* kEllipsis = "...";

int32_t LineWidth(CFont& font, const std::string& text) {
  return font.GetTextWidth(text.c_str(), -1, -1, TEXT_SINGLELINE);
}

std::string Shortened(const char* text, size_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  return std::string(text, length) + kEllipsis;
}
}  // namespace

std::string xFitLine(CFont& font, const char* text, int32_t width) {
  if (!text) return std::string();
  const size_t line = std::strcspn(text, "\n");
  if (LineWidth(font, std::string(text, line)) <= width) return text;
  // The widths of the shortened starts grow with their length: the longest that fits.
  size_t low = 0, high = line;
  while (low < high) {
    // mid rounds up so that low = mid always moves; with low 0 and high 5 it tries 3 first.
    const size_t mid = (low + high + 1) / 2;
    if (LineWidth(font, Shortened(text, mid)) <= width) low = mid;
    else high = mid - 1;
  }
  // When even one character plus dots is too wide, low ends at 0 and only "..." is returned,
  // whether or not the dots fit.
  return Shortened(text, low);
}
