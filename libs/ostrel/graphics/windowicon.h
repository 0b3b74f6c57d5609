// Pictures handed to the desktop: the main window's icon and pictures of the pointer. Both the
// client and the installer give their window the same icon through this one call.
#pragma once

#include <cstdint>
#include <vector>

class CBitmap;

// A picture whose top-left pixel is its transparent colour, as the desktop takes pictures
// (0xAARRGGBB rows); false without a picture.
bool xBitmapToDisplayImage(CBitmap* picture, std::vector<uint32_t>& pixels);
// The window's icon from such a picture; 0 without a picture.
int32_t xSetWindowIconFromBitmap(CBitmap* picture);
