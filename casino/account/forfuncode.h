// The practice-money code as the registry keeps it while it waits to be redeemed: four digits,
// each turned into a letter by its place, and a check letter over the four.
#pragma once

#include <cstddef>

inline constexpr size_t FORFUN_CODE_DIGITS = 4;
inline constexpr size_t FORFUN_CODE_STORED = FORFUN_CODE_DIGITS + 1;

// digits: four characters '0'-'9'; stored: five letters and a zero. false for other digits.
bool EncodeForFunCode(const char* digits, char (&stored)[FORFUN_CODE_STORED + 1]);
// The four digits and a zero; false when the text is not five characters long, its check letter
// does not match or a place gives no digit.
bool DecodeForFunCode(const char* stored, char (&digits)[FORFUN_CODE_DIGITS + 1]);
