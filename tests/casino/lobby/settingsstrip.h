// The strip of the table settings' pictures as the client ships it (28 x 24 cells: the limits'
// sign, the time's sign, levels 1 to 3), and reading pictures pixel by pixel to compare with it.
#pragma once

#include <cstdint>
#include <memory>

#include "ostrel/graphics/bitmap.h"

inline constexpr int32_t kCellW = 28, kCellH = 24;

inline std::unique_ptr<CBitmap> LoadSettingsStrip() {
  auto strip = std::make_unique<CBitmap>();
  if (!strip->Load("pictures/lobby/tablesettings.bmp", 0)) return nullptr;
  return strip;
}

inline uint32_t PixelOf(const CBitmap& bitmap, int32_t x, int32_t y) {
  TRGBA c{};
  bitmap.GetPixel(x, y, &c);
  return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}
