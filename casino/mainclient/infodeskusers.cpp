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

int32_t InfoDeskUsers::ReadReply(CKCBL& record) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  const int32_t found = record.FindItem(kUserList);
  if (found) {
    Clear();
    MarkChanged();
    while (record.NextItem(0)) {
      if (!IsKeyword(record, kUser)) continue;
      const char* name = RequestText(record, kUserName);
      if (!name) continue;
      SInfoDeskUser& user = m_Users.emplace_back();
      CopyCut(user.m_Name, sizeof user.m_Name, name);
      CopyCut(user.m_Text, sizeof user.m_Text, RequestText(record, kUserText));
      for (int32_t n = 0; n < USER_NUMBERS; ++n) RequestLong(record, n, user.m_Numbers[n]);
    }
  }
  record.MainChunk();
  record.RestartMode(restart);
  return found ? 1 : 0;
}

void InfoDeskUsers::Clear() {
  m_Users.clear();
  m_Page = 1;
}

const SInfoDeskUser* InfoDeskUsers::FindByName(const char* name) const {
  if (!name) return nullptr;
  for (const SInfoDeskUser& user : m_Users)
    if (std::strcmp(user.m_Name, name) == 0) return &user;
  return nullptr;
}

void InfoDeskUsers::Page(int32_t direction, int32_t visibleRows) {
  if (direction == 1) {
    if (m_Page >= 2) --m_Page;
  } else {
    const int64_t last = static_cast<int64_t>(m_Users.size()) - (visibleRows > 0 ? visibleRows : 1) + 1;
    if (m_Page < last) ++m_Page;
  }
  MarkChanged();
}

const SInfoDeskUser* InfoDeskUsers::AtRow(int32_t row) const {
  if (row < 0) return nullptr;
  return At(static_cast<size_t>(m_Page - 1) + static_cast<size_t>(row));
}

int32_t InfoDeskUsers::TakeChanged() {
  const int32_t changed = m_bChanged;
  m_bChanged = 0;
  return changed;
}

int32_t ReadPlayerInfo(CKCBL& record, SPlayerInfo& info) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  SPlayerInfo read;
  const char *name = nullptr, *country = nullptr, *text = nullptr;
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
