/*
 * Parses the info node's user-list and player-info replies into fixed-size records, and finds a
 * user by name. Both readers set restart mode 1 and go to the main chunk before searching.
 * Afterwards they return to the main chunk and the previous restart mode, so other reply handlers
 * can search the same record afterwards.
 */
#include "casino/mainclient/infodeskusers.h"

#include <cstring>

#include "casino/localuser/requestvalues.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
constexpr const char* kUserList = "UserList";
constexpr const char* kUser = "User";
constexpr const char* kPlayerInfo = "PlayerInfo";

// Values of a "User" item: the three numbers, then the name and the text.
constexpr int32_t kUserName = 3;
constexpr int32_t kUserText = 4;

bool IsKeyword(CKCBL& record, const char* keyword) {
  const char* word = record.GetKeyword();
  return word && std::strcmp(word, keyword) == 0;
}
}  // namespace

int32_t ReadUserListReply(CKCBL& record, std::vector<SInfoDeskUser>& users) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  const int32_t found = record.FindItem(kUserList);
  if (found) {
    users.clear();
    // Items after "UserList" are read until NextItem finds no more; items with other keywords are
    // skipped.
    while (record.NextItem(0)) {
      if (!IsKeyword(record, kUser)) continue;
      const char* name = RequestText(record, kUserName);
      if (!name) continue;
      SInfoDeskUser& user = users.emplace_back();
      CopyCut(user.m_Name, sizeof user.m_Name, name);
      CopyCut(user.m_Text, sizeof user.m_Text, RequestText(record, kUserText));
      for (int32_t n = 0; n < USER_NUMBERS; ++n) RequestLong(record, n, user.m_Values[n]);
    }
  }
  record.MainChunk();
  record.RestartMode(restart);
  return found ? 1 : 0;
}

const SInfoDeskUser* FindInfoDeskUser(const std::vector<SInfoDeskUser>& users, const char* name) {
  if (!name) return nullptr;
  for (const SInfoDeskUser& user : users)
    if (std::strcmp(user.m_Name, name) == 0) return &user;
  return nullptr;
}

int32_t ReadPlayerInfo(CKCBL& record, SPlayerInfo& info) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  SPlayerInfo read;
  const char *name = nullptr, *country = nullptr, *text = nullptr;
  // Values are read in order, and the chain stops at the first one missing or of the wrong type.
  // Reading into a local record leaves info unchanged on a partial reply.
  const bool whole = record.FindItem(kPlayerInfo) && RequestLong(record, 0, read.m_Gender) &&
                     RequestLong(record, 1, read.m_Icon) && (name = RequestText(record, 2)) &&
                     RequestLong(record, 3, read.m_AgeShown) && (country = RequestText(record, 4)) &&
                     (text = RequestText(record, 5));
  if (whole) {
    CopyCut(read.m_Name, sizeof read.m_Name, name);
    CopyCut(read.m_Country, sizeof read.m_Country, country);
    CopyCut(read.m_Text, sizeof read.m_Text, text);
    info = read;
  }
  record.MainChunk();
  record.RestartMode(restart);
  return whole ? 1 : 0;
}
