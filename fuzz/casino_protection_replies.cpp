// The player-protection replies are records from the server. Input: one record's text. Each reply
// reader must take only rows of four texts and never leave a number outside what its text says;
// the decimal reading must agree with a reading that counts in wide integers and then clamps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "casino/account/decimalreading.h"
#include "casino/account/protectionreplies.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
// The reading done another way: strtoll saturates at 64 bits, which still lies outside 32.
int32_t Reference(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if ((*p == '-' || *p == '+') && !(p[1] >= '0' && p[1] <= '9')) return 0;
  const long long wide = std::strtoll(p, nullptr, 10);
  if (wide > INT32_MAX) return INT32_MAX;
  if (wide < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(wide);
}

void CheckReading(const std::string& text) {
  if (xReadDecimal(text.c_str()) != Reference(text.c_str())) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckReading(input.c_str());  // as far as a C text goes
  CKCBL record;
  if (!record.Import(input.c_str(), static_cast<int32_t>(size))) return 0;
  std::vector<SProtectionLimitText> rows;
  if (xReadProtectionLimits(record, rows)) {
    for (const SProtectionLimitText& row : rows) {
      CheckReading(row.m_Value);
      CheckReading(row.m_Pending);
    }
  } else if (!rows.empty()) {
    abort();
  }
  int32_t values[6] = {11, 22, 33, 44, 55, 66};
  if (!xReadProtectionSettings(record, values))
    for (int32_t i = 0; i < 6; ++i)
      if (values[i] != (i + 1) * 11) abort();
  return 0;
}
