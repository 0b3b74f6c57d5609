// A window's control values kept in its transfer while the player moves between windows, and put
// back when the window opens again.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "controltext.h"
#include "ostrel/base/types.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/edit.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"

namespace {
// The item of the keyword replaced, or added after the current one.
template <class... A>
void PutItem(CKCBL& data, const char* keyword, const A&... value) {
  // The lookup also positions the data, so ReplaceItem with a null keyword replaces the item just
  // found.
  if (data.FindItem(keyword))
    data.ReplaceItem(nullptr, value..., KEND);
  else
    data.NewItem(keyword, value..., KEND);
}

}  // namespace

// Each control is stored under its resource name: edits and multi-line edits as text, a combo box
// as its selected entry's text, a group box as the resource name of its selected radio, and a
// check box as its state number. Controls with no resource name, and other types, are skipped.
int32_t CCashierWindow::StoreWindowValues(CKCBL* data, CDialog* window) {
  if (!data || !window || !m_pResData) return 0;
  std::vector<TGuiCtrl*> records;
  // The records are copied first, so later calls cannot move the dialog's cursor during the loop.
  for (window->First(); window->Exists(); window->Next()) records.push_back(window->CurrentGuiCtrl());
  for (TGuiCtrl* record : records) {
    const char* name = record ? m_pResData->GetResName(record->m_Id) : nullptr;
    if (!name) continue;
    CControlBase* control = record->m_pCntrl;
    switch (record->m_Type) {
      case GUICTRL_EDIT: {
        // A hashed edit hands out its digest, never the typed text.
        const char* text = control->GetTextBuffer(0);
        // An edit with no buffer still stores an empty string, so an older value is overwritten.
        PutItem(*data, name, KSTRING, text ? text : "");
        break;
      }
      case GUICTRL_COMBOBOX: {
        CControlBase* entry = static_cast<CCombobox*>(control)->GetSelectedControl();
        const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
        // With no selected entry, nothing is stored and any earlier value stays.
        if (text) PutItem(*data, name, KSTRING, text);
        break;
      }
      case GUICTRL_MULTIEDIT:
        PutItem(*data, name, KSTRING, MultiEditText(static_cast<CMultiEdit*>(control)).c_str());
        break;
      case GUICTRL_GROUPBOX: {
        // A selected id with no resource name stores nothing.
        const char* radio = m_pResData->GetResName(control->GetSelected());
        if (radio) PutItem(*data, name, KSTRING, radio);
        break;
      }
      case GUICTRL_CHECKBOX:
        PutItem(*data, name, KLONG, control->GetState());
        break;
      default:
        break;
    }
  }
  return 1;
}

// Reads from the current transfer's request, the data StoreWindowValues fills, and matches items
// by the controls' resource names. Always 1 once its inputs exist.
int32_t CCashierWindow::RestoreWindowValues(CDialog* window) {
  if (!m_pCurrentTransfer || !window || !m_pResData) return 0;
  CKCBL& request = *m_pCurrentTransfer->m_pRequest;
  std::vector<TGuiCtrl*> records;
  for (window->First(); window->Exists(); window->Next()) records.push_back(window->CurrentGuiCtrl());
  for (TGuiCtrl* record : records) {
    const char* name = record ? m_pResData->GetResName(record->m_Id) : nullptr;
    if (!name) continue;
    // Names in m_NonPersistentControls are never put back.
    const auto& skipped = m_NonPersistentControls;
    if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
    // Only string items are restored; a check box's number is not read back, since no case below
    // handles check boxes.
    if (!request.FindItem(name) || !request.GetString(0)) continue;
    const std::string value = request.GetString(0);
    CControlBase* control = record->m_pCntrl;
    switch (record->m_Type) {
      case GUICTRL_EDIT: {
        // The kept value of a hashed edit is its digest: put back, it would be hashed again.
        if (control->GetFlags() & CNTRL_MD5) break;
        // A positive maximum length cuts the value: room 4 turns "123456" into "1234". Zero or
        // less puts the whole value back.
        const int32_t room = static_cast<CEdit*>(control)->GetMaxLength();
        control->SetText(room > 0 ? value.substr(0, static_cast<size_t>(room)).c_str() : value.c_str());
        break;
      }
      case GUICTRL_MULTIEDIT:
        static_cast<CMultiEdit*>(control)->SetTextBuffer(value.c_str(), 0);
        break;
      case GUICTRL_COMBOBOX: {
        auto* box = static_cast<CCombobox*>(control);
        // The first entry whose text equals the value exactly is selected; with no match the box
        // keeps its selection.
        for (int32_t n = 1; n <= box->GetNumEntries(); ++n) {
          CControlBase* entry = box->GetEntry(n);
          const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
          if (text && value == text) {
            box->SetSelected(n);
            break;
          }
        }
        break;
      }
      case GUICTRL_GROUPBOX: {
        int32_t radio = 0;
        // The stored radio name must resolve to an id; otherwise the group is left as it is.
        if (!ResolveId(value, &radio)) break;
        control->SetSelected(radio);
        // A script named like the radio runs after the radio is selected, as if the player had
        // chosen it.
        if (!ScriptExists(value.c_str())) break;
        RunScript(value.c_str(), nullptr);
        // The script may have closed the window: nothing more is put into it then.
        if (std::find(std::begin(m_pWindows), std::end(m_pWindows), window) == std::end(m_pWindows)) return 1;
        break;
      }
      default:
        break;
    }
  }
  return 1;
}
