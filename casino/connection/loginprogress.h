// The status line of the login object's progress dialog (window 140): the steps of the connection
// tell it by window-control messages, each text by its resource-string id.
#pragma once

#include <cstdint>

inline constexpr int32_t LOGIN_PROGRESS_WINDOW = 140;
inline constexpr int32_t LOGIN_PROGRESS_VALUE = 27;
inline constexpr int32_t LOGIN_PROGRESS_END = 28;
inline constexpr int32_t LOGIN_PROGRESS_TEXT = 29;

// Message 29 with the string id (0 clears the text). Nothing happens while no window 140 stands.
void xSetLoginProgressText(int32_t stringId);
// The bar of the same dialog: its end (28) and its value (27).
void SetLoginProgressRange(int32_t end);
void SetLoginProgressValue(int32_t value);
