// A modal message window with the text and an OK button, sized by the default font, shown over
// everything else until it is answered.
#pragma once

#include <cstdint>

// 1 when OK was clicked or Return, Space or Esc pressed; 0 for the close box, a close request of
// the program's window (the quit flag stays set for the caller), a quit of the program, and a box
// asked for while another is open (the one box of the process stays as it is).
int32_t xMessageBox(const char* caption, const char* text, uint32_t flags);

// xMessageBox in a window that was shown before the box was made (the message's own window): a
// close request handled since `closes` (xCloseRequests before the window was shown) answers it, so
// a player who closed the window as it appeared is not left waiting.
int32_t xMessageBoxInShownWindow(const char* caption, const char* text, uint32_t flags, uint32_t closes);

// Whether the process's one box is open now.
bool xIsMessageBoxOpen();

// The box's size for a text and caption, as xMessageBox computes it from the default font.
void xMessageBoxSize(const char* caption, const char* text, int32_t* width, int32_t* height);
