/*
 * Cuts a raw payload into text and reads the few answers of the broker exchange: the admission,
 * the user-process address and the echo.
 */
#include "casino/connection/brokeranswer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The decimal value as strtol reads it with a 32-bit long: out of range, it stops at the limit.
int32_t DecimalValue(const char* text) {
  // Text that does not start with a number gives 0; "99999999999" gives INT32_MAX.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

std::string BrokerAnswerText(const void* payload, uint32_t size) {
  if (!payload) return std::string();
  const char* text = static_cast<const char*>(payload);
  // The NUL is looked for only within size bytes, so a payload without one is never read past its
  // end: "Yes\0xx" of size 6 gives "Yes".
  const void* nul = std::memchr(text, 0, size);
  return std::string(text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size);
}

bool IsAdmission(const std::string& answer) { return StartsWith(answer, BROKER_YES); }

bool IsPingPongEcho(const std::string& answer) { return StartsWith(answer, USER_PROCESS_PING_PONG); }

bool ParseUserProcessAnswer(const std::string& answer, SUserProcessAddress& address) {
  if (!StartsWith(answer, BROKER_USER_PROCESS)) return false;
  const size_t equals = answer.rfind('=');
  const size_t colon = answer.rfind(':');
  if (equals == std::string::npos || colon == std::string::npos) return false;
  if (answer.size() - equals < 3 || answer.size() - colon < 2) return false;
  // A "=" behind the ":" would give the host a negative length.
  if (equals > colon) return false;
  // "UserProcess=h:4000" gives the host h and the port 4000.
  address.m_Host = answer.substr(equals + 1, colon - equals - 1);
  address.m_Port = DecimalValue(answer.c_str() + colon + 1);
  return true;
}
