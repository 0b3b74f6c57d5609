// An amount as a player types it: the reading stays within the text, and what it takes as an
// amount holds no digit below the cent and prints back, with two decimals, to the same value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ostrel/base/typedamount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CHugeFixedPoint<10, 10> amount;
  const ETypedAmount form = xReadTypedAmount(text.c_str(), amount);
  if (form != ETypedAmount::Amount && form != ETypedAmount::Negative) {
    if (!amount.IsZero()) abort();
    return 0;
  }
  if (!xIsWholeCents(amount) || amount.GetError()) abort();
  if ((form == ETypedAmount::Negative) != amount.IsNegative()) abort();
  char printed[32];
  CHugeFixedPoint<10, 10>::Print(amount, printed, -1, 2);
  CHugeFixedPoint<10, 10> again;
  if (xReadTypedAmount(printed, again) != form && !(amount.IsZero() && xReadTypedAmount(printed, again) == ETypedAmount::Amount))
    abort();
  if (CHugeFixedPoint<10, 10>::Compare(again, amount) != 0) abort();
  return 0;
}
