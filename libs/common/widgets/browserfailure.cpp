#include "common/widgets/browserfailure.h"

namespace {
constexpr char kOwnPages[] = "the casino's help pages.";

// "http://...", "https://...", "mailto:...": a scheme of two letters or more before its colon
// (one letter is a drive).
bool IsWebAddress(const std::string& address) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = address[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && (c == '+' || c == '-' || c == '.'))))
      return false;
  }
  return address.compare(0, colon, "file") != 0;
}
}  // namespace

std::string xBrowserFailureText(const char* lead, const std::string& address) {
  std::string text = lead ? lead : "";
  if (!text.empty() && text.back() != ' ') text += ' ';
  return text + (IsWebAddress(address) ? address : kOwnPages);
}
