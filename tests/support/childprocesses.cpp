/*
 * Scans /proc for numeric entries and reads each one's stat line. It keeps the pids whose parent
 * pid equals this process and whose state letter appears in states.
 */
#include "support/childprocesses.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/tempdir.h"

std::vector<pid_t> ChildProcessesIn(const char* states) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names are processes; entries such as "self" are skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadWholeFile(entry.path().string() + "/stat");
    // The command name in parentheses may hold blanks and parentheses: the fields follow the last.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    // For "12 (a) b) Z 34 …" the last ')' follows "b", so state is Z and parent is 34. The state
    // check stops strchr from matching the string's terminator.
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state &&
        std::strchr(states, state))
      children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}
