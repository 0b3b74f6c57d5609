// The rules of the member information dialog that stand apart from its windows: the age on a
// date, the birth-date and nickname checks, how a "UserInfo" text and the age shown are taken,
// the member number's text and the summary the player confirms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/base/dates.h"

// Message strings of the checks (their texts lie in the main script).
inline constexpr int32_t STR_MEMBER_NICK_SHORT = 10509;
inline constexpr int32_t STR_MEMBER_NICK_NUMERIC = 10512;
inline constexpr int32_t STR_MEMBER_BIRTHDATE = 10513;

// Years completed on that day: one less while the birthday of that year is still to come (a
// 29 February birthday comes on 1 March in a common year).
int32_t xAgeOnDate(int32_t birthYear, int32_t birthMonth, int32_t birthDay, const TDate& on);

// 0 when the birth date passes, else the message to show (10513): the year field must hold four
// digits of a year other than 0, and year, month (1-12) and day must name a real day no later
// than today.
int32_t xCheckBirthDate(const char* yearText, int32_t month, int32_t day, const TDate& today);

// 0 when the nickname passes; 10509 when shorter than two characters; 10512 when it is all digits
// and numeric nicknames are refused.
int32_t xCheckNickname(const char* nickname, int32_t numericRefused);

// A "UserInfo" text value (0 to 14) as the form takes it: a text that begins with a blank counts
// as empty for the middle name (1) whatever follows, for address lines 2 to 4 (4-6) and the state
// (9) only when it is shorter than two characters; the others are kept as they came.
std::string xUserInfoText(int32_t index, const char* text);

// The age field's text: the age when it lies between 2 and 129, else empty.
std::string xShownAgeText(int32_t age);

// The member number as the form shows it: the prefix (string 10800, may be null) and the number,
// or "OFFLINE" without a user-process link.
std::string xMemberNumberText(const char* prefix, int32_t number, int32_t online);

// ---- the player icon ----
struct SIconSheet {
  int32_t m_Width = 0, m_Height = 0;
  int32_t m_Male = 0, m_Female = 0, m_Other = 0;
};
// The index kept between 0 and the gender's icons plus the others, less one (0 when there are
// none).
int32_t xClampIconIndex(const SIconSheet& sheet, int32_t gender, int32_t index);
// The top-left corner of the icon in the sheet: the gender's row (male at y 1, female at
// height + 2), then the other icons' row (2 x height + 3); icon i of a row at i x (width + 1) + 1.
void xIconCell(const SIconSheet& sheet, int32_t gender, int32_t index, int32_t& x, int32_t& y);

// ---- which controls of dialog 160 are disabled ----
struct SMemberStates {
  std::vector<int32_t> m_Disabled;  // control ids, ascending
  int32_t m_ChoiceReadOnly = 0;     // 306 gets flag 0x4000
};
SMemberStates xMemberControlStates(int32_t newMember, int32_t hasLink, int32_t fromFile, int32_t countryChosen,
                                   int32_t birthEditable);

// ---- the country combo ----
// Its entries: for a new member first selectText (string 10516, "<Select country>" when null),
// then the list's names in order up to the first look-up that finds none. With no list loaded
// that is at once: the look-up then answers "no list" for every number.
std::vector<std::string> xMemberCountryEntries(int32_t newMember, const char* selectText);

struct SMemberAddress {
  std::string m_FirstName, m_MiddleName, m_LastName;
  std::string m_Lines[4];
  std::string m_PostalCode, m_City, m_State;
};

// The four lines the player confirms: the name, the address lines, postal code and city (or city,
// state and postal code), and the country's name. Texts are copied, never used as formats.
std::string xMemberSummary(const SMemberAddress& address, const std::string& countryName);
