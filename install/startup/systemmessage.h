// The installer's system message boxes (the entry's and the main routine's, some of them shown
// before any window exists): the program's own message window (PlatformShowMessage), over the
// installer's window where that shows, else in a small window of its own; where no display can
// show one, SDL's box or stderr (the headless display keeps it and writes it to stderr). Tests
// replace them with a recorder.
#pragma once

#include <cstdint>
#include <functional>

// Styles as the boxes are asked for; the box itself always offers OK only.
inline constexpr uint32_t BMESSAGE_OK = 0;
inline constexpr uint32_t BMESSAGE_EXCLAMATION = 0x30;
inline constexpr uint32_t BMESSAGE_SETFOREGROUND = 0x10000;

void BShowSystemMessage(const char* caption, const char* text, uint32_t style);

// Receives every box instead of stderr and the screen; an empty function restores them.
using TBSystemMessageSeam = std::function<void(const char* caption, const char* text, uint32_t style)>;
void BSetSystemMessageSeam(TBSystemMessageSeam seam);
