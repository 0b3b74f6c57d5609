// Ids of the main resources ("xrs/mc_main.xrs") that the client object reads.
#pragma once

#include <cstdint>

// The start dialog and its controls (the close box is XCNTRL_CLOSE).
inline constexpr int32_t RES_STARTDIALOG = 4000;
inline constexpr int32_t IDB_REAL = 4001;
inline constexpr int32_t IDB_FORFUN = 4002;
inline constexpr int32_t IDB_ABOUT = 206;

// Pictures, sounds and music named by strings.
inline constexpr int32_t STR_LOBBY_BACKGROUND = 10051;
inline constexpr int32_t STR_PLAYERICON_SHEET = 10511;
inline constexpr int32_t STR_SOUND_CLICK = 10750;
inline constexpr int32_t STR_SOUND_CLICK2 = 10752;
inline constexpr int32_t STR_SOUND_GREETING = 12065;
inline constexpr int32_t STR_LOBBY_MUSIC = 10751;

// Web pages and the browser message.
inline constexpr int32_t STR_FIRST_PAGE = 10052;
inline constexpr int32_t STR_SECOND_PAGE = 10053;
inline constexpr int32_t STR_BROWSER_FAILED = 10058;

// Names of the places of "Navigator".
inline constexpr int32_t STR_PLACE_LOBBY = 10090;
inline constexpr int32_t STR_PLACE_CASHIER = 10091;
inline constexpr int32_t STR_PLACE_INFODESK = 10092;

// The customer number's registry appendix (with USECINAPPENDIX).
inline constexpr int32_t STR_CIN_APPENDIX = 10800;
// The refer-a-friend page (an address template of usertemplate.h) and the code it may carry.
inline constexpr int32_t STR_REFER_PAGE = 13210;
inline constexpr int32_t STR_REFER_CODE = 13211;
// The casino code.
inline constexpr const char* STR_MEMBERTYPE = "STR_MEMBERTYPE";

// The waitlist offer's title and text; the same two name poker clients for the lobby's poker button.
inline constexpr int32_t STR_WAITLIST_TITLE = 14000;
inline constexpr int32_t STR_WAITLIST_TEXT = 14001;

// The lobby's picture size.
inline constexpr int32_t LOBBY_WIDTH = 800;
inline constexpr int32_t LOBBY_HEIGHT = 600;

// The lobby chat: the ignore list's two notes, the casino's text and the channel of the connect.
inline constexpr int32_t STR_CHAT_IGNORE_ADDED = 10900;
inline constexpr int32_t STR_CHAT_IGNORE_REMOVED = 10901;
inline constexpr int32_t STR_CHAT_CHANNEL = 10902;
inline constexpr int32_t STR_CHAT_CASINO = 10801;
// The chat's failures (under the client's error caption, STR_MODULE_ERROR).
inline constexpr int32_t STR_CHAT_START_FAILED = 13205;
inline constexpr int32_t STR_CHAT_CONNECT_FAILED = 13206;
inline constexpr int32_t STR_CHAT_REFUSED = 13208;
inline constexpr int32_t STR_CHAT_CONNECTING = 13209;
// The way out: the quit confirmation, the page opened on leaving, the notice when the server's
// word before quitting does not come.
inline constexpr int32_t IDD_QUIT_CONFIRM = 135;
inline constexpr int32_t STR_LEAVING_PAGE = 10059;
// A file the lobby opens once it is built for real money.
inline constexpr int32_t STR_START_FILE = 10060;
inline constexpr const char* STR_PREEXIT_TIMEOUT = "STR_PREEXIT_TIMEOUT";
// The question over the start screen when the practice database is damaged.
inline constexpr int32_t IDD_PRACTICE_DAMAGED = 4090;
inline constexpr int32_t IDC_PRACTICE_NOTE = 4092;
// Answers of the lobby's modal dialogs (m_nDialogResult).
inline constexpr int32_t LOBBY_DIALOG_OPEN = 0;
inline constexpr int32_t LOBBY_DIALOG_YES = 1;
inline constexpr int32_t LOBBY_DIALOG_NO = 2;
