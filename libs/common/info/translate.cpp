/*
 * Checks currency patterns and number formats, then writes an amount through them. CreateCurrStr
 * falls back to "$%s" and "%.2f" when a check fails, so snprintf and strstr only ever see one
 * floating conversion and a pattern holding one "%s". The amount reaches snprintf as a double
 * parsed from its own decimal text.
 */
#include "common/info/translate.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "ostrel/base/xstring.h"

namespace {
constexpr const char* kDefaultPattern = "$%s";
constexpr const char* kDefaultNumberFormat = "%.2f";
constexpr int kMaxFieldDigits = 2;

// Skips at most kMaxFieldDigits digits; false when more follow.
bool SkipField(const char*& p) {
  int n = 0;
  while (xIsDigitAscii(*p)) {
    // "%123.2f" fails at its third digit.
    if (++n > kMaxFieldDigits) return false;
    ++p;
  }
  return true;
}

// The amount through its decimal text, as the amount's own digits say it.
double ToDouble(const CHugeFixedPoint<10, 10>& amount) {
  char text[CHugeFixedPoint<10, 10>::kDigits + 8];
  if (!CHugeFixedPoint<10, 10>::Print(amount, text, -1, -1)) return 0.0;
  double value = 0.0;
  // A failed parse leaves value at 0.0.
  std::from_chars(text, text + strlen(text), value);
  return value;
}
}  // namespace

int32_t xIsCurrencyPattern(const char* pattern) {
  if (!pattern) return 0;
  const char* first = strchr(pattern, '%');
  if (!first || first[1] != 's') return 0;
  // "%s%%" is rejected because any later '%' counts.
  return strchr(first + 2, '%') == nullptr;
}

int32_t xIsFloatFormat(const char* format) {
  if (!format) return 0;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++p;
    while (*p && strchr("-+ #0", *p)) ++p;
    if (!SkipField(p)) return 0;
    if (*p == '.') {
      ++p;
      if (!SkipField(p)) return 0;
    }
    // "%5.2d" fails here.
    if (!*p || !strchr("fFeEgGaA", *p)) return 0;
    ++conversions;
  }
  return conversions == 1;
}

int32_t CTranslate::CreateCurrStr(char* buffer, size_t size, const char* numberFormat,
                                  const CHugeFixedPoint<10, 10>& amount) const {
  if (!buffer || !size) return 0;
  const char* pattern = xIsCurrencyPattern(m_pCurrency) ? m_pCurrency : kDefaultPattern;
  const char* format = xIsFloatFormat(numberFormat) ? numberFormat : kDefaultNumberFormat;

  // Ten integer digits at most, a width and a precision of at most 99: well below 128.
  char number[128];
  if (snprintf(number, sizeof number, format, ToDouble(amount)) < 0) number[0] = '\0';

  const char* slot = strstr(pattern, "%s");
  // The buffer's current text, read up to size bytes, becomes the prefix.
  std::string text(buffer, strnlen(buffer, size));
  text.append(pattern, static_cast<size_t>(slot - pattern));
  text += number;
  text += slot + 2;

  const bool whole = text.size() < size;
  // With size 10 and 14 characters of text, 9 are copied plus the zero, and the call returns 0.
  const size_t keep = whole ? text.size() : size - 1;
  memcpy(buffer, text.data(), keep);
  buffer[keep] = '\0';
  return whole ? 1 : 0;
}
