// Members for the suites that write the player database through the library: the database's own
// suites, the client's local user process and the tables.
#pragma once

#include <cstdio>

#include "stova/stovarecords.h"

// A member with that name (and nickname, when given), the password "pw-<name>" and every other
// field empty.
inline c2stovaUser MakeUser(const char* name, const char* nickname = "") {
  c2stovaUser u;
  std::snprintf(u.m_UserName, sizeof u.m_UserName, "%s", name);
  std::snprintf(u.m_Nickname, sizeof u.m_Nickname, "%s", nickname);
  std::snprintf(u.m_Password, sizeof u.m_Password, "pw-%s", name);
  return u;
}
