// Whether the program's window has the input focus, as the window's activation messages tell it.
// The lobby's account refresh after the web cashier waits for the player's return through it.
#pragma once

#include <cstdint>

#include "ostrel/system/winmsg.h"

class AppFocus : public CWinMsg {
 public:
  // Listens to the activation messages from now on; the window counts as focused until told.
  AppFocus();
  ~AppFocus() override;

  intptr_t WinMsgHandler(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int32_t HasFocus() const { return m_bFocus; }

 private:
  int32_t m_bFocus = 1;
};
