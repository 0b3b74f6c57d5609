/*
 * Reads typed values from an item of a received record, refusing missing and array values before
 * any conversion, and copies texts into fixed-width, zero-filled fields. Each number reader goes
 * through RequestText first, so conversion is tried only on a present, non-array value.
 * UserTextField gives the user record's field and its size by request index, for use with CopyCut.
 */
#include "casino/localuser/requestvalues.h"

#include <cstring>

#include "ostrel/kcbl/kcbl.h"

const char* RequestText(CKCBL& record, int32_t n) {
  // n is checked against the item's value count before its type is asked for.
  if (n < 0 || n >= record.GetNumStrings() || record.GetDataType(n) == KCBLV_ARRAY) return nullptr;
  return record.GetString(n);
}

bool RequestLong(CKCBL& record, int32_t n, int32_t& value) {
  return RequestText(record, n) && record.GetLong(n, &value);
}

bool RequestULong(CKCBL& record, int32_t n, uint32_t& value) {
  return RequestText(record, n) && record.GetULong(n, &value);
}

bool RequestBool(CKCBL& record, int32_t n, int32_t& value) {
  return RequestText(record, n) && record.GetBool(n, &value);
}

void CopyCut(char* field, size_t width, const char* text) {
  if (!field || width == 0) return;
  // Bounded at width - 1 so the terminating zero always fits. For example, width 8 and
  // "abcdefghij" copy 7 bytes, and the rest of the field is zero-filled.
  const size_t length = text ? strnlen(text, width - 1) : 0;
  if (length) std::memcpy(field, text, length);
  std::memset(field + length, 0, width - length);
}

char* UserTextField(c2stovaUser& u, int32_t k, size_t& width) {
  struct SField {
    char* m_pText;
    size_t m_Width;
  };
  // The order must match the index list beside USER_TEXT_FIELDS in the header; the array is sized
  // by that constant.
  const SField fields[USER_TEXT_FIELDS] = {
      {u.m_UserName, sizeof u.m_UserName},     {u.m_Password, sizeof u.m_Password},
      {u.m_FirstName, sizeof u.m_FirstName},   {u.m_MiddleName, sizeof u.m_MiddleName},
      {u.m_LastName, sizeof u.m_LastName},     {u.m_Address1, sizeof u.m_Address1},
      {u.m_Address2, sizeof u.m_Address2},     {u.m_Address3, sizeof u.m_Address3},
      {u.m_Address4, sizeof u.m_Address4},     {u.m_PostalCode, sizeof u.m_PostalCode},
      {u.m_City, sizeof u.m_City},             {u.m_State, sizeof u.m_State},
      {u.m_Country, sizeof u.m_Country},       {u.m_Contact1, sizeof u.m_Contact1},
      {u.m_Contact2, sizeof u.m_Contact2},     {u.m_Nickname, sizeof u.m_Nickname},
      {u.m_FreeText, sizeof u.m_FreeText},     {u.m_BirthDate, sizeof u.m_BirthDate},
  };
  if (k < 0 || k >= USER_TEXT_FIELDS) return nullptr;
  width = fields[k].m_Width;
  return fields[k].m_pText;
}
