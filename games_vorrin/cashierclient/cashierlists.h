// The server's lists that the cashier window object keeps: card types, registered cards and wire
// banks, the banks a search found, the countries a wire bank may be in, the collection accounts for
// local-bank deposits by country, the reversible orders and the cashier log. Texts are held to
// their fields; each list is held to CASHIER_LIST_MAX records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr size_t CASHIER_LIST_MAX = 10000;

// A text a control of a card, bank or add-bank window shows; id 0 marks an empty place.
struct TCashierField {
  int32_t m_Id = 0;
  std::string m_Text;
};

inline constexpr size_t CASHIER_CARD_NAME_FIELD = 30;
inline constexpr size_t CASHIER_RECORD_FIELDS = 20;
inline constexpr size_t CASHIER_RECORD_FIELD_TEXT = 99;
inline constexpr size_t CASHIER_FOUND_BANK_NAME = 105;
inline constexpr size_t CASHIER_FOUND_BANK_FIELDS = 11;
inline constexpr size_t CASHIER_FOUND_BANK_FIELD_TEXT = 140;
inline constexpr size_t CASHIER_BANK_COUNTRY_FIELD = 70;
inline constexpr size_t CASHIER_GROUP_NAME_FIELD = 50;

struct TCardType {
  std::string m_Name;
  bool m_IssueDate = false;
  bool m_IssueNumber = false;
};

// A registered card or wire bank; number -1 marks an entry that is no usable one.
struct TRegistered {
  std::string m_Name;
  int32_t m_Number = 0;
  std::vector<TCashierField> m_Fields;
};

struct TReggedCard : TRegistered {
  std::string m_ExpireYear, m_ExpireMonth, m_FromYear, m_FromMonth;
  bool m_Listed = false;
};

struct TFoundBank {
  std::string m_Name;
  std::vector<TCashierField> m_Fields;
};

// The code types of a wire-bank country (any other value lets the player choose).
enum : int32_t {
  CASHIER_CODE_NONE = -1,
  CASHIER_CODE_SWIFT = 1,
  CASHIER_CODE_ABA = 2,
  CASHIER_CODE_SORTING = 3,
  CASHIER_CODE_BLZ = 4,
};

struct TBankCountry {
  std::string m_Name;
  int32_t m_CodeType = 0;
};

struct TCollectAccount {
  std::string m_CountryCode, m_Bank, m_City, m_Account, m_SpecialId, m_Swift, m_Currency;
};

// The accounts of one country, by their places in the account list.
struct TCountryGroup {
  std::string m_Name;
  std::vector<size_t> m_Accounts;
};

inline constexpr size_t CASHIER_REVERSAL_TEXTS = 4;
inline constexpr size_t CASHIER_REVERSAL_ORDER = 2;  // the text that names the order

struct TReversal {
  std::string m_Texts[CASHIER_REVERSAL_TEXTS];
};

inline constexpr size_t CASHIER_LOG_COLUMNS = 10;
inline constexpr size_t CASHIER_LOG_TEXT_MAX = 1024;

// A log line's texts by column; a text the server did not give is absent.
struct TLogEntry {
  std::optional<std::string> m_Texts[CASHIER_LOG_COLUMNS];
};

// The text cut to the field.
inline std::string CutToField(const char* text, size_t field) {
  std::string cut = text ? text : "";
  if (cut.size() > field) cut.resize(field);
  return cut;
}

// The first record of the list with exactly that name, or null.
template <typename T>
const T* FindNamed(const std::vector<T>& list, const std::string& name) {
  for (const T& item : list)
    if (item.m_Name == name) return &item;
  return nullptr;
}
