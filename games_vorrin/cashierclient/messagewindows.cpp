// Until the windows of "xrs/message.xrs" are built, no message window can be opened: the cashier's
// callers take the failure path, and a server message keeps waiting.
#include "messagewindows.h"

#include <utility>

#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"

namespace {
TMessageWindowHook& Hook() {
  static TMessageWindowHook hook;
  return hook;
}
}  // namespace

void SetMessageWindowHook(TMessageWindowHook hook) { Hook() = std::move(hook); }

int32_t ShowMessageWindow(const char* title, const char* text, int32_t icon) {
  if (Hook()) return Hook()(title ? title : "", text ? text : "", icon);
  return 0;
}

int32_t ShowServerMessageWindow(const char*, const char*, int32_t) { return 0; }
int32_t IsMessageWindowOpen() { return 0; }
void CloseAnsweredMessageWindows() {}

void WaitForMessageWindow() {
  while (IsMessageWindowOpen() && !xDoUserWantToQuit()) xHandler();
}
