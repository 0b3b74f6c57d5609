// The one message box of the cashier: every caption and text the cashier shows the player goes
// through CashierMessageBox, the cashier's own message window (messagewindows.h), waited for until
// the player answers it (the toolkit's xMessageBox where that window cannot be had), unless a test
// has put a recorder in its place.
#pragma once

#include <cstdint>

inline constexpr const char* CASHIER_CAPTION_ERROR = "Cashier error";
inline constexpr const char* CASHIER_CAPTION_SETUP = "Cashier setup error";
inline constexpr const char* CASHIER_CAPTION_MESSAGE = "Cashier message";

using TCashierMessageBoxFunc = int32_t (*)(const char* caption, const char* text);

// The box's answer (1 for OK).
int32_t CashierMessageBox(const char* caption, const char* text);
// Null: xMessageBox again.
void SetCashierMessageBoxFunc(TCashierMessageBoxFunc box);
