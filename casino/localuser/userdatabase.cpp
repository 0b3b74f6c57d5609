#include "casino/localuser/userdatabase.h"

#include <cstdint>

namespace {
// The record with the tables' picture of the member set from his chosen icon and gender.
c2stovaUser WithTableIcon(const c2stovaUser& user) {
  c2stovaUser shown = user;
  shown.m_IconValue = user.m_IconIndex;
  shown.m_IconFlags = (user.m_IconFlags & ~USER_ICONFLAG_FEMALE) | (user.m_Gender == 1 ? USER_ICONFLAG_FEMALE : 0);
  return shown;
}
}  // namespace

// Defined here so the class's virtual table lives in the client's library.
CUserDatabase::~CUserDatabase() = default;

int32_t CUserDatabase::UpdateUserInfo(uint32_t id, const c2stovaUser* user, const char* text1, const char* text2,
                                      const char* text3, int32_t& ok) {
  if (!user) return CStovaConn::UpdateUserInfo(id, user, text1, text2, text3, ok);
  const c2stovaUser shown = WithTableIcon(*user);
  return CStovaConn::UpdateUserInfo(id, &shown, text1, text2, text3, ok);
}

int32_t CUserDatabase::CreateUser(const c2stovaUser* user, uint32_t& id, const char* text1, const char* text2,
                                  const char* text3, const char* text4, const char* text5, const char* languageCode,
                                  const char* text6, int32_t& ok) {
  // The number asked for is the casino's customer number, which the registry may hold as any
  // 32-bit value (older programs kept negative ones); one the database cannot number a member with
  // would refuse the player for good, so he is given the next number instead.
  if (id > static_cast<uint32_t>(INT32_MAX)) id = 0;
  if (!user) return CStovaConn::CreateUser(user, id, text1, text2, text3, text4, text5, languageCode, text6, ok);
  const c2stovaUser shown = WithTableIcon(*user);
  return CStovaConn::CreateUser(&shown, id, text1, text2, text3, text4, text5, languageCode, text6, ok);
}
