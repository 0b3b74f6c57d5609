// What the cashier window object does to a window's controls: its texts expanded, its boxes
// emptied, its edits cleared, and the lookups of windows, controls and scripts by name.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "controltext.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/edit.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "placeholders.h"
#include "windowboxes.h"

namespace {
// A snapshot of the dialog's non-null records, so callers can change the dialog while looping.
std::vector<TGuiCtrl*> Records(CDialog* window) {
  std::vector<TGuiCtrl*> records;
  for (window->First(); window->Exists(); window->Next())
    if (TGuiCtrl* record = window->CurrentGuiCtrl()) records.push_back(record);
  return records;
}
}  // namespace

// Returns 1 only if every text with a "%" was within the size limit, expanded without truncation
// and written back. m_pExpanding names the window for the duration, and it is cleared on both
// success and partial failure.
int32_t CCashierWindow::ExpandTexts(CDialog* window) {
  if (!window) return 0;
  int32_t expandedAll = 1;
  m_pExpanding = window;
  // Each placeholder name is resolved through this object's PlaceholderValue.
  const TPlaceholderLookup lookup = [this](const std::string& n, std::string* v) { return PlaceholderValue(n, v); };
  for (TGuiCtrl* record : Records(window)) {
    CControlBase* control = record->m_pCntrl;
    const char* text = control ? control->GetUnHashedBuffer(0) : nullptr;
    // Controls with no text, or no "%" in it, are left as they are.
    if (!text || !std::strchr(text, '%')) continue;
    // strnlen stops at limit plus one, enough to tell an overlong text without measuring all of
    // it; that text is skipped and the result becomes 0.
    if (strnlen(text, CASHIER_EXPAND_SOURCE_MAX + 1) > CASHIER_EXPAND_SOURCE_MAX) {
      expandedAll = 0;
      continue;
    }
    // The source is copied aside: the control's buffer is replaced by the expanded text.
    const std::string source = text;
    std::string expanded;
    const SPlaceholderResult result = ExpandPlaceholderText(source.c_str(), lookup, &expanded);
    // No placeholder replaced means nothing is written back, and it does not count as a failure.
    if (!result.m_Replaced) continue;
    if (result.m_TooLong || !WriteControlText(control, expanded.c_str())) expandedAll = 0;
  }
  m_pExpanding = nullptr;
  return expandedAll;
}

// Always 1 for a window, even with no boxes.
int32_t CCashierWindow::ReleaseBoxes(CDialog* window) {
  if (!window) return 0;
  // Emptying a box deletes its entries' records from the window: the boxes are gathered first,
  // and a box that went with another box's entries is passed over.
  std::vector<CControlBase*> boxes;
  for (TGuiCtrl* record : Records(window))
    if (record->m_Type == GUICTRL_COMBOBOX || record->m_Type == GUICTRL_LISTBOX) boxes.push_back(record->m_pCntrl);
  for (CControlBase* box : boxes) {
    // The records are read again for each box, because emptying the previous box removed some of
    // them.
    const std::vector<TGuiCtrl*> now = Records(window);
    if (std::any_of(now.begin(), now.end(), [box](const TGuiCtrl* r) { return r->m_pCntrl == box; })) EmptyBox(window, box);
  }
  return 1;
}

// Boxes are emptied before FillBoxes, so the dialog holds no records of the old entries.
int32_t CCashierWindow::RefillBoxes(CDialog* window) {
  if (!window) return 0;
  ReleaseBoxes(window);
  return FillBoxes(window);
}

int32_t CCashierWindow::ClearEdits(CDialog* window) {
  if (!window) return 0;
  for (TGuiCtrl* record : Records(window))
    if (auto* edit = dynamic_cast<CEdit*>(record->m_pCntrl)) edit->ClearBuf();
  return 1;
}

// Both names must resolve to ids; null is returned if either fails to resolve, if no such window
// is open, or from GetCtrl.
CControlBase* CCashierWindow::FindWindowControl(const char* windowName, const char* controlName) {
  int32_t windowId = 0, controlId = 0;
  if (!windowName || !controlName || !ResolveId(windowName, &windowId) || !ResolveId(controlName, &controlId))
    return nullptr;
  CDialog* window = FindWindow(windowId);
  return window ? window->GetCtrl(controlId) : nullptr;
}

// The id's resource name must exist and name a "Window" subchunk of the main chunk.
int32_t CCashierWindow::WindowSectionExists(int32_t id) {
  const char* name = m_pResData ? m_pResData->GetResName(id) : nullptr;
  if (!name) return 0;
  CResData& res = *m_pResData;
  // The resource reader's position is pushed and popped around the search, so a caller's place in
  // the resources survives.
  res.PushChunk();
  res.MainChunk();
  res.FirstItem();
  // Restart mode is 1 only for this search, and the previous mode is put back.
  const int32_t restart = res.RestartMode(1);
  const int32_t found = res.FindSubChunk("Window", name);
  res.RestartMode(restart);
  res.PopChunk();
  return found;
}

// Looks for the name among the subchunks of the data chunk's "Scripts" chunk.
int32_t CCashierWindow::ScriptExists(const char* name) {
  if (!m_pResData || !name) return 0;
  CResData& res = *m_pResData;
  res.PushChunk();
  int32_t found = 0;
  if (res.EnterDataChunk() && (res.FirstItem(), res.FindSubChunk("Scripts")) && res.EnterChunk()) {
    res.FirstItem();
    found = res.FindSubChunk(name);
  } else {
    // The message appears only when the Scripts chunk cannot be reached; a missing script name
    // returns 0 silently.
    CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to find the Script chunk");
  }
  res.PopChunk();
  return found;
}
