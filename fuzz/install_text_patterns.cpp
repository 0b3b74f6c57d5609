// The installer's texts with blanks to fill ("%s KB", "%d min") come from its script, a file on
// the player's disk. Input: a pattern, a zero byte, then the values separated by zero bytes.
// Checks: each marker takes at most one value, so the text is never longer than the pattern
// and every value together; a "%" of the pattern that is no marker stays; padding to a width
// stops however the width is measured.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzfolder.h"
#include "install/gamelist/gamelisttext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\0');
  const std::string pattern = input.substr(0, end);
  std::vector<std::string> values;
  size_t total = 0;
  for (size_t at = end == std::string::npos ? input.size() : end + 1; at < input.size() && values.size() < 8;) {
    const size_t next = std::min(input.find('\0', at), input.size());
    values.push_back(input.substr(at, next - at));
    total += next - at;
    at = next + 1;
  }
  const std::string text = BFillPattern(pattern.c_str(), values);
  FuzzCheck(text.size() <= pattern.size() + total);
  if (pattern.find('%') == std::string::npos) FuzzCheck(text == pattern);
  std::string padded = pattern;
  const int32_t pixels = static_cast<int32_t>(size % 400);
  BPadToPixels(padded, pixels, [](const std::string&) { return 0; });
  FuzzCheck(padded.size() <= pattern.size() + static_cast<size_t>(pixels));
  return 0;
}
