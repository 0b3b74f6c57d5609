/*
 * Reads the opening wait's bound from the script's OPENINGTIME, defaulting to
 * TABLE_OPENING_DEFAULT_MS.
 */
#include "common/tables/tableopeningwait.h"

uint32_t xTableOpeningBound(CResData* script) {
  return xWaitBoundOfScript(script, "OPENINGTIME", TABLE_OPENING_DEFAULT_MS);
}
