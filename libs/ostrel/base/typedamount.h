// An amount of money as a player types it (practice money, cashier amounts): blanks, an optional
// minus sign, digits with at most one point, and no more than the currency's two decimals, so that
// nothing finer than a cent ever reaches a balance. Zeros after the cents change nothing and are
// taken.
#pragma once

#include <cstdint>

#include "ostrel/base/money.h"

inline constexpr int32_t TYPEDAMOUNT_DECIMALS = 2;

enum class ETypedAmount {
  Empty,        // nothing but blanks
  Amount,       // a number not below 0, in cents
  Negative,     // a number below 0, in cents
  TooFine,      // a number with a non-zero digit below the cents
  TooLarge,     // more integer digits than money holds
  NotAnAmount,  // anything else (letters, grouping commas, two points, no digit)
};

// The reading of the text; amount holds the value for Amount and Negative, else zero.
ETypedAmount xReadTypedAmount(const char* text, CHugeFixedPoint<10, 10>& amount);

// The amount holds no digit below the cents.
bool xIsWholeCents(const CHugeFixedPoint<10, 10>& amount);
