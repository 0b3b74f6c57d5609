// Ids of the lobby window (dialog 2000 of the main resources), the info desk (dialog 3100) and
// the strings the lobby reads.
#pragma once

#include <cstdint>

inline constexpr int32_t IDD_LOBBY = 2000;
// Buttons whose state follows the money mode.
inline constexpr int32_t IDC_LOBBY_REFERFRIEND = 214;
inline constexpr int32_t IDC_LOBBY_REALBADGE = 217;
inline constexpr int32_t IDC_LOBBY_PLAYREAL = 219;
inline constexpr int32_t IDC_LOBBY_HISTORY = 221;
inline constexpr int32_t IDC_LOBBY_COMPPROGRAM = 4710;
// The cashier, the poker clients and the return to a calling program.
inline constexpr int32_t IDC_LOBBY_CASHIER = 202;
inline constexpr int32_t IDC_LOBBY_CASHIER2 = 209;
inline constexpr int32_t IDC_LOBBY_POKER = 350;
inline constexpr int32_t IDC_LOBBY_RETURN = 351;
// The player's name, the balances and the news line.
inline constexpr int32_t IDC_LOBBY_NAME = 225;
inline constexpr int32_t IDC_LOBBY_BALANCE = 226;
inline constexpr int32_t IDC_LOBBY_BALANCE2 = 701;
inline constexpr int32_t IDC_LOBBY_BALANCE3 = 702;
inline constexpr int32_t IDC_LOBBY_NEWS = 227;
// The comp refund: amount and count.
inline constexpr int32_t IDC_LOBBY_REFUND_AMOUNT = 250;
inline constexpr int32_t IDC_LOBBY_REFUND_COUNT = 251;
// Slide show n stands on control 270 + n.
inline constexpr int32_t IDC_LOBBY_FIRST_SLIDESHOW = 270;

// The info desk: its window, the close and member buttons, the page buttons, the chosen
// player's icon, card and join button, and the row template (name, text, place, button).
inline constexpr int32_t IDD_INFODESK = 3100;
inline constexpr int32_t IDC_DESK_CLOSE = 3101;
inline constexpr int32_t IDC_DESK_MEMBER = 3102;
inline constexpr int32_t IDC_DESK_PAGEUP = 3103;
inline constexpr int32_t IDC_DESK_PAGEDOWN = 3104;
inline constexpr int32_t IDC_DESK_ICON = 3105;
inline constexpr int32_t IDC_DESK_PLAYERNAME = 3106;
inline constexpr int32_t IDC_DESK_PLAYERAGE = 3107;
inline constexpr int32_t IDC_DESK_PLAYERCOUNTRY = 3108;
inline constexpr int32_t IDC_DESK_PLAYERTEXT = 3109;
inline constexpr int32_t IDC_DESK_JOIN = 3110;
inline constexpr int32_t IDC_DESK_ROW_NAME = 3111;
inline constexpr int32_t IDC_DESK_ROW_TEXT = 3112;
inline constexpr int32_t IDC_DESK_ROW_PLACE = 3113;
inline constexpr int32_t IDC_DESK_PLAYERTABLE = 3114;
// Row k's button is 3120 + k (the template's own is row 0's).
inline constexpr int32_t IDC_DESK_ROW_BUTTON = 3120;
// The rows' texts are cut to these lengths.
inline constexpr int32_t INFODESK_NAME_LIMIT = 21;
inline constexpr int32_t INFODESK_TEXT_LIMIT = 51;
inline constexpr int32_t INFODESK_PLACE_LIMIT = 80;

// Strings of the main resources.
inline constexpr int32_t STR_REFER_BUTTON = 12101;   // "ON": refer-a-friend for real money
inline constexpr int32_t STR_COMP_BUTTON = 12120;    // "ON": the comp program for real money
inline constexpr int32_t STR_CURRENCY = 10080;       // the currency pattern, "$%s"
inline constexpr int32_t STR_LOBBY_NEWS = 10700;
inline constexpr int32_t STR_REFER_CAPTION = 12102;
inline constexpr int32_t STR_REFER_SENT = 12103;
inline constexpr int32_t IDD_REFER_NOTICE = 19;
// What the name shows without a login.
inline constexpr const char* LOBBY_FORFUN_NAME = "FOR FUN";
