// The practice-money code waits in the registry, where anything may have been written over it.
// Whatever decodes gives four digits, and their encoding decodes to the same four. (The rule
// reads each place by its low bits, so a damaged text may still give digits; the server then
// refuses that code.)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/account/forfuncode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64) return 0;
  const std::string stored(reinterpret_cast<const char*>(data), size);
  char digits[FORFUN_CODE_DIGITS + 1];
  std::memset(digits, 'x', sizeof digits);
  if (!DecodeForFunCode(stored.c_str(), digits)) return 0;
  if (std::strlen(digits) != FORFUN_CODE_DIGITS) std::abort();
  for (size_t i = 0; i < FORFUN_CODE_DIGITS; ++i)
    if (digits[i] < '0' || digits[i] > '9') std::abort();
  char again[FORFUN_CODE_STORED + 1];
  char back[FORFUN_CODE_DIGITS + 1];
  if (!EncodeForFunCode(digits, again) || !DecodeForFunCode(again, back) || std::strcmp(back, digits) != 0)
    std::abort();
  return 0;
}
