/*
 * Builds the tracker's request line by percent-encoding each value; an empty e-mail or campaign
 * code is replaced by TRACKER_UNKNOWN, which is not encoded.
 */
#include "install/tracker/trackerrequest.h"

#include <cstring>

namespace {
// Control bytes (NUL among them) are caught before the look-up, which would match the end.
bool MustEncode(unsigned char c) {
  return c < 0x20 || c > 126 || std::strchr(" &#%+=?", c) != nullptr;
}

std::string ValueOrUnknown(const std::string& value) { return value.empty() ? TRACKER_UNKNOWN : BTrackerEncode(value); }
}  // namespace

// Each byte that must be encoded becomes '%' and two upper-case hex digits: a blank (0x20) gives
// "%20", and the bytes 0xC3 0xA9 give "%C3%A9".
std::string BTrackerEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (!MustEncode(c)) {
      out += ch;
      continue;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::string BTrackerRequestText(const std::string& site, const std::string& email, const std::string& event,
                                const std::string& campaign) {
  // The site is inserted without encoding.
  return "GET " + site + "?email=" + ValueOrUnknown(email) + "&id=" + BTrackerEncode(event) +
         "&campid=" + ValueOrUnknown(campaign) + "\n\r";
}
