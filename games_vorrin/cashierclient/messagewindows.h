// The cashier's two message windows (module-wide, at most one of each): the first tells the player
// about the cashier's own road, the second shows the server's messages. Each closes once its button
// was pressed, at the application's next timer tick.
#pragma once

#include <cstdint>
#include <functional>

// 1 when the window shows the title, the text and icon number icon of the icon strip.
int32_t ShowMessageWindow(const char* title, const char* text, int32_t icon);
int32_t ShowServerMessageWindow(const char* title, const char* text, int32_t icon);
// 1 while the first window exists.
int32_t IsMessageWindowOpen();
// Destroys each window whose button was pressed.
void CloseAnsweredMessageWindows();
// Steps frames while the first window is open, until the platform asks to quit.
void WaitForMessageWindow();

// For the tests: the first window is handed to the hook instead, and counts as closed at once
// (an empty hook: the window again).
using TMessageWindowHook = std::function<int32_t(const char* title, const char* text, int32_t icon)>;
void SetMessageWindowHook(TMessageWindowHook hook);
