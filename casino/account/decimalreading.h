// The client's reading of a number typed by the player or sent by the server as text: blanks,
// an optional sign and the leading digits ("12a" is 12), 0 when there are none. Held to the
// 32-bit range, so that a number written back with "%d" is the one that was read, never a
// wrapped one.
#pragma once

#include <cstdint>

// A null text reads as 0.
int32_t xReadDecimal(const char* text);
