/*
 * Turns a pending code's four digits into five stored letters and back. Each digit is XORed with
 * its place plus 5 and written as a letter counted from 'A', and a fifth letter checks the first
 * four. Decoding checks the length and the check letter before it reverses each place.
 */
#include "casino/account/forfuncode.h"

#include <cstdint>
#include <cstring>

namespace {
char CheckLetter(const char* letters) {
  uint8_t sum = 0;
  // The sum wraps modulo 256 through uint8_t, and only its remainder by 25 picks the letter.
  for (size_t i = 0; i < FORFUN_CODE_DIGITS; ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(letters[i]) + 33);
  return static_cast<char>('A' + sum % 25);
}
}  // namespace

bool EncodeForFunCode(const char* digits, char (&stored)[FORFUN_CODE_STORED + 1]) {
  if (!digits || std::strlen(digits) != FORFUN_CODE_DIGITS) return false;
  for (size_t i = 0; i < FORFUN_CODE_DIGITS; ++i) {
    const unsigned char d = static_cast<unsigned char>(digits[i]);
    if (d < '0' || d > '9') return false;
    // Take '7' at place 0: '7' & 15 is 7, and 7 ^ 5 is 2, which gives 'C'. Both operands are below
    // 16, so every letter falls in 'A'-'P'.
    stored[i] = static_cast<char>('A' + ((d & 15) ^ (i + 5)));
  }
  stored[FORFUN_CODE_DIGITS] = CheckLetter(stored);
  stored[FORFUN_CODE_STORED] = '\0';
  return true;
}

bool DecodeForFunCode(const char* stored, char (&digits)[FORFUN_CODE_DIGITS + 1]) {
  if (!stored || std::strlen(stored) != FORFUN_CODE_STORED || stored[FORFUN_CODE_DIGITS] != CheckLetter(stored))
    return false;
  for (size_t i = 0; i < FORFUN_CODE_DIGITS; ++i) {
    const unsigned char c = static_cast<unsigned char>(stored[i]);
    // Subtracting 1 turns 'A' (65) into a multiple of 16, so the low four bits hold the XORed
    // value. For example, 'C' gives 66 & 15 = 2, and 2 ^ 5 = 7.
    const int digit = ((c - 1) & 15) ^ ((i + 5) & 15);
    if (digit > 9) return false;
    digits[i] = static_cast<char>('0' + digit);
  }
  digits[FORFUN_CODE_DIGITS] = '\0';
  return true;
}
