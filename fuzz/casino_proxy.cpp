// The proxy text of the client's command line and of the connection check: the five settings
// are read inside the body, and a setting in use carries exactly the values its entry gives.
#include <cstdint>
#include <string>

#include "casino/mainclient/mainclient.h"
#include "common/info/proxyentry.h"
#include "ostrel/base/types.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TProxySetting settings[PROXY_KINDS];
  ParseProxySettings(text.c_str(), settings);
  for (int32_t kind = 0; kind < PROXY_KINDS; ++kind) {
    const TProxySetting& s = settings[kind];
    if (!s.m_Use && !s.m_Flag) continue;
    // Flags are kept only with a host and a port: both are those of the entry.
    int32_t port = 0;
    Check(GetProxyEntryLong(text.c_str(), PROXY_ENTRY_NAMES[kind], 3, &port) && port == s.m_Port);
    char* host = nullptr;
    Check(GetProxyEntryText(text.c_str(), PROXY_ENTRY_NAMES[kind], 2, &host) && s.m_Host == host);
    xFree(host);
  }
  return 0;
}
