// The texts of the broker and user-process exchange. Each answer is one raw packet whose payload
// should be a NUL-ended text; the readers take the payload by its size, so an answer without its
// NUL, or with bytes behind it, is read no further than it goes.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char BROKER_MAY_ENTER[] = "MayEnter";
inline constexpr const char BROKER_YES[] = "Yes";
inline constexpr const char BROKER_REQUEST_USER_PROCESS[] = "RequestUserProcess";
inline constexpr const char BROKER_USER_PROCESS[] = "UserProcess";
inline constexpr const char USER_PROCESS_PING_PONG[] = "PingPong";
inline constexpr const char USER_PROCESS_REQUEST_NODE[] = "RequestNode";

// The text of a raw payload: its bytes up to the first NUL or its size, whichever comes first.
std::string BrokerAnswerText(const void* payload, uint32_t size);

// An answer to "MayEnter" admits when its first three characters are "Yes".
bool IsAdmission(const std::string& answer);

struct SUserProcessAddress {
  std::string m_Host;
  int32_t m_Port = 0;
};

// "UserProcess" ... "=" host ":" port: the host runs from behind the last "=" to the last ":",
// the port is the decimal value behind the last ":" as strtol reads it with a 32-bit long
// (stopped at its limits).
// Refused (false): another start, no "=" or ":", the text from the last "=" shorter than 3
// characters or from the last ":" shorter than 2, or the last "=" behind the last ":".
bool ParseUserProcessAnswer(const std::string& answer, SUserProcessAddress& address);

// The user process's echo: its first eight characters are "PingPong".
bool IsPingPongEcho(const std::string& answer);
