#include "cashiermessagebox.h"

#include "ostrel/dialogs/messagebox.h"

namespace {
TCashierMessageBoxFunc g_Box = nullptr;
}  // namespace

int32_t CashierMessageBox(const char* caption, const char* text) {
  if (!caption) caption = "";
  if (!text) text = "";
  return g_Box ? g_Box(caption, text) : xMessageBox(caption, text, 0);
}

void SetCashierMessageBoxFunc(TCashierMessageBoxFunc box) { g_Box = box; }
