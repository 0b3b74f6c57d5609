/*
 * Reads the "UserInfo" item into SUserInfoReply and sets a field only when the value exists and
 * reads as the expected kind. The record's restart mode is saved and restored, and the search is
 * left at the main chunk, so the caller's own reading of the record can go on afterwards.
 */
#include "casino/account/memberreplies.h"

#include "casino/account/memberrules.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
enum EValue : int32_t {
  VALUE_BIRTH_DATE = 15,
  VALUE_MEMBER_NUMBER = 16,
  VALUE_GENDER = 17,
  VALUE_AGE = 18,
  VALUE_ICON = 19,
  VALUE_CHOICE = 20,
  VALUE_EXTRA = 21,
};

std::optional<int32_t> Long(CKCBL& record, int32_t n) {
  int32_t value = 0;
  // An index past the value count gives nullopt without calling GetLong, so a short reply leaves
  // the field unset.
  if (n >= record.GetNumStrings() || !record.GetLong(n, &value)) return std::nullopt;
  return value;
}

bool IsEightDigits(const char* text) {
  for (int i = 0; i < 8; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return text[8] == '\0';
}

int32_t Digits(const char* text, int count) {
  int32_t value = 0;
  // No check on the characters: it is called only on text that IsEightDigits has passed.
  // "19840229" gives 1984, 2 and 29.
  for (int i = 0; i < count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}
}  // namespace

int32_t xReadUserInfo(CKCBL& record, SUserInfoReply& reply, int32_t serverBlanks) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  const bool found = record.FindItem(MEMBER_USER_INFO) != 0;
  if (found) {
    const int32_t count = record.GetNumStrings();
    for (int32_t i = 0; i < MEMBER_USER_INFO_TEXTS && i < count; ++i)
      if (const char* text = record.GetString(i)) reply.m_Texts[i] = serverBlanks ? xUserInfoText(i, text) : text;
    if (VALUE_BIRTH_DATE < count) {
      const char* text = record.GetString(VALUE_BIRTH_DATE);
      if (text && IsEightDigits(text)) {
        reply.m_BirthYear = Digits(text, 4);
        reply.m_BirthMonth = Digits(text + 4, 2);
        reply.m_BirthDay = Digits(text + 6, 2);
      } else if (text) {
        reply.m_BirthYear = 0;
      }
    }
    if (const auto number = Long(record, VALUE_MEMBER_NUMBER)) reply.m_MemberNumber = *number;
    // Only 1 reads as 1; any other long reads as 0.
    if (const auto gender = Long(record, VALUE_GENDER)) reply.m_Gender = *gender == 1 ? 1 : 0;
    if (const auto age = Long(record, VALUE_AGE)) reply.m_AgeShown = *age;
    if (const auto icon = Long(record, VALUE_ICON)) reply.m_Icon = *icon;
    int32_t choice = 0;
    // The choice is read as a bool first, then as a long.
    if (VALUE_CHOICE < count && (record.GetBool(VALUE_CHOICE, &choice) || record.GetLong(VALUE_CHOICE, &choice)))
      reply.m_Choice = choice ? 1 : 0;
    if (VALUE_EXTRA < count)
      if (const char* text = record.GetString(VALUE_EXTRA)) reply.m_ExtraDetails = text;
  }
  record.MainChunk();
  record.RestartMode(restart);
  return found ? 1 : 0;
}
