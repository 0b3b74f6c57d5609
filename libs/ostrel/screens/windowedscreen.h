// The screen of a program that opens one window on the desktop (a table host, the cashier's test
// host): the DIB screen in a window of that size at 24 bits, made current, its window shown with
// the display's first messages handled.
#pragma once

#include <cstdint>

// false when the display refuses the mode or the window.
bool xOpenWindowedScreen(int32_t width, int32_t height);
