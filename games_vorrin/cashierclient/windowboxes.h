// Entries of the combo and list boxes of a cashier window, made and removed so that the dialog
// never keeps a record of an entry its box has deleted.
#pragma once

#include <cstdint>

class CControlBase;
class CDialog;

// The entries of the box (combo or list box), or 0 for another control.
int32_t BoxEntryCount(CControlBase* box);
CControlBase* BoxEntry(CControlBase* box, int32_t n);
// An entry made from a resource section carries its define in the window's record; one added
// later carries its own id.
int32_t BoxEntryId(CDialog* window, CControlBase* entry);
// Whether the control is a combo or list box.
bool IsBox(CControlBase* control);
// The box's selected entry, or null.
CControlBase* SelectedBoxEntry(CControlBase* box);
// The selected line of a box (the first when none is), or 0 when the box has no lines.
int32_t SelectedLine(CControlBase* box);
// A list box then has no line selected (a combo box always shows one).
void ClearBoxSelection(CControlBase* box);
// The combo box's first entry deleted, the dialog's record of it first.
void DeleteFirstEntry(CDialog* window, CControlBase* box);
// Every entry deleted, the dialog's records of them first.
void EmptyBox(CDialog* window, CControlBase* box);
// A text entry's flags: see-through, centred vertically, one line.
inline constexpr uint32_t BOX_TEXT_ENTRY_FLAGS = 0x401002;
// A static entry of the box's size with a copy of the text, the flags and the id; 0 without memory.
int32_t AddTextEntry(CControlBase* box, const char* text, uint32_t flags, int32_t id);
// An entry that shows the bitmap; 0 without memory.
int32_t AddBitmapEntry(CControlBase* box, class CBitmap* bitmap, uint32_t flags, int32_t id);
// Selects entry n (from 1).
void SelectBoxEntry(CControlBase* box, int32_t n);
