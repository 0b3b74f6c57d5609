// Command lines come from whoever starts the client, argument texts from the cashier's server.
// Input: the text. Checks: the splitter's words are within the slots, terminated, and never
// longer than the text; the client's command line, read from the same text, keeps its bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/startup/argumentlist.h"
#include "casino/startup/commandline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CArgumentList list(text.c_str());
  if (list.GetCount() > CArgumentList::kSlots) std::abort();
  if (list.GetArgv()[list.GetCount()] != nullptr) std::abort();
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (std::strlen(list.GetArgv()[i]) > text.size()) std::abort();
  list.FreeWords();

  SClientCommandLine line;
  if (ReadClientCommandLine(SplitAtBlanks(text), line)) {
    if (line.m_CallingPath && line.m_CallingPath->size() > CALLING_PATH_MAX) std::abort();
    const SConnectionValues& c = line.m_Connection;
    for (const std::string* host : {&c.m_ServerHost, &c.m_ChatHost, &c.m_CashierHost})
      if (host->size() > CLIENT_HOST_MAX) std::abort();
  }
  return 0;
}
