// Registering a wire bank: the bank searches by code or by name and address, the list of the banks
// found, and the chosen bank shown in the add-wire-bank window, where its fields are fixed.
#include <string>

#include "cashierlists.h"
#include "cashierpacket.h"
#include "cashierwindow.h"
#include "controltext.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/controls/readabletext.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/rgba.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resflags.h"
#include "ostrelcomm/commnode.h"
#include "windowboxes.h"

namespace {
// Resolved before each use; when it does not resolve, both ShowFoundBanks and
// CmdGetSelectedWirebank stop with the message below, whichever command ran.
constexpr const char* kBankList = "IDLB_BANKNAMES";
constexpr const char* kUnknownBankList = "Unknow resource id in the GetSelectedWirebank command";
// The fixed controls of the add-wire-bank window.
enum : int32_t {
  // These ids go straight to FindControl, while IDE_ADDWIREBANKCODE and IDB_REGISTERNEWWIREBANK
  // are looked up by name through ResolveId at run time.
  kCountryBox = 1381,
  kCodeTypeGroup = 1382,
  kSwiftRadio = 1383,
  kAbaRadio = 1384,
  kSortingRadio = 1385,
  kSwiftField = 1386,
  kAbaField = 1387,
  kSortingField = 1388,
  kSearchByCode = 1389,
  kSearchByAddress = 1390,
  kBankNameField = 1391,
  kBankCityField = 1392,
  kBankAddressField = 1396,
  kBankZipField = 1397,
  kBlzRadio = 1406,
};
// What the register button becomes once a bank is chosen.
constexpr int32_t kRegisterState = 19;
// The found bank's fields by place (from 1) as the single-bank record names them.
constexpr std::pair<size_t, const char*> kSingleBankFields[] = {
    {1, "IDE_ADDWIREBANKADDRESS"},     {2, "IDE_ADDWIREBANKZIP"},        {3, "IDE_ADDWIREBANKCITY"},
    {4, "IDE_ADDWIREBANKSTATE"},       {6, "IDE_ADDWIREBANKFUNDSTATUS"}, {7, "IDE_ADDWIREBANKSWIFTNO"},
    {8, "IDE_ADDWIREBANKABAROUTINGNO"}, {9, "IDE_ADDWIREBANKSORTINGCODENO"}, {10, "IDE_ADDWIREBANKCODE"},
};

// Maps the selected control of the code-type group to a code type. Anything else, including no
// selection, gives 0, which CmdReqWireBankByCode refuses and ShowFoundBank turns into an empty
// code.
int32_t CodeTypeOfRadio(int32_t radio) {
  switch (radio) {
    case kSwiftRadio: return CASHIER_CODE_SWIFT;
    case kAbaRadio: return CASHIER_CODE_ABA;
    case kSortingRadio: return CASHIER_CODE_SORTING;
    case kBlzRadio: return CASHIER_CODE_BLZ;
    default: return 0;
  }
}

// Has no null check, so callers pass only controls they have already found; ShowFoundBank checks
// every locked control before disabling any.
void Disable(CControlBase* control) {
  control->SetState(XGUI_DISABLED);
  control->Validate();
}

}  // namespace

// Lists m_FoundBanks in order, so list line n (counting from 1) is m_FoundBanks[n-1].
// ShowSelectedFoundBank and CmdGetSelectedWirebank both rely on this mapping. It then labels the
// code type, runs its script and shows the first bank.
int32_t CCashierWindow::ShowFoundBanks(int32_t codeType) {
  int32_t id = 0;
  if (!ResolveId(kBankList, &id)) return Stop(kUnknownBankList);
  CDialog* holder = nullptr;
  CControlBase* list = FindControlByName(kBankList, &holder);
  if (!list) return Stop("Unable to get the IDLB_BANKNAMES listbox");
  // Emptied first, so names from an earlier search cannot shift the line-to-bank mapping.
  EmptyBox(holder, list);
  for (const TFoundBank& bank : m_FoundBanks) AddTextEntry(list, bank.m_Name.c_str(), BOX_TEXT_ENTRY_FLAGS, 0);
  list->Validate();
  if (!ResolveId("IDS_SELBANKCODETYPE", &id)) return Stop(kUnknownBankList);
  CControlBase* typeName = FindControlByName("IDS_SELBANKCODETYPE");
  if (!typeName) return Stop("Unable to get the IDS_SELBANKCODETYPE control");
  std::string shown;
  // The first name with a matching code type wins. If none matches, the label is written empty.
  for (const TBankCodeName& name : m_BankCodeNames)
    if (shown.empty() && name.m_CodeType == codeType) shown = name.m_Name + ": ";
  WriteControlText(typeName, shown.c_str());
  // ABA gets its own script, SORTING and BLZ share one, and every other value, including 0, gets
  // the SWIFT script.
  const char* script = codeType == CASHIER_CODE_ABA ? "SelBanks_SetABA"
                       : codeType == CASHIER_CODE_SORTING || codeType == CASHIER_CODE_BLZ ? "SelBanks_SetSORTING"
                                                                                           : "SelBanks_SetSWIFT";
  RunScript(script, nullptr);
  // The script may have closed the list's window.
  list = FindControlByName(kBankList);
  if (!list) return 1;
  SelectBoxEntry(list, 1);
  return ShowSelectedFoundBank(list);
}

int32_t CCashierWindow::ShowSelectedFoundBank(CControlBase* list) {
  const int32_t line = SelectedLine(list);
  // Nothing to show without a bank of that line.
  if (line < 1 || static_cast<size_t>(line) > m_FoundBanks.size()) return 1;
  // A copy, so the loop does not depend on m_FoundBanks staying unchanged while controls are
  // written.
  const std::vector<TCashierField> fields = m_FoundBanks[static_cast<size_t>(line) - 1].m_Fields;
  for (const TCashierField& field : fields) {
    CControlBase* control = nullptr;
    // Fields with id 0, or with no control found, are skipped silently.
    if (field.m_Id && FindControl(field.m_Id, &control, nullptr)) WriteControlText(control, field.m_Text.c_str());
  }
  return 1;
}

// Shows only the first found bank, fixes its fields as disabled, and locks the country box, both
// search buttons and the code-type group. It copies the code of the chosen type into the code
// field and changes the register button.
int32_t CCashierWindow::ShowFoundBank() {
  if (m_FoundBanks.empty()) return 1;
  for (const TCashierField& field : m_FoundBanks.front().m_Fields) {
    CControlBase* control = nullptr;
    if (!field.m_Id || !FindControl(field.m_Id, &control, nullptr)) continue;
    if (auto* multi = dynamic_cast<CMultiEdit*>(control))
      multi->SetTextBuffer(field.m_Text.c_str(), 0);
    else
      WriteControlText(control, field.m_Text.c_str());
    control->SetState(XGUI_DISABLED);
    // The text colour is derived from the control's disabled look colour, matching the state set
    // just above.
    control->SetTextColor(xReadableTextColour(control->GetLook().m_pColors[LOOK_DISABLED], TRGBA(1, 1, 1, 0)));
    control->Validate();
  }
  const auto fixed = [this](int32_t id) {
    CControlBase* control = nullptr;
    return FindControl(id, &control, nullptr) ? control : nullptr;
  };
  const std::pair<int32_t, const char*> locked[] = {
      {kCountryBox, "Unable to get the IDC_ADDWIREBANKCOUNTRIES combobox"},
      {kSearchByCode, "Unable to get the IDB_SEARCHBYBANKCODE button"},
      {kSearchByAddress, "Unable to get the IDB_SEARCHBYBANKADDRESS button"},
      {kCodeTypeGroup, "Unable to get the IDG_ADDWIREBANKSRA groupbox"},
  };
  // All four are checked before any is disabled, so a missing one stops the command without half
  // the controls locked.
  for (const auto& [id, message] : locked)
    if (!fixed(id)) return Stop(message);
  // Read before the group is disabled in the next loop.
  const int32_t radio = fixed(kCodeTypeGroup)->GetSelected();
  for (const auto& [id, message] : locked) Disable(fixed(id));
  int32_t codeId = 0;
  if (!ResolveId("IDE_ADDWIREBANKCODE", &codeId)) return Stop("Unable to get the IDE_ADDWIREBANKCODE editbox resource ID");
  CControlBase* code = fixed(codeId);
  if (!code) return Stop("Unable to get the IDE_ADDWIREBANKCODE editbox");
  CControlBase* swift = fixed(kSwiftField);
  if (!swift) return Stop("Unable to get the IDE_ADDWIREBANKSWIFTNO editbox");
  CControlBase* aba = fixed(kAbaField);
  if (!aba) return Stop("Unable to get the IDE_ADDWIREBANKABAROUTINGNO editbox");
  CControlBase* sorting = fixed(kSortingField);
  if (!sorting) return Stop("Unable to get the IDE_ADDWIREBANKSORTINGCODENO editbox");
  // Example: the BLZ radio gives CASHIER_CODE_BLZ, which is neither SWIFT nor ABA but nonzero, so
  // the sorting field's text is copied. No code type gives an empty code.
  const int32_t type = CodeTypeOfRadio(radio);
  const std::string text = type == CASHIER_CODE_SWIFT ? ControlText(swift)
                           : type == CASHIER_CODE_ABA ? ControlText(aba)
                           : type ? ControlText(sorting)
                                  : "";
  WriteControlText(code, text.c_str());
  Disable(code);
  int32_t registerId = 0;
  if (!ResolveId("IDB_REGISTERNEWWIREBANK", &registerId))
    return Stop("Unable to get the IDB_REGISTERNEWWIREBANK buttons resource ID");
  CControlBase* registerButton = fixed(registerId);
  if (!registerButton) return Stop("Unable to get the IDB_REGISTERNEWWIREBANK button");
  registerButton->SetState(kRegisterState);
  registerButton->Validate();
  CDialog* window = nullptr;
  // Focus moves only when the account-name field is found, in whichever window holds it.
  if (CControlBase* first = FindControlByName("IDE_ADDWIREACCOUNTNAMEFIRST", &window)) window->SetFocus(first);
  return 1;
}

// Turns the selected bank into a one-bank FoundBank record: the name, plus the fields at the
// places in kSingleBankFields. It then empties the list and hands the record to ReadFoundBanks.
int32_t CCashierWindow::CmdGetSelectedWirebank(const TArguments&, bool) {
  int32_t id = 0;
  if (!ResolveId(kBankList, &id)) return Stop(kUnknownBankList);
  CDialog* holder = nullptr;
  CControlBase* list = FindControlByName(kBankList, &holder);
  if (!list) return Stop("Can not get the banksListbox control in the GetSelectedWirebank command");
  const int32_t line = SelectedLine(list);
  // An empty list, or a line past the banks, chooses nothing.
  if (line < 1 || static_cast<size_t>(line) > m_FoundBanks.size()) return 1;
  // Copied by value, so the record is built from this copy whatever ReadFoundBanks later does to
  // m_FoundBanks.
  const TFoundBank bank = m_FoundBanks[static_cast<size_t>(line) - 1];
  CKCBL record;
  record.NewChunk(KSTRING, "FoundBank", KEND);
  record.NewItem("IDE_ADDWIREBANKNAME", KSTRING, bank.m_Name.c_str(), KEND);
  for (const auto& [place, name] : kSingleBankFields) {
    // Places count from 1. For example, a bank with 7 fields sends empty texts for places 8 to 10.
    // Place 5 is never sent.
    const char* text = place <= bank.m_Fields.size() ? bank.m_Fields[place - 1].m_Text.c_str() : "";
    record.NewItem(name, KSTRING, text, KEND);
  }
  record.ExitChunk();
  EmptyBox(holder, list);
  // Returns reading to the main chunk after ExitChunk, before ReadFoundBanks takes the record.
  record.MainChunk();
  ReadFoundBanks(record);
  return 1;
}

// Succeeds even when no known radio is selected; *codeType is then 0 and callers decide.
int32_t CCashierWindow::ChosenCodeType(int32_t* codeType) {
  CControlBase* group = nullptr;
  if (!FindControl(kCodeTypeGroup, &group, nullptr)) return Stop("Can not find \"IDG_ADDWIREBANKSRA\" control");
  *codeType = CodeTypeOfRadio(group->GetSelected());
  return 1;
}

// Stops when the box is missing, nothing is selected or the entry has no text.
int32_t CCashierWindow::ChosenCountry(std::string* country) {
  CControlBase* box = nullptr;
  if (!FindControl(kCountryBox, &box, nullptr)) return Stop("Can not find the country control");
  CControlBase* entry = SelectedBoxEntry(box);
  const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
  if (!text) return Stop("Unable to get the selected country");
  *country = text;
  return 1;
}

int32_t CCashierWindow::CmdReqWireBankByCode(const TArguments&, bool) {
  int32_t codeType = 0, codeId = 0;
  if (!ChosenCodeType(&codeType)) return 0;
  CControlBase* codeField = nullptr;
  // A code type of 0 is refused here, unlike the by-name request.
  if (!codeType || !ResolveId("IDE_ADDWIREBANKCODE", &codeId) || !FindControl(codeId, &codeField, nullptr))
    return Stop("Unable to get bankcode data");
  const std::string code = ControlText(codeField);
  if (code.empty()) return Stop("You have to enter a bankcode");
  std::string country;
  if (!ChosenCountry(&country)) return 0;
  const uint32_t type = static_cast<uint32_t>(codeType);
  // The lambda captures by reference, which holds because SendListRequest calls it before
  // returning.
  return SendListRequest(
      [&](CKCBL& r) {
        return r.NewItem("ReqWireBankByCode", KULONG, type, KSTRING, code.c_str(), KSTRING, country.c_str(), KEND);
      },
      true);
}

int32_t CCashierWindow::CmdReqWireBankByName(const TArguments&, bool) {
  int32_t codeType = 0;
  std::string country;
  if (!ChosenCodeType(&codeType) || !ChosenCountry(&country)) return 0;
  const std::pair<int32_t, const char*> fields[] = {
      {kBankNameField, "Can not find the bankname control"},
      {kBankAddressField, "Can not find the bankaddress control"},
      {kBankCityField, "Can not find the bankcity control"},
      {kBankZipField, "Can not find the bankzip control"},
  };
  // Read in the order name, address, city, zip, and sent in that order after the country.
  std::string texts[4];
  for (size_t i = 0; i < 4; ++i) {
    CControlBase* control = nullptr;
    if (!FindControl(fields[i].first, &control, nullptr)) return Stop(fields[i].second);
    texts[i] = ControlText(control);
  }
  const uint32_t type = static_cast<uint32_t>(codeType);
  return SendListRequest(
      [&](CKCBL& r) {
        return r.NewItem("ReqWireBankByName", KULONG, type, KSTRING, country.c_str(), KSTRING, texts[0].c_str(),
                         KSTRING, texts[1].c_str(), KSTRING, texts[2].c_str(), KSTRING, texts[3].c_str(), KEND);
      },
      true);
}

// Short-circuits: add runs only after the packet began, and the packet goes out only if add
// succeeded. Any failure stops with the same message. A timed request starts the request wait.
int32_t CCashierWindow::SendListRequest(const std::function<int32_t(CKCBL&)>& add, bool timed) {
  if (!BeginCashierPacket(m_pNode, m_LoginValue) || !add(*m_pNode) || !SendCashierPacket(m_pNode))
    return Stop(CASHIER_PACKET_INIT_FAILED);
  if (timed) StartRequestWait();
  return 1;
}
