// Who is on line, as the server's "UserList" reply lists them, and the player records that
// "PlayerInfo" fills: the info desk pages through the list and shows one chosen player's card.
// Reply texts are cut to their fields and always terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CKCBL;

inline constexpr size_t INFODESK_NAME_SIZE = 21;  // 20 characters and the zero
inline constexpr size_t INFODESK_TEXT_SIZE = 51;
inline constexpr size_t PLAYERINFO_NAME_SIZE = 31;
inline constexpr size_t PLAYERINFO_COUNTRY_SIZE = 31;
inline constexpr size_t PLAYERINFO_TEXT_SIZE = 257;

// The numbers of a "User" item mean what the server makes them mean. The client reads the first
// as the user's place ("Navigator": lobby, cashier, info desk or a game) and hands the middle one
// to the join view beside the user's table; the third is kept.
enum : int32_t {
  USER_NUMBER_PLACE = 0,
  USER_NUMBER_JOIN = 1,
  USER_NUMBER_KEPT = 2,
  USER_NUMBERS = 3,
};

// A user of the info desk's list (the "UserList" reply): name, text and the server's three numbers.
struct SInfoDeskUser {
  char m_Name[INFODESK_NAME_SIZE] = {};
  char m_Text[INFODESK_TEXT_SIZE] = {};  // the user's country code
  int32_t m_Values[USER_NUMBERS] = {};
};

// The record's "UserList": users emptied, then every "User" item after it appended in order (an
// item without a name is passed over; missing numbers are 0). 0, users untouched, when the record
// has no "UserList".
int32_t ReadUserListReply(CKCBL& record, std::vector<SInfoDeskUser>& users);
// The first user of that name (exact); null when none.
const SInfoDeskUser* FindInfoDeskUser(const std::vector<SInfoDeskUser>& users, const char* name);

// A player's card: gender, icon, nickname, the age shown, country code and free text.
struct SPlayerInfo {
  int32_t m_Gender = 0;
  int32_t m_Icon = 0;
  char m_Name[PLAYERINFO_NAME_SIZE] = {};
  int32_t m_AgeShown = 0;
  char m_Country[PLAYERINFO_COUNTRY_SIZE] = {};
  char m_Text[PLAYERINFO_TEXT_SIZE] = {};
};

// The desk's chosen player: the card, the table the player sits at ("UserTable"; 0 none) and the
// number the join view receives beside it (-1 none).
struct SInfoDeskPlayer {
  SPlayerInfo m_Info;
  int32_t m_TableId = 0;
  int32_t m_JoinValue = -1;
};

// The record's "PlayerInfo" into info when all six values are there with their types; 1 then, 0
// (info untouched) otherwise.
int32_t ReadPlayerInfo(CKCBL& record, SPlayerInfo& info);
