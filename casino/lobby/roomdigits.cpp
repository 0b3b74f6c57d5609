/*
 * Example: a strip 95 pixels wide gives glyphs 9 wide, and the last 5 columns are never used. The
 * number 207 makes a picture 27 pixels wide, with the 2 copied from x = 18 of the strip.
 */
#include "casino/lobby/roomdigits.h"

#include <string>

#include "ostrel/controls/guidraw.h"
#include "ostrel/graphics/bitmap.h"

std::unique_ptr<CBitmap> RoomNumberPicture(CBitmap& digits, int32_t number) {
  const int32_t glyph = digits.m_Width / 10;
  if (glyph <= 0 || digits.m_Height <= 0 || number < 0) return nullptr;
  const std::string text = std::to_string(number);
  auto picture = std::make_unique<CBitmap>();
  if (!picture->CreateRGB(glyph * static_cast<int32_t>(text.size()), digits.m_Height, 24, 8, 8, 8, 16, 8, 0, 0))
    return nullptr;
  int32_t x = 0;
  for (const char c : text) {
    picture->Blt(&digits, (c - '0') * glyph, 0, x, 0, glyph, digits.m_Height, 0, 0, 0);
    x += glyph;
  }
  xGuiMakeScreenFormat(picture.get(), 1);
  return picture;
}
