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
    const size_t mid = (low + high + 1) / 2;
    if (LineWidth(font, Shortened(text, mid)) <= width) low = mid;
    else high = mid - 1;
  }
  return Shortened(text, low);
}

namespace {
// The length of the longest start of word (at least one character) that fits the width.
size_t FittingStart(CFont& font, const std::string& word, int32_t width) {
  size_t low = 1, high = word.size();
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (LineWidth(font, word.substr(0, mid)) <= width) low = mid;
    else high = mid - 1;
  }
  return low;
}
}  // namespace

std::string xBreakLongWords(CFont& font, const char* text, int32_t width) {
  if (!text) return std::string();
  if (width <= 0) return text;
  std::string out;
  for (const char* p = text; *p;) {
    if (*p == ' ' || *p == '\n') {
      out += *p++;
      continue;
    }
    const size_t length = std::strcspn(p, " \n");
    std::string word(p, length);
    p += length;
    while (word.size() > 1 && LineWidth(font, word) > width) {
      const size_t fits = FittingStart(font, word, width);
      const size_t separator = word.find_last_of("/\\", fits - 1);
      const size_t cut = separator != std::string::npos && separator > 0 ? separator + 1 : fits;
      out += word.substr(0, cut);
      out += '\n';
      word.erase(0, cut);
    }
    out += word;
  }
  return out;
}
