/*
 * Opens a desktop window on the DIB screen: adds a 24-bit window mode of the given size, starts it
 * and makes that screen current.
 */
#include "ostrel/screens/windowedscreen.h"

#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/winmsg.h"
#include "platform/display/display.h"

bool xOpenWindowedScreen(int32_t width, int32_t height) {
  CDibScreen* screen = sglb ? sglb->m_pDibScreen : nullptr;
  if (!screen || !screen->AddWindowVideoMode(width, height, 24, -1) ||
      !screen->InitModeRez(width, height, 24, VMODE_WINDOW))
    return false;
  glb->m_pCurrentScreen = screen;
  if (!screen->SetScreenWindowProperties(0, -1, -1) || !screen->SetPersistentMode(1)) return false;
  TPlatformMessage m;
  while (PlatformDisplay()->PeekMessage(m)) SystemWindowProc(sglb->m_hMainWnd, m.message, m.wParam, m.lParam);
  xShowSystemWindow();
  return true;
}
