// The cashier's script interpreter: scripts of the resource script's "Scripts" chunk, run by name,
// and the "CashierScript" chunks of the server's records.
#include <algorithm>

#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "ostrel/base/xstring.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"

// The name is compared case-insensitively in RunCommand; m_Run is called with the arguments and
// with whether the resource script is the one running.
struct CCashierWindow::SCommand {
  const char* m_Name;
  int32_t (CCashierWindow::*m_Run)(const TArguments&, bool own);
};

namespace {
constexpr const char* kScripts = "Scripts";

// Counts the scripts running inside each other.
class CDepth {
 public:
  // Counts up on entry and down on every exit, so each return from RunScript restores the depth.
  explicit CDepth(int32_t& depth) : m_Depth(++depth) {}
  ~CDepth() { --m_Depth; }

 private:
  int32_t& m_Depth;
};
}  // namespace

int32_t CCashierWindow::RunScript(const char* name, CKCBL* data) {
  CDepth depth(m_ScriptDepth);
  // The count is tested after the increment: with a maximum of N, the (N+1)th nested call stops.
  if (m_ScriptDepth > CASHIER_SCRIPT_DEPTH_MAX) return Stop("Script nesting too deep");
  const bool own = data == nullptr;
  if (own) data = m_pResData;
  if (!data) return 0;
  // A name is used only for resource scripts; with a record, the record's current chunk is run and
  // the name is ignored.
  if (name && own) {
    data->PushChunk();
    // The push and pop around the lookup put the resource cursor back where it was, whatever
    // EnterScript entered.
    const int32_t result = EnterScript(name) ? RunItems(*data, true) : 0;
    data->PopChunk();
    return result;
  }
  return RunItems(*data, own);
}

int32_t CCashierWindow::EnterScript(const char* name) {
  CResData& res = *m_pResData;
  // The comma expression rewinds to the first item before searching for "Scripts".
  if (!res.EnterDataChunk() || !(res.FirstItem(), res.FindSubChunk(kScripts)) || !res.EnterChunk()) {
    CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to find the script chunk");
    return 0;
  }
  res.FirstItem();
  if (!res.FindSubChunk(name) || !res.EnterChunk()) {
    CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to find the script");
    return 0;
  }
  return 1;
}

int32_t CCashierWindow::RunItems(CKCBL& data, bool own) {
  for (data.FirstItem(); data.ItemExists(); data.NextItem(0)) {
    // Only type-1 items are commands; comments and every other type are skipped.
    if (data.IsComment() || data.ItemType() != 1) continue;
    // The arguments are copied first: a command may move through the script or run another.
    const char* keyword = data.GetKeyword();
    TArguments args;
    for (int32_t i = 0; i < data.GetNumStrings(); ++i) {
      const char* value = data.GetString(i);
      args.emplace_back(value ? value : "");
    }
    const std::string command = keyword ? keyword : "";
    // Only the resource script's position is saved around a command.
    if (own) data.PushChunk();
    const int32_t goOn = RunCommand(command.c_str(), args, own);
    if (own) data.PopChunk();
    // A command returning 0 ends the rest of the script, and the 0 is passed up.
    if (!goOn) return 0;
  }
  return 1;
}

int32_t CCashierWindow::RunCommand(const char* keyword, const TArguments& args, bool own) {
  // The table ends with a null name; the first match wins.
  for (const SCommand* c = kCommands; c->m_Name; ++c)
    if (xStricmp(c->m_Name, keyword) == 0) return (this->*c->m_Run)(args, own);
  // An unknown command is reported, but the script goes on.
  CashierMessageBox(keyword, "Unknown script command");
  return 1;
}

// Always 0, so a command can end its script with return Stop(...).
int32_t CCashierWindow::Stop(const char* text, const char* caption) {
  CashierMessageBox(caption ? caption : CASHIER_CAPTION_ERROR, text);
  return 0;
}

// ---- lookups ----

int32_t CCashierWindow::ResolveId(const std::string& name, int32_t* id) const {
  // An empty name or no resource data gives 0 without a lookup.
  return m_pResData && !name.empty() && m_pResData->GetResId(name.c_str(), id) ? 1 : 0;
}

int32_t CCashierWindow::IsWindowNamed(int32_t id, const char* name) const {
  int32_t named = 0;
  // 1 only when the name resolves to exactly this id.
  return ResolveId(name, &named) && named == id ? 1 : 0;
}

CDialog* CCashierWindow::FindWindow(int32_t id) const {
  // The first window in m_pWindows with that id; null entries are skipped.
  for (CDialog* window : m_pWindows)
    if (window && window->GetID() == id) return window;
  return nullptr;
}

CDialog* CCashierWindow::FindWindow(const char* name) const {
  int32_t id = 0;
  return name && ResolveId(name, &id) ? FindWindow(id) : nullptr;
}

int32_t CCashierWindow::FindControl(int32_t id, CControlBase** control, TGuiCtrl** entry) {
  // The first window holding the control wins; either output may be null.
  for (CDialog* window : m_pWindows) {
    TGuiCtrl* record = window ? window->GetGuiCtrl(id) : nullptr;
    if (!record) continue;
    if (control) *control = record->m_pCntrl;
    if (entry) *entry = record;
    return 1;
  }
  return 0;
}

CControlBase* CCashierWindow::FindControlByName(const char* name, CDialog** holder, int32_t* found) {
  int32_t id = 0;
  if (!name || !ResolveId(name, &id)) return nullptr;
  for (CDialog* window : m_pWindows) {
    CControlBase* control = window ? window->GetCtrl(id) : nullptr;
    if (!control) continue;
    if (holder) *holder = window;
    if (found) *found = id;
    return control;
  }
  return nullptr;
}

int32_t CCashierWindow::SavePosition(int32_t id, int32_t x, int32_t y) {
  const auto known = std::find_if(m_SavedPositions.begin(), m_SavedPositions.end(),
                                  [id](const TSavedPosition& p) { return p.m_Id == id; });
  // Only the first position saved for an id is kept; later saves for that id are ignored.
  if (known == m_SavedPositions.end()) m_SavedPositions.push_back({id, x, y});
  return 1;
}

int32_t CCashierWindow::TakeSavedPosition(int32_t id, int32_t* x, int32_t* y) {
  const auto known = std::find_if(m_SavedPositions.begin(), m_SavedPositions.end(),
                                  [id](const TSavedPosition& p) { return p.m_Id == id; });
  if (known == m_SavedPositions.end()) return 0;
  if (x) *x = known->m_X;
  if (y) *y = known->m_Y;
  // A position can be taken only once: it is erased, so a second take for the id returns 0.
  m_SavedPositions.erase(known);
  return 1;
}

// ---- the command table ----

namespace {
constexpr const char* kShowPayPalPage = "ShowPayPalPage";
constexpr const char* kShowNetellerPage = "ShowNetellerPage";
constexpr const char* kReverseOrderDone = "ReverseOrderDone";
constexpr const char* kReverseAllOrdersDone = "ReverseAllOrdersDone";
}  // namespace

// Always 1, so a missing or failing named script does not stop the script that called it.
int32_t CCashierWindow::CmdRunNamed(const char* name) {
  RunScript(name, nullptr);
  return 1;
}

// A null name ends the table, and RunCommand stops there.
const CCashierWindow::SCommand CCashierWindow::kCommands[] = {
    {"Windows", &CCashierWindow::CmdWindows},
    {"CloseWindows", &CCashierWindow::CmdCloseWindows},
    {"RecreateWindow", &CCashierWindow::CmdRecreateWindow},
    {"SetFGWindow", &CCashierWindow::CmdSetFGWindow},
    {"SetCashierMode", &CCashierWindow::CmdSetCashierMode},
    {"ClearWindowControls", &CCashierWindow::CmdClearWindowControls},
    {"EnableWindows", &CCashierWindow::CmdEnableWindows},
    {"DisableWindows", &CCashierWindow::CmdDisableWindows},
    {"Enable", &CCashierWindow::CmdEnable},
    {"Disable", &CCashierWindow::CmdDisable},
    {"Show", &CCashierWindow::CmdShow},
    {"Hide", &CCashierWindow::CmdHide},
    {"MoveOutOfView", &CCashierWindow::CmdMoveOutOfView},
    {"MoveIntoView", &CCashierWindow::CmdMoveIntoView},
    {"Move", &CCashierWindow::CmdMove},
    {"SetFocus", &CCashierWindow::CmdSetFocus},
    {"Select_RB_CB", &CCashierWindow::CmdSelectRadioOrCheck},
    {"SelectComboCtrl", &CCashierWindow::CmdSelectComboCtrl},
    {"TextColor", &CCashierWindow::CmdTextColor},
    {"ShowMessage", &CCashierWindow::CmdShowMessage},
    {"Quit", &CCashierWindow::CmdQuit},
    {"ShowUrl", &CCashierWindow::CmdShowUrl},
    {"ShowGermanBankDepositUrl", &CCashierWindow::CmdShowGermanBankDepositUrl},
    {"ShowLocalBankDepositInfo", &CCashierWindow::CmdShowLocalBankDepositInfo},
    {"SendItemToServer", &CCashierWindow::CmdSendItemToServer},
    {"CreateFileFromTemplate", &CCashierWindow::CmdCreateFileFromTemplate},
    {"NewTransfer", &CCashierWindow::CmdNewTransfer},
    {"OldTransfer", &CCashierWindow::CmdOldTransfer},
    {"SendTransfer", &CCashierWindow::CmdSendTransfer},
    {"TextCode", &CCashierWindow::CmdTextCode},
    {"StoreLocalBankValues", &CCashierWindow::CmdStoreLocalBankValues},
    {"StoreDNetellerValues", &CCashierWindow::CmdStoreDNetellerValues},
    {"LocalBankDepositFailed", &CCashierWindow::CmdLocalBankDepositFailed},
    {"ChangeCreditcard", &CCashierWindow::CmdChangeCreditcard},
    {"RemoveCreditcard", &CCashierWindow::CmdRemoveCreditcard},
    {"ChangeWireBank", &CCashierWindow::CmdChangeWireBank},
    {"RemoveWirebank", &CCashierWindow::CmdRemoveWirebank},
    {"GetSelectedWirebank", &CCashierWindow::CmdGetSelectedWirebank},
    {"ReqWireBankByCode", &CCashierWindow::CmdReqWireBankByCode},
    {"ReqWireBankByName", &CCashierWindow::CmdReqWireBankByName},
    {"ReverseOrder", &CCashierWindow::CmdReverseOrder},
    {"ReverseAllOrders", &CCashierWindow::CmdReverseAllOrders},
    {"ReqReversalList", &CCashierWindow::CmdReqReversalList},
    {"ShowPayPalPage", &CCashierWindow::CmdShowPayPalPage},
    {"ShowNetellerPage", &CCashierWindow::CmdShowNetellerPage},
    {"ReverseOrderDone", &CCashierWindow::CmdReverseOrderDone},
    {"ReverseAllOrdersDone", &CCashierWindow::CmdReverseAllOrdersDone},
    {"OverrideDeposit", &CCashierWindow::CmdOverrideDeposit},
    {"OverrideWithdrawal", &CCashierWindow::CmdOverrideWithdrawal},
    {"HideDeposit", &CCashierWindow::CmdHideDeposit},
    {"HideWithdrawal", &CCashierWindow::CmdHideWithdrawal},
    {"ClearOverrideDeposit", &CCashierWindow::CmdClearOverrideDeposit},
    {"ClearOverrideWithdrawal", &CCashierWindow::CmdClearOverrideWithdrawal},
    {"ClearHiddenDeposit", &CCashierWindow::CmdClearHiddenDeposit},
    {"ClearHiddenWithdrawal", &CCashierWindow::CmdClearHiddenWithdrawal},
    {nullptr, nullptr},
};

// Each of these runs the resource script of the same name.
int32_t CCashierWindow::CmdShowPayPalPage(const TArguments&, bool) { return CmdRunNamed(kShowPayPalPage); }
int32_t CCashierWindow::CmdShowNetellerPage(const TArguments&, bool) { return CmdRunNamed(kShowNetellerPage); }
int32_t CCashierWindow::CmdReverseOrderDone(const TArguments&, bool) { return CmdRunNamed(kReverseOrderDone); }
int32_t CCashierWindow::CmdReverseAllOrdersDone(const TArguments&, bool) {
  return CmdRunNamed(kReverseAllOrdersDone);
}
