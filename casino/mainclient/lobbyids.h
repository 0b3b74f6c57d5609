// Windows and controls of the lobby that its dialog callback (CMainClient::LobbyDialogProc) knows,
// and the strings its buttons read. The lobby window and the dialogs it opens share the callback,
// so a control id means the same in each of them.
#pragma once

#include <cstddef>
#include <cstdint>

// Windows of the main resources.
inline constexpr int32_t IDD_LOBBY = 2000;
inline constexpr int32_t IDD_SERVERMSG = 10;
inline constexpr int32_t IDD_REFERFRIEND = 4500;
inline constexpr int32_t IDD_LOBBYPOPUP = 5000;

// The server-message dialog (section 10): icon, text, title as in the notice (11, 12, 14); its
// action button carries the action out, the second one closes it without.
inline constexpr int32_t IDC_SERVERMSG_ICON = 11;
inline constexpr int32_t IDC_SERVERMSG_TEXT = 12;
inline constexpr int32_t IDC_SERVERMSG_ACTION = 13;
inline constexpr int32_t IDC_SERVERMSG_TITLE = 14;
inline constexpr int32_t IDC_SERVERMSG_SKIP = 30;

// The lobby's modal dialogs answer with these.
inline constexpr int32_t IDC_LOBBY_OK = 101;
inline constexpr int32_t IDC_LOBBY_CANCEL = 106;

// Buttons of the lobby window.
inline constexpr int32_t IDC_LOBBY_INFODESK = 201;
inline constexpr int32_t IDC_LOBBY_CASHIER = 202;
inline constexpr int32_t IDC_LOBBY_FIRSTPAGE = 203;
inline constexpr int32_t IDC_LOBBY_SECONDPAGE = 206;
inline constexpr int32_t IDC_LOBBY_INFODESK2 = 208;
inline constexpr int32_t IDC_LOBBY_CASHIER2 = 209;
inline constexpr int32_t IDC_LOBBY_FIRSTPAGE2 = 213;
inline constexpr int32_t IDC_LOBBY_REFERFRIEND = 214;
inline constexpr int32_t IDC_LOBBY_INSTALLER = 216;
inline constexpr int32_t IDC_LOBBY_GAMESETTINGS = 218;
inline constexpr int32_t IDC_LOBBY_PLAYREAL = 219;
inline constexpr int32_t IDC_LOBBY_HISTORY = 221;
inline constexpr int32_t IDC_LOBBY_DETAILS = 290;
inline constexpr int32_t IDC_LOBBY_HELP = 291;
inline constexpr int32_t IDC_LOBBY_POKER = 350;
inline constexpr int32_t IDC_LOBBY_RETURN = 351;
inline constexpr int32_t IDC_LOBBY_INSTALLGAME = 451;
inline constexpr int32_t IDC_LOBBY_INSTALLGAME2 = 466;
inline constexpr int32_t IDC_LOBBY_MINIMISE = 490;

// The info desk (dialog 3100): back, details, page back and on, join the chosen player's game,
// and the rows' buttons from 3120 on.
inline constexpr int32_t IDC_INFODESK_CLOSE = 3101;
inline constexpr int32_t IDC_INFODESK_DETAILS = 3102;
inline constexpr int32_t IDC_INFODESK_PAGEBACK = 3103;
inline constexpr int32_t IDC_INFODESK_PAGEON = 3104;
inline constexpr int32_t IDC_INFODESK_JOIN = 3110;
inline constexpr int32_t IDC_INFODESK_FIRSTROW = 3120;

// The refer-a-friend window: the friend's name and address, the page, send, close.
inline constexpr int32_t IDC_REFER_NAME = 4501;
inline constexpr int32_t IDC_REFER_ADDRESS = 4502;
inline constexpr int32_t IDC_REFER_PAGE = 4503;
inline constexpr int32_t IDC_REFER_SEND = 4504;
inline constexpr int32_t IDC_REFER_CLOSE = 4505;

// The lobby's pop-up (dialog 5000): its close, and the lobby button that opens it (held down).
inline constexpr int32_t IDC_LOBBYPOPUP_CLOSE = 5001;
inline constexpr int32_t IDC_LOBBYPOPUP_OPEN = 5002;

// Strings of the main resources.
inline constexpr int32_t STR_REFER_INFO_PAGE = 12100;
inline constexpr int32_t STR_HELP_PAGE = 13212;
inline constexpr int32_t STR_POKER_PAGE = 14002;
// A poker client's name when string 14000 is missing.
inline constexpr const char* POKER_DEFAULT_NAME = "aaa";

// Refer-a-friend: the shortest name and address taken; an address must hold this character.
inline constexpr size_t REFER_MIN_NAME = 1;
inline constexpr size_t REFER_MIN_ADDRESS = 6;

// The installer's program, and how long the client leaves it to come up.
inline constexpr uint32_t LOBBY_INSTALLER_WAIT_MS = 250;

// ---- the lobby window's own controls, the info desk's rows and card ----
// Buttons whose state follows the money mode.
inline constexpr int32_t IDC_LOBBY_REALBADGE = 217;
inline constexpr int32_t IDC_LOBBY_COMPPROGRAM = 4710;
// The player's name, the balances and the news line.
inline constexpr int32_t IDC_LOBBY_NAME = 225;
inline constexpr int32_t IDC_LOBBY_BALANCE = 226;
inline constexpr int32_t IDC_LOBBY_BALANCE2 = 701;
inline constexpr int32_t IDC_LOBBY_BALANCE3 = 702;
inline constexpr int32_t IDC_LOBBY_NEWS = 227;
// The comp refund: amount and count.
inline constexpr int32_t IDC_LOBBY_REFUND_AMOUNT = 250;
inline constexpr int32_t IDC_LOBBY_REFUND_COUNT = 251;
inline constexpr int32_t IDC_LOBBY_REFUND_LABEL = 252;
inline constexpr int32_t IDC_LOBBY_ROUNDS_LABEL = 253;
// Slide show n stands on control 270 + n.
inline constexpr int32_t IDC_LOBBY_FIRST_SLIDESHOW = 270;

// The info desk: its window, the chosen
// player's icon and card, and the row template's name, text and place.
inline constexpr int32_t IDD_INFODESK = 3100;
inline constexpr int32_t IDC_DESK_ICON = 3105;
inline constexpr int32_t IDC_DESK_PLAYERNAME = 3106;
inline constexpr int32_t IDC_DESK_PLAYERAGE = 3107;
inline constexpr int32_t IDC_DESK_PLAYERCOUNTRY = 3108;
inline constexpr int32_t IDC_DESK_PLAYERTEXT = 3109;
inline constexpr int32_t IDC_DESK_ROW_NAME = 3111;
inline constexpr int32_t IDC_DESK_ROW_TEXT = 3112;
inline constexpr int32_t IDC_DESK_ROW_PLACE = 3113;
inline constexpr int32_t IDC_DESK_PLAYERTABLE = 3114;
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
