// Starts the programs that the shell functions hand work to (other programs of the system, the
// desktop's opener, a browser). Never through a shell: each argument reaches the program as given.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CLauncherBase {
 public:
  virtual ~CLauncherBase() = default;
  // argv[0] is a path, or a bare name looked up on PATH. true when the program started; its end
  // is not waited for.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
  // As Start; when the program then ends with a status other than 0, or by a signal, failed is
  // called from a later Reap (the desktop's opener that finds no browser ends so).
  virtual bool StartWatched(const std::vector<std::string>& argv, std::function<void()> failed) {
    (void)failed;
    return Start(argv);
  }
  // As Start; ended is called from a later Reap once the program has ended, however it ended.
  virtual bool StartThen(const std::vector<std::string>& argv, std::function<void()> ended) {
    (void)ended;
    return Start(argv);
  }
  // Collects the programs started here that have ended, so none lingers as a zombie, and calls
  // the handlers of the watched ones that failed and of those started with StartThen. The frame
  // loop calls it every pass.
  virtual void Reap() {}
};

// The launcher in use: the system's posix_spawn one unless a test installed another.
CLauncherBase* PlatformLauncher();
// The caller keeps ownership; null restores the system's launcher.
void PlatformSetLauncher(CLauncherBase* launcher);
