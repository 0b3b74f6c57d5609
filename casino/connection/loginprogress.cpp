#include "casino/connection/loginprogress.h"

#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"

void xSetLoginProgressText(int32_t stringId) {
  if (!glb || !glb->m_pWinCtrl) return;
  // The id goes as the control and as the value, as the login object reads either.
  glb->m_pWinCtrl->SendMessage(LOGIN_PROGRESS_TEXT, LOGIN_PROGRESS_WINDOW, stringId, stringId, nullptr);
}
