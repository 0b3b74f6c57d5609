// What the main routine needs of the installer's main dialog: its window-message handler (the
// client's message 32769, and the command-line ids handed to it as command 1) and its Ticker, one
// step a frame. The program names the function that makes the dialog; it may throw BException.
#pragma once

#include <cstdint>

#include "ostrel/system/globals.h"

inline constexpr uint32_t BINSTALLER_MESSAGE = 32769;
inline constexpr uintptr_t BINSTALLER_COMMAND_REQUEST = 1;

class IBInstallerMainDlg {
 public:
  virtual ~IBInstallerMainDlg() = default;
  virtual intptr_t WinMsgHandler(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // 0 when the installer is to end.
  virtual int32_t Ticker() = 0;
};

// Null when no dialog can be made.
using TBMainDialogFactory = IBInstallerMainDlg* (*)();
