// The records that carry a cashier window's values and help texts: a transfer record per window
// that makes transfers (its request chunk collects the window's values while the player moves
// between windows), and the help texts the server sends for a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ostrel/kcbl/kcbl.h"

inline constexpr int32_t CASHIER_HELP_TEXT_COUNT = 5;
inline constexpr size_t CASHIER_HELP_LINE_MAX = 255;

struct TTransferRecord {
  int32_t m_WindowId = 0;
  std::unique_ptr<CKCBL> m_pRequest;
};

struct THelpText {
  std::string m_WindowName;
  int32_t m_ControlId = 0;
  std::string m_Texts[CASHIER_HELP_TEXT_COUNT];
};
