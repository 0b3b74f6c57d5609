// The cashier's log filter over whatever a peer may send (records, whole packets, garbage): it
// stays inside the bytes, keeps their length, and changes bytes only into the mask, never the line
// ends that give a log its shape.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logmask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  std::vector<char> bytes(data, data + size);
  MaskCashierLogSecrets(bytes.data(), static_cast<uint32_t>(bytes.size()));
  for (size_t i = 0; i < size; ++i) {
    const char before = static_cast<char>(data[i]);
    if (bytes[i] == before) continue;
    if (bytes[i] != '*' || before == '\r' || before == '\n') __builtin_trap();
  }
  return 0;
}
