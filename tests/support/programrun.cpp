/*
 * Runs a program as a child with posix_spawn, its stdin from /dev/null and its stderr in a
 * temporary file the constructor makes. The pid is kept so the destructor can kill and reap a
 * child still running. Wait and StillRunningAfter poll in 10 ms steps, and WaitForFile polls the
 * same way for a file another process writes.
 */
#include "support/programrun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/tempdir.h"

extern char** environ;

namespace {
constexpr int kStepMs = 10;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs)); }
}  // namespace

CProgramRun::CProgramRun() {
  // mkstemp replaces the X's and creates the file; when it fails, m_ErrFile stays empty.
  char name[] = "/tmp/vorrin-stderr-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) {
    close(fd);
    m_ErrFile = name;
  }
}

CProgramRun::~CProgramRun() {
  if (m_Pid > 0) {
    kill(m_Pid, SIGKILL);
    waitpid(m_Pid, nullptr, 0);
  }
  if (!m_ErrFile.empty()) unlink(m_ErrFile.c_str());
}

bool CProgramRun::Start(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_TRUNC without O_CREAT relies on the file the constructor made; each start begins with an
  // empty stderr file, while stdout stays the test's own.
  posix_spawn_file_actions_addopen(&actions, 2, m_ErrFile.c_str(), O_WRONLY | O_TRUNC, 0);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  const int r = posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // On failure m_Pid stays at -1, so Wait returns -1 and the destructor kills nothing.
  if (r != 0) m_Pid = -1;
  return r == 0;
}

bool CProgramRun::StillRunningAfter(int ms) {
  // Always sleeps the whole span and then looks once without blocking; waitpid returns 0 while the
  // child still runs.
  for (int waited = 0; waited < ms; waited += kStepMs) Pause();
  return m_Pid > 0 && waitpid(m_Pid, nullptr, WNOHANG) == 0;
}

int CProgramRun::Wait(int ms) {
  if (m_Pid <= 0) return -1;
  for (int waited = 0;; waited += kStepMs) {
    int status = 0;
    const pid_t done = waitpid(m_Pid, &status, WNOHANG);
    if (done == m_Pid) {
      m_Pid = -1;
      // A child killed by SIGKILL (9) yields 137, the value shells report.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Checked after the poll, so ms = 0 still looks once.
    if (waited >= ms) break;
    Pause();
  }
  // On timeout the child is killed and reaped so no zombie is left, and the pid is cleared for the
  // destructor.
  kill(m_Pid, SIGKILL);
  waitpid(m_Pid, nullptr, 0);
  m_Pid = -1;
  return -1;
}

std::string CProgramRun::Stderr() const { return ReadWholeFile(m_ErrFile); }

std::string WaitForFile(const std::string& path, int ms) {
  // Polls every 10 ms; ms is effectively rounded up to a whole step.
  for (int waited = 0; waited < ms; waited += kStepMs) {
    if (std::filesystem::exists(path)) {
      // The writer may still be at it: give it a moment to finish its lines.
      Pause();
      return ReadWholeFile(path);
    }
    Pause();
  }
  return "<none>";
}
