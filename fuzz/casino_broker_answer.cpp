// The broker's and the user process's answers are raw packets from the network. Input: one
// payload as it came. The text must stay inside the payload; an accepted "UserProcess" answer must
// give back a host and port that stand in the text where the separators say.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/connection/brokeranswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 128 * 1024) return 0;
  const std::string text = BrokerAnswerText(data, static_cast<uint32_t>(size));
  if (text.size() > size || text.find('\0') != std::string::npos) abort();
  if (std::memcmp(text.data(), data, text.size()) != 0) abort();
  (void)IsAdmission(text);
  (void)IsPingPongEcho(text);
  SUserProcessAddress address;
  if (ParseUserProcessAnswer(text, address)) {
    const size_t equals = text.rfind('=');
    const size_t colon = text.rfind(':');
    if (text.compare(0, 11, "UserProcess") != 0 || equals > colon) abort();
    if (text.substr(equals + 1, colon - equals - 1) != address.m_Host) abort();
    if (address.m_Host.find('=') != std::string::npos) abort();
  }
  return 0;
}
