/*
 * Treats combo and list boxes alike as boxes of entry controls, counted and numbered from 1. Each
 * call asks which of the two the control is by dynamic_cast. The dialog keeps its own records of
 * controls, walked with First/Exists/Next, and these helpers delete a box's entry records before
 * the box deletes the entries. New entries are sized to the box and pass to it when added, or are
 * deleted here.
 */
#include "windowboxes.h"

#include <vector>

#include "ostrel/controls/combobox.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"

int32_t BoxEntryCount(CControlBase* box) {
  if (auto* combo = dynamic_cast<CCombobox*>(box)) return combo->GetNumEntries();
  if (auto* list = dynamic_cast<CListbox*>(box)) return list->GetNumRows();
  return 0;
}

CControlBase* BoxEntry(CControlBase* box, int32_t n) {
  if (auto* combo = dynamic_cast<CCombobox*>(box)) return combo->GetEntry(n);
  if (auto* list = dynamic_cast<CListbox*>(box)) return list->GetRow(n);
  return nullptr;
}

// The walk moves the dialog's shared record cursor. The first record whose control is the entry
// gives the id; with none, the entry's own id is used.
int32_t BoxEntryId(CDialog* window, CControlBase* entry) {
  for (window->First(); window->Exists(); window->Next())
    if (TGuiCtrl* record = window->CurrentGuiCtrl(); record && record->m_pCntrl == entry) return record->m_Id;
  return entry->GetID();
}

bool IsBox(CControlBase* control) {
  return dynamic_cast<CCombobox*>(control) || dynamic_cast<CListbox*>(control);
}

// A list box's own cursor stays on its first row; its selection is the line it highlights.
CControlBase* SelectedBoxEntry(CControlBase* box) {
  if (auto* combo = dynamic_cast<CCombobox*>(box)) return combo->GetSelectedControl();
  if (auto* list = dynamic_cast<CListbox*>(box)) return list->GetRow(list->GetSelected());
  return nullptr;
}

// For example, a box with 3 lines and no selection reports 1; an empty box reports 0 whatever its
// selection.
int32_t SelectedLine(CControlBase* box) {
  const int32_t count = BoxEntryCount(box);
  if (!count) return 0;
  const int32_t line = box->GetSelected();
  return line >= 1 ? line : 1;
}

void ClearBoxSelection(CControlBase* box) {
  if (auto* list = dynamic_cast<CListbox*>(box)) list->ClearSelection();
}

// Entries are gathered before the walk, and matching records before deleting, so no record is
// deleted while the dialog's cursor walks them; records go before RemoveAll deletes the entries.
void EmptyBox(CDialog* window, CControlBase* box) {
  std::vector<const CControlBase*> entries;
  for (int32_t n = 1; n <= BoxEntryCount(box); ++n) entries.push_back(BoxEntry(box, n));
  std::vector<TGuiCtrl*> records;
  for (window->First(); window->Exists(); window->Next()) {
    TGuiCtrl* record = window->CurrentGuiCtrl();
    for (const CControlBase* entry : entries)
      if (record && record->m_pCntrl == entry) records.push_back(record);
  }
  for (TGuiCtrl* record : records) window->DeleteGuiCtrl(record);
  if (auto* combo = dynamic_cast<CCombobox*>(box)) combo->RemoveAll();
  if (auto* list = dynamic_cast<CListbox*>(box)) list->RemoveAll();
}

// Only combo boxes are handled. If several records point at the first entry, the last one found is
// deleted.
void DeleteFirstEntry(CDialog* window, CControlBase* box) {
  auto* combo = dynamic_cast<CCombobox*>(box);
  CControlBase* first = combo ? combo->GetEntry(1) : nullptr;
  if (!first || !window) return;
  TGuiCtrl* owned = nullptr;
  for (window->First(); window->Exists(); window->Next())
    if (TGuiCtrl* record = window->CurrentGuiCtrl(); record && record->m_pCntrl == first) owned = record;
  if (owned) window->DeleteGuiCtrl(owned);
  combo->DeleteFirst();
}

namespace {
// On success the box holds the entry; on failure, or any control that is neither box, the entry is
// deleted here, so callers must not use it after this call.
int32_t AddEntry(CControlBase* box, CControlBase* entry) {
  if (!entry) return 0;
  int32_t added = 0;
  if (auto* combo = dynamic_cast<CCombobox*>(box)) added = combo->Add(entry);
  if (auto* list = dynamic_cast<CListbox*>(box)) added = list->Add(entry);
  if (!added) delete entry;
  return added ? 1 : 0;
}

// A list box entry takes the box's field height instead of the whole box height.
void BoxSize(CControlBase* box, int32_t& width, int32_t& height) {
  width = height = 0;
  box->GetSize(width, height);
  if (auto* list = dynamic_cast<CListbox*>(box)) list->GetFieldHeight(height);
}
}  // namespace

int32_t AddTextEntry(CControlBase* box, const char* text, uint32_t flags, int32_t id) {
  int32_t width = 0, height = 0;
  BoxSize(box, width, height);
  CControlBase* entry = listentries::MakeTextEntry(text ? text : "", width, height, flags);
  if (entry) entry->SetID(id);
  return AddEntry(box, entry);
}

int32_t AddBitmapEntry(CControlBase* box, CBitmap* bitmap, uint32_t flags, int32_t id) {
  int32_t width = 0, height = 0;
  BoxSize(box, width, height);
  auto* entry = new (std::nothrow) CStatic;
  if (!entry) return 0;
  entry->Create("", 0, 0, width, height, flags);
  // The one bitmap is given for all four arguments.
  entry->SetBitmap(bitmap, bitmap, bitmap, bitmap);
  entry->SetID(id);
  return AddEntry(box, entry);
}

void SelectBoxEntry(CControlBase* box, int32_t n) {
  if (auto* list = dynamic_cast<CListbox*>(box))
    list->SetSelected(n, 1);
  else if (box)
    box->SetSelected(n);
}
