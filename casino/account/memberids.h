// Sections, controls, strings and data items of the member details in the client's main script.
#pragma once

#include <cstdint>

inline constexpr int32_t IDD_MEMBERINFO = 160;
inline constexpr int32_t IDC_MEMBER_OK = 101;
inline constexpr int32_t IDC_MEMBER_CANCEL = 106;
inline constexpr int32_t IDC_MEMBER_CLOSE = 1002;
inline constexpr int32_t IDC_MEMBER_FIRSTNAME = 161;
inline constexpr int32_t IDC_MEMBER_MIDDLENAME = 300;
inline constexpr int32_t IDC_MEMBER_LASTNAME = 301;
inline constexpr int32_t IDC_MEMBER_ADDRESS1 = 162;
inline constexpr int32_t IDC_MEMBER_ADDRESS2 = 163;
inline constexpr int32_t IDC_MEMBER_ADDRESS3 = 164;
inline constexpr int32_t IDC_MEMBER_ADDRESS4 = 307;
inline constexpr int32_t IDC_MEMBER_POSTALCODE = 166;
inline constexpr int32_t IDC_MEMBER_CITY = 167;
inline constexpr int32_t IDC_MEMBER_STATE = 168;
inline constexpr int32_t IDC_MEMBER_COUNTRY = 169;
inline constexpr int32_t IDC_MEMBER_CONTACT1 = 170;
inline constexpr int32_t IDC_MEMBER_CONTACT2 = 171;
inline constexpr int32_t IDC_MEMBER_NUMBER = 172;
inline constexpr int32_t IDC_MEMBER_NICKNAME = 173;
inline constexpr int32_t IDC_MEMBER_AGE = 174;
inline constexpr int32_t IDC_MEMBER_FREETEXT = 175;
inline constexpr int32_t IDC_MEMBER_GENDER = 176;
inline constexpr int32_t IDC_MEMBER_MALE = 177;
inline constexpr int32_t IDC_MEMBER_FEMALE = 178;
inline constexpr int32_t IDC_MEMBER_ICON = 183;
inline constexpr int32_t IDC_MEMBER_ICONPREV = 184;
inline constexpr int32_t IDC_MEMBER_ICONNEXT = 185;
inline constexpr int32_t IDC_MEMBER_NAMEPASS = 186;
inline constexpr int32_t IDC_MEMBER_BIRTHYEAR = 302;
inline constexpr int32_t IDC_MEMBER_BIRTHMONTH = 303;
inline constexpr int32_t IDC_MEMBER_BIRTHDAY = 304;
inline constexpr int32_t IDC_MEMBER_SHOWAGE = 305;
inline constexpr int32_t IDC_MEMBER_CHOICE = 306;
inline constexpr int32_t IDC_MEMBER_PROTECTION = 313;

inline constexpr int32_t IDD_MEMBERCONFIRM = 3300;
inline constexpr int32_t IDC_MEMBERCONFIRM_TEXT = 3301;
inline constexpr int32_t IDC_MEMBERCONFIRM_COPY = 3302;
inline constexpr int32_t IDC_MEMBERCONFIRM_OK = 3303;
inline constexpr int32_t IDC_MEMBERCONFIRM_BACK = 3304;

// The checks' caption and messages (10509, 10512 and 10513 are memberrules.h's).
inline constexpr int32_t STR_MEMBER_TITLE = 10500;
inline constexpr int32_t STR_MEMBER_NO_FIRSTNAME = 10501;
inline constexpr int32_t STR_MEMBER_NO_ADDRESS = 10502;
inline constexpr int32_t STR_MEMBER_NO_POSTALCODE = 10503;
inline constexpr int32_t STR_MEMBER_NO_CITY = 10504;
inline constexpr int32_t STR_MEMBER_NO_COUNTRY = 10505;
inline constexpr int32_t STR_MEMBER_NO_CONTACT1 = 10507;
inline constexpr int32_t STR_MEMBER_NO_CONTACT2 = 10508;
inline constexpr int32_t STR_MEMBER_NO_LASTNAME = 10514;
inline constexpr int32_t STR_MEMBER_SELECT_COUNTRY = 10516;
inline constexpr int32_t STR_MEMBER_ICON_SHEET = 10511;
inline constexpr int32_t STR_MEMBER_NUMBER_PREFIX = 10800;
// The form's heading, and its text for play for fun (the script's own heading speaks of winnings).
inline constexpr int32_t IDC_MEMBER_HEADING = 3216;
inline constexpr int32_t STR_MEMBER_FORFUN_HEADING = 10518;

// The message section the checks' notices use (dialog 16 when the script has none).
inline constexpr int32_t IDD_MEMBER_NOTICE = 17;

// The for-fun player whom the local database keeps for this machine.
inline constexpr const char MEMBER_LOCAL_LOGIN[] = "vorrin";
inline constexpr const char MEMBER_LOCAL_PASSWORD[] = "gravelin";
inline constexpr int32_t MEMBER_LOCAL_START_CASH = 5000;
