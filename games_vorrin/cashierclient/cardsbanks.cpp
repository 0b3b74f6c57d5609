// The readers of the server's lists of cards and banks: card types, registered cards and wire
// banks, the banks a search found, the wire-bank countries and the collection accounts. Each reply
// replaces its list.
#include <string>

#include "cashierlists.h"
#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "common/info/countrylist.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"

namespace {
// A registered card's year and month strings are cut to these lengths, the same widths the change
// window's date boxes compare.
constexpr size_t kYearField = 4;
constexpr size_t kMonthField = 2;

// Runs read over the items of the cashier chunk's sub-chunk of that name; false when there is none.
template <typename TRead>
bool ReadChunk(CKCBL& record, const char* name, TRead read) {
  // Rewinds before the search, so it finds the sub-chunk wherever an earlier reader left the
  // cursor. The push and pop restore the outer position, and the final rewind leaves it at the
  // start for the next reader. If the sub-chunk cannot be entered, it still counts as present, and
  // the caller's list is replaced by an empty one.
  record.FirstItem();
  if (!record.FindSubChunk(name)) return false;
  record.PushChunk();
  if (record.EnterChunk())
    for (record.FirstItem(); record.ItemExists(); record.NextItem(0)) read();
  record.PopChunk();
  record.FirstItem();
  return true;
}

// Card types, countries and collect accounts take items of type 1, and registered cards and banks
// take items of type 2. Comment items count as neither.
bool IsValueItem(CKCBL& record) { return !record.IsComment() && record.ItemType() == 1; }
bool IsChunkItem(CKCBL& record) { return !record.IsComment() && record.ItemType() == 2; }

// A missing or unreadable value reads as 0 or false, so a short line still gives an entry instead
// of being dropped.
int32_t LongOf(CKCBL& record, int32_t n) {
  int32_t value = 0;
  return record.GetLong(n, &value) ? value : 0;
}

bool BoolOf(CKCBL& record, int32_t n) {
  int32_t value = 0;
  return record.GetBool(n, &value) && value;
}

std::string TextOf(CKCBL& record, int32_t n, size_t field) { return CutToField(record.GetString(n), field); }
}  // namespace

// Walks the current chunk from its first item and gives one field per item, at most `places`
// fields. Comments and unknown keywords also take a place, with id 0, so WriteFields skips them.
// For example, with places 3 and items [comment, A, B, C], the result is [0, A, B].
std::vector<TCashierField> CCashierWindow::ReadFields(CKCBL& record, size_t places, size_t textField) const {
  std::vector<TCashierField> fields;
  for (record.FirstItem(); record.ItemExists() && fields.size() < places; record.NextItem(0)) {
    TCashierField field;
    const char* keyword = record.IsComment() ? nullptr : record.GetKeyword();
    if (keyword && m_pResData && m_pResData->GetResId(keyword, &field.m_Id))
      field.m_Text = TextOf(record, 0, textField);
    else
      field.m_Id = 0;
    fields.push_back(std::move(field));
  }
  return fields;
}

// Reads the chunk the cursor stands on. The push and pop return the cursor to that item, so the
// caller's loop can go on with NextItem. An item that cannot be entered gives no fields.
std::vector<TCashierField> CCashierWindow::ReadInnerFields(CKCBL& record, size_t places, size_t textField) const {
  record.PushChunk();
  std::vector<TCashierField> fields;
  if (record.EnterChunk()) fields = ReadFields(record, places, textField);
  record.PopChunk();
  return fields;
}

// Each value line gives a name and the two flags that ChangeCreditcard reads as issue date and
// issue number. Items past CASHIER_LIST_MAX are ignored, and a reply without the sub-chunk returns
// 0 and leaves the old list in place.
int32_t CCashierWindow::ReadCardTypes(CKCBL& record) {
  std::vector<TCardType> types;
  const bool present = ReadChunk(record, "CardTypes", [&] {
    if (!IsValueItem(record) || types.size() >= CASHIER_LIST_MAX) return;
    types.push_back({TextOf(record, 0, CASHIER_CARD_NAME_FIELD), BoolOf(record, 1), BoolOf(record, 2)});
  });
  if (!present) return 0;
  m_CardTypes = std::move(types);
  return 1;
}

// Each chunk item holds, by position, the name, number, expiry year and month, start year and
// month, the listed flag, and then its inner fields. A new list also clears m_CardAmountDisabled.
int32_t CCashierWindow::ReadReggedCreditcards(CKCBL& record) {
  std::vector<TReggedCard> cards;
  const bool present = ReadChunk(record, "ReggedCreditcards", [&] {
    if (!IsChunkItem(record) || cards.size() >= CASHIER_LIST_MAX) return;
    TReggedCard card;
    card.m_Name = TextOf(record, 0, CASHIER_CARD_NAME_FIELD);
    card.m_Number = LongOf(record, 1);
    card.m_ExpireYear = TextOf(record, 2, kYearField);
    card.m_ExpireMonth = TextOf(record, 3, kMonthField);
    card.m_FromYear = TextOf(record, 4, kYearField);
    card.m_FromMonth = TextOf(record, 5, kMonthField);
    card.m_Listed = BoolOf(record, 6);
    card.m_Fields = ReadInnerFields(record, CASHIER_RECORD_FIELDS, CASHIER_RECORD_FIELD_TEXT);
    cards.push_back(std::move(card));
  });
  if (!present) return 0;
  m_ReggedCards = std::move(cards);
  m_CardAmountDisabled = 0;
  return 1;
}

// Each chunk item gives a name, a number and its inner fields. A new list clears
// m_WireBankAmountDisabled.
int32_t CCashierWindow::ReadReggedWirebanks(CKCBL& record) {
  std::vector<TRegistered> banks;
  const bool present = ReadChunk(record, "ReggedWirebanks", [&] {
    if (!IsChunkItem(record) || banks.size() >= CASHIER_LIST_MAX) return;
    banks.push_back({TextOf(record, 0, CASHIER_CARD_NAME_FIELD), LongOf(record, 1),
                     ReadInnerFields(record, CASHIER_RECORD_FIELDS, CASHIER_RECORD_FIELD_TEXT)});
  });
  if (!present) return 0;
  m_WireBanks = std::move(banks);
  m_WireBankAmountDisabled = 0;
  return 1;
}

// Takes one of two reply forms. "FoundBanks" holds a CodeType and a list of banks. The old list is
// cleared as soon as that sub-chunk is found, even when CodeType then turns out to be missing, and
// that case stops only after the cursor is restored. A single "FoundBank" gives one unnamed entry
// whose fields are read from that sub-chunk itself.
int32_t CCashierWindow::ReadFoundBanks(CKCBL& record) {
  record.FirstItem();
  if (record.FindSubChunk("FoundBanks")) {
    m_FoundBanks.clear();
    record.PushChunk();
    int32_t codeType = 0;
    bool typed = false;
    if (record.EnterChunk()) {
      record.FirstItem();
      typed = record.FindItem("CodeType") && record.GetLong(0, &codeType);
      // The list starts again from the first item and takes chunk items only. It runs only when
      // CodeType was read.
      for (record.FirstItem(); typed && record.ItemExists(); record.NextItem(0)) {
        if (!IsChunkItem(record) || m_FoundBanks.size() >= CASHIER_LIST_MAX) continue;
        m_FoundBanks.push_back({TextOf(record, 0, CASHIER_FOUND_BANK_NAME),
                                ReadInnerFields(record, CASHIER_FOUND_BANK_FIELDS, CASHIER_FOUND_BANK_FIELD_TEXT)});
      }
    }
    record.PopChunk();
    record.FirstItem();
    if (!typed) return Stop("Error in FoundBanks-message: CodeType is missing");
    return ShowFoundBanks(codeType);
  }
  record.FirstItem();
  if (!record.FindSubChunk("FoundBank")) return 0;
  m_FoundBanks.clear();
  m_FoundBanks.push_back({"", ReadInnerFields(record, CASHIER_FOUND_BANK_FIELDS, CASHIER_FOUND_BANK_FIELD_TEXT)});
  record.FirstItem();
  return ShowFoundBank();
}

// Each value line gives a country's text and a number. A new list clears m_CodeTypeDisabled.
int32_t CCashierWindow::ReadFoundBankCountries(CKCBL& record) {
  std::vector<TBankCountry> countries;
  const bool present = ReadChunk(record, "FoundBankCountries", [&] {
    if (!IsValueItem(record) || countries.size() >= CASHIER_LIST_MAX) return;
    countries.push_back({TextOf(record, 0, CASHIER_BANK_COUNTRY_FIELD), LongOf(record, 1)});
  });
  if (!present) return 0;
  m_BankCountries = std::move(countries);
  m_CodeTypeDisabled = 0;
  return 1;
}

// Each account takes seven texts, each cut to its own width. The accounts are then grouped under
// their country's name, or under the code itself when the country list lacks it. Groups match
// case-insensitively, keep the order in which they are first seen and hold indexes into
// m_CollectAccounts. The choices reset to -1 because the old indexes no longer apply.
int32_t CCashierWindow::ReadGlobalCollectAccounts(CKCBL& record) {
  std::vector<TCollectAccount> accounts;
  const bool present = ReadChunk(record, "GlobalCollectAccounts", [&] {
    if (!IsValueItem(record) || accounts.size() >= CASHIER_LIST_MAX) return;
    accounts.push_back({TextOf(record, 0, 2), TextOf(record, 1, 105), TextOf(record, 2, 35), TextOf(record, 3, 30),
                        TextOf(record, 4, 30), TextOf(record, 5, 25), TextOf(record, 6, 3)});
  });
  if (!present) return 0;
  m_CollectAccounts = std::move(accounts);
  m_CountryGroups.clear();
  m_ChosenGroup = -1;
  m_ChosenAccount = -1;
  for (size_t i = 0; i < m_CollectAccounts.size(); ++i) {
    char name[COUNTRY_NAME_SIZE] = {};
    const std::string& code = m_CollectAccounts[i].m_CountryCode;
    const std::string country =
        CutToField(CCountryList::GetCountryName(code.c_str(), name) == COUNTRY_FOUND ? name : code.c_str(),
                   CASHIER_GROUP_NAME_FIELD);
    TCountryGroup* group = FindCountryGroup(country.c_str());
    // The group pointer is used only for this account, before the next emplace_back could move the
    // groups.
    if (!group) group = &m_CountryGroups.emplace_back(TCountryGroup{country, {}});
    group->m_Accounts.push_back(i);
  }
  return 1;
}

TCountryGroup* CCashierWindow::FindCountryGroup(const char* name) {
  for (TCountryGroup& group : m_CountryGroups)
    if (name && xStricmp(group.m_Name.c_str(), name) == 0) return &group;
  return nullptr;
}
