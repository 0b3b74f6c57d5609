/*
 * Returns white when the set's entry 2 has a weighted brightness below 96, else the given dark
 * colour.
 */
#include "ostrel/controls/readabletext.h"

TRGBA xReadableTextColour(const TCntrlColor* set, TRGBA dark) {
  if (!set) return dark;
  const TRGBA& face = set->m_Col[2];
  // Perceived brightness (ITU-R BT.601 weights), 0 to 255.
  const int32_t luminance = (299 * face.r + 587 * face.g + 114 * face.b) / 1000;
  return luminance < 96 ? TRGBA(255, 255, 255, 0) : dark;
}
