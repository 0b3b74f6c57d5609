// Filling a window's combo and list boxes from the "Comboboxes" chunk of the resource script:
// the boxes the server's lists fill, log time frames, years and months, and the choice of
// transfer windows of the navigation section.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cashierlists.h"
#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/sysservices.h"
#include "windowboxes.h"

namespace {
constexpr uint32_t kBitmapFlags = 0x106;     // see-through bitmap
// The years a box offers at most before or after the server's year.
constexpr int32_t kYearsMax = 50;
constexpr const char* kOnlyTimeFrame = "We can only have one\nlog time frame combobox at a time";
constexpr const char* kOnlyCards = "We can only have one registered\ncreditcards combobox at a time";
constexpr const char* kOnlyCardTypes = "We can only have one registered\ncardtypes combobox at a time";
constexpr const char* kOnlyWireBanks = "We can only have one registered\nwirebanks combobox at a time";
constexpr const char* kNoWireBanks = "<No wire banks registered>";

// Copies each item's m_Name in list order; the card-type, wire-bank, country-group and
// bank-country boxes take their entries from it.
template <typename T>
std::vector<std::string> NamesOf(const std::vector<T>& list) {
  std::vector<std::string> names;
  for (const T& item : list) names.push_back(item.m_Name);
  return names;
}

// The core runtime's date, "YYYY-MM-DD", or empty.
std::string Today() {
  // The returned text is freed here. A null result, or one shorter than ten characters, gives an
  // empty string, so the callers' substr(0, 4) and substr(5, 2) always have a "YYYY-MM-DD" shape
  // to cut.
  char* date = xGetDateString();
  std::string text = date ? date : "";
  xFree(date);
  return text.size() >= 10 ? text : "";
}

// Compares without regard to case and is false for an empty list; OfferedInSection reads an empty
// override list as "every window" itself.
bool Listed(const std::vector<std::string>& list, const char* name) {
  return std::any_of(list.begin(), list.end(), [name](const std::string& s) { return xStricmp(s.c_str(), name) == 0; });
}

// Reports and returns false, which the int32_t fillers pass on as 0 and so stop FillBoxes.
bool OutOfMemory() {
  CashierMessageBox("Cashier Error", "Out of memory!");
  return false;
}
}  // namespace

// Each combo or list box whose resource name has a sub-chunk under "Comboboxes" is filled from it.
// A box without one is left as it is. The first box that fails stops the loop, and 0 is returned.
// 1 comes back when every box was filled or none had a sub-chunk.
int32_t CCashierWindow::FillBoxes(CDialog* window) {
  if (!window || !m_pResData) return 0;
  CResData& res = *m_pResData;
  res.PushChunk();
  // FirstItem rewinds before the search. On failure the pushed position is popped before
  // reporting, so the cursor is back where the caller had it.
  if (!res.EnterDataChunk() || !(res.FirstItem(), res.FindSubChunk("Comboboxes")) || !res.EnterChunk()) {
    res.PopChunk();
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to find the combobox chunk");
    return 0;
  }
  std::vector<TGuiCtrl*> boxes;
  for (window->First(); window->Exists(); window->Next()) {
    TGuiCtrl* record = window->CurrentGuiCtrl();
    if (record && (record->m_Type == GUICTRL_COMBOBOX || record->m_Type == GUICTRL_LISTBOX)) boxes.push_back(record);
  }
  int32_t filled = 1;
  for (TGuiCtrl* record : boxes) {
    const char* name = res.GetResName(record->m_Id);
    if (!name) continue;
    // Only this box is emptied before filling, and even when it has no sub-chunk; every other box
    // gets its entries added to what it already holds.
    if (xStricmp(name, "IDC_ALL") == 0) EmptyBox(window, record->m_pCntrl);
    res.PushChunk();
    res.FirstItem();
    if (res.FindSubChunk(name) && res.EnterChunk()) filled = FillBox(window, record->m_pCntrl, name);
    res.PopChunk();
    if (!filled) break;
  }
  res.PopChunk();
  return filled;
}

// Every uncommented type-1 item with a keyword is one filling instruction. The keyword is copied
// and the cursor pushed, because FillBoxItem may leave the cursor elsewhere (AddWindowChoice reads
// the transfer record it finds); the pop returns it to this item so NextItem goes on.
int32_t CCashierWindow::FillBox(CDialog* window, CControlBase* box, const char* boxName) {
  CResData& res = *m_pResData;
  for (res.FirstItem(); res.ItemExists(); res.NextItem(0)) {
    if (res.IsComment() || res.ItemType() != 1 || !res.GetKeyword()) continue;
    const std::string keyword = res.GetKeyword();
    res.PushChunk();
    const int32_t filled = FillBoxItem(window, box, keyword.c_str(), boxName);
    res.PopChunk();
    if (!filled) return 0;
  }
  return 1;
}

// Known keywords fill from the server's lists or the script. Any other keyword is taken as a
// window name and added as a choice of that window.
int32_t CCashierWindow::FillBoxItem(CDialog* window, CControlBase* box, const char* keyword, const char*) {
  const auto is = [keyword](const char* word) { return xStricmp(keyword, word) == 0; };
  if (is("LogOverview")) {
    m_pLogListBox = box;
    FillLogList(window);
    return 1;
  }
  // TakeOnlyBox fails when another box already holds this role, and that 0 stops the whole fill.
  if (is("LogTimeFrame")) return TakeOnlyBox(m_pLogTimeFrameBox, box, kOnlyTimeFrame) && AddLogTimeFrames(box);
  if (is("ReggedCreditcards")) {
    std::vector<std::string> names;
    for (const TReggedCard& card : m_ReggedCards)
      if (card.m_Listed) names.push_back(card.m_Name);
    return TakeOnlyBox(m_pReggedCardsBox, box, kOnlyCards) && AddTextEntries(box, names);
  }
  if (is("CardTypes")) return TakeOnlyBox(m_pCardTypeBox, box, kOnlyCardTypes) && AddTextEntries(box, NamesOf(m_CardTypes));
  if (is("ReggedWirebanks")) {
    std::vector<std::string> names = NamesOf(m_WireBanks);
    // The server's stand-in for no bank at all is no choice where a local bank is taken.
    if (IsWindowNamed(window->GetID(), "IDW_WLOCALBANK")) std::erase(names, std::string(kNoWireBanks));
    return TakeOnlyBox(m_pWireBankBox, box, kOnlyWireBanks) && AddTextEntries(box, names);
  }
  if (is("GlobalCollectCountries")) return AddTextEntries(box, NamesOf(m_CountryGroups));
  if (is("GlobalCollectBanks")) return AddTextEntries(box, ChosenGroupBanks());
  // The local-bank registration offers the countries of its own section.
  if (is("WireBankCountries"))
    return IsWindowNamed(window->GetID(), "IDW_ADDLOCALBANK") ? 1 : AddTextEntries(box, NamesOf(m_BankCountries));
  const int32_t year = ServerYear();
  if (is("FromYear")) {
    // With a server year Y and the default of 3, the box gets Y-3 through Y, four entries; the
    // text code is held to 0..50.
    const int32_t back = std::clamp(TextCodeNumber("CardFromYears", 3), 0, kYearsMax);
    return AddYears(box, year - back, back + 1, 0);
  }
  if (is("ExpireYear") || is("FirePayExpYear")) {
    // The default of 0 offers only Y. Only the FirePay box preselects, taking the year from its
    // text code; 0 lies outside the range and selects nothing.
    const int32_t ahead = std::clamp(TextCodeNumber("CardExpireYears", 0), 0, kYearsMax);
    return AddYears(box, year, ahead + 1, is("FirePayExpYear") ? TextCodeNumber("FirePayExpYear", 0) : 0);
  }
  if (is("FromMonth") || is("ExpireMonth") || is("FirepayExpMonth")) {
    SelectMonth(box, keyword);
    return 1;
  }
  return AddWindowChoice(box, keyword);
}

// Stops at the first entry that cannot be added, keeping those before it; an empty list adds
// nothing and succeeds.
int32_t CCashierWindow::AddTextEntries(CControlBase* box, const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    if (!AddTextEntry(box, text.c_str(), BOX_TEXT_ENTRY_FLAGS, 0)) return OutOfMemory();
  return 1;
}

// An m_ChosenGroup below 0 or past the groups gives no banks. Otherwise, each account index of
// that group names its bank in m_CollectAccounts.
std::vector<std::string> CCashierWindow::ChosenGroupBanks() const {
  std::vector<std::string> banks;
  if (m_ChosenGroup < 0 || static_cast<size_t>(m_ChosenGroup) >= m_CountryGroups.size()) return banks;
  for (const size_t account : m_CountryGroups[static_cast<size_t>(m_ChosenGroup)].m_Accounts)
    banks.push_back(m_CollectAccounts[account].m_Bank);
  return banks;
}

// The same box asking again is allowed, so a window filled twice passes; only a second, different
// box is refused.
int32_t CCashierWindow::TakeOnlyBox(CControlBase*& held, CControlBase* box, const char* message) {
  if (held && held != box) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, message);
    return 0;
  }
  held = box;
  return 1;
}

// Each uncommented type-1 item's first string becomes an entry. A missing chunk skips the loop
// with 0, and a missing string or a failed add ends it.
int32_t CCashierWindow::AddLogTimeFrames(CControlBase* box) {
  CResData& res = *m_pResData;
  res.PushChunk();
  int32_t added = 1;
  if (!res.EnterDataChunk() || !(res.FirstItem(), res.FindSubChunk("LogTimeFrame")) || !res.EnterChunk()) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to find the log time frame info");
    added = 0;
  }
  for (res.FirstItem(); added && res.ItemExists(); res.NextItem(0)) {
    if (res.IsComment() || res.ItemType() != 1) continue;
    const char* text = res.GetString(0);
    if (!text) {
      CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to get a log time frame entry");
      added = 0;
    } else if (!AddTextEntry(box, text, BOX_TEXT_ENTRY_FLAGS, 0)) {
      added = OutOfMemory();
    }
  }
  res.PopChunk();
  return added;
}

// The "ServerYear" text code wins. A missing code or one of 0 falls back to the local date's first
// four characters, and 0 when there is no date.
int32_t CCashierWindow::ServerYear() const {
  const int32_t year = TextCodeNumber("ServerYear", 0);
  if (year) return year;
  const std::string today = Today();
  return today.empty() ? 0 : static_cast<int32_t>(std::strtol(today.substr(0, 4).c_str(), nullptr, 10));
}

// Positions count from 1 after the entries already there. With one entry before, first Y and
// preselect Y+2, entry 1+2+1 = 4 is selected.
int32_t CCashierWindow::AddYears(CControlBase* box, int32_t first, int32_t count, int32_t preselect) {
  const int32_t before = BoxEntryCount(box);
  for (int32_t i = 0; i < count; ++i) {
    const std::string year = std::to_string(first + i);
    if (!AddTextEntry(box, year.c_str(), BOX_TEXT_ENTRY_FLAGS, 0)) return OutOfMemory();
  }
  // Selected once all are in: adding an entry shows the first again.
  if (preselect >= first && preselect < first + count) SelectBoxEntry(box, before + preselect - first + 1);
  return 1;
}

// "ServerMonth" gives the month. For the FirePay box the loop runs on, so the last "ServerMonth"
// or "FirePayExpMonth" code in the list wins. Otherwise the local date's month is used.
void CCashierWindow::SelectMonth(CControlBase* box, const char* keyword) {
  std::string month;
  bool found = false;
  const bool eWallet = xStricmp(keyword, "FirepayExpMonth") == 0;
  for (const TTextCode& t : m_TextCodes) {
    const bool server = xStricmp(t.m_Code.c_str(), "ServerMonth") == 0;
    if (!server && !(eWallet && xStricmp(t.m_Code.c_str(), "FirePayExpMonth") == 0)) continue;
    month = t.m_Text;
    found = true;
    if (!eWallet) break;
  }
  if (!found) {
    const std::string today = Today();
    if (today.empty()) return;
    month = today.substr(5, 2);
  }
  // Only two characters are compared: "07" selects the first entry that begins with them. An empty
  // month matches the first entry.
  month = month.substr(0, 2);
  for (int32_t n = 1; n <= BoxEntryCount(box); ++n) {
    CControlBase* entry = BoxEntry(box, n);
    const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
    if (text && std::strncmp(text, month.c_str(), month.size()) == 0) {
      SelectBoxEntry(box, n);
      return;
    }
  }
}

// The letter's first character, upper-cased, marks the window: D for deposit, W for withdrawal, L
// for log, A for all. A non-empty override list admits only the windows it names; the hidden lists
// remove them. A null letter is never offered.
bool CCashierWindow::OfferedInSection(const char* windowName, const char* letter) const {
  const char mark = letter ? static_cast<char>(xToUpperAscii(letter[0])) : '\0';
  switch (m_NavigationSection) {
    case CASHIER_SECTION_DEPOSIT:
      return (mark == 'D' || mark == 'A') &&
             (m_OverrideDeposit.empty() || Listed(m_OverrideDeposit, windowName)) &&
             !Listed(m_HiddenDeposit, windowName);
    case CASHIER_SECTION_WITHDRAW:
      return (mark == 'W' || mark == 'A') &&
             (m_OverrideWithdrawal.empty() || Listed(m_OverrideWithdrawal, windowName)) &&
             !Listed(m_HiddenWithdrawal, windowName);
    case CASHIER_SECTION_LOG:
      return mark == 'L' || mark == 'A';
    default:
      return false;
  }
}

// An unresolvable name fails the fill. A window without a transfer record, or not offered in the
// current section, is skipped with 1. The resolved id becomes the entry's id, which OnSelection
// later opens as a window.
int32_t CCashierWindow::AddWindowChoice(CControlBase* box, const char* windowName) {
  CResData& res = *m_pResData;
  int32_t id = 0;
  if (!ResolveId(windowName, &id)) {
    CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to find the resource id for a combobox entry");
    return 0;
  }
  if (!FindTransferRecord(id) || !OfferedInSection(windowName, res.GetString(1))) return 1;
  const char* text = res.GetString(0);
  // A third string names a bitmap. When that bitmap cannot be found, a text entry with the same id
  // stands in its place.
  const char* bitmapName = res.GetNumStrings() > 2 ? res.GetString(2) : nullptr;
  int32_t added = 0;
  if (bitmapName) {
    CBitmap* bitmap = res.GetBm(bitmapName, nullptr, nullptr);
    added = bitmap ? AddBitmapEntry(box, bitmap, kBitmapFlags, id)
                   : AddTextEntry(box, "Bitmap Reference Not Found!", BOX_TEXT_ENTRY_FLAGS, id);
  } else {
    added = AddTextEntry(box, text ? text : "", BOX_TEXT_ENTRY_FLAGS, id);
  }
  return added ? 1 : OutOfMemory();
}
