// The wait for a table the server has granted but not yet served: the window of the table
// framework's script ("Please wait, your table is opening...") whose bar shows the time the wait
// may still take, and whose Cancel, Esc and close box give the table up (waitwindow.h). Its bound
// is the script's OPENINGTIME (milliseconds).
#pragma once

#include <cstdint>

#include "common/widgets/waitwindow.h"

inline constexpr int32_t TABLE_OPENING_WAIT = 40;
inline constexpr int32_t TABLE_OPENING_TEXT = 41;
inline constexpr int32_t TABLE_OPENING_BAR = 42;
inline constexpr SWaitWindowParts TABLE_OPENING_PARTS{TABLE_OPENING_WAIT, 0, TABLE_OPENING_BAR};
inline constexpr uint32_t TABLE_OPENING_DEFAULT_MS = 30000;

// The script's bound of the wait.
uint32_t xTableOpeningBound(CResData* script);
