// The player's own details as the server keeps them, read from its "UserInfo" reply, and the
// values a web address template takes from them.
#pragma once

#include <cstdint>
#include <string>

class CKCBL;

// Characters kept of each text; the country code keeps two.
inline constexpr size_t USERINFO_TEXT_LIMIT = 255;
inline constexpr size_t USERINFO_COUNTRY_LIMIT = 2;

struct SUserInformation {
  // The texts in the order of the reply's strings 0 to 15, then its string 21.
  enum EText : int32_t {
    FIRSTNAME, MIDDLENAME, LASTNAME, ADDRESS1, ADDRESS2, ADDRESS3, REGION, ZIPCODE, TOWN, STATE,
    COUNTRY, PHONE, EMAIL, NICK, ABOUT, BIRTHDAY, EXTRA, TEXTS
  };
  std::string m_Texts[TEXTS];
  // The member-number prefix followed by the number in decimal.
  std::string m_PinText;
  int32_t m_Sex = 0;
  int32_t m_Age = 0;
  // The name the player logged in with (not part of the reply).
  std::string m_UserName;
};

// Reads the record's "UserInfo" item into info: every value that is there and of its type, texts
// cut to their limits; what is missing keeps its old value. pinPrefix goes before the number.
// 1 when the record holds the item. The record is left at its main chunk, in its own mode.
int32_t xReadUserInformation(CKCBL& record, const char* pinPrefix, SUserInformation& info);
