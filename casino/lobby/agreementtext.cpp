/*
 * Turns the checksum text kept in the registry into 32 bits and back, and turns the agreement file
 * into window lines and an HTML print page. AgreementPrintPage takes the lines that AgreementLines
 * makes and escapes each one through EscapeHtml.
 */
#include "casino/lobby/agreementtext.h"

#include <cstdio>

#include "ostrel/base/xstring.h"

bool ReadStoredChecksum(const char* text, uint32_t& crc) {
  if (!text) return false;
  std::string_view s(text);
  while (!s.empty() && xIsSpaceAscii(s.front())) s.remove_prefix(1);
  while (!s.empty() && xIsSpaceAscii(s.back())) s.remove_suffix(1);
  const bool negative = !s.empty() && s.front() == '-';
  if (negative || (!s.empty() && s.front() == '+')) s.remove_prefix(1);
  // After the sign at most ten digits remain, since 4294967295 has ten. A longer text cannot fit
  // in 32 bits and is refused before the loop, which also keeps value far from 64-bit overflow.
  if (s.empty() || s.size() > 10) return false;
  uint64_t value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // A signed 32-bit text reaches down to -2^31; an unsigned one up to 2^32 - 1.
  if (negative ? value > 0x80000000ull : value > 0xFFFFFFFFull) return false;
  // A negative text is the two's complement of the same bits: "-1" gives 0x100000000 - 1 =
  // 0xFFFFFFFF, and "-2147483648" gives 0x80000000. The mask turns "-0" into 0, which the next
  // line refuses.
  crc = static_cast<uint32_t>(negative ? (0x100000000ull - value) & 0xFFFFFFFFull : value);
  return crc != 0;
}

std::string FormatChecksum(uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(crc));
  return text;
}

std::vector<std::string> AgreementLines(std::string_view fileText) {
  if (const size_t nul = fileText.find('\0'); nul != std::string_view::npos) fileText = fileText.substr(0, nul);
  std::string text;
  text.reserve(fileText.size());
  for (size_t i = 0; i < fileText.size(); ++i) {
    // Only the literal pair backslash and 'n' becomes a break. A backslash at the very end, or one
    // before any other character, is kept as it is.
    if (fileText[i] == '\\' && i + 1 < fileText.size() && fileText[i + 1] == 'n') {
      text += "\r\n";
      ++i;
    } else {
      text += fileText[i];
    }
  }
  std::vector<std::string> lines;
  size_t start = 0;
  // Each search resumes after the previous pair, so "a\r\nb\r\n" gives "a" and "b", and "\r\n\r\n"
  // gives two empty lines. A lone carriage return or line feed is not a break and stays inside its
  // line.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.emplace_back(text, start, at - start);
    start = at + 2;
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

std::string EscapeHtml(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string AgreementPrintPage(const std::vector<std::string>& lines) {
  std::string page = "<HTML>\n<HEAD>\n<TITLE>\nLicense agreement\n</TITLE>\n</HEAD>\n<BODY>\n";
  for (const std::string& line : lines) page += EscapeHtml(line) + "<BR>\n";
  page += "</BODY>\n</HTML>";
  return page;
}
