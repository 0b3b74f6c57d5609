/*
 * Checks typed money text character by character before handing it to TMoney::Translate, so only
 * plain signed decimals reach the converter. Blanks at both ends are cut, and amount is reset
 * first so every failing reading leaves zero.
 */
#include "ostrel/base/typedamount.h"

#include <string>

#include "ostrel/base/xstring.h"

namespace {
using TMoney = CHugeFixedPoint<10, 10>;

}  // namespace

ETypedAmount xReadTypedAmount(const char* text, TMoney& amount) {
  amount = TMoney();
  if (!text) return ETypedAmount::Empty;
  while (xIsBlankAscii(*text)) ++text;
  std::string number(text);
  while (!number.empty() && xIsBlankAscii(number.back())) number.pop_back();
  if (number.empty()) return ETypedAmount::Empty;
  const bool negative = number[0] == '-';
  size_t at = negative ? 1 : 0;
  size_t integers = 0, decimals = 0, point = std::string::npos;
  bool digit = false, fine = false;
  // Example: "0012.500" counts 2 integer digits and 3 decimals; the third decimal is 0, so the
  // text passes. "1.005" is TooFine. A second point, a '+' or a lone "-" gives NotAnAmount.
  for (; at < number.size(); ++at) {
    const char c = number[at];
    if (c == '.' && point == std::string::npos) {
      point = at;
    } else if (!xIsDigitAscii(c)) {
      return ETypedAmount::NotAnAmount;
    } else {
      digit = true;
      if (point == std::string::npos) {
        // Leading zeros take no place.
        if (integers > 0 || c != '0') ++integers;
      } else if (++decimals > TYPEDAMOUNT_DECIMALS && c != '0') {
        fine = true;
      }
    }
  }
  if (!digit) return ETypedAmount::NotAnAmount;
  if (fine) return ETypedAmount::TooFine;
  if (integers > static_cast<size_t>(TMoney::kIntDigits)) return ETypedAmount::TooLarge;
  if (!TMoney::Translate(number.c_str(), amount)) return ETypedAmount::NotAnAmount;
  return amount.IsNegative() ? ETypedAmount::Negative : ETypedAmount::Amount;
}

bool xIsWholeCents(const TMoney& amount) {
  for (int i = TMoney::kIntDigits + TYPEDAMOUNT_DECIMALS; i < TMoney::kDigits; ++i)
    if (amount.m_Digits[i] != 0) return false;
  return true;
}
