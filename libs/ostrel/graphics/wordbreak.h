// Where a wrapped text breaks a word too wide for a line of its own, for every wrapping of the
// toolkit (the font's layout, the edit's lines): after the last "/" or "\" that fits, so that a
// file's path breaks between its folders, else after the last character that fits; after the
// first character at least, however narrow the line, so that a line always takes something.
#pragma once

#include <cstdint>

struct SWordStep {
  int32_t m_Next;     // where the step after this one begins
  int64_t m_Advance;  // how far it moves the pen
};

// The end of the part of the word [first, end) that goes on a line with room pixels left; step(i)
// tells what the code at i takes. end itself when the whole word fits.
template <class Step>
int32_t xWordBreak(const uint8_t* text, int32_t first, int32_t end, int64_t room, Step step) {
  int64_t x = 0;
  int32_t i = first, afterSeparator = -1;
  while (i < end) {
    const SWordStep s = step(i);
    if (i > first && x + s.m_Advance > room) break;
    x += s.m_Advance;
    if (i > first && (text[i] == '/' || text[i] == '\\')) afterSeparator = s.m_Next;
    i = s.m_Next;
  }
  return i < end && afterSeparator > 0 ? afterSeparator : i;
}
