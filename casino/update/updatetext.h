// The text the updater is started with: words for the program it restarts, then optionally
// "updateconf=" and pairs key=value separated by ",":
//   sleep=N            seconds to wait before the restart (at most UPDATE_SLEEP_MAX)
//   silent=1           no message
//   restart=1          (a restart is always made)
//   restart_app=PATH   the program to start ("X.exe" is the program X); else the client
//   restart_argument=A its only argument (enclosing quotes removed); else the words
//   message=TEXT       shown before the restart unless silent
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t UPDATE_SLEEP_MAX = 60;

struct SUpdateRequest {
  std::vector<std::string> m_Words;  // before "updateconf=", split at blanks
  bool m_HasConf = false;
  int32_t m_Sleep = 0;
  bool m_Silent = false;
  bool m_Restart = false;
  std::optional<std::string> m_RestartApp;
  std::optional<std::string> m_RestartArgument;
  std::optional<std::string> m_Message;
};

// Unknown keys, pairs without "=" and empty values are passed over; a value given twice counts
// the last time.
SUpdateRequest ParseUpdateText(std::string_view text);
