// The "UserInfo" reply as the member dialog takes it: values 0 to 14 texts of the form, 15 the
// birth date, 16 the member number, 17 gender, 18 the age shown, 19 the icon, 20 the yes/no
// choice, 21 the extra-details text. The server (or the local user process) sends it: any value
// may be missing or of another kind, and a missing one changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CKCBL;

inline constexpr const char MEMBER_USER_INFO[] = "UserInfo";
inline constexpr int32_t MEMBER_USER_INFO_TEXTS = 15;

struct SUserInfoReply {
  std::optional<std::string> m_Texts[MEMBER_USER_INFO_TEXTS];  // the blank rules applied
  // Year 0 when the server has no birth date, or sent one that is not eight digits: the form then
  // lets the player enter it.
  std::optional<int32_t> m_BirthYear;
  int32_t m_BirthMonth = 0, m_BirthDay = 0;
  std::optional<int32_t> m_MemberNumber;
  std::optional<int32_t> m_Gender;  // 0 or 1; anything else reads as 0
  std::optional<int32_t> m_AgeShown;
  std::optional<int32_t> m_Icon;    // as sent: the form keeps it within the gender's range
  std::optional<int32_t> m_Choice;  // a bool or a long, 0 or 1
  std::optional<std::string> m_ExtraDetails;
};

// 0 when the record holds no "UserInfo" item. An operator's server writes a blank first for a text
// it has none of, which the reply's rule then takes for empty (xUserInfoText); the player's own
// database for play for fun keeps what he typed, and serverBlanks 0 takes its texts as they are.
int32_t xReadUserInfo(CKCBL& record, SUserInfoReply& reply, int32_t serverBlanks = 1);
