// The user agreement's texts: the checksum stored in the registry, the agreement file turned into
// the lines of its window, and the page the print button hands to the browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The stored checksum as the agreement's 32 bits: unsigned decimal, or the negative decimal of
// the same bits that a signed formatting wrote. Leading and trailing blanks are allowed; anything
// else, a value outside 32 bits and 0 give false (never accepted).
bool ReadStoredChecksum(const char* text, uint32_t& crc);
// The checksum as it is stored: unsigned decimal.
std::string FormatChecksum(uint32_t crc);

// The agreement file's text as window lines: the text ends at a NUL byte, every two-character
// pair "\n" (backslash, n) becomes a line break, and the text is split at each carriage return and
// line feed pair. A break at the very end adds no empty line.
std::vector<std::string> AgreementLines(std::string_view fileText);

// '&', '<' and '>' as HTML entities.
std::string EscapeHtml(std::string_view line);
// The print page: the head, each line escaped and followed by "<BR>" and a line feed, the foot.
std::string AgreementPrintPage(const std::vector<std::string>& lines);
