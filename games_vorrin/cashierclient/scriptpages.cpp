// Script commands that talk to the player, the browser and the server, and keep the override
// and hidden lists of the deposit and withdrawal choices.
#include <string>

#include "cashiermessagebox.h"
#include "cashierrequests.h"
#include "cashierwindow.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/shell.h"
#include "urlpolicy.h"

namespace {
constexpr const char* kBrowserFailed = "Unable to open the www browser";
}  // namespace

int32_t CCashierWindow::CmdShowMessage(const TArguments& a, bool) {
  // Without an argument the box still opens, with an empty text.
  CashierMessageBox(CASHIER_CAPTION_MESSAGE, a.empty() ? "" : a[0].c_str());
  return 1;
}

int32_t CCashierWindow::CmdQuit(const TArguments&, bool) {
  // Only the state is set; nothing is closed within this command.
  m_State = CASHIER_STATE_CLOSE;
  return 1;
}

int32_t CCashierWindow::CmdShowUrl(const TArguments& a, bool own) {
  if (a.empty() || a[0].empty()) return Stop("ShowUrl: Specified URL is NULL");
  // The own flag is passed unchanged to IsOpenableAddress; an address it refuses and a browser
  // that fails to open both stop the script with the same message.
  if (!IsOpenableAddress(a[0], own) || !xShowURL(a[0].c_str())) return Stop(kBrowserFailed);
  return 1;
}

int32_t CCashierWindow::CmdShowGermanBankDepositUrl(const TArguments& a, bool own) {
  if (a.empty() || a[0].empty()) return Stop("ShowGermanBankDepositUrl: Specified URL is NULL");
  // The key is the prefix followed by the login value in decimal, e.g. prefix "AB" and login 42
  // give "AB42", and FormatDepositAddress gets it together with the address pattern.
  const std::string key = std::string(m_Prefix) + std::to_string(m_LoginValue);
  std::string address;
  if (!FormatDepositAddress(a[0], key, &address) || !IsOpenableAddress(address, own) ||
      !xShowURL(address.c_str()))
    return Stop(kBrowserFailed);
  return 1;
}

int32_t CCashierWindow::CmdShowLocalBankDepositInfo(const TArguments&, bool) {
  // Whether the browser opened is not checked, so this command never stops the script.
  xShowURL(CASHIER_LOCAL_BANK_PAGE);
  return 1;
}

int32_t CCashierWindow::CmdSendItemToServer(const TArguments& a, bool) {
  if (a.empty() || a[0].empty()) return Stop("Corrupt \"SendItemToServer\" command");
  const std::string item = a[0];
  // The request's result is this command's result; item is a local copy, so the lambda's reference
  // to it stays valid while the request is built.
  return SendCashierRequest([&item](CKCBL& r) { return AddCashierRequest(r, item.c_str()); });
}

int32_t CCashierWindow::CmdCreateFileFromTemplate(const TArguments& a, bool) {
  if (a.empty() || a[0].empty()) return Stop("CreateFileFromTemplate: No template file name found");
  if (a.size() < 2 || a[1].empty()) return Stop("CreateFileFromTemplate: No output file name found");
  CreateFileFromTemplate(a[0].c_str(), a[1].c_str());
  return 1;
}

// ---- override and hidden entries ----

namespace {
// Only the first argument is kept and the rest are ignored; nothing is added without arguments,
// and the same name can be added twice.
void Append(std::vector<std::string>& list, const CCashierWindow::TArguments& a) {
  if (!a.empty()) list.push_back(a[0]);
}
}  // namespace

int32_t CCashierWindow::CmdOverrideDeposit(const TArguments& a, bool) {
  Append(m_OverrideDeposit, a);
  return 1;
}

int32_t CCashierWindow::CmdOverrideWithdrawal(const TArguments& a, bool) {
  Append(m_OverrideWithdrawal, a);
  return 1;
}

int32_t CCashierWindow::CmdHideDeposit(const TArguments& a, bool) {
  Append(m_HiddenDeposit, a);
  return 1;
}

int32_t CCashierWindow::CmdHideWithdrawal(const TArguments& a, bool) {
  Append(m_HiddenWithdrawal, a);
  return 1;
}

int32_t CCashierWindow::CmdClearOverrideDeposit(const TArguments&, bool) {
  m_OverrideDeposit.clear();
  return 1;
}

int32_t CCashierWindow::CmdClearOverrideWithdrawal(const TArguments&, bool) {
  m_OverrideWithdrawal.clear();
  return 1;
}

int32_t CCashierWindow::CmdClearHiddenDeposit(const TArguments&, bool) {
  m_HiddenDeposit.clear();
  return 1;
}

int32_t CCashierWindow::CmdClearHiddenWithdrawal(const TArguments&, bool) {
  m_HiddenWithdrawal.clear();
  return 1;
}
