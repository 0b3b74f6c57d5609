// The user agreement's file and its stored checksum, both read from the player's disk: the first
// byte splits the input into a stored value and an agreement text. A stored value that reads
// stands for the same 32 bits as its unsigned decimal; the lines hold no line break pair, and the
// print page escapes every '<' of them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casino/lobby/agreementtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t split = std::min<size_t>(data[0], size - 1);
  const std::string stored(reinterpret_cast<const char*>(data + 1), split);
  const std::string text(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
  uint32_t crc = 0;
  if (ReadStoredChecksum(stored.c_str(), crc)) {
    uint32_t again = 0;
    if (crc == 0 || !ReadStoredChecksum(FormatChecksum(crc).c_str(), again) || again != crc) abort();
  }
  size_t pageLines = 0;
  for (const std::string& line : AgreementLines(text)) {
    if (line.find("\r\n") != std::string::npos || line.find('\0') != std::string::npos) abort();
    if (EscapeHtml(line).find('<') != std::string::npos) abort();
    ++pageLines;
  }
  const std::string page = AgreementPrintPage(AgreementLines(text));
  size_t breaks = 0;
  for (size_t at = page.find("<BR>"); at != std::string::npos; at = page.find("<BR>", at + 1)) ++breaks;
  if (breaks != pageLines) abort();
  return 0;
}
