// A launcher for tests: records what would have started instead of starting it.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/launcher.h"

class CLaunchRecorder : public CLauncherBase {
 public:
  CLaunchRecorder() { PlatformSetLauncher(this); }
  ~CLaunchRecorder() override { PlatformSetLauncher(nullptr); }
  CLaunchRecorder(const CLaunchRecorder&) = delete;
  CLaunchRecorder& operator=(const CLaunchRecorder&) = delete;

  bool Start(const std::vector<std::string>& argv) override {
    m_Started.push_back(argv);
    return !argv.empty() && !m_Missing.count(argv[0]);
  }
  bool StartWatched(const std::vector<std::string>& argv, std::function<void()> failed) override {
    if (!Start(argv)) return false;
    if (m_Failing.count(argv[0]) && failed) m_Failed.push_back(std::move(failed));
    return true;
  }
  void Reap() override {
    ++m_Reaps;
    std::vector<std::function<void()>> failed;
    failed.swap(m_Failed);
    for (const auto& report : failed) report();
  }

  // Every start asked for, in order, the failed ones included.
  std::vector<std::vector<std::string>> m_Started;
  // Programs that act as if they were not installed.
  std::set<std::string> m_Missing;
  // Programs that start and then end with a failure (the desktop's opener without a browser):
  // a watched start's failure is reported at the next Reap.
  std::set<std::string> m_Failing;
  int32_t m_Reaps = 0;

 private:
  std::vector<std::function<void()>> m_Failed;
};
