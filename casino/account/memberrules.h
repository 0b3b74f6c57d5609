// The rules of the member information dialog that stand apart from its windows: the age on a
// date, the birth-date and nickname checks, how a "UserInfo" text and the age shown are taken,
// the member number's text and the summary the player confirms.
#pragma once

#include <cstdint>
#include <string>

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

struct SMemberAddress {
  std::string m_FirstName, m_MiddleName, m_LastName;
  std::string m_Lines[4];
  std::string m_PostalCode, m_City, m_State;
};

// The four lines the player confirms: the name, the address lines, postal code and city (or city,
// state and postal code), and the country's name. Texts are copied, never used as formats.
std::string xMemberSummary(const SMemberAddress& address, const std::string& countryName);
