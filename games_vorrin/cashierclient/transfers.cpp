// Transfers, text codes and deposit pages: the commands and readers that carry a window's values
// to the server. The help texts stand (the main handler waits for them); the rest comes with the
// transfers themselves, and until then each command and reader does nothing and succeeds.
#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "ostrel/base/xstring.h"
#include "ostrel/resources/resdata.h"

namespace {
constexpr const char* kHelpTexts = "HelpTexts";
constexpr const char* kControlId = "CtrlID";
constexpr const char* kTextKeys[CASHIER_HELP_TEXT_COUNT] = {"1", "2", "3", "4", "5"};

// The item's value 0, or empty.
std::string ItemText(CKCBL& record, const char* keyword) {
  record.FirstItem();
  if (!record.FindItem(keyword)) return "";
  const char* value = record.GetString(0);
  return value ? value : "";
}
}  // namespace

int32_t CCashierWindow::CmdNewTransfer(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdOldTransfer(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdSendTransfer(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdTextCode(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdStoreLocalBankValues(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdStoreDNetellerValues(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdLocalBankDepositFailed(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CreateFileFromTemplate(const char*, const char*) { return 1; }
int32_t CCashierWindow::ReadTextCodes(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadTransferInfo(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadGlobalCollectRefNo(CKCBL&) { return 1; }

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
    if (!name || !m_pResData || !m_pResData->GetResId(name, nullptr)) continue;
    auto text = std::make_unique<THelpText>();
    text->m_WindowName = name;
    record.PushChunk();
    if (record.EnterChunk()) {
      int32_t control = 0;
      record.FirstItem();
      if (record.FindItem(kControlId) && record.GetLong(0, &control)) text->m_ControlId = control;
      for (int32_t i = 0; i < CASHIER_HELP_TEXT_COUNT; ++i) text->m_Texts[i] = ItemText(record, kTextKeys[i]);
    }
    record.PopChunk();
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
