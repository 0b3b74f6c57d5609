#include "cashiermessagebox.h"

#include <cstring>

#include "messagewindows.h"
#include "ostrel/dialogs/messagebox.h"

namespace {
TCashierMessageBoxFunc g_Box = nullptr;
}  // namespace

int32_t CashierMessageBox(const char* caption, const char* text) {
  if (!caption) caption = "";
  if (!text) text = "";
  if (g_Box) return g_Box(caption, text);
  // The cashier's own message window, in the look of every cashier message; the toolkit's box only
  // where that window cannot be had.
  const int32_t icon = std::strcmp(caption, CASHIER_CAPTION_MESSAGE) == 0 ? MESSAGE_ICON_INFORMATION : MESSAGE_ICON_ERROR;
  if (ShowMessageWindow(caption, text, icon)) return WaitForMessageWindowAnswer();
  return xMessageBox(caption, text, 0);
}

void SetCashierMessageBoxFunc(TCashierMessageBoxFunc box) { g_Box = box; }
