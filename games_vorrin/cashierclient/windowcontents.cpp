// What the cashier window object does to a window's controls: its boxes, its texts, its values,
// and the control events of every cashier window. The section lookups stand; the boxes, texts,
// values and events come with the window contents, and until then leave a window as its
// resource section made it.
#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "ostrel/resources/resdata.h"

int32_t CCashierWindow::FillBoxes(CDialog*) { return 1; }
int32_t CCashierWindow::RefillBoxes(CDialog*) { return 1; }
int32_t CCashierWindow::ReleaseBoxes(CDialog*) { return 1; }
int32_t CCashierWindow::ExpandTexts(CDialog*) { return 1; }
int32_t CCashierWindow::ClearEdits(CDialog*) { return 1; }
int32_t CCashierWindow::StoreWindowValues(CKCBL*, CDialog*) { return 1; }
int32_t CCashierWindow::RestoreWindowValues(CDialog*) { return 1; }
void CCashierWindow::ControlEvent(int32_t, int32_t, int32_t, int32_t, void*) {}

int32_t CCashierWindow::WindowSectionExists(int32_t id) {
  const char* name = m_pResData ? m_pResData->GetResName(id) : nullptr;
  if (!name) return 0;
  CResData& res = *m_pResData;
  res.PushChunk();
  res.MainChunk();
  res.FirstItem();
  const int32_t restart = res.RestartMode(1);
  const int32_t found = res.FindSubChunk("Window", name);
  res.RestartMode(restart);
  res.PopChunk();
  return found;
}

int32_t CCashierWindow::ScriptExists(const char* name) {
  if (!m_pResData || !name) return 0;
  CResData& res = *m_pResData;
  res.PushChunk();
  int32_t found = 0;
  if (res.EnterDataChunk() && (res.FirstItem(), res.FindSubChunk("Scripts")) && res.EnterChunk()) {
    res.FirstItem();
    found = res.FindSubChunk(name);
  } else {
    CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to find the Script chunk");
  }
  res.PopChunk();
  return found;
}
