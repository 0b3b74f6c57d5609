/*
 * Tracks the window's focus: construction subscribes to activation messages, and the handler
 * stores focus from wParam.
 */
#include "casino/mainclient/appfocus.h"

#include "platform/display/messages.h"

AppFocus::AppFocus() { RegisterWinMsg(this, XMSG_ACTIVATEAPP); }

AppFocus::~AppFocus() { UnRegisterWinMsgAll(this); }

intptr_t AppFocus::WinMsgHandler(TWindowHandle, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == XMSG_ACTIVATEAPP) m_bFocus = wParam ? 1 : 0;
  return 0;
}
