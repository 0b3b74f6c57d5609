/*
 * Expands "%KEY%" words in a web address template from a player's details. kKeys maps each key
 * either to an SUserInformation text index or to a special value from 100. KeyAt finds the key at
 * a position and Value turns the key into its text. xExpandUserTemplate walks the source once,
 * copying every other character unchanged.
 */
#include "casino/mainclient/usertemplate.h"

#include "casino/mainclient/percentencode.h"
#include "casino/mainclient/userinformation.h"
#include "common/info/countrylist.h"

namespace {
struct SKey {
  std::string_view m_Key;
  int32_t m_Text;  // an SUserInformation text, or one of the values below
};
// These start at 100 so they never overlap the EText indexes, which stop at TEXTS (17); Value
// tells the two apart by these cases.
enum ESpecial : int32_t { KEY_USERNAME = 100, KEY_COUNTRY, KEY_AGE, KEY_SEX, KEY_PIN, KEY_REFCODE };

constexpr SKey kKeys[] = {
    {"%USERNAME%", KEY_USERNAME},
    {"%FIRSTNAME%", SUserInformation::FIRSTNAME},
    {"%MIDDLENAME%", SUserInformation::MIDDLENAME},
    {"%LASTNAME%", SUserInformation::LASTNAME},
    {"%ADDRESS1%", SUserInformation::ADDRESS1},
    {"%ADDRESS2%", SUserInformation::ADDRESS2},
    {"%ADDRESS3%", SUserInformation::ADDRESS3},
    {"%REGION%", SUserInformation::REGION},
    {"%ZIPCODE%", SUserInformation::ZIPCODE},
    {"%TOWN%", SUserInformation::TOWN},
    {"%STATE%", SUserInformation::STATE},
    {"%COUNTRY%", KEY_COUNTRY},
    {"%PHONE%", SUserInformation::PHONE},
    {"%EMAIL%", SUserInformation::EMAIL},
    {"%NICK%", SUserInformation::NICK},
    {"%ABOUT%", SUserInformation::ABOUT},
    {"%BIRTHDAY%", SUserInformation::BIRTHDAY},
    {"%AGE%", KEY_AGE},
    {"%SEX%", KEY_SEX},
    {"%PIN%", KEY_PIN},
    {"%REFCODE%", KEY_REFCODE},
};

// Empty when the code is not in the country list, so an unknown or blank country expands to
// nothing.
std::string CountryName(const std::string& code) {
  char name[COUNTRY_NAME_SIZE] = "";
  return CCountryList::GetCountryName(code.c_str(), name) == COUNTRY_FOUND ? name : "";
}

std::string Value(int32_t text, const SUserInformation& info, const char* refCode) {
  switch (text) {
    case KEY_USERNAME: return info.m_UserName;
    case KEY_COUNTRY: return CountryName(info.m_Texts[SUserInformation::COUNTRY]);
    case KEY_AGE: return std::to_string(info.m_Age);
    case KEY_SEX: return std::to_string(info.m_Sex);
    case KEY_PIN: return info.m_PinText;
    case KEY_REFCODE: return refCode ? refCode : "N/A";
    default: return info.m_Texts[text];
  }
}

// Returns the first match in kKeys order. Every key begins and ends with '%' and holds no other
// '%', so no key is a prefix of another and at most one can match.
const SKey* KeyAt(std::string_view rest) {
  for (const SKey& key : kKeys)
    if (rest.starts_with(key.m_Key)) return &key;
  return nullptr;
}
}  // namespace

std::string xExpandUserTemplate(std::string_view source, const SUserInformation& info, const char* refCode) {
  std::string result;
  result.reserve(source.size());
  for (size_t at = 0; at < source.size();) {
    // Only a '%' can start a key, so other characters skip the table search.
    const SKey* key = source[at] == '%' ? KeyAt(source.substr(at)) : nullptr;
    if (!key) {
      // An unmatched '%' is copied alone and the scan resumes at the next character, so "%%PIN%"
      // keeps its first '%' and replaces "%PIN%".
      result += source[at++];
      continue;
    }
    result += xPercentEncode(Value(key->m_Text, info, refCode));
    // Steps past the whole key in the source, never past the inserted value, so the value is not
    // scanned again.
    at += key->m_Key.size();
  }
  return result;
}
