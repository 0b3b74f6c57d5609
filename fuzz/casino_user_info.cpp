// The "UserInfo" reply comes from the server (or the local database). Input: one record's text.
// Whatever it holds, gender and choice read as 0 or 1, a birth year comes with two-digit month
// and day taken from eight digits, and the blank rules never make a text longer. Read as the
// player's own database for play for fun, every text is the record's value as it stands.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casino/account/memberreplies.h"
#include "ostrel/kcbl/kcbl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  CKCBL record;
  if (!record.Import(input.c_str(), static_cast<int32_t>(size))) return 0;
  SUserInfoReply reply;
  if (!xReadUserInfo(record, reply)) {
    if (reply.m_Gender || reply.m_BirthYear || reply.m_Texts[0]) abort();
    return 0;
  }
  if (reply.m_Gender && *reply.m_Gender != 0 && *reply.m_Gender != 1) abort();
  if (reply.m_Choice && *reply.m_Choice != 0 && *reply.m_Choice != 1) abort();
  if (reply.m_BirthYear && (*reply.m_BirthYear < 0 || *reply.m_BirthYear > 9999 || reply.m_BirthMonth > 99 ||
                            reply.m_BirthDay > 99 || reply.m_BirthMonth < 0 || reply.m_BirthDay < 0))
    abort();
  for (const auto& text : reply.m_Texts)
    if (text && text->size() > size) abort();
  SUserInfoReply own;
  if (!xReadUserInfo(record, own, 0)) abort();
  record.MainChunk();
  if (!record.FindItem(MEMBER_USER_INFO)) abort();
  for (int32_t i = 0; i < MEMBER_USER_INFO_TEXTS; ++i) {
    const char* value = i < record.GetNumStrings() ? record.GetString(i) : nullptr;
    if (own.m_Texts[i].has_value() != (value != nullptr) || (value && *own.m_Texts[i] != value)) abort();
  }
  return 0;
}
