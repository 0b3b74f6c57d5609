/*
 * Holds the member dialog's rules as functions that touch no window. The birth-date and nickname
 * checks return a message id, or 0 when the input passes. The other functions give the texts the
 * form shows, the position of an icon in its sheet, the ids of the controls to disable and the
 * country combo's entries.
 */
#include "casino/account/memberrules.h"

#include <algorithm>
#include <cstring>

#include "common/info/countrylist.h"
#include "ostrel/base/xstring.h"

int32_t xAgeOnDate(int32_t birthYear, int32_t birthMonth, int32_t birthDay, const TDate& on) {
  // Born in month 3 on day 15 and checked on month 3, day 14, twenty-four years later: 24 - 1 =
  // 23.
  int32_t age = on.year - birthYear;
  if (birthMonth > on.month || (birthMonth == on.month && birthDay > on.day)) --age;
  return age;
}

int32_t xCheckBirthDate(const char* yearText, int32_t month, int32_t day, const TDate& today) {
  // A null year text, or one that is not exactly four characters, is refused before any digit is
  // read.
  if (!yearText || std::strlen(yearText) != 4) return STR_MEMBER_BIRTHDATE;
  for (int i = 0; i < 4; ++i)
    if (!xIsDigitAscii(yearText[i])) return STR_MEMBER_BIRTHDATE;
  const int32_t year = (yearText[0] - '0') * 1000 + (yearText[1] - '0') * 100 + (yearText[2] - '0') * 10 +
                       (yearText[3] - '0');
  // These range checks come before VerifyDate; whether the day exists in that month is left to
  // VerifyDate.
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > 31) return STR_MEMBER_BIRTHDATE;
  TDate birth{};
  birth.year = static_cast<int16_t>(year);
  birth.month = static_cast<int16_t>(month);
  birth.day = static_cast<int16_t>(day);
  if (!VerifyDate(&birth)) return STR_MEMBER_BIRTHDATE;
  // A birth date on today itself passes; only a strictly later date is refused.
  const bool later = year > today.year || (year == today.year && (month > today.month ||
                                                                  (month == today.month && day > today.day)));
  return later ? STR_MEMBER_BIRTHDATE : 0;
}

int32_t xCheckNickname(const char* nickname, int32_t numericRefused) {
  const size_t length = nickname ? std::strlen(nickname) : 0;
  // A null nickname counts as length 0.
  if (length < 2) return STR_MEMBER_NICK_SHORT;
  if (!numericRefused) return 0;
  // One non-digit is enough to pass: "a1" passes, while "12345" is refused when numeric nicknames
  // are refused.
  for (size_t i = 0; i < length; ++i)
    if (!xIsDigitAscii(nickname[i])) return 0;
  return STR_MEMBER_NICK_NUMERIC;
}

std::string xUserInfoText(int32_t index, const char* text) {
  if (!text) return std::string();
  // Only a leading blank matters. Index 1 is emptied whatever follows it, while 4, 5, 6 and 9 are
  // emptied only for a single blank: " " gives empty, " x" is kept.
  if (text[0] == ' ') {
    if (index == 1) return std::string();
    const bool shortBlankEmpties = index == 4 || index == 5 || index == 6 || index == 9;
    if (shortBlankEmpties && std::strlen(text) < 2) return std::string();
  }
  return text;
}

// 0 (hidden), 1 and anything from 130 upward all show as empty.
std::string xShownAgeText(int32_t age) { return age > 1 && age < 130 ? std::to_string(age) : std::string(); }

std::string xMemberNumberText(const char* prefix, int32_t number, int32_t online) {
  if (!online) return "OFFLINE";
  // Prefix "M-" and number 42 give "M-42".
  return std::string(prefix ? prefix : "") + std::to_string(number);
}

std::string xMemberSummary(const SMemberAddress& a, const std::string& countryName) {
  std::string name = a.m_FirstName;
  // First "Ann", middle "B" and last "Cole" give "Ann, B, Cole"; without the middle name, "Ann
  // Cole".
  if (!a.m_MiddleName.empty()) name += ", " + a.m_MiddleName + ",";
  name += " " + a.m_LastName;
  std::string lines = a.m_Lines[0];
  for (int i = 1; i < 4; ++i)
    if (!a.m_Lines[i].empty()) lines += "\n" + a.m_Lines[i];
  // Without a state: "postal code city" on one line. With a state: the city, then "state postal
  // code" on the next line.
  const std::string place = a.m_State.empty() ? a.m_PostalCode + " " + a.m_City
                                              : a.m_City + "\n" + a.m_State + " " + a.m_PostalCode;
  return name + "\n" + lines + "\n" + place + "\n" + countryName;
}

int32_t xClampIconIndex(const SIconSheet& sheet, int32_t gender, int32_t index) {
  const int32_t own = gender == 1 ? sheet.m_Female : sheet.m_Male;
  // With 10 male and 4 other icons, a male's index is kept within 0..13. With none at all, max
  // keeps the last index at 0 rather than -1.
  const int32_t last = std::max(0, own + sheet.m_Other - 1);
  return std::clamp(index, 0, last);
}

void xIconCell(const SIconSheet& sheet, int32_t gender, int32_t index, int32_t& x, int32_t& y) {
  const int32_t own = gender == 1 ? sheet.m_Female : sheet.m_Male;
  index = xClampIconIndex(sheet, gender, index);
  int32_t row = gender == 1 ? 1 : 0;
  // Indexes beyond the gender's own icons move to row 2, counted again from 0. Width 32 with 10
  // male icons and index 12 gives row 2, index 2, so x = 2 × 33 + 1 = 67.
  if (index >= own) {
    row = 2;
    index -= own;
  }
  x = index * (sheet.m_Width + 1) + 1;
  y = row * (sheet.m_Height + 1) + 1;
}

SMemberStates xMemberControlStates(int32_t newMember, int32_t hasLink, int32_t fromFile, int32_t countryChosen,
                                   int32_t birthEditable) {
  SMemberStates states;
  std::vector<int32_t>& off = states.m_Disabled;
  // No id is in two of these sets; the sort gives the ascending order that m_Disabled promises.
  if (newMember || !hasLink) off.insert(off.end(), {186, 313});
  if (!hasLink && !fromFile) {
    off.insert(off.end(), {161, 300, 301, 162, 163, 164, 307, 166, 167, 168, 170, 171, 169});
    states.m_ChoiceReadOnly = 1;
  }
  if (newMember && hasLink && !countryChosen) off.push_back(101);
  if (!birthEditable) off.insert(off.end(), {302, 303, 304, 305});
  std::sort(off.begin(), off.end());
  return states;
}

std::vector<std::string> xMemberCountryEntries(int32_t newMember, const char* selectText) {
  std::vector<std::string> entries;
  if (newMember) entries.emplace_back(selectText ? selectText : "<Select country>");
  char name[COUNTRY_NAME_SIZE];
  // Stops at the first number whose look-up is not COUNTRY_FOUND.
  for (int32_t i = 0; CCountryList::GetCountryName(i, name) == COUNTRY_FOUND; ++i) entries.emplace_back(name);
  return entries;
}
