// Ids of the main resources that the login reads: its dialogs, their controls and its strings.
#pragma once

#include <cstdint>

inline constexpr int32_t IDD_LOGIN = 140;
inline constexpr int32_t IDC_LOGIN_OK = 141;
inline constexpr int32_t IDC_LOGIN_NEWACCOUNT = 142;
inline constexpr int32_t IDC_LOGIN_NAME = 143;
inline constexpr int32_t IDC_LOGIN_PASSWORD = 144;
inline constexpr int32_t IDC_LOGIN_SAVE = 145;
inline constexpr int32_t IDC_LOGIN_CANCEL = 106;
inline constexpr int32_t IDC_LOGIN_CLOSE = 1002;

// The busy and progress dialogs: a text, a bar, cancel and the close box.
inline constexpr int32_t IDD_LOGIN_MODULES = 120;
inline constexpr int32_t IDD_LOGIN_BUSY = 130;
inline constexpr int32_t IDD_LOGIN_PROGRESS = 131;
inline constexpr int32_t IDD_LOGIN_CHECK = 4040;
inline constexpr int32_t IDC_BUSY_TEXT = 104;
inline constexpr int32_t IDC_BUSY_BAR = 105;

inline constexpr int32_t STR_LOGIN_TITLE = 10400;
inline constexpr int32_t STR_LOGIN_NO_NAME = 10401;
inline constexpr int32_t STR_LOGIN_NO_PASSWORD = 10402;
inline constexpr int32_t STR_LOGIN_FAILED = 10403;
// The reply to the login did not come within its bound.
inline constexpr int32_t STR_LOGIN_NO_ANSWER = 10405;
inline constexpr const char STR_LOGINBUSYTEXT[] = "STR_LOGINBUSYTEXT";
inline constexpr const char LOGIN_DEFAULT_BUSYTEXT[] = "Please wait, Connecting...";
inline constexpr const char STR_CURRENCY_ISO[] = "STR_CURRENCY_ISO";
inline constexpr const char STR_LANGUAGE_ISO[] = "STR_LANGUAGE_ISO";

// The registry values under the casino's key of the user.
inline constexpr const char LOGIN_VALUE_SAVE[] = "Save Password";
inline constexpr const char LOGIN_VALUE_PASSWORD[] = "Password";

// The player of play for fun.
inline constexpr const char LOGIN_FORFUN_NAME[] = "vorrin";
inline constexpr const char LOGIN_FORFUN_PASSWORD[] = "gravelin";

// Steps of the login.
enum ELoginStep : int32_t {
  LOGIN_DIALOG = 0,
  LOGIN_NEWACCOUNT_CHOSEN = 1,
  LOGIN_NEWACCOUNT_ACCEPTED = 2,
  LOGIN_ACCEPTED = 3,
  LOGIN_AGAIN = 4,
  LOGIN_OK_WHILE_RUNNING = 5,
  LOGIN_SEND = 6,
  LOGIN_WAIT = 7,
  LOGIN_NEWACCOUNT_RUN = 8,
  LOGIN_IDVERIFICATION = 9,
  LOGIN_NICKNAME = 10,
  LOGIN_DONE = 11,
  LOGIN_PLAYER_WAIT = 12,
  LOGIN_CANCELLED = 13,
};
