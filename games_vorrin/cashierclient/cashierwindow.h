// The cashier window object: the window that the cashier's scripts drive once the player is logged
// in (run states 9 to 11). The run states use it through this interface; the module makes it with
// CreateCashierWindow, which a test may replace.
#pragma once

#include <cstdint>
#include <functional>

class CCommNode;

inline constexpr const char* CASHIER_WINDOW_SCRIPT = "xrs/cashier.xrs";

class CCashierWindow {
 public:
  CCashierWindow() = default;
  virtual ~CCashierWindow() = default;
  CCashierWindow(const CCashierWindow&) = delete;
  CCashierWindow& operator=(const CCashierWindow&) = delete;

  // Loads the script and opens the window on the node, for the login value and the prefix; 1 when
  // it stands.
  virtual int32_t Setup(const char* script, CCommNode* node, int32_t loginValue, const char* prefix);
  // One step of the window; 0 once the player closed it.
  virtual int32_t MainHandler();
  // Frees its lists and windows.
  virtual void Release();
};

using TCashierWindowFactory = std::function<CCashierWindow*()>;
// The module's window object (null when memory runs out).
CCashierWindow* CreateCashierWindow();
// For the tests: window objects come from the factory instead (an empty one: the module's again).
void SetCashierWindowFactory(TCashierWindowFactory factory);
