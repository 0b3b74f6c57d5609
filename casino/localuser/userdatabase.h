// The local user process's connection to the player database "c2user.stova".
#pragma once

#include "stova/stova.h"

class CUserDatabase : public CStovaConn {
 public:
  CUserDatabase() = default;
  ~CUserDatabase() override;

  // The member's details as he gave them; the tables' picture of him (icon value and flags, which
  // the tables seat him with) follows the icon and gender he chose.
  int32_t UpdateUserInfo(uint32_t id, const c2stovaUser* user, const char* text1, const char* text2,
                         const char* text3, int32_t& ok) override;
  int32_t CreateUser(const c2stovaUser* user, uint32_t& id, const char* text1, const char* text2, const char* text3,
                     const char* text4, const char* text5, const char* languageCode, const char* text6,
                     int32_t& ok) override;
};

// The icon flags' bit of a female player's picture at the tables.
inline constexpr int32_t USER_ICONFLAG_FEMALE = 1;
