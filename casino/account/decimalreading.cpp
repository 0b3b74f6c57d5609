/*
 * Two readings of decimal text into 32-bit integers. xReadDecimal is lenient: it skips leading
 * white space, takes an optional sign and the leading digits, and clamps the result.
 * xReadTypedWhole is strict and reports why a text is not a plain whole number.
 */
#include "casino/account/decimalreading.h"

#include <cstring>
#include <limits>

int32_t xReadDecimal(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Counted in 64 bits and held at the first step past the range, so no length overflows.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  // Once value passes kLimit, it stops growing, so it never exceeds about ten times kLimit.
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value <= kLimit) value = value * 10 + (*text - '0');
  // "-2147483648" is kLimit and gives the exact minimum, and anything beyond it clamps there too.
  // On the positive side, kLimit itself already clamps to the maximum. A lone sign gives 0.
  if (negative) return value >= kLimit ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(-value);
  return value >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

ETypedWhole xReadTypedWhole(const char* text, int32_t& value) {
  value = 0;
  if (!text) return ETypedWhole::Empty;
  // Only space and tab count as blanks here, narrower than xReadDecimal's set, so a trailing
  // newline makes the text NotDigits.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (blank(*text)) ++text;
  const char* end = text + std::strlen(text);
  while (end > text && blank(end[-1])) --end;
  if (end == text) return ETypedWhole::Empty;
  int64_t number = 0;
  // Scanning goes on past an overflow so that a later non-digit still gives NotDigits. "12 3" is
  // NotDigits because of its inner blank, and "+5" is NotDigits because of its sign.
  for (const char* p = text; p < end; ++p) {
    if (*p < '0' || *p > '9') return ETypedWhole::NotDigits;
    if (number <= std::numeric_limits<int32_t>::max()) number = number * 10 + (*p - '0');
  }
  if (number > std::numeric_limits<int32_t>::max()) return ETypedWhole::TooLarge;
  value = static_cast<int32_t>(number);
  return ETypedWhole::Whole;
}
