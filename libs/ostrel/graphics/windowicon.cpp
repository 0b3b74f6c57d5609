/*
 * Turns a bitmap into 0xAARRGGBB pixels, treating every pixel of the top-left pixel's colour as
 * transparent, and hands them to the platform display as the window icon.
 */
#include "ostrel/graphics/windowicon.h"

#include "ostrel/graphics/bitmap.h"
#include "platform/display/display.h"

bool xBitmapToDisplayImage(CBitmap* picture, std::vector<uint32_t>& pixels) {
  if (!picture || picture->m_Width < 1 || picture->m_Height < 1) return false;
  TRGBA key{};
  picture->GetPixel(0, 0, &key);
  pixels.assign(static_cast<size_t>(picture->m_Width) * static_cast<size_t>(picture->m_Height), 0);
  for (int32_t y = 0; y < picture->m_Height; ++y) {
    for (int32_t x = 0; x < picture->m_Width; ++x) {
      TRGBA c{};
      picture->GetPixel(x, y, &c);
      // Only red, green and blue are compared, so a keyed pixel stays 0: fully transparent black.
      if (c.r == key.r && c.g == key.g && c.b == key.b) continue;
      // Every other pixel gets alpha 0xFF; the picture's own alpha is not used.
      pixels[static_cast<size_t>(y) * static_cast<size_t>(picture->m_Width) + static_cast<size_t>(x)] =
          0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
  }
  return true;
}

int32_t xSetWindowIconFromBitmap(CBitmap* picture) {
  std::vector<uint32_t> pixels;
  if (!xBitmapToDisplayImage(picture, pixels)) return 0;
  PlatformDisplay()->SetWindowIcon({pixels.data(), picture->m_Width, picture->m_Height});
  return 1;
}
