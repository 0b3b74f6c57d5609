#include "platform/shell/launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <utility>

extern char** environ;

namespace {
class CSpawnLauncher : public CLauncherBase {
 public:
  bool Start(const std::vector<std::string>& argv) override { return StartWatched(argv, nullptr); }

  bool StartThen(const std::vector<std::string>& argv, std::function<void()> ended) override {
    if (!StartWatched(argv, nullptr)) return false;
    m_Children.back().m_Ended = std::move(ended);
    return true;
  }

  bool StartWatched(const std::vector<std::string>& argv, std::function<void()> failed) override {
    Reap();
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child starts with default signal handling (this process ignores SIGPIPE), an empty
    // mask, and a process group of its own, so it outlives signals aimed at ours.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    m_Children.push_back({pid, std::move(failed), {}});
    return true;
  }

  // Children are never waited for: their end is collected here, without blocking.
  void Reap() override {
    std::vector<std::function<void()>> reports;
    for (size_t i = 0; i < m_Children.size();) {
      int status = 0;
      const pid_t r = waitpid(m_Children[i].m_Pid, &status, WNOHANG);
      if (r == 0) {
        ++i;
        continue;
      }
      // -1: the child is gone already (nothing left to report).
      const bool failed = r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      if (failed && m_Children[i].m_Failed) reports.push_back(std::move(m_Children[i].m_Failed));
      if (m_Children[i].m_Ended) reports.push_back(std::move(m_Children[i].m_Ended));
      m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Called once the list is settled: a handler may start another program.
    for (const auto& report : reports) report();
  }

 private:
  struct SChild {
    pid_t m_Pid;
    std::function<void()> m_Failed;
    std::function<void()> m_Ended;
  };
  std::vector<SChild> m_Children;
};

CSpawnLauncher g_SpawnLauncher;
CLauncherBase* g_Launcher = &g_SpawnLauncher;
}  // namespace

CLauncherBase* PlatformLauncher() { return g_Launcher; }
void PlatformSetLauncher(CLauncherBase* launcher) { g_Launcher = launcher ? launcher : &g_SpawnLauncher; }
