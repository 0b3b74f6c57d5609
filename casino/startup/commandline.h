// The client's command line: an optional quoted path of the program that started it, then either
// the six connection values (server, chat and cashier host and port) with an optional proxy text,
// or the name of a start resource (a control of the start dialog to press by itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr size_t CALLING_PATH_MAX = 259;
inline constexpr size_t CLIENT_HOST_MAX = 51;

// Where the client connects when its starter tells it; what a relaunch hands on.
struct SConnectionValues {
  std::string m_ServerHost;
  int32_t m_ServerPort = 0;
  std::string m_ChatHost;
  int32_t m_ChatPort = 0;
  std::string m_CashierHost;
  int32_t m_CashierPort = 0;
  std::optional<std::string> m_Proxy;
};

struct SClientCommandLine {
  std::optional<std::string> m_CallingPath;
  SConnectionValues m_Connection;
  // With fewer than six values: the first, looked up as a resource name.
  std::optional<std::string> m_StartResource;
};

// The process's arguments (without the program's name) joined by single blanks: the text the
// program would have been handed as one command line.
std::string JoinArguments(int argc, char** argv);
// The command line split at blanks (' ' only): every run of other characters is a word.
std::vector<std::string> SplitAtBlanks(const std::string& text);

// One pair of quotes around the whole word removed.
std::string WithoutEnclosingQuotes(const std::string& word);

// 1 with out filled; 0 when the program must end: a positional value among the six is empty (one
// pair of enclosing quotes removed first), a host is longer than CLIENT_HOST_MAX, or the calling
// path is longer than CALLING_PATH_MAX or lacks its closing quote.
int32_t ReadClientCommandLine(const std::vector<std::string>& words, SClientCommandLine& out);
