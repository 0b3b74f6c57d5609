/*
 * Decides which addresses the cashier may open and builds the deposit address. IsOpenableAddress
 * accepts web addresses outright and help pages only for its own scripts, through IsHelpPage;
 * FormatDepositAddress expands a server pattern.
 */
#include "urlpolicy.h"

#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"

namespace {
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  return text.size() >= n && xStrnicmp(text.c_str(), prefix, n) == 0;
}
}  // namespace

int32_t IsHelpPage(const std::string& address) {
  // An embedded NUL would hide the rest of the name from the C-string path check below.
  if (address.find('\0') != std::string::npos) return 0;
  std::string name = address;
  for (char& c : name)
    if (c == '\\') c = '/';
  // Backslashes are made slashes first, so ".\\help\\x" becomes "help/x".
  if (name.rfind("./", 0) == 0) name.erase(0, 2);
  // Length above 5 requires a page name after "help/"; "help/" alone gives 0.
  return StartsWithNoCase(name, "help/") && name.size() > 5 && xIsSafeRelativePath(name.c_str()) ? 1 : 0;
}

int32_t IsOpenableAddress(const std::string& address, bool own) {
  if (address.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) return 0;
  if (StartsWithNoCase(address, "http:") || StartsWithNoCase(address, "https:")) return 1;
  return own && IsHelpPage(address) ? 1 : 0;
}

int32_t FormatDepositAddress(const std::string& pattern, const std::string& key, std::string* address) {
  std::string out;
  bool keyUsed = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    // A trailing lone "%" reads as '\0' and falls to the refusal branch.
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (next == '%') {
      out += '%';
    } else if (next == 's' && !keyUsed) {
      out += key;
      keyUsed = true;
    } else {
      // Any other directive, or a second "%s", refuses the pattern and leaves address untouched.
      return 0;
    }
    ++i;
  }
  if (address) *address = out;
  return 1;
}
