// What the dialog reader knows of each control kind: its word in scripts, how it is made, and
// how its "Create" values and kind-specific items are read.
#include "ostrel/base/xstring.h"
#include "ostrel/controls/button.h"
#include "ostrel/controls/checkbox.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/container.h"
#include "ostrel/controls/edit.h"
#include "ostrel/controls/groupbox.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/menu.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/controls/progress.h"
#include "ostrel/controls/radiobutton.h"
#include "ostrel/controls/scrolltext.h"
#include "ostrel/controls/slider.h"
#include "ostrel/controls/static.h"
#include "ostrel/controls/timeout.h"
#include "ostrel/controls/url.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/dialogkinds.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
// Each entry ties a script word to a GUICTRL_ type and a second name. DialogKindOf scans in order
// and returns the first word that matches, so a repeated word would hide the later entry. Each
// type here also has a case in DialogNewControl, so a new kind needs both.
constexpr SDialogKind kKinds[] = {
    {"Static", GUICTRL_STATIC, "static"},
    {"Button", GUICTRL_BUTTON, "button"},
    {"ControlContainer", GUICTRL_CONTAINER, "controlcontainer"},
    {"Progress", GUICTRL_PROGRESS, "progress"},
    {"URL", GUICTRL_URL, "URL"},
    {"Listbox", GUICTRL_LISTBOX, "listbox"},
    {"Combobox", GUICTRL_COMBOBOX, "combobox"},
    {"Slider", GUICTRL_SLIDER, "slider"},
    {"Scrolltext", GUICTRL_SCROLLTEXT, "scrolltext"},
    {"Timeout", GUICTRL_TIMEOUT, "timeout"},
    {"Edit", GUICTRL_EDIT, "edit"},
    {"MultiEdit", GUICTRL_MULTIEDIT, "multiedit"},
    {"Menu", GUICTRL_MENU, "menu"},
    {"Checkbox", GUICTRL_CHECKBOX, "checkbox"},
    {"Radio", GUICTRL_RADIO, "radio button"},
    {"Groupbox", GUICTRL_GROUPBOX, "groupbox"},
};
}  // namespace

// A null word and a word not in kKinds both give nullptr. Matching ignores case, so "static",
// "STATIC" and "Static" all find the first entry.
const SDialogKind* DialogKindOf(const char* word) {
  if (!word) return nullptr;
  for (const SDialogKind& k : kKinds)
    if (xStricmp(k.m_Word, word) == 0) return &k;
  return nullptr;
}

// Returns a fresh object made with new for each type listed in kKinds, and nullptr for any other
// type.
CControlBase* DialogNewControl(int32_t type) {
  switch (type) {
    case GUICTRL_STATIC: return new CStatic;
    case GUICTRL_BUTTON: return new CButton;
    case GUICTRL_CONTAINER: return new CControlContainer;
    case GUICTRL_PROGRESS: return new CProgress;
    case GUICTRL_URL: return new CURL;
    case GUICTRL_LISTBOX: return new CListbox;
    case GUICTRL_COMBOBOX: return new CCombobox;
    case GUICTRL_SLIDER: return new CSlider;
    case GUICTRL_SCROLLTEXT: return new CScrollText;
    case GUICTRL_TIMEOUT: return new CTimeout;
    case GUICTRL_EDIT: return new CEdit;
    case GUICTRL_MULTIEDIT: return new CMultiEdit;
    case GUICTRL_MENU: return new CMenu;
    case GUICTRL_CHECKBOX: return new CCheckbox;
    case GUICTRL_RADIO: return new CRadiobutton;
    case GUICTRL_GROUPBOX: return new CGroupbox;
    default: return nullptr;
  }
}

// Lists and combo boxes take an entry made from the control, or else from the text; 0 when the
// parent is neither or nothing could be made.
int32_t DialogAddEntry(CControlBase* list, CControlBase* entry, const char* text) {
  // dynamic_cast gives null for any other kind, so the text form is used only when no entry
  // control was made. A parent that is neither a list nor a combo box falls through to 0.
  if (auto* l = dynamic_cast<CListbox*>(list)) return entry ? l->Add(entry) : l->Add(text);
  if (auto* c = dynamic_cast<CCombobox*>(list)) return entry ? c->Add(entry) : c->Add(text);
  return 0;
}

// Kinds whose chunks hold child control chunks.
bool DialogIsParentKind(int32_t type) {
  // These five are the kinds that wrap child chunks. Every other kind is a leaf even when it has
  // sub-parts, as slider buttons and toggle captions do.
  return type == GUICTRL_CONTAINER || type == GUICTRL_MENU || type == GUICTRL_GROUPBOX || type == GUICTRL_LISTBOX ||
         type == GUICTRL_COMBOBOX;
}

// Reads count values from consecutive positions of the current item, starting at first. It stops
// at the first value that fails, leaving the later entries of r unset, so callers use r only when
// this returns true.
bool DialogReadValues(CResData* res, int32_t first, int32_t* r, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!res->GetLong(first + i, &r[i])) return false;
  return true;
}

// Reads the "Create" item of the control's chunk, where each kind keeps its own value layout, and
// calls that kind's Create. For example, a Static takes its text at 0, rectangle at 1..4 and flags
// at 5. On success the control gets the id that GetResId finds for name, which stays 0 when none
// is found. Returns 1, or 0 after printing a message.
int32_t CDialog::ReadControl(CResData* res, int32_t type, const char* name, CControlBase* control) {
  int32_t r[4];
  uint32_t f = 0;
  int16_t key = 0;
  // FindItem leaves the item cursor on the Create line. Every GetString, GetLong and GetResFlags
  // below reads positions of that line until another FindItem moves the cursor.
  if (!res->FindItem("Create")) {
    if (type == GUICTRL_PROGRESS || type == GUICTRL_TIMEOUT || type == GUICTRL_EDIT)
      xprintf("\"Create\" keyword missing for %s cntrl (\"%s\")",
              type == GUICTRL_EDIT ? "edit" : type == GUICTRL_TIMEOUT ? "timeout" : "progress", name);
    else
      xprintf("Unable to get the cntrl create data for \"%s\"", name);
    return 0;
  }
  // Some kinds never use position 0 as text (Progress, Listbox, Combobox, Slider, Timeout). For
  // them a null here is harmless because only the kinds that use text test it.
  const char* text = res->GetString(0);
  bool ok = true;
  switch (type) {
    case GUICTRL_STATIC:
      // The && chain stops at the first value that cannot be read. Create then runs only when
      // every value was read.
      ok = text && DialogReadValues(res, 1, r) && res->GetResFlags(5, &f);
      if (ok) static_cast<CStatic*>(control)->Create(text, r[0], r[1], r[2], r[3], f);
      break;
    case GUICTRL_BUTTON:
      ok = text && DialogReadValues(res, 1, r) && res->GetHotkey(5, &key) && res->GetResFlags(6, &f);
      if (ok) static_cast<CButton*>(control)->Create(0, text, r[0], r[1], r[2], r[3], key, f);
      break;
    case GUICTRL_CONTAINER:
      ok = text && DialogReadValues(res, 1, r) && res->GetHotkey(5, &key) && res->GetResFlags(6, &f);
      if (ok) static_cast<CControlContainer*>(control)->Create(0, text, r[0], r[1], r[2], r[3], key, f);
      break;
    case GUICTRL_PROGRESS:
      ok = DialogReadValues(res, 0, r) && res->GetResFlags(4, &f);
      if (ok) static_cast<CProgress*>(control)->Create(0, r[0], r[1], r[2], r[3], f);
      break;
    case GUICTRL_URL: {
      const char* address = res->GetString(1);
      // A URL shifts everything by one: text at 0, address at 1, rectangle at 2..5, hotkey at 6,
      // flags at 7.
      ok = text && address && DialogReadValues(res, 2, r) && res->GetHotkey(6, &key) && res->GetResFlags(7, &f);
      // Unlike most kinds, a URL's Create result counts. Zero turns ok false and leads to the
      // generic error below.
      if (ok) ok = static_cast<CURL*>(control)->Create(0, text, address, r[0], r[1], r[2], r[3], key, f) != 0;
      break;
    }
    case GUICTRL_LISTBOX:
    case GUICTRL_COMBOBOX: {
      // The children take their ids from the list's, so it is created with its own.
      int32_t id = 0, n = 0, state = 0;
      const bool combo = type == GUICTRL_COMBOBOX;
      // Rectangle at 0..3, count at 4, hotkey at 5 (combo only, so a listbox line skips position
      // 5), flags at 6, and the define's id looked up before creation.
      ok = DialogReadValues(res, 0, r) && res->GetLong(4, &n) && (!combo || res->GetHotkey(5, &key)) &&
           res->GetResFlags(6, &f) && res->GetResId(name, &id);
      if (ok && combo) ok = static_cast<CCombobox*>(control)->Create(id, r[0], r[1], r[2], r[3], n, key, f) != 0;
      if (ok && !combo) ok = static_cast<CListbox*>(control)->Create(id, r[0], r[1], r[2], r[3], n, f) != 0;
      // A combo box may carry a seventh-position state: when a string sits at 7, it must parse as
      // flags and SetState must not return a negative value.
      if (ok && combo && res->GetString(7)) ok = res->GetResFlags(7, &state) && control->SetState(state) >= 0;
      break;
    }
    case GUICTRL_SLIDER: {
      int32_t v[4], id = 0;
      // Rectangle at 0..3, four further values at 4..7, flags at 8.
      ok = DialogReadValues(res, 0, r) && DialogReadValues(res, 4, v) && res->GetResFlags(8, &f) && res->GetResId(name, &id);
      // Made with its own id: the parts take theirs from it.
      if (ok) static_cast<CSlider*>(control)->Create(id, r[0], r[1], r[2], r[3], v[0], v[1], v[2], v[3], f);
      break;
    }
    case GUICTRL_SCROLLTEXT: {
      int32_t pixels = 0;
      ok = text && DialogReadValues(res, 1, r) && res->GetLong(5, &pixels) && res->GetResFlags(6, &f);
      // ReadScrollItems moves the item cursor over the whole chunk, so it runs only after all
      // Create values are read. The early return skips the SetID below.
      ok = ok && static_cast<CScrollText*>(control)->Create(text, r[0], r[1], r[2], r[3], pixels, f) &&
           ReadScrollItems(res, control);
      // It keeps the static's id; its record carries the define's.
      if (ok) return 1;
      break;
    }
    case GUICTRL_TIMEOUT: {
      int32_t v[3];
      // Rectangle at 0..3, three values at 4..6, flags at 7.
      ok = DialogReadValues(res, 0, r) && DialogReadValues(res, 4, v, 3) && res->GetResFlags(7, &f);
      ok = ok && static_cast<CTimeout*>(control)->Create(0, r[0], r[1], r[2], r[3], v[0], v[1], v[2], f);
      break;
    }
    case GUICTRL_EDIT:
    case GUICTRL_MULTIEDIT:
      // ReadEdit prints its own messages, so a failure returns here without the generic one.
      // Success falls through to SetID, which repeats the id ReadEdit already gave.
      if (!ReadEdit(res, type, name, control)) return 0;
      break;
    case GUICTRL_MENU: {
      int32_t delay[2];
      // Direction and mode are fetched before the check, and a missing one (null) fails it. The
      // full layout is text 0, rectangle 1..4, delays 5..6, direction 7, mode 8, hotkey 9, flags
      // 10.
      const char* direction = res->GetString(7);
      const char* mode = res->GetString(8);
      ok = text && DialogReadValues(res, 1, r) && DialogReadValues(res, 5, delay, 2) && direction && mode && res->GetHotkey(9, &key) &&
           res->GetResFlags(10, &f);
      if (!ok) break;
      auto* menu = static_cast<CMenu*>(control);
      // BaseLine is optional. Looking for it moves the cursor off the Create line, which is why
      // every Create value was read first. SetBaseLine is applied before Create.
      if (res->FindItem("BaseLine")) {
        int32_t baseLine = 0;
        if (!res->GetLong(0, &baseLine)) {
          xprintf("Unable to get the baseline value for \"%s\" Menu ctrl", name);
          return 0;
        }
        menu->SetBaseLine(baseLine);
      }
      menu->Create(0, text, r[0], r[1], r[2], r[3], delay[0], delay[1], direction, mode, key, f);
      break;
    }
    case GUICTRL_CHECKBOX:
    case GUICTRL_RADIO: {
      int32_t offset = 0;
      // Checkbox and radio button share one layout: text 0, rectangle 1..4, offset 5, hotkey 6,
      // flags 7.
      ok = text && DialogReadValues(res, 1, r) && res->GetLong(5, &offset) && res->GetHotkey(6, &key) && res->GetResFlags(7, &f);
      if (ok && type == GUICTRL_RADIO)
        static_cast<CRadiobutton*>(control)->Create(0, text, r[0], r[1], r[2], r[3], offset, key, f);
      else if (ok)
        static_cast<CCheckbox*>(control)->Create(0, text, r[0], r[1], r[2], r[3], offset, key, f);
      break;
    }
    case GUICTRL_GROUPBOX:
      ok = text && DialogReadValues(res, 1, r) && res->GetResFlags(5, &f);
      if (ok) static_cast<CGroupbox*>(control)->Create(0, text, r[0], r[1], r[2], r[3], f);
      break;
    default:
      // A type with no case here fails and reports the generic message.
      ok = false;
  }
  if (!ok) {
    xprintf("Unable to get the cntrl create data for \"%s\"", name);
    return 0;
  }
  int32_t id = 0;
  // The result of GetResId is ignored. A name with no define leaves id at 0.
  res->GetResId(name, &id);
  control->SetID(id);
  return 1;
}

// Walks every item of the current chunk from the first, in file order. Comments and keyword-less
// items are skipped, and keywords other than Text and Delay are ignored. Each Delay line calls
// Start again. The first Text or Delay that fails returns 0.
int32_t CDialog::ReadScrollItems(CResData* res, CControlBase* control) {
  auto* marquee = static_cast<CScrollText*>(control);
  for (res->FirstItem(); res->ItemExists(); res->NextItem(0)) {
    const char* kw = res->GetKeyword();
    if (!kw || res->IsComment()) continue;
    if (xStricmp(kw, "Text") == 0) {
      const char* text = res->GetString(0);
      if (!text || !marquee->SetText(text)) return 0;
    } else if (xStricmp(kw, "Delay") == 0) {
      uint32_t delay = 0;
      if (!res->GetULong(0, &delay)) return 0;
      marquee->Start(delay);
    }
  }
  return 1;
}

int32_t CDialog::ReadEdit(CResData* res, int32_t type, const char* name, CControlBase* control) {
  // The scroll bars take the field's id at creation, so the id is known before.
  const char* text = res->GetString(0);
  int32_t r[4], size = 0, id = 0;
  uint32_t f = 0;
  if (!text || !DialogReadValues(res, 1, r) || !res->GetLong(5, &size) || !res->GetResFlags(6, &f)) {
    if (type == GUICTRL_EDIT)
      xprintf("\"Create\" keyword missing for edit cntrl (\"%s\")", name);
    else
      xprintf("Unable to get the cntrl create data for \"%s\"", name);
    return 0;
  }
  res->GetResId(name, &id);
  if (type == GUICTRL_EDIT)
    static_cast<CEdit*>(control)->Create(id, text, r[0], r[1], r[2], r[3], size, f);
  else
    static_cast<CMultiEdit*>(control)->Create(id, text, r[0], r[1], r[2], r[3], size, f);
  int32_t state = 0;
  // More than 7 strings means position 7 exists; for example, 8 strings give a state at index 7.
  // Its SetState result is not checked.
  if (res->GetNumStrings() > 7) {
    if (!res->GetResFlags(7, &state)) {
      xprintf("Unable to get the cntrl create data for \"%s\"", name);
      return 0;
    }
    control->SetState(state);
  }
  // Only a single-line edit reads ValidCharacters. Its value names a resource string, which is
  // looked up with GetResString; a missing name or string fails.
  if (type == GUICTRL_EDIT && res->FindItem("ValidCharacters")) {
    const char* stringName = res->GetString(0);
    const char* valid = stringName ? res->GetResString(stringName, nullptr) : nullptr;
    if (!valid) {
      xprintf("Unable to get the ValidCharacters string in the \"%s\"  ctrl", name);
      return 0;
    }
    static_cast<CEdit*>(control)->SetValidCharacters(valid);
  }
  return 1;
}

// Reads an optional "{ word" sub-chunk that restyles a part the control made itself. A null part
// or a missing chunk means nothing to do and returns 1.
int32_t CDialog::ReadPart(CResData* res, const char* word, CControlBase* part, const char* name,
                          const char* flagsError, const char* kind) {
  // Earlier searches may have left the cursor anywhere in the chunk, so the search restarts from
  // the first item.
  res->FirstItem();
  if (!part || !res->FindItem("{", word)) return 1;
  if (!res->EnterChunk()) return 0;
  res->FirstItem();
  int32_t ok = 1;
  if (res->FindItem("Flags")) {
    uint32_t f = 0;
    if (res->GetResFlags(0, &f)) {
      // The chunk's flags replace the cleared ones rather than adding to them.
      part->RemoveFlag(0xFFFF);
      part->SetFlag(f);
    } else {
      xprintf(flagsError, name);
      ok = 0;
    }
  }
  if (ok) ok = GetCommon(res, part, name, kind);
  // ExitChunk runs on failure too, so the caller's cursor returns to the outer chunk whatever
  // GetCommon returned.
  res->ExitChunk();
  return ok;
}

// Buttons read extra hot keys, checkboxes and radio buttons style their caption as a static, and
// sliders style three parts as buttons. The && chain stops at the first part that fails. Other
// kinds have nothing to read and return 1.
int32_t CDialog::ReadKindParts(CResData* res, int32_t type, const char* name, CControlBase* control) {
  if (type == GUICTRL_BUTTON) return ReadMoreHotKeys(res, name, static_cast<CButton*>(control));
  if (type == GUICTRL_CHECKBOX || type == GUICTRL_RADIO)
    return ReadPart(res, "Caption", static_cast<CToggleBase*>(control)->GetCaption(), name,
                    "Unable to get the flags for \"%s\" textfield", "static");
  if (type == GUICTRL_SLIDER) {
    auto* slider = static_cast<CSlider*>(control);
    return ReadPart(res, "Up", slider->GetUpButton(), name, "Unable to get the flags for \"%s\" up button",
                    "button") &&
           ReadPart(res, "Down", slider->GetDownButton(), name, "Unable to get the flags for \"%s\" down button",
                    "button") &&
           ReadPart(res, "Drag", slider->GetThumb(), name, "Unable to get the flags for \"%s\" drag button", "button");
  }
  return 1;
}

// "HotKeys = XKEY_SPACE, XKEY_ESC": keys that press the button besides the one of its Create line.
int32_t CDialog::ReadMoreHotKeys(CResData* res, const char* name, CButton* button) {
  // Each string on the HotKeys line must be a key above 0 that AddHotKey accepts. With
  // "XKEY_SPACE, XKEY_ESC", count is 2. A failure at n=1 reports index 1 and returns 0, and the
  // key already added stays on the button.
  res->FirstItem();
  if (!res->FindItem("HotKeys")) return 1;
  const int32_t count = res->GetNumStrings();
  for (int32_t n = 0; n < count; ++n) {
    int16_t key = 0;
    if (!res->GetHotkey(n, &key) || key <= 0 || !button->AddHotKey(key)) {
      xprintf("Unable to get hot key %ld of the \"%s\" button\n", static_cast<long>(n), name);
      return 0;
    }
  }
  return 1;
}
