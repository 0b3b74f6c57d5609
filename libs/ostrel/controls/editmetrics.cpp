/*
 * Builds per-character width and kind tables from a font once, then measures and wraps text by
 * table lookups alone, so Use must run before Width or Wrap. Wrap walks the text word by word,
 * keeping a pen position, and pushes the index where each line begins.
 */
#include "ostrel/controls/editmetrics.h"

#include <algorithm>

#include "ostrel/graphics/font.h"
#include "ostrel/graphics/wordbreak.h"

void CEditMetrics::Use(CFont* font) {
  // Every code starts as an ordinary character 0 wide, so codes the font does not describe add
  // nothing to widths and never break a line.
  for (int32_t c = 0; c < 256; ++c) {
    m_Width[c] = 0;
    m_Kind[c] = kChar;
  }
  m_Advance = 1;
  m_Height = 0;
  if (!font) {
    // Without a font only '\n' breaks lines.
    m_Kind[static_cast<uint8_t>('\n')] = kNewLine;
    return;
  }
  for (int32_t c = 1; c < FONT_CODES; ++c) {
    const TFontChar& r = font->GetChar(static_cast<uint8_t>(c));
    if (r.type == FONT_CHAR) {
      m_Width[c] = r.width + font->GetSpacing();
    } else if (r.type == FONT_RIGHT) {
      m_Kind[c] = kSpace;
      // A space whose amount is FONT_AMOUNT_NEXT counts as 0 wide here.
      m_Width[c] = r.amount == FONT_AMOUNT_NEXT ? 0 : r.amount;
    } else if (r.type == FONT_NEWLINE) {
      m_Kind[c] = kNewLine;
    }
  }
  m_Advance = std::max(1, font->GetLineAdvance());
  m_Height = font->GetHeight();
}

int64_t CEditMetrics::Width(const char* text, int32_t from, int32_t to) const {
  int64_t w = 0;
  for (int32_t i = from; i < to; ++i) w += m_Width[static_cast<uint8_t>(text[i])];
  return w;
}

void CEditMetrics::Wrap(const char* text, int32_t length, int32_t width, std::vector<int32_t>& starts) const {
  starts.assign(1, 0);
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  int64_t pen = 0;
  bool fresh = true;
  int32_t i = 0;
  while (i < length) {
    const uint8_t c = t[i];
    if (m_Kind[c] == kNewLine) {
      starts.push_back(++i);
      pen = 0;
      fresh = true;
      continue;
    }
    if (m_Kind[c] == kSpace) {
      pen += m_Width[c];
      fresh = false;
      ++i;
      continue;
    }
    int32_t end = i;
    int64_t x = 0, extent = 0;
    while (end < length && m_Kind[t[end]] == kChar) {
      x += m_Width[t[end++]];
      // extent is the widest point the word reaches, which with negative spacing may come before
      // its end.
      extent = std::max(extent, x);
    }
    // Example: width 100, pen 60, word extent 50: 110 > 100 on a line already begun, so the line
    // ends before the word.
    if (pen + extent > width && !fresh) {
      // The word starts the next line; next time round it is placed whether it fits or not.
      starts.push_back(i);
      pen = 0;
      fresh = true;
      continue;
    }
    if (pen + extent > width) {
      // Too wide even alone: broken as the font's layout breaks it.
      const int32_t cut =
          xWordBreak(t, i, end, width, [this, t](int32_t at) { return SWordStep{at + 1, m_Width[t[at]]}; });
      // When the break gives back end, the whole word is placed on this line even past the width.
      if (cut < end) {
        starts.push_back(cut);
        i = cut;
        pen = 0;
        continue;
      }
    }
    pen += x;
    fresh = false;
    i = end;
  }
}
