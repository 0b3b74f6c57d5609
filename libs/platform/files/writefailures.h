// Why one operation could not write a file. While a CPlatformWriteFailures lives on a thread, the
// platform's writers (the replacing writer and set) note there the first file they could not write
// and the system's answer (errno), so that an operation whose work failed somewhere below it learns
// whether the disk was the cause: its own disk's answer, never one left by an earlier operation or
// cleared by a later save. Outside every scope a failure is noted nowhere.
//
// Scopes nest: what an inner one noted goes on to the one around it when it ends, unless it was
// dealt with there (Forget), since the inner work is part of the outer. The first failure stays:
// what comes after it is mostly its consequence.
#pragma once

#include <string>

class CPlatformWriteFailures {
 public:
  CPlatformWriteFailures();
  ~CPlatformWriteFailures();
  CPlatformWriteFailures(const CPlatformWriteFailures&) = delete;
  CPlatformWriteFailures& operator=(const CPlatformWriteFailures&) = delete;

  // The system's answer to the first failed write (0 when none) and the file it was for.
  int Error() const { return m_Errno; }
  const std::string& File() const { return m_File; }
  // The failure was dealt with here and is no failure of the work around this one.
  void Forget();

 private:
  friend void PlatformNoteWriteFailure(const std::string& file, int error);
  void Take(const std::string& file, int error);

  int m_Errno = 0;
  std::string m_File;
  CPlatformWriteFailures* m_pOuter;
};

// The platform's writers note here the file they could not write and errno (0 counts as EIO).
void PlatformNoteWriteFailure(const std::string& file, int error);
