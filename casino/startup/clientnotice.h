// Shortcuts to the main client's notice for every part of the client.
#pragma once

#include <cstdint>

// Cells of the icon strip that notices use: a failure shows the error icon, not the information.
inline constexpr int32_t NOTICE_ICON_INFORMATION = 0;
inline constexpr int32_t NOTICE_ICON_WARNING = 1;
inline constexpr int32_t NOTICE_ICON_ERROR = 2;

// Captions and texts several parts of the client give their notices.
inline constexpr char NOTICE_ERROR_CAPTION[] = "Error";
inline constexpr char NOTICE_FORFUN_CAPTION[] = "Play for fun";
inline constexpr char NOTICE_RESOURCES_MISSING[] = "Resource data is missing!";

// Dialog 16 of the main resources (or the notice already open) with the caption, the text and
// the icon cell (0-9, else the first). 1 shown; 0 without a main client or when no window can be
// made.
int32_t ShowClientMessage(const char* caption, const char* text, int32_t icon);
// The same with another section of the main resources; dialog 16 when that one cannot be made.
int32_t ShowClientMessageEx(const char* caption, const char* text, int32_t icon, int32_t dialogId);
// ShowClientMessage, then frames until the player closed the notice or the program was asked to
// quit; 0, with no frame run, when it could not be shown.
int32_t ShowClientMessageAndWait(const char* caption, const char* text, int32_t icon);
// 1 while a main client exists and its notice is open.
int32_t IsClientMessageOpen();
