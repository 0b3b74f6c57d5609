// A point of the toolkit's pixel coordinates: frame corners of sprites and cursors among them.
#pragma once

#include <cstdint>

struct TPoint {
  int32_t x, y;
};
