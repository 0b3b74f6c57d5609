// Windows, controls and items of the comp program, where the player sees his comp points or cash
// back, converts points and reads the history of both.
#pragma once

#include <cstdint>

// Windows of the main resources.
inline constexpr int32_t IDD_COMP_WAIT = 3000;         // please wait (the game launch's waiting window)
inline constexpr int32_t IDD_COMP_POINTS = 4700;
inline constexpr int32_t IDD_COMP_POINTS_INFO = 4725;  // the point-based program explained
inline constexpr int32_t IDD_COMP_CASHBACK_INFO = 4726;
inline constexpr int32_t IDD_COMP_HISTORY = 4712;
inline constexpr int32_t IDD_COMP_CASHBACK_HISTORY = 4727;

// Controls; the buttons are the lobby's to handle.
inline constexpr int32_t IDC_COMP_CONVERT = 4702;
inline constexpr int32_t IDC_COMP_CLOSE = 4703;
inline constexpr int32_t IDC_COMP_HISTORY = 4704;
inline constexpr int32_t IDC_COMP_INFO = 4705;
inline constexpr int32_t IDC_COMP_HISTORY_CLOSE = 4711;
inline constexpr int32_t IDC_COMP_CASHBACK_HISTORY = 4728;
inline constexpr int32_t IDC_COMP_ROW_TEMPLATE = 4720;
inline constexpr int32_t IDC_COMP_INFO_TEXT = 4721;
inline constexpr int32_t IDC_COMP_LIST = 4723;
// The lobby's button that opens the comp program.
inline constexpr int32_t IDC_LOBBY_COMP = 4710;

// The information message of button 4705.
inline constexpr int32_t STR_COMP_INFO = 12121;

// Requests and replies on the info node.
inline constexpr const char* COMP_GET_OPTIONS = "GetCompOptions";
inline constexpr const char* COMP_GET_POINTS = "GetCompPoints";
inline constexpr const char* COMP_CONVERT_POINTS = "ConvertCompPoints";
inline constexpr const char* COMP_GET_HISTORY = "GetCompHistory";
inline constexpr const char* COMP_GET_CASHBACK_HISTORY = "GetCompCashBackHistory";
inline constexpr const char* COMP_ERROR = "CompError";

// Program types of "GetCompOptions".
inline constexpr const char* COMP_TYPE_POINTS = "Point based";
inline constexpr const char* COMP_TYPE_CASHBACK = "Cash Back";
// The info text's size with its terminator.
inline constexpr int32_t COMP_INFO_TEXT_SIZE = 21;
