// The cashier's two message windows (module-wide, at most one of each), dialogs of
// "xrs/message.xrs": the first (section 16) tells the player about the cashier's own road, the
// second (section 10) shows the server's messages. Each closes once its button (or Return, Space or
// Esc) or its close box was pressed, at the application's next timer tick.
#pragma once

#include <cstdint>
#include <functional>

class CDialog;

inline constexpr const char* MESSAGE_WINDOW_SCRIPT = "xrs/message.xrs";
inline constexpr const char* MESSAGE_WINDOW_ICONS = "iconBm";
inline constexpr int32_t MESSAGE_WINDOW_SECTION = 16;
inline constexpr int32_t SERVER_MESSAGE_WINDOW_SECTION = 10;
inline constexpr int32_t MESSAGE_WINDOW_ICON = 11;
inline constexpr int32_t MESSAGE_WINDOW_TEXT = 12;
inline constexpr int32_t MESSAGE_WINDOW_TITLE = 14;
inline constexpr int32_t MESSAGE_WINDOW_CLOSE = 15;
inline constexpr int32_t SERVER_MESSAGE_WINDOW_CLOSE = 13;
inline constexpr int32_t MESSAGE_ICON_SIZE = 48;
inline constexpr int32_t MESSAGE_ICON_COUNT = 10;
// The strip's cells that the cashier's own notices use.
inline constexpr int32_t MESSAGE_ICON_INFORMATION = 0;
inline constexpr int32_t MESSAGE_ICON_WARNING = 1;
inline constexpr int32_t MESSAGE_ICON_ERROR = 2;

// 1 when the window shows the title, the text and icon number icon of the icon strip (outside
// 0..9: the first); 0 when the script or the dialog cannot be had.
int32_t ShowMessageWindow(const char* title, const char* text, int32_t icon);
int32_t ShowServerMessageWindow(const char* title, const char* text, int32_t icon);
// 1 while the first window exists.
int32_t IsMessageWindowOpen();
// Destroys each window whose button was pressed.
void CloseAnsweredMessageWindows();
// Destroys both windows and frees the script (the module is ending).
void ReleaseMessageWindows();
// Steps frames while the first window is open, until the platform asks to quit.
void WaitForMessageWindow();
// Steps frames until the first window was answered (or the platform asks to quit), then takes it
// down; 1 when the player answered it.
int32_t WaitForMessageWindowAnswer();
// The windows as they stand (null when not open), for the tests.
CDialog* MessageWindow();
CDialog* ServerMessageWindow();

// For the tests: the first window is handed to the hook instead, and counts as closed at once
// (an empty hook: the window again).
using TMessageWindowHook = std::function<int32_t(const char* title, const char* text, int32_t icon)>;
void SetMessageWindowHook(TMessageWindowHook hook);
