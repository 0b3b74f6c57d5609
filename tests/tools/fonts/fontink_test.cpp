// The generated fonts against FreeType itself: every character of the set, rendered by FreeType at
// the font's nominal size (the face's ascender to descender spanning the number in the file
// name), must reach the font whole and in its place. Drawn alone in white with our font, each
// pixel of a character equals FreeType's coverage placed as the cell holds it: the pen's x plus
// the glyph's left bearing (never left of the cell), its baseline as many rows down as the
// highest ink of the whole set rises above it. A glyph a row too low, a column off, or ink beyond
// the cell fails. Only the capitals with a mark above differ at the heights whose marks the
// generator redraws; there the mark stands two pixels high above a blank row.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/font.h"
#include "platform/text/cp1252.h"
#include "support/runtimefixture.h"
#include "support/testpaths.h"

namespace {

struct SGlyphInk {
  int left = 0, top = 0;  // from the pen on the baseline; top counts upwards
  int width = 0, rows = 0, advance = 0;
  std::vector<uint8_t> coverage;  // width x rows
};

// The heights whose capitals' marks the generator redraws (VORRIN_CLEAR_ACCENT_HEIGHTS).
constexpr int kClearAccentHeights[] = {VORRIN_CLEAR_ACCENT_HEIGHTS};

// The capitals with a mark above: A, E, I, O, U and Y with grave to diaeresis, A with ring,
// N with tilde, S and Z with caron, Y with diaeresis; each with its letter without the mark.
const std::pair<uint8_t, char> kMarkedCapitals[] = {
    {0xC0, 'A'}, {0xC1, 'A'}, {0xC2, 'A'}, {0xC3, 'A'}, {0xC4, 'A'}, {0xC5, 'A'}, {0xC8, 'E'},
    {0xC9, 'E'}, {0xCA, 'E'}, {0xCB, 'E'}, {0xCC, 'I'}, {0xCD, 'I'}, {0xCE, 'I'}, {0xCF, 'I'},
    {0xD1, 'N'}, {0xD2, 'O'}, {0xD3, 'O'}, {0xD4, 'O'}, {0xD5, 'O'}, {0xD6, 'O'}, {0xD9, 'U'},
    {0xDA, 'U'}, {0xDB, 'U'}, {0xDC, 'U'}, {0xDD, 'Y'}, {0x8A, 'S'}, {0x8E, 'Z'}, {0x9F, 'Y'}};

bool MarksRedrawn(int height) {
  return std::find(std::begin(kClearAccentHeights), std::end(kClearAccentHeights), height) !=
         std::end(kClearAccentHeights);
}
bool MarkedCapital(int code) {
  return std::any_of(std::begin(kMarkedCapitals), std::end(kMarkedCapitals),
                     [code](const auto& marked) { return marked.first == code; });
}

// The Windows-1252 code as the generator renders it (a no-break space as a space).
uint32_t CodePoint(int code) { return code == 0xA0 ? ' ' : PlatformCp1252ToUnicode(static_cast<uint8_t>(code)); }

class CFreeTypeFace {
 public:
  CFreeTypeFace(const std::string& path, int nominalHeight) {
    m_Ok = FT_Init_FreeType(&m_Lib) == 0 && FT_New_Face(m_Lib, path.c_str(), 0, &m_Face) == 0;
    if (!m_Ok) return;
    const double units = static_cast<double>(m_Face->ascender - m_Face->descender);
    m_Size = static_cast<FT_F26Dot6>(std::floor(64.0 * nominalHeight * m_Face->units_per_EM / units));
    m_Ok = FT_Set_Char_Size(m_Face, 0, m_Size, 72, 72) == 0;
  }
  ~CFreeTypeFace() {
    if (m_Face) FT_Done_Face(m_Face);
    if (m_Lib) FT_Done_FreeType(m_Lib);
  }
  CFreeTypeFace(const CFreeTypeFace&) = delete;
  CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;
  bool Ok() const { return m_Ok; }

  // The character's coverage and where it lies around the pen; false when the face has no glyph
  // for it.
  bool Render(uint32_t codePoint, SGlyphInk& ink) {
    const FT_UInt index = FT_Get_Char_Index(m_Face, codePoint);
    if (!index || FT_Load_Glyph(m_Face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) return false;
    const FT_Bitmap& bm = m_Face->glyph->bitmap;
    ink.left = m_Face->glyph->bitmap_left;
    ink.top = m_Face->glyph->bitmap_top;
    ink.width = static_cast<int>(bm.width);
    ink.rows = static_cast<int>(bm.rows);
    ink.advance = static_cast<int>((m_Face->glyph->advance.x + 32) >> 6);
    ink.coverage.clear();
    for (int r = 0; r < ink.rows; ++r)
      for (int c = 0; c < ink.width; ++c) ink.coverage.push_back(bm.buffer[static_cast<ptrdiff_t>(r) * bm.pitch + c]);
    return true;
  }
  // Rows from the top of the nominal span down to the baseline.
  int NominalBaseline() const {
    return static_cast<int>(std::lround(static_cast<double>(m_Face->ascender) * m_Size / 64.0 / m_Face->units_per_EM));
  }

 private:
  FT_Library m_Lib = nullptr;
  FT_Face m_Face = nullptr;
  FT_F26Dot6 m_Size = 0;
  bool m_Ok = false;
};

class GeneratedFonts : public CRuntimeTest {
 protected:
  // The blue bytes of the character drawn alone in white on black, in a picture one cell high.
  static std::string Draw(CFont& font, uint8_t code) {
    CBitmap b;
    EXPECT_TRUE(b.CreateRGB(3 * font.GetHeight() + 8, font.GetHeight(), 24, 8, 8, 8, 16, 8, 0, 0));
    const char text[2] = {static_cast<char>(code), 0};
    const TRGBA white(255, 255, 255);
    font.Text(&b, text, 0, 0, static_cast<int16_t>(b.m_Width), static_cast<int16_t>(b.m_Height), &white, nullptr, 0);
    std::string blue;
    for (int y = 0; y < b.m_Height; ++y)
      for (int x = 0; x < b.m_Width; ++x) blue += static_cast<char>(b.m_pData[y * b.m_Pitch + 3 * x]);
    return blue;
  }
  // The blue bytes of the character drawn alone in white on black, its cell's top left corner at
  // (margin, margin) of a picture with that margin all round the text box.
  static std::vector<uint8_t> DrawAt(CFont& font, uint8_t code, int margin, int width, int height) {
    CBitmap b;
    EXPECT_TRUE(b.CreateRGB(width, height, 24, 8, 8, 8, 16, 8, 0, 0));
    const char text[2] = {static_cast<char>(code), 0};
    const TRGBA white(255, 255, 255);
    font.Text(&b, text, static_cast<int16_t>(margin), static_cast<int16_t>(margin),
              static_cast<int16_t>(width - 2 * margin), static_cast<int16_t>(font.GetHeight()), &white, nullptr, 0);
    std::vector<uint8_t> blue;
    for (int y = 0; y < b.m_Height; ++y)
      for (int x = 0; x < b.m_Width; ++x) blue.push_back(b.m_pData[y * b.m_Pitch + 3 * x]);
    return blue;
  }
  static std::string Stock(const std::string& name) { return std::string(VORRIN_DIST_DIR) + "/fonts/" + name; }
};

TEST_F(GeneratedFonts, EveryGlyphMatchesFreeTypePixelByPixelInItsPlace) {
  const struct {
    const char* style;
    const char* face;
  } styles[] = {{"sans", "DejaVuSans.ttf"}, {"sansbold", "DejaVuSans-Bold.ttf"}};
  constexpr int kMargin = 4;
  int checked = 0;
  for (const auto& style : styles) {
    for (int height : {10, 11, 12, 13, 14, 16, 18, 20, 24}) {
      const std::string name = style.style + std::to_string(height) + ".xbf";
      SCOPED_TRACE(name);
      CFont font;
      ASSERT_EQ(font.Load(Stock(name).c_str()), 1);
      EXPECT_GE(font.GetHeight(), height);
      EXPECT_GE(font.GetLineAdvance(), font.GetHeight());
      CFreeTypeFace face(std::string(VORRIN_DEJAVU_DIR) + "/" + style.face, height);
      ASSERT_TRUE(face.Ok());
      std::vector<SGlyphInk> inks(FONT_CODES);
      std::vector<bool> present(FONT_CODES, false);
      int baseline = face.NominalBaseline();
      for (int code = 33; code < FONT_CODES; ++code) {
        present[code] = face.Render(CodePoint(code), inks[code]);
        if (present[code] && inks[code].rows) baseline = std::max(baseline, inks[code].top);
      }
      const int cellHeight = font.GetHeight();
      const int width = 3 * cellHeight + 2 * kMargin, pictureHeight = cellHeight + 2 * kMargin;
      int wrong = 0;
      for (int code = 33; code < FONT_CODES; ++code) {
        if (!present[code]) continue;
        const SGlyphInk& ink = inks[code];
        const int cellWidth = font.GetChar(static_cast<uint8_t>(code)).width;
        if (MarksRedrawn(height) && MarkedCapital(code)) {
          // Redrawn, in a cell as wide as the face's.
          EXPECT_EQ(cellWidth, std::max(ink.advance, std::max(0, ink.left) + ink.width)) << "code " << code;
          continue;
        }
        std::vector<uint8_t> expected(static_cast<size_t>(width) * pictureHeight, 0);
        int beyond = 0;
        for (int r = 0; r < ink.rows; ++r) {
          for (int c = 0; c < ink.width; ++c) {
            const uint8_t v = ink.coverage[static_cast<size_t>(r) * ink.width + c];
            const int x = std::max(0, ink.left) + c, y = baseline - ink.top + r;
            if (v && (x < 0 || x >= cellWidth || y < 0 || y >= cellHeight)) ++beyond;
            const int px = kMargin + x, py = kMargin + y;
            if (px >= 0 && px < width && py >= 0 && py < pictureHeight)
              expected[static_cast<size_t>(py) * width + px] = v;
          }
        }
        const std::vector<uint8_t> drawn = DrawAt(font, static_cast<uint8_t>(code), kMargin, width, pictureHeight);
        int differ = 0, firstX = -1, firstY = -1;
        for (size_t i = 0; i < drawn.size() && i < expected.size(); ++i) {
          if (drawn[i] == expected[i]) continue;
          if (differ++ == 0) {
            firstX = static_cast<int>(i % width) - kMargin;
            firstY = static_cast<int>(i / width) - kMargin;
          }
        }
        if ((beyond || differ) && ++wrong <= 5)
          ADD_FAILURE() << "code " << code << ": " << beyond << " pixels of ink beyond the cell, " << differ
                        << " pixels differ from FreeType's, the first at (" << firstX << ", " << firstY
                        << ") of the cell";
        ++checked;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  EXPECT_GT(checked, 18 * 200);
}

// At the heights whose marks are redrawn, each marked capital as the font draws it, row by row
// from the top: the mark, at least two rows with ink a reader sees (half the letter's strength or
// more), then a blank row, then the letter, as tall as the rest of the capitals give or a row
// shorter, standing on the same baseline.
TEST_F(GeneratedFonts, CapitalMarksStandTwoRowsHighClearOfTheLetter) {
  constexpr uint8_t kSeen = 128, kBlank = 32;
  int checked = 0;
  for (const char* style : {"sans", "sansbold"}) {
    for (int height : kClearAccentHeights) {
      const std::string name = style + std::to_string(height) + ".xbf";
      CFont font;
      ASSERT_EQ(font.Load(Stock(name).c_str()), 1) << name;
      const int width = 3 * font.GetHeight() + 8;
      // The rows of a drawn character that hold ink a reader sees, and those that hold any.
      const auto rows = [&](uint8_t code, uint8_t least) {
        const std::string drawn = Draw(font, code);
        std::vector<bool> inked(static_cast<size_t>(font.GetHeight()), false);
        for (size_t i = 0; i < drawn.size(); ++i)
          if (static_cast<uint8_t>(drawn[i]) >= least) inked[i / width] = true;
        return inked;
      };
      for (const auto& [code, base] : kMarkedCapitals) {
        SCOPED_TRACE(name + ", code " + std::to_string(code));
        const std::vector<bool> letter = rows(static_cast<uint8_t>(base), kBlank);
        const std::vector<bool> seen = rows(code, kSeen), any = rows(code, kBlank);
        const int letterTop = static_cast<int>(std::find(letter.begin(), letter.end(), true) - letter.begin());
        const int letterFoot = static_cast<int>(letter.rend() - std::find(letter.rbegin(), letter.rend(), true)) - 1;
        int row = static_cast<int>(std::find(any.begin(), any.end(), true) - any.begin());
        int markRows = 0;
        for (; row < static_cast<int>(any.size()) && any[row]; ++row) markRows += seen[row];
        const int gap = row;
        while (row < static_cast<int>(any.size()) && !any[row]) ++row;
        EXPECT_LE(gap, letterTop) << "the mark ends above the plain capital's top";
        EXPECT_GE(markRows, 2) << "rows of the mark a reader sees";
        EXPECT_GT(row, gap) << "a blank row between the mark and the letter";
        EXPECT_LE(row, letterTop + 1) << "the letter starts at most a row below its plain capital's top";
        EXPECT_EQ(static_cast<int>(any.rend() - std::find(any.rbegin(), any.rend(), true)) - 1, letterFoot)
            << "the letter on the plain capital's baseline";
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 2 * 28);
}

// With the tops of the accents whole, letters that differ only in their accent differ.
TEST_F(GeneratedFonts, AccentsTellLettersApart) {
  const std::pair<uint8_t, uint8_t> pairs[] = {{0xC9, 0xC8} /* E acute, grave */, {0xC1, 0xC0}, {0xC2, 0xC4},
                                               {0xD3, 0xD2}, {0xDA, 0xD9}, {0x8A, 'S'} /* S caron */,
                                               {0x8E, 'Z'}, {0x9F, 'Y'} /* Y diaeresis */};
  for (const char* name : {"sans16.xbf", "sansbold16.xbf", "sans10.xbf", "sansbold13.xbf"}) {
    CFont font;
    ASSERT_EQ(font.Load(Stock(name).c_str()), 1) << name;
    for (const auto& [a, b] : pairs) {
      EXPECT_NE(Draw(font, a), Draw(font, b))
          << name << ": codes " << int{a} << " and " << int{b} << " look the same";
    }
  }
}

}  // namespace
