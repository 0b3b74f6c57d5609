// Script commands that change controls of the open windows, found by their resource names.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cashierwindow.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/rgba.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/globals.h"
#include "windowboxes.h"

namespace {
// Where controls go out of view.
constexpr int32_t kOutOfViewX = -1000;
// The message a click that checks a radio button or a check box sends.
constexpr int32_t kCheckedMessage = 6;

// The globals' window control is validated once after a whole batch of moves rather than once per
// control; nothing happens while the globals or their window control are unset.
void RedrawScreen() {
  if (glb && glb->m_pWinCtrl) glb->m_pWinCtrl->Validate();
}

// A decimal number as "%ld" reads it (leading blanks, a sign, digits; the rest ignored), in 32
// bits; 0 when no digit begins it.
int32_t ReadNumber(const std::string& text, int32_t* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(begin, &end, 10);
  // With no digit read, *value keeps what the caller set and 0 tells the caller to skip the
  // control; otherwise only the low 32 bits of the result are kept, so "4294967297" gives 1.
  if (end == begin) return 0;
  *value = static_cast<int32_t>(static_cast<uint32_t>(number));
  return 1;
}
}  // namespace

void CCashierWindow::SetControlsState(const TArguments& a, int32_t state) {
  for (const std::string& name : a) {
    // Names that resolve to no control are skipped without stopping the script.
    CControlBase* control = FindControlByName(name.c_str());
    if (!control) continue;
    control->SetState(state);
    control->Validate();
  }
}

int32_t CCashierWindow::CmdEnable(const TArguments& a, bool) {
  SetControlsState(a, XGUI_RELEASED);
  return 1;
}

int32_t CCashierWindow::CmdDisable(const TArguments& a, bool) {
  SetControlsState(a, XGUI_DISABLED);
  return 1;
}

int32_t CCashierWindow::CmdShow(const TArguments& a, bool) {
  // Showing sets the same released state as CmdEnable, so a control that was disabled and then
  // hidden comes back enabled.
  SetControlsState(a, XGUI_RELEASED);
  return 1;
}

int32_t CCashierWindow::CmdHide(const TArguments& a, bool) {
  SetControlsState(a, XGUI_HIDDEN);
  return 1;
}

int32_t CCashierWindow::CmdMoveOutOfView(const TArguments& a, bool) {
  for (const std::string& name : a) {
    int32_t id = 0;
    CControlBase* control = FindControlByName(name.c_str(), nullptr, &id);
    if (!control) continue;
    int32_t x = 0, y = 0;
    control->GetPos(x, y);
    // The position is kept under the control's id before the move so that CmdMoveIntoView can
    // restore it; only x changes, e.g. a control at (120, 40) goes to (-1000, 40).
    SavePosition(id, x, y);
    control->SetPos(kOutOfViewX, y);
  }
  RedrawScreen();
  return 1;
}

int32_t CCashierWindow::CmdMoveIntoView(const TArguments& a, bool) {
  for (const std::string& name : a) {
    int32_t id = 0, x = 0, y = 0;
    CControlBase* control = FindControlByName(name.c_str(), nullptr, &id);
    // A control that was never moved out of view keeps its place, since no saved position comes
    // back for its id.
    if (control && TakeSavedPosition(id, &x, &y)) control->SetPos(x, y);
  }
  RedrawScreen();
  return 1;
}

int32_t CCashierWindow::CmdMove(const TArguments& a, bool) {
  // Arguments come in triplets of name, x and y, e.g. {"IDB_OK", "10", "20"} puts IDB_OK at (10,
  // 20); any other count stops the script before anything moves.
  if (a.size() % 3 != 0) return Stop("Corrupt \"Move\" command");
  for (size_t i = 0; i < a.size(); i += 3) {
    CControlBase* control = FindControlByName(a[i].c_str());
    int32_t x = 0, y = 0;
    if (control && ReadNumber(a[i + 1], &x) && ReadNumber(a[i + 2], &y)) control->SetPos(x, y);
  }
  RedrawScreen();
  return 1;
}

int32_t CCashierWindow::CmdSetFocus(const TArguments& a, bool) {
  for (const std::string& name : a) {
    CDialog* window = nullptr;
    // FindControlByName fills window with the dialog that holds the control, and the focus is set
    // there.
    if (CControlBase* control = FindControlByName(name.c_str(), &window)) window->SetFocus(control);
  }
  return 1;
}

int32_t CCashierWindow::CmdSelectRadioOrCheck(const TArguments& a, bool) {
  for (const std::string& name : a) {
    int32_t id = 0;
    CControlBase* control = FindControlByName(name.c_str(), nullptr, &id);
    if (!control) continue;
    int32_t parent = 0;
    control->GetParent(&parent, nullptr);
    control->SetState(XGUI_CHECKED);
    // After the check, the parent id and control id are sent as a player's click would send them,
    // so whatever reacts to that click also runs.
    if (glb && glb->m_pWinCtrl)
      glb->m_pWinCtrl->SendMessage(kCheckedMessage, parent, id, control->GetMessageTarget(), nullptr);
  }
  return 1;
}

int32_t CCashierWindow::CmdSelectComboCtrl(const TArguments& a, bool) {
  CDialog* window = nullptr;
  auto* box = a.empty() ? nullptr : dynamic_cast<CCombobox*>(FindControlByName(a[0].c_str(), &window));
  if (!box) return Stop("SelectComboCtrl unable to find combobox!");
  if (a.size() < 2) return Stop("SelectComboCtrl needs a 2:st argument!");
  const std::string& wanted = a[1];
  // A trailing "*" is not compared.
  size_t length = wanted.size();
  // Any '*' shortens the compared length by one, e.g. "IDS_VISA*" compares only its first 8
  // characters; the first entry that matches, counted from 1, is selected.
  if (wanted.find('*') != std::string::npos) --length;
  for (int32_t n = 1; n <= box->GetNumEntries(); ++n) {
    CControlBase* entry = box->GetEntry(n);
    const char* name = entry ? m_pResData->GetResName(BoxEntryId(window, entry)) : nullptr;
    if (!name || xStrnicmp(name, wanted.c_str(), length) != 0) continue;
    box->SetSelected(n);
    break;
  }
  box->Validate();
  return 1;
}

int32_t CCashierWindow::CmdTextColor(const TArguments& a, bool) {
  for (size_t i = 0; i + 1 < a.size(); i += 2) {
    CControlBase* control = FindControlByName(a[i].c_str());
    if (!control) continue;
    TRGBA colour{};
    // Arguments come in pairs of control name and colour name, and an odd trailing argument is
    // ignored; a colour that GetCol cannot read leaves the text colour as it was.
    if (m_pResData->GetCol(a[i + 1].c_str(), &colour, 0)) control->SetTextColor(colour);
    control->Validate();
  }
  return 1;
}
