// The room number as a picture: a strip of the glyphs 0-9 side by side, each a tenth of the
// strip's width, and the number's decimal digits copied from it one after the other.
#pragma once

#include <cstdint>
#include <memory>

class CBitmap;

// The number's picture in the screen's format; null for a strip narrower than ten pixels or a
// negative number.
std::unique_ptr<CBitmap> RoomNumberPicture(CBitmap& digits, int32_t number);
