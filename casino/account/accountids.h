// Sections, controls and strings of the account dialogs in the client's main script.
#pragma once

#include <cstdint>

// ---- the player-protection limits (section 800) and their confirmation (830) ----
inline constexpr int32_t IDD_PROTECTION = 800;
// The value 101 also appears as IDC_IDVER_OK in section 3400, so an id alone does not tell which
// section it belongs to.
inline constexpr int32_t IDC_PROT_CLOSE = 101;
// Per row: entry field, current value, pending value, note.
inline constexpr int32_t IDC_PROT_DAY_ENTRY = 801;
// Each row has four ids, four apart: day 801, week 805, month 809, session 813, so a row's entry
// is its first id plus 4 for each row before it.
inline constexpr int32_t IDC_PROT_DAY_CURRENT = 802;
inline constexpr int32_t IDC_PROT_DAY_PENDING = 803;
inline constexpr int32_t IDC_PROT_DAY_NOTE = 804;
inline constexpr int32_t IDC_PROT_WEEK_ENTRY = 805;
inline constexpr int32_t IDC_PROT_WEEK_CURRENT = 806;
inline constexpr int32_t IDC_PROT_WEEK_PENDING = 807;
inline constexpr int32_t IDC_PROT_WEEK_NOTE = 808;
inline constexpr int32_t IDC_PROT_MONTH_ENTRY = 809;
inline constexpr int32_t IDC_PROT_MONTH_CURRENT = 810;
inline constexpr int32_t IDC_PROT_MONTH_PENDING = 811;
inline constexpr int32_t IDC_PROT_MONTH_NOTE = 812;
inline constexpr int32_t IDC_PROT_SESSION_ENTRY = 813;
inline constexpr int32_t IDC_PROT_SESSION_CURRENT = 814;
inline constexpr int32_t IDC_PROT_SESSION_PENDING = 815;
inline constexpr int32_t IDC_PROT_SESSION_NOTE = 816;
// The self-exclusion row has only an entry and a current value, with no pending value or note.
inline constexpr int32_t IDC_PROT_EXCLUSION_ENTRY = 817;
inline constexpr int32_t IDC_PROT_EXCLUSION_CURRENT = 818;
// Zero sits among the buttons as a value none of the section's controls use.
inline constexpr int32_t IDC_PROT_NONE = 0;
// The set buttons run losses, exclusion, session (819 to 821), and the clear buttons follow in the
// same order, so each clear id is its set id plus 3.
inline constexpr int32_t IDC_PROT_SET_LOSSES = 819;
inline constexpr int32_t IDC_PROT_SET_EXCLUSION = 820;
inline constexpr int32_t IDC_PROT_SET_SESSION = 821;
inline constexpr int32_t IDC_PROT_CLEAR_LOSSES = 822;
inline constexpr int32_t IDC_PROT_CLEAR_EXCLUSION = 823;
inline constexpr int32_t IDC_PROT_CLEAR_SESSION = 824;

inline constexpr int32_t IDD_PROT_MESSAGE = 830;
inline constexpr int32_t IDC_PROT_MESSAGE_TITLE = 831;
inline constexpr int32_t IDC_PROT_MESSAGE_TEXT = 832;
inline constexpr int32_t IDC_PROT_MESSAGE_OK = 833;
inline constexpr int32_t IDC_PROT_MESSAGE_CANCEL = 834;

// Captions of the five rows: day, week, month, session time, self-exclusion.
inline constexpr int32_t STR_PROT_CAPTION_FIRST = 13400;
// The five captions take 13400 to 13404, STR_PROT_CAPTION_FIRST plus the row index from day (0) to
// self-exclusion (4), so the message strings begin right after them.
inline constexpr int32_t STR_PROT_MESSAGE_TITLE = 13405;
inline constexpr int32_t STR_PROT_BELOW_OPENING = 13406;
inline constexpr int32_t STR_PROT_LOSS_ENTERED = 13407;
inline constexpr int32_t STR_PROT_LOSS_BOUND = 13408;
inline constexpr int32_t STR_PROT_BELOW_CLOSING = 13409;
inline constexpr int32_t STR_PROT_PENDING_BEFORE = 13410;
inline constexpr int32_t STR_PROT_PENDING_AFTER = 13411;
inline constexpr int32_t STR_PROT_SESSION_ENTERED = 13412;
inline constexpr int32_t STR_PROT_SESSION_BOUND = 13413;
inline constexpr int32_t STR_PROT_SESSION_AFTER = 13414;
inline constexpr int32_t STR_PROT_EXCLUSION_BEFORE = 13415;
inline constexpr int32_t STR_PROT_EXCLUSION_AFTER = 13416;
inline constexpr int32_t STR_PROT_EXCLUSION_BETWEEN = 13417;
inline constexpr int32_t STR_PROT_REMOVAL_OPENING = 13418;
inline constexpr int32_t STR_PROT_LOSS_FORMAT = 13419;
inline constexpr int32_t STR_PROT_SESSION_FORMAT = 13420;
inline constexpr int32_t STR_PROT_EXCLUSION_FORMAT = 13421;
inline constexpr int32_t STR_PROT_TOO_LARGE = 13422;
// The amount format stands apart at 13430, leaving 13423 to 13429 unused here.
inline constexpr int32_t STR_PROT_AMOUNT_FORMAT = 13430;

// ---- the identity document (section 3400) ----
inline constexpr int32_t IDD_IDVERIFICATION = 3400;
// The document's date is kept in three separate fields, year, month and day.
inline constexpr int32_t IDC_IDVER_TYPE = 3401;
inline constexpr int32_t IDC_IDVER_NUMBER = 3402;
inline constexpr int32_t IDC_IDVER_PLACE = 3403;
inline constexpr int32_t IDC_IDVER_YEAR = 3404;
inline constexpr int32_t IDC_IDVER_MONTH = 3405;
inline constexpr int32_t IDC_IDVER_DAY = 3406;
// OK and cancel lie outside the 3401-3406 block of fields.
inline constexpr int32_t IDC_IDVER_OK = 101;
inline constexpr int32_t IDC_IDVER_CANCEL = 106;
