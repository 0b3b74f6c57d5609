// Transfers and deposit pages: the records that carry a window's values to the server, the
// commands that open, switch and send them, the stored local-bank and e-wallet entries, and the
// replies that list the transfer windows, the help texts and the deposit reference.
#include <new>

#include "cashiermessagebox.h"
#include "cashierpacket.h"
#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "controltext.h"
#include "ostrelcomm/commnode.h"
#include "urlpolicy.h"

namespace {
constexpr const char* kHelpTexts = "HelpTexts";
constexpr const char* kControlId = "CtrlID";
constexpr const char* kTextKeys[CASHIER_HELP_TEXT_COUNT] = {"1", "2", "3", "4", "5"};
constexpr const char* kReqTransfer = "ReqTransfer";
constexpr const char* kConfirmWindow = "IDW_DLOCALBANK_CONFIRM";
constexpr const char* kReferenceControl = "IDE_GC_DEPOSITREFNO";

// The item's value 0, or empty.
std::string ItemText(CKCBL& record, const char* keyword) {
  // The search starts from the first item each time, so the keys can be read in any order.
  record.FirstItem();
  if (!record.FindItem(keyword)) return "";
  const char* value = record.GetString(0);
  return xTextOrEmpty(value);
}

// A transfer of the window whose request chunk {ReqTransfer, name} is open; null without memory.
std::unique_ptr<TTransferRecord> MakeTransfer(int32_t id, const char* name) {
  // Any failure returns null and the unique_ptr frees what was built; the request opens with the
  // chunk {ReqTransfer, name}, whose name SendTransferOf reads back.
  auto transfer = std::unique_ptr<TTransferRecord>(new (std::nothrow) TTransferRecord);
  if (!transfer) return nullptr;
  transfer->m_WindowId = id;
  transfer->m_pRequest.reset(new (std::nothrow) CKCBL);
  if (!transfer->m_pRequest) return nullptr;
  transfer->m_pRequest->RestartMode(1);
  if (!transfer->m_pRequest->NewChunk(KSTRING, kReqTransfer, KSTRING, name, KEND)) return nullptr;
  return transfer;
}

// The text of a control (a combo box's: of its selected entry), or null.
const char* ShownText(CControlBase* control) {
  // A combo box gives the text of its selected entry; with no entry selected the result is null.
  if (auto* box = dynamic_cast<CCombobox*>(control)) control = box->GetSelectedControl();
  return control ? control->GetTextBuffer(0) : nullptr;
}

void Keep(std::string& entry, const char* text) {
  // A null text keeps the entry's earlier value.
  if (text) entry = text;
}
}  // namespace

int32_t CCashierWindow::CmdNewTransfer(const TArguments& a, bool) {
  if (a.empty()) return Stop("Corrupt \"New transfer\" command");
  int32_t id = 0;
  // A name that resolves to no id is ignored without stopping the script.
  if (!ResolveId(a[0], &id)) return 1;
  TTransferRecord* chosen = nullptr;
  for (const auto& transfer : m_Transfers)
    if (!chosen && transfer->m_WindowId == id) chosen = transfer.get();
  if (!chosen) {
    std::unique_ptr<TTransferRecord> made = MakeTransfer(id, a[0].c_str());
    if (!made) return Stop("Out of memory");
    chosen = made.get();
    m_Transfers.push_back(std::move(made));
  }
  // The current transfer is kept as the previous one so CmdOldTransfer can go back one step.
  m_pPreviousTransfer = m_pCurrentTransfer;
  m_pCurrentTransfer = chosen;
  return 1;
}

int32_t CCashierWindow::CmdOldTransfer(const TArguments&, bool) {
  // This goes back only one step: the previous transfer is cleared, so a second call changes
  // nothing.
  if (m_pPreviousTransfer) m_pCurrentTransfer = m_pPreviousTransfer;
  m_pPreviousTransfer = nullptr;
  return 1;
}

// One press sends one request: only the first open window of the transfer's id is sent, even
// when a script has opened that window twice.
int32_t CCashierWindow::CmdSendTransfer(const TArguments&, bool) {
  // Without a current transfer there is nothing to send, and the script goes on.
  if (!m_pCurrentTransfer) return 1;
  // Every open window of the transfer's id sends its values; a failed send stops the script.
  for (CDialog* window : m_pWindows)
    if (window && window->GetID() == m_pCurrentTransfer->m_WindowId && !SendTransferOf(window)) return 0;
  return 1;
}

int32_t CCashierWindow::SendTransferOf(CDialog* window) {
  // A refused amount returns 1: nothing is sent, the player has been told, and the script goes on.
  if (RefuseTypedAmount(window)) return 1;
  CKCBL& request = *m_pCurrentTransfer->m_pRequest;
  // The values go into the transfer's kept request as well as into the packet below.
  StoreWindowValues(&request, window);
  request.PushChunk();
  request.MainChunk();
  request.FirstItem();
  // The main chunk's first item is the {ReqTransfer, name} item made by MakeTransfer, and string 1
  // is its name; the push and pop restore the request's position.
  const std::string name = request.GetString(1) ? request.GetString(1) : "";
  request.PopChunk();
  // The packet repeats the chunk header with the same name and then the window's values, and the
  // chunk is closed before sending.
  if (!m_pNode || !BeginCashierPacket(m_pNode, m_LoginValue) ||
      !m_pNode->NewChunk(KSTRING, kReqTransfer, KSTRING, name.c_str(), KEND))
    return Stop(CASHIER_PACKET_INIT_FAILED);
  StoreWindowValues(m_pNode, window);
  m_pNode->ExitChunk();
  if (!SendCashierPacket(m_pNode)) return Stop(CASHIER_PACKET_INIT_FAILED);
  // The wait starts only after a successful send.
  StartRequestWait();
  return 1;
}

int32_t CCashierWindow::CmdStoreLocalBankValues(const TArguments&, bool) {
  const char* window = "IDW_DLOCALBANK";
  // A missing control, or a combo box with nothing selected, leaves the kept value as it was.
  Keep(m_LocalBank, ShownText(FindWindowControl(window, "IDC_GLOBALCOLLECTBANKS")));
  Keep(m_LocalCity, ShownText(FindWindowControl(window, "IDE_GC_CITY")));
  Keep(m_LocalHolder, ShownText(FindWindowControl(window, "IDE_GC_ACCOUNTHOLDER")));
  Keep(m_LocalAccount, ShownText(FindWindowControl(window, "IDE_GC_ACCOUNTNO")));
  return 1;
}

int32_t CCashierWindow::CmdStoreDNetellerValues(const TArguments&, bool) {
  const char* window = "IDW_DNETELLER";
  Keep(m_EWalletSecureId, ShownText(FindWindowControl(window, "IDE_SECUREID")));
  Keep(m_EWalletAccountId, ShownText(FindWindowControl(window, "IDE_ACCOUNTID")));
  return 1;
}

int32_t CCashierWindow::CmdLocalBankDepositFailed(const TArguments&, bool) {
  if (CControlBase* control = FindWindowControl(kConfirmWindow, kReferenceControl)) {
    // A single blank replaces the reference shown in the confirm window.
    control->SetText(" ");
    control->Validate();
  }
  return 1;
}

int32_t CCashierWindow::ReadTransferInfo(CKCBL& record) {
  record.FirstItem();
  if (!record.FindSubChunk("TransferInfo")) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Corrupt packet - Unable to find the TransferInfo chunk!");
    return 0;
  }
  record.PushChunk();
  int32_t read = record.EnterChunk();
  // If the chunk cannot be entered, read is 0 and no item is read; only type 2 items whose string
  // resolves to an id add a record, with no check against existing records, so CmdNewTransfer
  // keeps finding the first one.
  for (record.FirstItem(); read && record.ItemExists(); record.NextItem(0)) {
    const char* name = record.ItemType() == 2 ? record.GetString(0) : nullptr;
    int32_t id = 0;
    if (!name || !ResolveId(name, &id)) continue;
    std::unique_ptr<TTransferRecord> made = MakeTransfer(id, name);
    if (!made) {
      CashierMessageBox(CASHIER_CAPTION_ERROR, "Out of memory");
      read = 0;
      continue;
    }
    m_Transfers.push_back(std::move(made));
  }
  record.PopChunk();
  return read;
}

int32_t CCashierWindow::ReadGlobalCollectRefNo(CKCBL& record) {
  record.FirstItem();
  if (!record.FindSubChunk("GlobalCollectRefNo")) return 0;
  record.PushChunk();
  // The reference is string 0 of the chunk's first item; without one, the pending reference stays
  // as before.
  if (record.EnterChunk() && (record.FirstItem(), record.ItemExists()) && record.GetString(0))
    m_PendingReferenceNumber = record.GetString(0);
  record.PopChunk();
  record.FirstItem();
  int32_t confirm = 0;
  if (!ResolveId(kConfirmWindow, &confirm)) return 0;
  // When the confirm window's transfer is not current or no reference is pending, the reference
  // waits in m_PendingReferenceNumber and nothing else happens.
  if (!m_pCurrentTransfer || m_pCurrentTransfer->m_WindowId != confirm || m_PendingReferenceNumber.empty()) return 1;
  CDialog* window = FindWindow(confirm);
  int32_t reference = 0;
  if (window && ResolveId(kReferenceControl, &reference)) {
    m_LastReferenceNumber = m_PendingReferenceNumber;
    if (CControlBase* control = window->GetCtrl(reference)) {
      WriteControlText(control, m_LastReferenceNumber.c_str());
      control->Validate();
      // The pending reference is cleared only once it has been written into the control.
      m_PendingReferenceNumber.clear();
    }
    int32_t button = 0;
    CControlBase* getButton = ResolveId("IDB_LOCALBANKTRANSFER_GETREFNO", &button) ? window->GetCtrl(button) : nullptr;
    if (getButton) {
      // The get-reference button is disabled once a reference is shown.
      getButton->SetState(XGUI_DISABLED);
      getButton->Validate();
    }
  }
  // The SendTransfer script runs and the deposit page is written from its template even when the
  // confirm window is not open.
  RunScript("SendTransfer", nullptr);
  CreateFileFromTemplate(CASHIER_DEPOSIT_TEMPLATE, CASHIER_LOCAL_BANK_PAGE);
  return 1;
}

int32_t CCashierWindow::ReadHelpTexts(CKCBL& record) {
  record.FirstItem();
  if (!record.FindSubChunk(kHelpTexts)) return 0;
  record.PushChunk();
  if (!record.EnterChunk()) {
    record.PopChunk();
    return 0;
  }
  for (record.FirstItem(); record.ItemExists(); record.NextItem(0)) {
    const char* name = record.ItemType() == 2 ? record.GetString(0) : nullptr;
    // Only type 2 items that name a resource are read; each may carry a chunk with CtrlID and
    // lines "1" to "5", and each line is cut to CASHIER_HELP_LINE_MAX.
    if (!name || !m_pResData || !m_pResData->GetResId(name, nullptr)) continue;
    auto text = std::make_unique<THelpText>();
    text->m_WindowName = name;
    record.PushChunk();
    if (record.EnterChunk()) {
      int32_t control = 0;
      record.FirstItem();
      if (record.FindItem(kControlId) && record.GetLong(0, &control)) text->m_ControlId = control;
      for (int32_t i = 0; i < CASHIER_HELP_TEXT_COUNT; ++i) {
        text->m_Texts[i] = ItemText(record, kTextKeys[i]);
        if (text->m_Texts[i].size() > CASHIER_HELP_LINE_MAX) text->m_Texts[i].resize(CASHIER_HELP_LINE_MAX);
      }
    }
    record.PopChunk();
    // An entry is added even without a chunk, with empty lines; entries are appended to those
    // already kept, so for a repeated window HelpTextOf and HasHelpTexts find the earlier one.
    m_HelpTexts.push_back(std::move(text));
  }
  record.PopChunk();
  return 1;
}

int32_t CCashierWindow::HasHelpTexts(const char* windowName) const {
  for (const auto& text : m_HelpTexts)
    if (windowName && xStricmp(text->m_WindowName.c_str(), windowName) == 0) return 1;
  return 0;
}
