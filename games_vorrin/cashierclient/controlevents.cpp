// The control events of every cashier window: clicks become window changes and scripts, the
// amount is held against the security-code limit, and selections in the boxes take effect.
#include <cstring>
#include <string>

#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "ostrel/base/typedamount.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/button.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/input/keycodes.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "windowboxes.h"

namespace {
// The amount control of the deposit and withdrawal windows.
constexpr int32_t kAmountControlId = 1200;
// The control whose script shows the withdrawal warning while that window stands.
constexpr int32_t kWithdrawalControl = 1845;

// Windows with a security-code amount of their own, and the placeholder that gives it.
struct SSecurityLimit {
  const char* m_Window;
  const char* m_Text;
};
constexpr SSecurityLimit kSecurityLimits[] = {
    {"IDW_DFIREPAY", "%FirePaySecCodeAmount%"},         {"IDW_DPAYPAL", "%PayPalSecCodeAmount%"},
    {"IDW_DNETELLER", "%NetellerSecCodeAmount%"},       {"IDW_DEWM", "%EwmSecCodeAmount%"},
    {"IDW_WWIRETRANSFER", "%WithWiretransferSecAmount%"}, {"IDW_WBANKDRAFT", "%WithBankdraftSecAmount%"},
    {"IDW_WFIREPAY", "%WithFirePaySecAmount%"},         {"IDW_WCREDITCARD", "%WithCreditCardSecAmount%"},
    {"IDW_WNETELLER", "%WithNETellerSecAmount%"},       {"IDW_WEWM", "%WithEWMSecAmount%"},
};
}  // namespace

void CCashierWindow::ControlEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<CCashierWindow*>(user);
  if (!self || !self->m_pResData) return;
  switch (event) {
    case GUIMSG_COMMAND:
      // A window's close box presses the button Esc presses (the result's OK); the background's
      // and a window without such a button do nothing.
      if (controlId == XCNTRL_CLOSE) controlId = self->EscapeButton(windowId);
      if (controlId) self->OnCommand(controlId);
      break;
    case GUIMSG_CHECKED: {
      const char* name = self->m_pResData->GetResName(controlId);
      if (name && self->ScriptExists(name)) {
        self->m_PendingScript = name;
        self->m_State = CASHIER_STATE_PENDING_SCRIPT;
        // The checked button is on the screen before its script changes the windows.
        xHandler();
      }
      break;
    }
    case GUIMSG_TEXTCHANGED:
      if (controlId == kAmountControlId) self->OnAmountChanged(windowId, controlId);
      break;
    case GUIMSG_SELCHANGE:
      self->OnSelection(windowId, controlId);
      break;
    default:
      break;
  }
}

int32_t CCashierWindow::EscapeButton(int32_t windowId) {
  CDialog* window = FindWindow(windowId);
  if (!window) return 0;
  for (int32_t more = window->First(); more; more = window->Next()) {
    const TGuiCtrl* control = window->CurrentGuiCtrl();
    auto* button = control && control->m_Type == GUITYPE_BUTTON ? dynamic_cast<CButton*>(control->m_pCntrl) : nullptr;
    if (button && button->TakesKey(XKEY_ESC)) return control->m_Id;
  }
  return 0;
}

void CCashierWindow::OnCommand(int32_t controlId) {
  if (IsWindowNamed(controlId, "IDB_LOCALBANKTRANSFER_GETREFNO")) FillReferenceRequest();
  if (WindowSectionExists(controlId)) {
    m_ForegroundWindowId = controlId;
    m_State = CASHIER_STATE_HELPTEXTS;
    return;
  }
  const char* name = m_pResData->GetResName(controlId);
  if (!name || !ScriptExists(name)) return;
  if (controlId == kWithdrawalControl && WithdrawalWarning()) {
    RunScript("ShowWithdrawalWarning", nullptr);
    return;
  }
  m_PendingScript = name;
  m_State = CASHIER_STATE_PENDING_SCRIPT;
}

bool CCashierWindow::AsksForSecurityCode(const char* windowName) {
  CResData& res = *m_pResData;
  res.PushChunk();
  bool listed = false;
  if (!res.EnterDataChunk() || !(res.FirstItem(), res.FindSubChunk("UseSecurityCodeEnabling")) || !res.EnterChunk()) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to find informtion about deposits that requires securitycode");
  } else {
    for (res.FirstItem(); res.ItemExists() && !listed; res.NextItem(0)) {
      if (res.IsComment() || res.ItemType() != 1) continue;
      const char* value = res.GetString(0);
      listed = value && xStricmp(value, windowName) == 0;
    }
  }
  res.PopChunk();
  return listed;
}

void CCashierWindow::OnAmountChanged(int32_t windowId, int32_t controlId) {
  const char* windowName = m_pResData->GetResName(windowId);
  CDialog* window = FindWindow(windowId);
  CControlBase* amountControl = window ? window->GetCtrl(controlId) : nullptr;
  if (!windowName || !amountControl || !AsksForSecurityCode(windowName)) return;
  const char* limitText = "%SecCodeAmount%";
  for (const SSecurityLimit& limit : kSecurityLimits)
    if (xStricmp(limit.m_Window, windowName) == 0) limitText = limit.m_Text;
  std::string expanded(CASHIER_EXPAND_SOURCE_MAX, '\0');
  ExpandPlaceholders(expanded.data(), limitText, static_cast<int32_t>(expanded.size()));
  TCashierMoney amount, limit;
  // Read as the send reads it: an amount the send refuses decides nothing.
  if (xReadTypedAmount(amountControl->GetTextBuffer(0), amount) != ETypedAmount::Amount) return;
  // A limit that does not read as money stays 0: every amount asks for the code.
  TCashierMoney::Translate(expanded.c_str(), limit);
  RunScript(amount < limit ? "UnderSecuritLimit" : "OverSecuritLimit", nullptr);
}

void CCashierWindow::OnSelection(int32_t windowId, int32_t controlId) {
  CDialog* window = FindWindow(windowId);
  CControlBase* box = window ? window->GetCtrl(controlId) : nullptr;
  CControlBase* entry = SelectedBoxEntry(box);
  const char* name = m_pResData->GetResName(controlId);
  if (!box || !entry || !name) return;
  if (xStricmp(name, "IDLB_REVERSALS") == 0) {
    const char* text = entry->GetTextBuffer(0);
    m_ReversalOrder = text ? text : "";
    RunScript("ReverseOrder", nullptr);
    return;
  }
  if (xStricmp(name, "IDLB_BANKNAMES") == 0) {
    ShowSelectedFoundBank(box);
    return;
  }
  if (box == m_pLogListBox) {
    ShowLogEntry();
    return;
  }
  if (box == m_pLogTimeFrameBox) {
    ChooseLogTimeFrame(entry);
    return;
  }
  if (ChooseFromList(window, box, name, entry)) return;
  const int32_t chosen = BoxEntryId(window, entry);
  if (chosen && WindowSectionExists(chosen)) {
    m_ForegroundWindowId = chosen;
    m_State = CASHIER_STATE_HELPTEXTS;
  }
}

void CCashierWindow::ChooseLogTimeFrame(CControlBase* entry) {
  const char* text = entry->GetTextBuffer(0);
  if (!text) return;
  CResData& res = *m_pResData;
  res.PushChunk();
  if (!res.EnterDataChunk() || !(res.FirstItem(), res.FindSubChunk("LogTimeFrame")) || !res.EnterChunk()) {
    res.PopChunk();
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to find the log time frame info");
    return;
  }
  int32_t frame[2] = {0, 0};
  bool found = false, valid = false;
  for (res.FirstItem(); res.ItemExists() && !found; res.NextItem(0)) {
    const char* label = res.ItemType() == 1 && !res.IsComment() ? res.GetString(0) : nullptr;
    if (!label || std::strcmp(label, text) != 0) continue;
    found = true;
    valid = res.GetLong(1, &frame[0]) && res.GetLong(2, &frame[1]);
  }
  res.PopChunk();
  if (!found) return;
  if (!valid) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to get the day and/or month of a log time frame");
    return;
  }
  // The box's first entry asks for a choice; it goes once a frame is chosen.
  if (!m_TimeFrameChosen) m_RemoveFirstEntry = 1;
  m_TimeFrameChosen = 1;
  m_LogTimeFrame[0] = frame[0];
  m_LogTimeFrame[1] = frame[1];
  m_State = CASHIER_STATE_LOG_REQUEST;
}
