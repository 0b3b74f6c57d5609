/*
 * Reads a record's "UserInfo" item into SUserInformation: strings 0 to 15 and 21 as texts, then
 * 16, 17 and 18 as longs for the pin, sex and age. The record is switched to restart mode 1 and
 * its main chunk before the search, and both are restored afterwards whether or not the item was
 * found.
 */
#include "casino/mainclient/userinformation.h"

#include "ostrel/kcbl/kcbl.h"

namespace {
constexpr int32_t kLastReplyText = 15;
constexpr int32_t kExtraValue = 21;
constexpr int32_t kPinValue = 16;
constexpr int32_t kSexValue = 17;
constexpr int32_t kAgeValue = 18;

// Leaves into unchanged when the index lies past the record's strings or the string is null;
// otherwise keeps at most limit characters, so a country "DEU" with limit 2 becomes "DE".
void ReadText(CKCBL& record, int32_t value, size_t limit, std::string& into) {
  if (value >= record.GetNumStrings()) return;
  if (const char* text = record.GetString(value)) into.assign(text, std::string_view(text).substr(0, limit).size());
}

// Writes into only after a successful read, so a missing or non-long value keeps the caller's old
// one.
bool ReadLong(CKCBL& record, int32_t value, int32_t& into) {
  int32_t read = 0;
  if (value >= record.GetNumStrings() || !record.GetLong(value, &read)) return false;
  into = read;
  return true;
}
}  // namespace

int32_t xReadUserInformation(CKCBL& record, const char* pinPrefix, SUserInformation& info) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  const bool found = record.FindItem("UserInfo") != 0;
  if (found) {
    // Strings 0 to 15 line up with the EText values FIRSTNAME to BIRTHDAY, so the loop index is
    // also the text slot.
    for (int32_t i = 0; i <= kLastReplyText; ++i)
      ReadText(record, i, i == SUserInformation::COUNTRY ? USERINFO_COUNTRY_LIMIT : USERINFO_TEXT_LIMIT,
               info.m_Texts[i]);
    ReadText(record, kExtraValue, USERINFO_TEXT_LIMIT, info.m_Texts[SUserInformation::EXTRA]);
    int32_t pin = 0;
    // A null pinPrefix counts as empty: pin 1234 with prefix "M" gives "M1234", with null "1234".
    if (ReadLong(record, kPinValue, pin)) info.m_PinText = std::string(pinPrefix ? pinPrefix : "") + std::to_string(pin);
    ReadLong(record, kSexValue, info.m_Sex);
    ReadLong(record, kAgeValue, info.m_Age);
  }
  record.MainChunk();
  record.RestartMode(restart);
  return found ? 1 : 0;
}
