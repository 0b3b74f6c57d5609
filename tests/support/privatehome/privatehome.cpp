// Every test program and fuzz target runs in a home of its own: before anything else of the
// process, HOME and the XDG folders a program writes (configuration, data, cache, state) point
// into a fresh folder under the temporary folder, which the process that made it removes at its
// end. The registry, the desktop entries and whatever else a program keeps for its user land
// there, also from a test that sets none of them or unsets one (the platform then falls back to
// HOME), never in the real user's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "privatehome.h"

namespace {
char g_Home[512];
pid_t g_Owner = 0;

void RemoveHome() {
  // A forked child's exit is no end of the home.
  if (getpid() != g_Owner) return;
  std::error_code ignored;
  std::filesystem::remove_all(g_Home, ignored);
}

__attribute__((constructor(101))) void EnterPrivateHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::snprintf(g_Home, sizeof g_Home, "%s/vorrin-home-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(g_Home)) {
    std::perror("a private home for the test");
    std::abort();
  }
  g_Owner = getpid();
  std::atexit(RemoveHome);
  const std::string home = g_Home;
  const struct {
    const char* m_Name;
    const char* m_Below;
  } folders[] = {{"HOME", ""},
                 {"XDG_CONFIG_HOME", "/.config"},
                 {"XDG_DATA_HOME", "/.local/share"},
                 {"XDG_CACHE_HOME", "/.cache"},
                 {"XDG_STATE_HOME", "/.local/state"}};
  for (const auto& folder : folders) {
    const std::string path = home + folder.m_Below;
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    setenv(folder.m_Name, path.c_str(), 1);
  }
}
}  // namespace

const char* PrivateTestHome() { return g_Home; }

void RemovePrivateTestHome() { RemoveHome(); }
