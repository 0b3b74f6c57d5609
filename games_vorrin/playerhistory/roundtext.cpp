/*
 * Parses key=value round texts. FindKeyValue locates a key at a pair boundary, and the other
 * readers take the value up to its ";" as a string, a decimal number, a list of numbers or a money
 * amount. Each reader goes through FindKeyValue, so they share one matching rule and return the
 * same results for an absent key.
 */
#include "roundtext.h"

#include <charconv>
#include <cstring>

#include "common/info/translate.h"
#include "ostrel/base/money.h"

namespace {
// The end of the value that begins at value: its ";" or the text's end.
const char* ValueEnd(const char* value) {
  const char* end = std::strchr(value, ';');
  return end ? end : value + std::strlen(value);
}

// A decimal number of 32 bits at the start of [p, end): blanks and one sign may lead, whatever
// follows the digits is ignored.
bool ReadNumber(const char* p, const char* end, int32_t& value) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && *p == '+') ++p;
  // from_chars accepts a leading "-", fails on overflow and stops at the first non-digit; rest ==
  // p means no digit was read.
  const auto [rest, error] = std::from_chars(p, end, value);
  return error == std::errc() && rest != p;
}

bool IsWhole(const TMoney& amount) {
  // Only the digits after the integer part are checked; any non-zero one among them makes the
  // amount not whole.
  for (int i = TMoney::kIntDigits; i < TMoney::kDigits; ++i)
    if (amount.m_Digits[i]) return false;
  return true;
}
}  // namespace

const char* FindKeyValue(const char* text, const char* key) {
  if (!text || !key || !*key) return nullptr;
  const size_t keyLength = std::strlen(key);
  const bool anywhere = key[0] == ';';
  // Each search restarts one character past the last hit. With "S7BET=5;BET=10" and key "BET=",
  // the hit inside S7BET= is passed over and the one after ";" returns 10.
  for (const char* at = std::strstr(text, key); at; at = std::strstr(at + 1, key))
    if (anywhere || at == text || at[-1] == ';') return at + keyLength;
  return nullptr;
}

void GetKeyString(const char* text, const char* key, char* out, size_t size) {
  if (!out || !size) return;
  out[0] = '\0';
  const char* value = FindKeyValue(text, key);
  if (!value) return;
  size_t n = static_cast<size_t>(ValueEnd(value) - value);
  // size is at least 1 here, so size - 1 cannot wrap.
  if (n > size - 1) n = size - 1;
  std::memcpy(out, value, n);
  out[n] = '\0';
}

int32_t GetKeyLong(const char* text, const char* key) {
  const char* value = FindKeyValue(text, key);
  int32_t number = 0;
  // A stored value of -1 reads the same as an absent key.
  return value && ReadNumber(value, ValueEnd(value), number) ? number : -1;
}

int32_t GetKeyLongs(const char* text, const char* key, int32_t* out, int32_t max, const char* delimiters) {
  const char* value = FindKeyValue(text, key);
  if (!value || !out || max <= 0) return 0;
  const char* end = ValueEnd(value);
  // Null or empty delimiters leave the whole value as one piece.
  const auto isDelimiter = [delimiters](char c) { return delimiters && *delimiters && std::strchr(delimiters, c); };
  int32_t count = 0;
  for (const char* p = value; p < end && count < max;) {
    if (isDelimiter(*p)) {
      ++p;
      continue;
    }
    const char* pieceEnd = p;
    while (pieceEnd < end && !isDelimiter(*pieceEnd)) ++pieceEnd;
    // With "3,,7,x,9" and ",", 3 and 7 are read, x stops the loop, and 2 is returned.
    if (!ReadNumber(p, pieceEnd, out[count])) break;
    ++count;
    p = pieceEnd;
  }
  return count;
}

int32_t GetKeyMoney(const CTranslate& translate, const char* text, const char* key, char* out, size_t size) {
  if (!out || !size) return 0;
  out[0] = '\0';
  TMoney amount;
  if (!GetKeyAmount(text, key, amount)) return 0;
  if (!translate.CreateCurrStr(out, size, xAmountFormat(amount), amount)) {
    out[0] = '\0';
    return 0;
  }
  return 1;
}

bool GetKeyAmount(const char* text, const char* key, TMoney& amount) {
  amount = TMoney();
  if (!FindKeyValue(text, key)) return false;
  char value[HISTORY_VALUE_SIZE];
  // The value is copied into a 1024-byte buffer first, so a longer value is cut before it is
  // translated.
  GetKeyString(text, key, value);
  if (TMoney::Translate(value, amount)) return true;
  // Reset so that a failure always leaves the amount at zero.
  amount = TMoney();
  return false;
}

const char* xAmountFormat(const TMoney& amount) { return IsWhole(amount) ? "%.0f" : "%.2f"; }
