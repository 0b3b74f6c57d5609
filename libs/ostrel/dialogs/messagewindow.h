// The program's own window for a message to the player, whatever the program has made so far: the
// toolkit's message box (ostrel/dialogs/messagebox.h) with the program's fonts and look. Over the
// program's window when that shows at least the box; else in a small window of its own, the box's
// size, centred on the desktop and raised (a second copy, a start that ends before its window
// shows, a screen that came up empty). What it has to make for that (the runtime's window, the
// base pack's fonts, a screen) it takes down again, and a screen that showed nothing is ended.
//
// Programs do not call it: PlatformShowMessage (platform/display/display.h) is the one entry, and
// xCreateGlobals registers this window there.
#pragma once

#include <cstdint>

// True when the player was shown the message and answered it (OK, Return, Space, Esc, the close
// box, or the window closed);
// false, with nothing left open, when it cannot be shown (no globals, a box already open, no
// window on the display, no font).
bool xShowMessageWindow(const char* caption, const char* text);

// For a program that keeps no runtime of its own (the updater): the process's globals are made for
// the message and freed again around PlatformShowMessage; where they exist already, it is just
// PlatformShowMessage.
void xShowMessageOutsideRuntime(const char* caption, const char* text);
