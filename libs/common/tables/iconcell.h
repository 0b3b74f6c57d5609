// The icons of server messages: one strip of TABLE_ICON_COUNT pictures of TABLE_ICON_SIZE square
// (the bitmap "iconBm" of a resource script), shown alike in the lobby and at the tables.
#pragma once

#include <cstdint>

// The strip's first pictures, in the order tools/respack/makeservericons.py draws them.
inline constexpr int32_t TABLE_ICON_INFORMATION = 0;
inline constexpr int32_t TABLE_ICON_WARNING = 1;
inline constexpr int32_t TABLE_ICON_ERROR = 2;

class CBitmap;
class CResData;

// A new picture of the index-th icon of the script's strip (an index outside the strip gives the
// first); the caller owns it. Null when the strip is missing or smaller than the ten icons.
CBitmap* xMakeIconCell(CResData* res, int32_t index);
