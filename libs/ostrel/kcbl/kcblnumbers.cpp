/*
 * Reads item numbers as text with no locale. Longs go through the inline 32-bit reader, floats and
 * doubles through std::from_chars, and booleans through a case-blind word match. Each parser
 * writes its value and returns 1 only on success, otherwise it returns 0.
 */
#include "ostrel/kcbl/kcblnumbers.h"

#include <charconv>
#include <initializer_list>
#include <cstdio>
#include <cstring>

#include "ostrel/base/xstring.h"

namespace {
const char* SkipSpace(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  return s;
}

template <class T>
int32_t ParseFloating(const char* s, T* value) {
  if (!value) return 0;
  s = SkipSpace(s);
  if (*s == '+') {
    ++s;
    // from_chars takes no leading '+', so one '+' is skipped here. A second sign is refused,
    // because "+-1" would otherwise read as -1.
    if (*s == '+' || *s == '-') return 0;
  }
  T v{};
  const auto r = std::from_chars(s, s + std::strlen(s), v, std::chars_format::general);
  if (r.ec != std::errc()) return 0;
  *value = v;
  return 1;
}
}  // namespace

int32_t xKCBLParseLong(const char* text, int32_t* value) {
  uint32_t u;
  if (!text || !value || !xKCBLParse32(text, &u)) return 0;
  *value = static_cast<int32_t>(u);
  return 1;
}

int32_t xKCBLParseULong(const char* text, uint32_t* value) {
  return text && value && xKCBLParse32(text, value) ? 1 : 0;
}

int32_t xKCBLParseFloat(const char* text, float* value) { return text ? ParseFloating(text, value) : 0; }
int32_t xKCBLParseDouble(const char* text, double* value) { return text ? ParseFloating(text, value) : 0; }

int32_t xKCBLParseBool(const char* text, int32_t* value) {
  if (!text || !value) return 0;
  for (const char* t : {"TRUE", "YES", "1"})
    if (xStricmp(text, t) == 0) return *value = 1, 1;
  for (const char* t : {"FALSE", "NO", "0"})
    if (xStricmp(text, t) == 0) return *value = 0, 1;
  return 0;
}

size_t xKCBLFormatDouble(double value, int32_t precision, char* out) {
  // A negative precision means 6.
  const int n = std::snprintf(out, KCBL_DOUBLE_TEXT, "%.*f", precision < 0 ? 6 : precision, value);
  return n < 0 ? 0 : static_cast<size_t>(n);
}
