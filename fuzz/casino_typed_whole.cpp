// A whole number as a player types it into a limit or a year: taken only when the text is blanks
// and digits alone, and then it is the number the digits show; anything else gives 0.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casino/account/decimalreading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t value = -1;
  const ETypedWhole read = xReadTypedWhole(text.c_str(), value);
  const std::string shown = text.substr(0, text.find('\0'));
  const size_t first = shown.find_first_not_of(" \t"), last = shown.find_last_not_of(" \t");
  const std::string digits = first == std::string::npos ? "" : shown.substr(first, last - first + 1);
  const bool onlyDigits = digits.find_first_not_of("0123456789") == std::string::npos;
  if (read != ETypedWhole::Whole) {
    if (value != 0) abort();
    if ((read == ETypedWhole::Empty) != digits.empty()) abort();
    if ((read == ETypedWhole::NotDigits) == onlyDigits) abort();
    return 0;
  }
  if (digits.empty() || !onlyDigits || value < 0) abort();
  // The digits, without their leading zeros, are the value's decimal text.
  const size_t nonZero = digits.find_first_not_of('0');
  if ((nonZero == std::string::npos ? "0" : digits.substr(nonZero)) != std::to_string(value)) abort();
  return 0;
}
