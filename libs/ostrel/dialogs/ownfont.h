// The font the program's own message window draws with when the program's fonts cannot be had (a
// font file damaged or missing): DejaVu Sans at 13 pixels, kept inside this library as the build
// rendered and checked it, so a message can always be read.
#pragma once

class CFont;

// Made once (on first use, after xInit) and kept by the library; null when it cannot be made.
CFont* xOwnMessageFont();
