// The script commands of the registered cards and wire banks: the change windows filled from the
// chosen card or bank, and the requests that remove one.
#include <cstring>
#include <string>

#include "cashierlists.h"
#include "cashierwindow.h"
#include "controltext.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "windowboxes.h"

// The change window's year and month boxes: the name, the width of the compared start and the
// three messages of a missing name, control or box.
struct SCashierDateBox {
  // The resource name that is resolved to the box's control id.
  const char* m_Name;
  // SelectDate compares only this many leading characters of an entry with the card's value: with
  // width 2, value "03" selects the first entry that starts with "03".
  size_t m_Width;
  const char* m_NoId;
  const char* m_NoControl;
  const char* m_NoBox;
};

namespace {
// The year boxes compare four characters and the month boxes two. Each record carries its own
// three messages, so SelectDate stops with the one that names its box.
constexpr SCashierDateBox kFromYear{"IDC_CHANGECARDFROMYEAR", 4, "Unable to find the IDC_CHANGECARDFROMYEAR resource id",
                             "Unable to find the IDC_CHANGECARDFROMYEAR control",
                             "Unable to get the IDC_CHANGECARDFROMYEAR combobox control"};
constexpr SCashierDateBox kFromMonth{"IDC_CHANGECARDFROMMONTH", 2, "Unable to find the IDC_CHANGECARDFROMMONTH resource id",
                              "Unable to find the IDC_CHANGECARDFROMMONTH control",
                              "Unable to get the IDC_CHANGECARDFROMMONTH combobox control"};
constexpr SCashierDateBox kExpireYear{"IDC_CHANGECARDEXPYEAR", 4, "Unable to find the IDC_CHANGECARDEXPYEAR resource id",
                               "Unable to find the IDC_CHANGECARDEXPYEAR control",
                               "Unable to get the IDC_CHANGECARDEXPYEAR combobox control"};
constexpr SCashierDateBox kExpireMonth{"IDC_CHANGECARDEXPMONTH", 2, "Unable to find the IDC_CHANGECARDEXPMONTH resource id",
                                "Unable to find the IDC_CHANGECARDEXPMONTH control",
                                "Unable to get the IDC_CHANGECARDEXPMONTH combobox control"};
}  // namespace

// For a box control, the text of its selected entry; otherwise the control's own text. Null when
// no control has that name or a box has no selected entry. The buffer belongs to the control, so
// callers copy it before the window can change.
const char* CCashierWindow::ChosenText(const std::string& controlName) {
  CControlBase* control = FindControlByName(controlName.c_str());
  if (!control) return nullptr;
  if (IsBox(control)) {
    CControlBase* entry = SelectedBoxEntry(control);
    return entry ? entry->GetTextBuffer(0) : nullptr;
  }
  return control->GetTextBuffer(0);
}

// A control not open or without a selection gives no text: the command does nothing and the script
// goes on.
int32_t CCashierWindow::CmdChangeCreditcard(const TArguments& a, bool) {
  int32_t id = 0;
  // ResolveId only checks that the name is a known resource; the id is not used further, and
  // ChosenText then finds the control by name.
  if (a.empty() || !ResolveId(a[0], &id)) return Stop("Unknow resource id in the ChangeCreditcard command");
  // The chosen text is copied into a temporary string that lasts through the whole
  // ChangeCreditcard call.
  if (const char* text = ChosenText(a[0])) ChangeCreditcard(std::string(text).c_str());
  return 1;
}

// The same steps as CmdChangeCreditcard, for the wire-bank change window.
int32_t CCashierWindow::CmdChangeWireBank(const TArguments& a, bool) {
  int32_t id = 0;
  if (a.empty() || !ResolveId(a[0], &id)) return Stop("Unknow resource id in the ChangeWireBank command");
  if (const char* text = ChosenText(a[0])) ChangeWireBank(std::string(text).c_str());
  return 1;
}

// With nothing chosen, nothing is sent and the script goes on (1). Otherwise the name is copied
// into a local string before the request is built. The lambda builds one "RemoveCreditcard" item
// that carries that name.
int32_t CCashierWindow::CmdRemoveCreditcard(const TArguments& a, bool) {
  int32_t id = 0;
  if (a.empty() || !ResolveId(a[0], &id)) return Stop("Unknow resource id in the RemoveCreditcard command");
  const char* text = ChosenText(a[0]);
  if (!text) return 1;
  const std::string name = text;
  return SendListRequest([&](CKCBL& r) { return r.NewItem("RemoveCreditcard", KSTRING, name.c_str(), KEND); }, true);
}

// The same as CmdRemoveCreditcard, with a "RemoveWirebank" item.
int32_t CCashierWindow::CmdRemoveWirebank(const TArguments& a, bool) {
  int32_t id = 0;
  if (a.empty() || !ResolveId(a[0], &id)) return Stop("Unknow resource id in the RemoveWirebank command");
  const char* text = ChosenText(a[0]);
  if (!text) return 1;
  const std::string name = text;
  return SendListRequest([&](CKCBL& r) { return r.NewItem("RemoveWirebank", KSTRING, name.c_str(), KEND); }, true);
}

void CCashierWindow::WriteFields(CDialog* window, const std::vector<TCashierField>& fields) {
  for (const TCashierField& field : fields) {
    // A field whose keyword had no resource id carries id 0 and is skipped, as is an id with no
    // control in this window; the rest get their text in list order.
    CControlBase* control = field.m_Id ? window->GetCtrl(field.m_Id) : nullptr;
    if (control) WriteControlText(control, field.m_Text.c_str());
  }
}

// The window's control of that name gets the text; 0 after the message when the name is unknown.
int32_t CCashierWindow::WriteNamed(CDialog* window, const char* name, const std::string& text, const char* noId) {
  // Only an unknown name stops with the message; a known name whose control is missing from this
  // window is passed over and still gives 1.
  int32_t id = 0;
  if (!ResolveId(name, &id)) return Stop(noId);
  if (CControlBase* control = window->GetCtrl(id)) WriteControlText(control, text.c_str());
  return 1;
}

// Finds the card by name in the registered-card list; null text searches for the name "". It then
// fills the window's fields and both name edits (the new name and the old one), runs the scripts
// that show or hide the issue date and issue number for the type shown in IDS_CARDTYPE, and
// selects the four date boxes. It returns 0 after any Stop or failed step.
int32_t CCashierWindow::ChangeCreditcard(const char* text) {
  const TReggedCard* card = FindNamed(m_ReggedCards, text ? text : "");
  if (!card) return Stop("Unable to find this card in the creditcard list");
  int32_t windowId = 0;
  if (!ResolveId("IDW_CHANGECC", &windowId)) return Stop("Unable to find the IDW_CHANGECC resource id");
  CDialog* window = FindWindow(windowId);
  if (!window) return Stop("Unable to find the Change Creditcard dialog in the windows list");
  // Copied: a script run below may replace the list.
  const TReggedCard chosen = *card;
  WriteFields(window, chosen.m_Fields);
  if (!WriteNamed(window, "IDE_CHANGECARDNAME", chosen.m_Name, "Unable to find the IDE_CHANGECARDNAME resource id") ||
      !WriteNamed(window, "IDE_CARDNAMEOLD", chosen.m_Name, "Unable to find the IDE_CARDNAMEOLD resource id"))
    return 0;
  int32_t typeId = 0;
  if (!ResolveId("IDS_CARDTYPE", &typeId)) return Stop("Unable to find the IDS_CARDTYPE resource id");
  // Without a type control no show or hide script runs, and the dates are still selected.
  if (CControlBase* typeControl = window->GetCtrl(typeId)) {
    const char* typeName = typeControl->GetTextBuffer(0);
    const TCardType* type = FindNamed(m_CardTypes, typeName ? typeName : "");
    if (!type) return Stop("Unable to find the cardtype");
    // Both choices are read into locals before either script runs.
    const bool issueDate = type->m_IssueDate, issueNumber = type->m_IssueNumber;
    RunScript(issueDate ? "ShowChangeCCIssueDate" : "HideChangeCCIssueDate", nullptr);
    RunScript(issueNumber ? "ShowChangeCCIssueNumber" : "HideChangeCCIssueNumber", nullptr);
    // The scripts may have closed the window.
    window = FindWindow(windowId);
    // The window is gone: this ends with 0 and no message.
    if (!window) return 0;
  }
  // The && chain stops at the first box that fails. Only the expiry year is appended when its box
  // lacks the card's value, so a card whose expiry year is missing from the list still shows it.
  return SelectDate(window, kFromYear, chosen.m_FromYear, false) &&
                 SelectDate(window, kFromMonth, chosen.m_FromMonth, false) &&
                 SelectDate(window, kExpireYear, chosen.m_ExpireYear, true) &&
                 SelectDate(window, kExpireMonth, chosen.m_ExpireMonth, false)
             ? 1
             : 0;
}

// Entries are numbered from 1. The first entry whose first m_Width characters match the value is
// selected and validated. If the value is shorter than the width, strncmp also compares its
// terminator, so the value "3" matches only an entry that is exactly "3".
int32_t CCashierWindow::SelectDate(CDialog* window, const SCashierDateBox& date, const std::string& value, bool append) {
  int32_t id = 0;
  if (!ResolveId(date.m_Name, &id)) return Stop(date.m_NoId);
  CControlBase* control = window->GetCtrl(id);
  if (!control) return Stop(date.m_NoControl);
  auto* box = dynamic_cast<CCombobox*>(control);
  if (!box) return Stop(date.m_NoBox);
  for (int32_t n = 1; n <= box->GetNumEntries(); ++n) {
    const char* text = box->GetEntry(n)->GetTextBuffer(0);
    if (text && std::strncmp(text, value.c_str(), date.m_Width) == 0) {
      box->SetSelected(n);
      box->Validate();
      return 1;
    }
  }
  // With no match and no append, or a failed append, the box is left as it was and the result is
  // still 1. Only the three Stop cases give 0.
  if (append && AddTextEntry(box, value.c_str(), BOX_TEXT_ENTRY_FLAGS, 0)) {
    box->SetSelected(box->GetNumEntries());
    box->Validate();
  }
  return 1;
}

// The wire-bank form of ChangeCreditcard, without type scripts or date boxes. The bank is read
// straight from the list, with no copy.
int32_t CCashierWindow::ChangeWireBank(const char* text) {
  const TRegistered* bank = FindNamed(m_WireBanks, text ? text : "");
  if (!bank) return Stop("Unable to find this wire bank in the wire bank list");
  int32_t windowId = 0;
  if (!ResolveId("IDW_CHANGEWIREBANK", &windowId)) return Stop("Unable to find the IDW_CHANGEWIREBANK resource id");
  CDialog* window = FindWindow(windowId);
  if (!window) return Stop("Unable to find the Change Wire Bank dialog in the windows list");
  WriteFields(window, bank->m_Fields);
  return WriteNamed(window, "IDE_CHANGEWIREREFERNAME", bank->m_Name,
                    "Unable to find the IDE_CHANGEWIREREFERNAME resource id") &&
                 WriteNamed(window, "IDE_WIREREFERNAMEOLD", bank->m_Name,
                            "Unable to find the IDE_WIREREFERNAMEOLD resource id")
             ? 1
             : 0;
}
