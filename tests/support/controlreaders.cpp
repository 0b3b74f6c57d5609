/*
 * Finds shown dialogs by id in the global window list and reads their controls' text, state,
 * progress values and click points. Every reader goes through ShownSection, so a hidden section
 * answers the same as a missing control.
 */
#include "support/controlreaders.h"

#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/progress.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/globals.h"

namespace {
// Only a control whose GUI record is typed as a progress bar is cast; any other kind gives null,
// so BarValue answers -1 instead of misreading it.
CProgress* Bar(int32_t section, int32_t control) {
  CDialog* dialog = ShownSection(section);
  TGuiCtrl* record = dialog ? dialog->GetGuiCtrl(control) : nullptr;
  return record && record->m_Type == GUICTRL_PROGRESS ? static_cast<CProgress*>(record->m_pCntrl) : nullptr;
}
}  // namespace

CDialog* ShownSection(int32_t section) {
  CWinCtrl* windows = glb ? glb->m_pWinCtrl : nullptr;
  // The first shown window with the id wins; if it is not a dialog the cast gives null.
  for (int32_t n = 0; windows && n < windows->NumWindows(); ++n) {
    CWindowBase* window = windows->GetWindowAt(n);
    if (window && window->GetID() == section && !window->IsHidden()) return dynamic_cast<CDialog*>(window);
  }
  return nullptr;
}

bool IsSectionShown(int32_t section) { return ShownSection(section) != nullptr; }

std::vector<int32_t> ShownSections() {
  std::vector<int32_t> ids;
  CWinCtrl* windows = glb ? glb->m_pWinCtrl : nullptr;
  for (int32_t n = 0; windows && n < windows->NumWindows(); ++n) {
    CWindowBase* window = windows->GetWindowAt(n);
    if (window && !window->IsHidden()) ids.push_back(window->GetID());
  }
  return ids;
}

CControlBase* SectionControl(int32_t section, int32_t control) {
  CDialog* dialog = ShownSection(section);
  return dialog ? dialog->GetCtrl(control) : nullptr;
}

std::string ControlText(int32_t section, int32_t control) {
  CControlBase* c = SectionControl(section, control);
  // A control without a buffer gives null here, which becomes an empty string.
  const char* text = c ? c->GetUnHashedBuffer(0) : nullptr;
  return text ? text : "";
}

int32_t ControlState(int32_t section, int32_t control) {
  CControlBase* c = SectionControl(section, control);
  return c ? c->GetState() : -1;
}

int32_t BarValue(int32_t section, int32_t control) {
  CProgress* bar = Bar(section, control);
  return bar ? bar->GetValue() : -1;
}

bool BarRange(int32_t section, int32_t control, int32_t& first, int32_t& second) {
  CProgress* bar = Bar(section, control);
  // first and second are left as they were when there is no bar.
  if (bar) bar->GetRange(first, second);
  return bar != nullptr;
}

namespace {
enum class EPoint { kCentre, kBox, kDrop };

// A point of the control's screen rectangle, in the program window's client area.
bool ControlPoint(int32_t section, int32_t control, EPoint where, int32_t& x, int32_t& y) {
  CControlBase* c = SectionControl(section, control);
  if (!c) return false;
  const CRect r = c->ScreenRect();
  // For a rectangle from left 100 to right 200, Box gives 106, Drop 194 and Centre 150; y is
  // always the vertical middle.
  x = where == EPoint::kBox ? r.left + 6 : where == EPoint::kDrop ? r.right - 6 : (r.left + r.right) / 2;
  y = (r.top + r.bottom) / 2;
  // The windowed screen centres its picture in a window larger than it.
  if (auto* screen = dynamic_cast<CDibScreen*>(xCurrentScreen())) {
    // Without a windowed screen the rectangle is used as it is.
    x += screen->GetOffsetX();
    y += screen->GetOffsetY();
  }
  return true;
}
}  // namespace

bool ControlCentre(int32_t section, int32_t control, int32_t& x, int32_t& y) {
  return ControlPoint(section, control, EPoint::kCentre, x, y);
}

bool ControlBox(int32_t section, int32_t control, int32_t& x, int32_t& y) {
  return ControlPoint(section, control, EPoint::kBox, x, y);
}

bool ControlDrop(int32_t section, int32_t control, int32_t& x, int32_t& y) {
  return ControlPoint(section, control, EPoint::kDrop, x, y);
}
