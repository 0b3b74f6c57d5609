// A program of the test's folder run as a real process, with its stderr kept in a file and an
// optional working folder: for tests of whole programs (exit code, what they wrote, what they
// started). Unlike CSpawnedChild it keeps no pipes, so the program may start others that outlive it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>
#include "support/patience.h"

class CProgramRun {
 public:
  CProgramRun();
  // Kills a program that still runs.
  ~CProgramRun();
  CProgramRun(const CProgramRun&) = delete;
  CProgramRun& operator=(const CProgramRun&) = delete;

  // program is a path; an empty workingDir keeps the test's.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir = "");
  // Still running after waiting up to ms.
  bool StillRunningAfter(int ms);
  // The exit code, 128 + the signal, or -1 when it did not end within ms (it is killed then).
  int Wait(int ms = 60000);
  // What it wrote to stderr so far.
  std::string Stderr() const;

 private:
  pid_t m_Pid = -1;
  std::string m_ErrFile;
};

// Waits up to ms (real time, in small steps) until the file exists; its content, or "<none>".
// Writers should make the file whole by a rename: a file still being written may read short.
std::string WaitForFile(const std::string& path, int ms = kTestPatienceMs);
