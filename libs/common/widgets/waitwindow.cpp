/*
 * Runs one wait's dialog over a CWaitClock. Show restarts the clock and builds the dialog, and
 * Tick is polled each frame. Callback only sets m_Cancelled, which Tick reports before it checks
 * the bound. The clock runs even when no dialog could be made, so Tick still expires.
 */
#include "common/widgets/waitwindow.h"

#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"

CWaitWindow::CWaitWindow() = default;

CWaitWindow::~CWaitWindow() { Close(); }

int32_t CWaitWindow::Show(CResData* script, const SWaitWindowParts& parts, uint32_t boundMs, const char* text) {
  // Any earlier dialog is destroyed first, so Show can be called again on a window already shown.
  Close();
  m_Parts = parts;
  m_Cancelled = 0;
  m_Clock.Start(boundMs);
  if (!script) return 0;
  auto dialog = std::make_unique<CDialog>();
  if (!dialog->Create(script, parts.m_Section, Callback, 0, this)) return 0;
  m_pDialog = std::move(dialog);
  if (text) SetText(text);
  m_Clock.SetBarRange(m_pDialog.get(), parts.m_Bar);
  return 1;
}

void CWaitWindow::SetText(const char* text) {
  if (m_pDialog && m_Parts.m_Text && text) m_pDialog->SetText(m_Parts.m_Text, text);
}

EWaitState CWaitWindow::Tick() {
  if (m_Cancelled) return EWaitState::Cancelled;
  m_Clock.MoveBar(m_pDialog.get(), m_Parts.m_Bar);
  return m_Clock.Expired() ? EWaitState::Expired : EWaitState::Waiting;
}

void CWaitWindow::Close() {
  if (!m_pDialog) return;
  m_pDialog->Destroy();
  m_pDialog.reset();
}

void CWaitWindow::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<CWaitWindow*>(user);
  if (self && event == GUIMSG_COMMAND && (controlId == WAITWINDOW_CANCEL || controlId == XCNTRL_CLOSE))
    self->m_Cancelled = 1;
}
