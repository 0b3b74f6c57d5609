/*
 * Checks a bet against a minimum, a maximum and the free money, and for the first limit broken
 * hands back a message built from the stored prefix and suffix texts around that limit's amount.
 * Messages with an amount point into the object's own m_Text buffer, so each one is overwritten by
 * the next FormatAmount call.
 */
#include "betlimitcheck.h"

#include <cstdio>
#include <cstring>

#include "ostrel/base/xstring.h"

namespace {
// Prints ten decimals and reports a fraction when any digit after the point is not '0', so
// 5.0000000000 gives false and 5.2500000000 gives true.
bool HasFraction(const CHugeFixedPoint<10, 10>& amount) {
  char digits[64];
  CHugeFixedPoint<10, 10>::Print(amount, digits, -1, 10);
  const char* point = strchr(digits, '.');
  return point && strspn(point + 1, "0") != strlen(point + 1);
}
}  // namespace

// Only the pointers are kept, so the texts must outlive every later Check.
void CBetLimitCheck::SetTexts(const char* minPrefix, const char* minSuffix, const char* maxPrefix,
                              const char* maxSuffix, const char* noMoney) {
  m_pMinPrefix = minPrefix;
  m_pMinSuffix = minSuffix;
  m_pMaxPrefix = maxPrefix;
  m_pMaxSuffix = maxSuffix;
  m_pNoMoney = noMoney;
}

const char* CBetLimitCheck::FormatAmount(const char* prefix, const TMoney& amount, const char* suffix) {
  // Printed from the exact digits, cut (not rounded) to cents like the stakes the chips make.
  char number[64];
  // Whole amounts print bare and others with two decimals: 25 gives "25" and 2.5 gives "2.50".
  TMoney::Print(amount, number, -1, HasFraction(amount) ? 2 : 0);
  snprintf(m_Text, sizeof m_Text, "%s%s%s", xTextOrEmpty(prefix), number, xTextOrEmpty(suffix));
  return m_Text;
}

int32_t CBetLimitCheck::Check(const TMoney& bet, const TMoney& freeMoney, const TMoney& minimum,
                              const TMoney& maximum, int32_t checkMinimum, const char*& message) {
  // The limits are tried in a fixed order: the minimum only when checkMinimum is set, then the
  // maximum, then the free money; a passing bet leaves an empty message.
  message = "";
  if (checkMinimum && bet < minimum) {
    message = FormatAmount(m_pMinPrefix, minimum, m_pMinSuffix);
    return 0;
  }
  if (bet > maximum) {
    message = FormatAmount(m_pMaxPrefix, maximum, m_pMaxSuffix);
    return 0;
  }
  if (bet > freeMoney) {
    message = xTextOrEmpty(m_pNoMoney);
    return 0;
  }
  return 1;
}
