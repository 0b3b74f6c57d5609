// Choices in the boxes of the server's lists: a registered card or wire bank fills the controls of
// its fields and may put the amount into its disabled mode, a card type shows or hides its issue
// fields, a collection country offers its banks and a bank its account, and a wire-bank country
// sets the code types the player may use.
#include <string>

#include "cashierlists.h"
#include "cashierwindow.h"
#include "controltext.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "windowboxes.h"

namespace {
// Multi-edits take their buffer directly and are validated here; other controls go through
// WriteControlText.
void WriteText(CControlBase* control, const std::string& text) {
  if (auto* multi = dynamic_cast<CMultiEdit*>(control)) {
    multi->SetTextBuffer(text.c_str(), 0);
    multi->Validate();
  } else {
    WriteControlText(control, text.c_str());
  }
}
}  // namespace

// Matches the three stored boxes by pointer first, then the others by case-insensitive name. It
// returns false when the box is none of these. An entry without text counts as an empty choice.
bool CCashierWindow::ChooseFromList(CDialog* window, CControlBase* box, const char* name, CControlBase* entry) {
  const char* text = entry->GetTextBuffer(0);
  const std::string chosen = text ? text : "";
  if (box == m_pReggedCardsBox) {
    ChooseCard(window, box, chosen);
  } else if (box == m_pCardTypeBox) {
    // An unknown card type hides both issue fields.
    const TCardType* type = FindNamed(m_CardTypes, chosen);
    const bool issueDate = type && type->m_IssueDate, issueNumber = type && type->m_IssueNumber;
    RunScript(issueDate ? "ShowAddCCIssueDate" : "HideAddCCIssueDate", nullptr);
    RunScript(issueNumber ? "ShowAddCCIssueNumber" : "HideAddCCIssueNumber", nullptr);
  } else if (box == m_pWireBankBox) {
    ChooseWireBank(window, box, chosen);
  } else if (xStricmp(name, "IDC_GLOBALCOLLECTCOUNTRY") == 0) {
    ChooseCollectCountry(chosen);
  } else if (xStricmp(name, "IDC_GLOBALCOLLECTBANKS") == 0) {
    // Banks are chosen by line, not by text, because the line indexes the chosen group's accounts.
    ChooseCollectAccount(SelectedLine(box));
  } else if (xStricmp(name, "IDC_ADDWIREBANKCOUNTRIES") == 0) {
    ChooseBankCountry(window, box, chosen);
  } else {
    return false;
  }
  return true;
}

// Writes into every open window that has a control with this id; id 0 and empty slots are skipped.
void CCashierWindow::WriteIntoOpenWindows(int32_t id, const std::string& text) {
  for (CDialog* window : m_pWindows)
    if (CControlBase* control = window && id ? window->GetCtrl(id) : nullptr) WriteText(control, text);
}

// A choice made in a disabled mode removes the box's first entry and ends the mode first.
void CCashierWindow::LeaveDisabledMode(CDialog* window, CControlBase* box, int32_t& disabled, const char* script) {
  if (!disabled) return;
  DeleteFirstEntry(window, box);
  disabled = 0;
  RunScript(script, nullptr);
}

void CCashierWindow::ChooseCard(CDialog* window, CControlBase* box, const std::string& chosen) {
  LeaveDisabledMode(window, box, m_CardAmountDisabled, "SetCCAmount_enablemode");
  const TReggedCard* found = FindNamed(m_ReggedCards, chosen);
  if (!found) return;
  // Copied, so the loop below reads this copy while scripts run.
  const TReggedCard card = *found;
  // A card numbered -1 puts the amount into its disabled mode; LeaveDisabledMode ends that mode on
  // the next choice.
  if (card.m_Number == -1) {
    RunScript("SetCCAmount_disablemode", nullptr);
    m_CardAmountDisabled = 1;
  }
  int32_t typeId = 0;
  // If the name does not resolve, typeId stays 0, and the field.m_Id check below then matches no
  // field.
  ResolveId("IDS_CARDTYPE", &typeId);
  for (const TCashierField& field : card.m_Fields) {
    // Unlike wire banks, card fields go into every open window that has the control, not only a
    // found one.
    WriteIntoOpenWindows(field.m_Id, field.m_Text);
    const TCardType* type = field.m_Id && field.m_Id == typeId ? FindNamed(m_CardTypes, field.m_Text) : nullptr;
    if (!type) continue;
    const bool issueDate = type->m_IssueDate, issueNumber = type->m_IssueNumber;
    RunScript(issueDate ? "ShowDepositCCIssueDate" : "HideDepositCCIssueDate", nullptr);
    RunScript(issueNumber ? "ShowDepositCCIssueNumber" : "HideDepositCCIssueNumber", nullptr);
  }
}

// Fields with id 0 are skipped. The loop stops at the first field whose control is missing, so
// later fields keep their old text.
void CCashierWindow::ChooseWireBank(CDialog* window, CControlBase* box, const std::string& chosen) {
  LeaveDisabledMode(window, box, m_WireBankAmountDisabled, "SetWBAmount_enablemode");
  const TRegistered* found = FindNamed(m_WireBanks, chosen);
  if (!found) return;
  const TRegistered bank = *found;
  if (bank.m_Number == -1) {
    RunScript("SetWBAmount_disablemode", nullptr);
    m_WireBankAmountDisabled = 1;
  }
  for (const TCashierField& field : bank.m_Fields) {
    if (!field.m_Id) continue;
    CControlBase* control = nullptr;
    if (!FindControl(field.m_Id, &control, nullptr)) break;
    WriteText(control, field.m_Text);
  }
}

// Resets both choices and takes the first group whose name matches case-insensitively; with no
// match the group stays -1 and the bank box gets only the blank line.
void CCashierWindow::ChooseCollectCountry(const std::string& chosen) {
  m_ChosenGroup = -1;
  m_ChosenAccount = -1;
  for (size_t i = 0; i < m_CountryGroups.size() && m_ChosenGroup < 0; ++i)
    if (xStricmp(m_CountryGroups[i].m_Name.c_str(), chosen.c_str()) == 0) m_ChosenGroup = static_cast<int32_t>(i);
  CDialog* holder = nullptr;
  if (CControlBase* banks = FindControlByName("IDC_GLOBALCOLLECTBANKS", &holder)) {
    EmptyBox(holder, banks);
    std::vector<std::string> names = ChosenGroupBanks();
    // A country without banks still shows one blank line.
    if (names.empty()) names.emplace_back(" ");
    AddTextEntries(banks, names);
    banks->Validate();
  }
  // The proceed button is released on every country choice, even when no group matched.
  if (CControlBase* proceed = FindControlByName("IDB_LOCALBANKTRANSFER_PROCEED")) {
    proceed->SetState(XGUI_RELEASED);
    proceed->Validate();
  }
}

void CCashierWindow::ChooseCollectAccount(int32_t line) {
  m_ChosenAccount = -1;
  if (m_ChosenGroup >= 0 && line >= 1) {
    const std::vector<size_t>& accounts = m_CountryGroups[static_cast<size_t>(m_ChosenGroup)].m_Accounts;
    if (static_cast<size_t>(line) <= accounts.size())
      m_ChosenAccount = static_cast<int32_t>(accounts[static_cast<size_t>(line) - 1]);
  }
  const TCollectAccount* account =
      m_ChosenAccount >= 0 ? &m_CollectAccounts[static_cast<size_t>(m_ChosenAccount)] : nullptr;
  const std::pair<const char*, std::string> shown[] = {
      {"IDE_GC_BANK", account ? account->m_Bank : " "},
      {"IDE_GC_CITY", account ? account->m_City : " "},
      {"IDE_GC_ACCOUNTNO", account ? account->m_Account : " "},
      {"IDE_GC_ACCOUNTHOLDER", account ? "GlobalCollect" : " "},
      {"IDE_GC_CURRENCY", account ? account->m_Currency : " "},
  };
  for (const auto& [name, text] : shown)
    if (CControlBase* control = FindControlByName(name)) WriteControlText(control, text.c_str());
}

// Needs an account chosen by ChooseCollectAccount; without one nothing is written.
void CCashierWindow::FillReferenceRequest() {
  if (m_ChosenAccount < 0) return;
  const TCollectAccount account = m_CollectAccounts[static_cast<size_t>(m_ChosenAccount)];
  const std::pair<const char*, std::string> shown[] = {
      {"IDE_GC_AMOUNT", "0"},
      {"IDE_GC_CUSTID", std::to_string(m_LoginValue)},
      {"IDE_GC_SPECIALID", account.m_SpecialId},
      {"IDE_GC_SWIFTCODE", account.m_Swift},
      {"IDE_GC_ISO", account.m_CountryCode},
      {"IDE_GC_CURRENCY", account.m_Currency},
  };
  for (const auto& [name, text] : shown)
    if (CControlBase* control = FindControlByName(name)) WriteControlText(control, text.c_str());
}

// Clears the edits of both add windows before anything else, so the edits are cleared even when
// the country is unknown. Code type NONE enters the disabled mode, and an unlisted code type makes
// the radios selectable.
void CCashierWindow::ChooseBankCountry(CDialog* window, CControlBase* box, const std::string& chosen) {
  for (const char* name : {"IDW_ADDWIREBANK", "IDW_ADDLOCALBANK"})
    if (CDialog* form = FindWindow(name)) ClearEdits(form);
  LeaveDisabledMode(window, box, m_CodeTypeDisabled, "SetRA_enablemode");
  const TBankCountry* country = FindNamed(m_BankCountries, chosen);
  if (!country) return;
  switch (country->m_CodeType) {
    case CASHIER_CODE_NONE:
      RunScript("SetRA_disablemode", nullptr);
      m_CodeTypeDisabled = 1;
      break;
    case CASHIER_CODE_SWIFT: RunScript("SetRA_SWIFTonly", nullptr); break;
    case CASHIER_CODE_ABA: RunScript("SetRA_ABAROUTINGonly", nullptr); break;
    case CASHIER_CODE_SORTING: RunScript("SetRA_SORTINGCODEonly", nullptr); break;
    case CASHIER_CODE_BLZ: RunScript("SetRA_BLZonly", nullptr); break;
    default: RunScript("SetRA_selectable", nullptr); break;
  }
}
