// Opening the foreground window (state word 3): the dialog of slot 5, placed over the background
// window, with its transfer's values and the preparation some windows need.
#include <new>

#include "cashiermessagebox.h"
#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "windowboxes.h"

namespace {
// Windows that begin empty: their values are never restored.
constexpr const char* kAddWindows[] = {"IDW_ADDWIREBANK", "IDW_ADDCC", "IDW_ADDLOCALBANK"};

void SetControlText(CControlBase* control, const char* text) {
  if (!control) return;
  control->SetText(text);
  control->Validate();
}
}  // namespace

int32_t CCashierWindow::OpenForegroundWindow() {
  m_State = CASHIER_STATE_IDLE;
  CDialog*& window = m_pWindows[CASHIER_FOREGROUND_SLOT];
  if (window) {
    if (m_pCurrentTransfer && m_pCurrentTransfer->m_pRequest)
      StoreWindowValues(m_pCurrentTransfer->m_pRequest.get(), window);
    ReleaseBoxes(window);
    window->Destroy();
  } else {
    window = new (std::nothrow) CDialog;
  }
  ForgetControlPointers();
  if (!window || !window->Create(m_pResData, m_ForegroundWindowId, ControlEvent, 0, this)) {
    delete window;
    window = nullptr;
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to create new foreground window!");
    return 0;
  }
  // The section places the window relative to the background window.
  if (CDialog* background = m_pWindows[0]) {
    int32_t bx = 0, by = 0, x = 0, y = 0;
    background->GetPos(bx, by);
    window->GetPos(x, y);
    window->SetPos(x + bx, y + by);
  }
  m_pCurrentTransfer = FindTransferRecord(m_ForegroundWindowId);
  m_FoundBanks.clear();
  bool adding = false;
  for (const char* name : kAddWindows) adding = adding || IsWindowNamed(m_ForegroundWindowId, name);
  if (!adding) RestoreWindowValues(window);
  // A radio button's script run by the restore may have closed the window.
  if (m_pWindows[CASHIER_FOREGROUND_SLOT] != window) {
    m_ForegroundWindowId = 0;
    return 1;
  }
  FillBoxes(window);
  ExpandTexts(window);
  PrepareSpecialWindow(window);
  m_ForegroundWindowId = 0;
  return 1;
}

TTransferRecord* CCashierWindow::FindTransferRecord(int32_t windowId) const {
  for (auto it = m_Transfers.rbegin(); it != m_Transfers.rend(); ++it)
    if ((*it)->m_WindowId == windowId) return it->get();
  return nullptr;
}

void CCashierWindow::PrepareSpecialWindow(CDialog* window) {
  const int32_t id = m_ForegroundWindowId;
  if (IsWindowNamed(id, "IDW_DFIREPAY")) {
    int32_t control = 0;
    if (ResolveId("IDE_DFIREPAY_ACCOUNTNUM", &control))
      SetControlText(window->GetCtrl(control), m_EWalletAccount.c_str());
  } else if (IsWindowNamed(id, "IDW_DLOCALBANK") && !m_CountryName.empty()) {
    RunScript("InitDepositLocalBank", nullptr);
    // The script may have closed the window; only the one still in the slot is prepared.
    window = m_pWindows[CASHIER_FOREGROUND_SLOT];
    if (window && window->GetID() == id)
      ReduceCountryBox(window, "IDC_GLOBALCOLLECTCOUNTRY", "No valid country!", {"IDB_LOCALBANKTRANSFER_PROCEED"});
  } else if (IsWindowNamed(id, "IDW_ADDLOCALBANK") && !m_CountryName.empty()) {
    ReduceCountryBox(window, "IDC_ADDWIREBANKCOUNTRIES", "No valid country! ",
                     {"IDB_REGISTERNEWWIREBANK", "IDB_SEARCHBYBANKADDRESS"});
  } else if (IsWindowNamed(id, "IDW_DREVERSE")) {
    RunScript("GetReversalList", nullptr);
  }
}

// The player's country is chosen in the box; with account-country-only the box keeps that one
// entry, or says there is no valid country and the buttons that would go on are disabled.
void CCashierWindow::ReduceCountryBox(CDialog* window, const char* combo, const char* noCountry,
                                      std::initializer_list<const char*> buttons) {
  int32_t id = 0;
  auto* box = ResolveId(combo, &id) ? dynamic_cast<CCombobox*>(window->GetCtrl(id)) : nullptr;
  if (!box) return;
  int32_t match = 0;
  for (int32_t n = 1; n <= box->GetNumEntries() && !match; ++n) {
    CControlBase* entry = box->GetEntry(n);
    const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
    if (text && xStricmp(text, m_CountryName.c_str()) == 0) match = n;
  }
  if (match) box->SetSelected(match);
  if (!m_AccountCountryOnly) return;
  // The section's entries go with their records, so no record is left without its entry.
  EmptyBox(window, box);
  box->Add(match ? m_CountryName.c_str() : noCountry);
  // A made entry carries the toolkit's static id, which may be one of the script's own.
  if (CControlBase* entry = box->GetEntry(1)) entry->SetID(0);
  box->SetSelected(1);
  box->Validate();
  if (match) return;
  for (const char* name : buttons) {
    int32_t button = 0;
    CControlBase* control = ResolveId(name, &button) ? window->GetCtrl(button) : nullptr;
    if (!control) continue;
    control->SetState(XGUI_DISABLED);
    control->Validate();
  }
}
