// The icons of server messages: one strip of TABLE_ICON_COUNT pictures of TABLE_ICON_SIZE square
// (the bitmap "iconBm" of a resource script), shown alike in the lobby and at the tables.
#pragma once

#include <cstdint>

class CBitmap;
class CResData;

// A new picture of the index-th icon of the script's strip (an index outside the strip gives the
// first); the caller owns it. Null when the strip is missing or smaller than the ten icons.
CBitmap* xMakeIconCell(CResData* res, int32_t index);
