// The side-bet table's felt as the player sees it from each seat: its extra line ("SUPER SEVEN
// PAYS UP TO 1500 TO 1") stands clear of the lines above it and of the insurance band below, each
// of its letters some pixels away from any other printing. The line is found where the side-bet
// table's picture differs from the regular table's (the seats' sevens aside, which lie far off).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "kavotest.h"
#include "ostrel/graphics/bitmap.h"

namespace {
// The clear felt every letter of the line keeps around it, in screen pixels (in every direction).
constexpr int32_t kClearPixels = 3;

struct SMask {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Bits;
  bool At(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height && Bits[y * Width + x]; }
};

// Printed ink: the lettering, the band's gold edges and the lines are light; the felt is a dark
// green.
bool Ink(const TRGBA& c) { return c.r > 110; }

// The pixels of the longest (widest) group of the marked ones, pixels within `reach` of each other
// belonging together.
SMask Widest(const SMask& marked, int32_t reach) {
  std::vector<int32_t> group(marked.Bits.size(), 0);
  int32_t groups = 0, best = 0, bestWidth = -1;
  for (int32_t start = 0; start < static_cast<int32_t>(marked.Bits.size()); ++start) {
    if (!marked.Bits[start] || group[start]) continue;
    ++groups;
    int32_t left = marked.Width, right = -1;
    std::deque<int32_t> todo{start};
    group[start] = groups;
    while (!todo.empty()) {
      const int32_t at = todo.front(), x = at % marked.Width, y = at / marked.Width;
      todo.pop_front();
      left = std::min(left, x);
      right = std::max(right, x);
      for (int32_t ny = y - reach; ny <= y + reach; ++ny)
        for (int32_t nx = x - reach; nx <= x + reach; ++nx)
          if (marked.At(nx, ny) && !group[ny * marked.Width + nx]) {
            group[ny * marked.Width + nx] = groups;
            todo.push_back(ny * marked.Width + nx);
          }
    }
    if (right - left > bestWidth) bestWidth = right - left, best = groups;
  }
  SMask out{marked.Width, marked.Height, std::vector<uint8_t>(marked.Bits.size(), 0)};
  for (size_t i = 0; i < group.size(); ++i) out.Bits[i] = group[i] == best && best;
  return out;
}

class FeltPrint : public CKavoTest {};

TEST_F(FeltPrint, TheSideBetLineStandsClearOfTheOtherLinesAndTheInsuranceBand) {
  for (int32_t v = 0; v < 5; ++v) {
    SCOPED_TRACE("view " + std::to_string(v));
    CBitmap regular, side;
    const std::string n = std::to_string(v);
    ASSERT_EQ(regular.Load(("pictures/kavo/kavo_table" + n + ".bmp").c_str(), 0), 1);
    ASSERT_EQ(side.Load(("pictures/kavo/kavo_ss_table" + n + ".bmp").c_str(), 0), 1);
    ASSERT_EQ(regular.m_Width, side.m_Width);
    ASSERT_EQ(regular.m_Height, side.m_Height);
    const int32_t w = side.m_Width, h = side.m_Height;
    SMask changed{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), 0)};
    SMask other = changed;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        TRGBA a{}, b{};
        regular.GetPixel(x, y, &a);
        side.GetPixel(x, y, &b);
        const int32_t d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        changed.Bits[y * w + x] = d > 60 && Ink(b);
        other.Bits[y * w + x] = Ink(a);
      }
    const SMask line = Widest(changed, 6);
    int32_t letters = 0, crowded = 0, firstX = -1, firstY = -1;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        if (!line.At(x, y)) continue;
        ++letters;
        bool near = false;
        for (int32_t dy = -kClearPixels; dy <= kClearPixels && !near; ++dy)
          for (int32_t dx = -kClearPixels; dx <= kClearPixels && !near; ++dx) near = other.At(x + dx, y + dy);
        if (near && !crowded++) firstX = x, firstY = y;
      }
    EXPECT_GT(letters, 200) << "the side-bet line is printed";
    EXPECT_EQ(crowded, 0) << "letter pixels within " << kClearPixels << " pixels of other printing, the first at "
                          << firstX << "," << firstY;
  }
}
}  // namespace
