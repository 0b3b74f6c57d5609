#include "casino/connection/loginprogress.h"

#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"

void xSetLoginProgressText(int32_t stringId) {
  if (!glb || !glb->m_pWinCtrl) return;
  // The id goes as the control and as the value, as the login object reads either.
  glb->m_pWinCtrl->SendMessage(LOGIN_PROGRESS_TEXT, LOGIN_PROGRESS_WINDOW, stringId, stringId, nullptr);
}

namespace {
void SendToLoginProgress(int32_t message, int32_t value) {
  if (glb && glb->m_pWinCtrl) glb->m_pWinCtrl->SendMessage(message, LOGIN_PROGRESS_WINDOW, value, value, nullptr);
}
}  // namespace

void SetLoginProgressRange(int32_t end) { SendToLoginProgress(LOGIN_PROGRESS_END, end); }
void SetLoginProgressValue(int32_t value) { SendToLoginProgress(LOGIN_PROGRESS_VALUE, value); }
