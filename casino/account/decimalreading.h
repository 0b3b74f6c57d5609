// The client's reading of a number typed by the player or sent by the server as text: blanks,
// an optional sign and the leading digits ("12a" is 12), 0 when there are none. Held to the
// 32-bit range, so that a number written back with "%d" is the one that was read, never a
// wrapped one.
#pragma once

#include <cstdint>

// A null text reads as 0.
int32_t xReadDecimal(const char* text);

// A whole number as the player types it into a field that asks for digits: blanks at either end
// and digits alone between them. Nothing else is taken for a number, so that what is sent is what
// the player sees.
enum class ETypedWhole {
  Empty,      // nothing but blanks
  Whole,      // digits alone; value holds them
  NotDigits,  // a sign, a point, grouping, a letter: anything but digits
  TooLarge,   // digits beyond the 32-bit range
};
// value is 0 unless the result is Whole.
ETypedWhole xReadTypedWhole(const char* text, int32_t& value);
