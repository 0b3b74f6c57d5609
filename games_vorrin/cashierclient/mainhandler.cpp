// The cashier window object's main handler: one call a frame.
#include <new>

#include "cashiermessagebox.h"
#include "cashierpacket.h"
#include "cashierrequests.h"
#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrelcomm/commnode.h"

namespace {
// Matched case-insensitively against the first string of type-2 items in RunServerScripts.
constexpr const char* kCashierScript = "CashierScript";
constexpr const char* kTextCodes = "TextCodes";
constexpr const char* kComboWindow = "IDW_COMBO";
constexpr const char* kBackground = "IDW_BGROUND";
constexpr const char* kNavigation = "IDG_NAVIGATION";
constexpr const char* kSendFailed = "Unable to send a KCBL packet";
}  // namespace

// The packet is closed only after StepState, because state steps such as ReadStartupReplies and
// EnsureHelpTexts read the same m_RecvKCBL. A return of 0 comes from a failed receive, a failed
// send or the close state.
int32_t CCashierWindow::MainHandler() {
  FreeClosedWindows();
  int32_t received = 0;
  // TakeRecord fails only when a packet was available but could not be opened; the frame then ends
  // without any state step.
  if (!TakeRecord(received)) return 0;
  if (received) ReadRecord(m_pNode->m_RecvKCBL);
  // The time-out is checked only on frames without a record; a record arriving during a wait
  // usually ends it in ReadRecord.
  if (!received && m_RequestWaiting) CheckRequestTimeout();
  if (m_RemoveFirstEntry) RemoveFirstTimeFrame();
  const int32_t goingOn = StepState(received);
  if (received) CloseCashierPacket(m_pNode, 1);
  return goingOn;
}

int32_t CCashierWindow::TakeRecord(int32_t& received) {
  received = 0;
  // No node or no waiting data is not an error: the frame goes on with received at 0.
  if (!m_pNode || !m_pNode->IsDataAvailable()) return 1;
  if (!OpenCashierPacket(m_pNode, 1)) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to receive KCBL packet, This is an unstable state!");
    return 0;
  }
  received = 1;
  return 1;
}

int32_t CCashierWindow::ReadRecord(CKCBL& record) {
  ReadReversalList(record);
  RunServerScripts(record);
  // The boxes are refilled after the server's scripts have run, since commands those scripts run,
  // such as ReverseOrder, set m_ComboRefill.
  if (m_ComboRefill) {
    if (CDialog* window = FindWindow(kComboWindow)) RefillBoxes(window);
    m_ComboRefill = 0;
  }
  ReadCardTypes(record);
  ReadReggedCreditcards(record);
  ReadReggedWirebanks(record);
  ReadFoundBanks(record);
  ReadFoundBankCountries(record);
  ReadGlobalCollectAccounts(record);
  ReadGlobalCollectRefNo(record);
  ReadCashierLog(record);
  SelectNavigationButton();
  // The help-text wait ends by its own reply or its time-out; any other record ends other waits.
  if (!HelpTextWait()) m_RequestWaiting = 0;
  // Always 1: missing parts of a record are skipped, not treated as failures.
  return 1;
}

// Each "CashierScript" chunk of the record, in order, as a script whose source is the record.
void CCashierWindow::RunServerScripts(CKCBL& record) {
  // The saved position is restored and the cursor rewound afterwards, so the readers that follow
  // start at the record's first item.
  record.PushChunk();
  for (record.FirstItem(); record.ItemExists(); record.NextItem(0)) {
    // Only type-2 items carry a name to test; all other items are skipped.
    const char* name = record.ItemType() == 2 ? record.GetString(0) : nullptr;
    if (!name || xStricmp(name, kCashierScript) != 0) continue;
    record.PushChunk();
    // With a record passed in, RunScript runs the items of the entered chunk directly, not a named
    // script from the resources.
    if (record.EnterChunk()) RunScript(nullptr, &record);
    record.PopChunk();
  }
  record.PopChunk();
  record.FirstItem();
}

void CCashierWindow::SelectNavigationButton() {
  // The range check keeps m_NavigationSection - 1 a valid index into the button table below.
  if (m_NavigationSection < CASHIER_SECTION_DEPOSIT || m_NavigationSection > CASHIER_SECTION_SECCODE) return;
  CDialog* background = FindWindow(kBackground);
  int32_t group = 0, button = 0;
  if (!background || !ResolveId(kNavigation, &group) ||
      !ResolveId(CASHIER_NAVIGATION_BUTTONS[m_NavigationSection - 1], &button))
    return;
  if (CControlBase* navigation = background->GetCtrl(group)) navigation->SetSelected(button);
}

void CCashierWindow::CheckRequestTimeout() {
  // The wait is still running while the time since m_RequestTime is within m_TimeoutMs.
  if (xTimeDiff(m_RequestTime, xGetTime()) <= m_TimeoutMs) return;
  m_RequestWaiting = 0;
  if (HelpTextWait()) {
    SetHelpTextWait(0);
    if (m_State == CASHIER_STATE_HELPTEXTS) {
      // The help texts did not come: the window opens without them.
      RunScript("RequestTimedOut", nullptr);
      m_State = CASHIER_STATE_FOREGROUND;
      return;
    }
  }
  // Any other wait runs "RequestTimedOut" through the pending-script state on the next StepState.
  m_State = CASHIER_STATE_PENDING_SCRIPT;
  m_PendingScript = "RequestTimedOut";
}

void CCashierWindow::RemoveFirstTimeFrame() {
  // The first entry is removed only when the box really is a combo box; the flag is cleared in
  // either case.
  if (auto* box = dynamic_cast<CCombobox*>(m_pLogTimeFrameBox)) box->DeleteFirst();
  m_RemoveFirstEntry = 0;
}

int32_t CCashierWindow::StepState(int32_t received) {
  switch (m_State) {
    case CASHIER_STATE_STARTUP:
      return SendStartupRequests();
    case CASHIER_STATE_TEXTCODES:
      return ReadStartupReplies(received);
    case CASHIER_STATE_FOREGROUND:
      return OpenForegroundWindow();
    case CASHIER_STATE_HELPTEXTS:
      return EnsureHelpTexts(received);
    case CASHIER_STATE_PENDING_SCRIPT: {
      // The state drops to idle before the script runs, so a state that the script sets is not
      // overwritten afterwards.
      m_State = CASHIER_STATE_IDLE;
      // The name is copied so the string being run stays valid even if m_PendingScript is
      // reassigned during the script.
      const std::string script = m_PendingScript;
      RunScript(script.c_str(), nullptr);
      return 1;
    }
    case CASHIER_STATE_LOG_REQUEST:
      return SendLogRequest();
    case CASHIER_STATE_CLOSE:
      // A 0 here is passed out through MainHandler; unknown states keep the loop running with 1.
      return 0;
    default:
      return 1;
  }
}

int32_t CCashierWindow::SendCashierRequest(const std::function<int32_t(CKCBL&)>& add) {
  // The callback adds the request's items after the header; a failure either to begin the packet
  // or to add items is reported as a packet-init failure.
  if (!BeginCashierPacket(m_pNode, m_LoginValue) || !add(*m_pNode)) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, CASHIER_PACKET_INIT_FAILED);
    return 0;
  }
  if (!SendCashierPacket(m_pNode)) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, kSendFailed);
    return 0;
  }
  return 1;
}

int32_t CCashierWindow::SendStartupRequests() {
  // One message covers all three failures; only on success do the wait, "Init" and the move to
  // TEXTCODES follow.
  if (!BeginCashierPacket(m_pNode, m_LoginValue) || !AddStartupRequests(*m_pNode) || !SendCashierPacket(m_pNode)) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, CASHIER_PACKET_INIT_FAILED);
    return 0;
  }
  StartRequestWait();
  RunScript("Init", nullptr);
  m_State = CASHIER_STATE_TEXTCODES;
  return 1;
}

int32_t CCashierWindow::ReadStartupReplies(int32_t received) {
  if (!received) return 1;
  CKCBL& record = m_pNode->m_RecvKCBL;
  record.FirstItem();
  // A record without "TextCodes" is ignored and the state stays, so the next record is tried.
  if (!record.FindSubChunk(kTextCodes)) return 1;
  if (!ReadTextCodes(record)) return 0;
  // The cursor is rewound because ReadTextCodes left it inside the record.
  record.FirstItem();
  if (!ReadTransferInfo(record)) return 0;
  // "Start" runs on the next frame through the pending-script state.
  m_PendingScript = "Start";
  m_State = CASHIER_STATE_PENDING_SCRIPT;
  return 1;
}

int32_t CCashierWindow::EnsureHelpTexts(int32_t received) {
  const char* name = m_pResData ? m_pResData->GetResName(m_ForegroundWindowId) : nullptr;
  // The name is empty when there is no resource data or the window id has no name.
  if (!name) name = "";
  if (!HelpTextWait()) {
    // Texts already held mean no request: the window opens at once.
    if (HasHelpTexts(name)) {
      m_State = CASHIER_STATE_FOREGROUND;
      return 1;
    }
    SetHelpTextWait(1);
    RunScript("RequestDataStart", nullptr);
    if (!SendCashierRequest([name](CKCBL& r) { return AddTextDataRequest(r, name); })) return 0;
    StartRequestWait();
    return 1;
  }
  if (!received) return 1;
  // A reply of help texts ends the wait, whether it had texts for this window or not.
  CKCBL& record = m_pNode->m_RecvKCBL;
  record.FirstItem();
  // A record without help texts keeps the wait; CheckRequestTimeout ends it if no reply comes.
  if (!ReadHelpTexts(record)) return 1;
  RunScript("RequestDataEnd", nullptr);
  SetHelpTextWait(0);
  // The reply answered the request: left waiting, it would time out later with nothing missing.
  m_RequestWaiting = 0;
  m_RequestTime = 0;
  m_State = CASHIER_STATE_FOREGROUND;
  return 1;
}

int32_t CCashierWindow::SendLogRequest() {
  const int32_t first = m_LogTimeFrame[0], second = m_LogTimeFrame[1];
  // The bounds are copied into the request so it does not depend on m_LogTimeFrame.
  if (!SendCashierRequest([first, second](CKCBL& r) { return AddLogRequest(r, first, second); })) return 0;
  StartRequestWait();
  RunScript("ReqestLog", nullptr);
  // The state goes idle; the log reply is read from the next record by ReadRecord's readers.
  m_State = CASHIER_STATE_IDLE;
  return 1;
}
