// The updater's text comes from whatever program starts it. Input: the text. Checks: the sleep
// stays within its minute, and the words never hold a blank.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casino/update/updater.h"
#include "casino/update/updatetext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SUpdateRequest request = ParseUpdateText(text);
  if (request.m_Sleep < 0 || request.m_Sleep > UPDATE_SLEEP_MAX) std::abort();
  for (const std::string& word : request.m_Words)
    if (word.empty() || word.find(' ') != std::string::npos) std::abort();
  const SUpdateStart start = ChooseUpdateStart(request, "/dist");
  if (start.m_Program.empty() || start.m_Guard.empty()) std::abort();
  return 0;
}
