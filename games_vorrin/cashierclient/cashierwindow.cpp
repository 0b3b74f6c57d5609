// The window object's contents (its script, its windows and the server's lists) come with the
// window's own code; until then its set-up fails and the cashier ends after the login.
#include "cashierwindow.h"

#include <new>
#include <utility>

namespace {
TCashierWindowFactory& Factory() {
  static TCashierWindowFactory factory;
  return factory;
}
}  // namespace

int32_t CCashierWindow::Setup(const char*, CCommNode*, int32_t, const char*) { return 0; }
int32_t CCashierWindow::MainHandler() { return 0; }
void CCashierWindow::Release() {}

CCashierWindow* CreateCashierWindow() {
  if (Factory()) return Factory()();
  return new (std::nothrow) CCashierWindow;
}

void SetCashierWindowFactory(TCashierWindowFactory factory) { Factory() = std::move(factory); }
