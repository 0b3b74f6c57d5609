// The "UserInfo" reply comes from the server (or the local database). Input: one record's text.
// Whatever it holds, gender and choice read as 0 or 1, a birth year comes with two-digit month
// and day taken from eight digits, and the blank rules never make a text longer.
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
  return 0;
}
