// A file the test process may only read, as a player's file whose write permission was taken
// away; or a folder in which it may make no file, as a program folder a player may not write. The superuser's capability to override file permissions would make that ineffective, so
// a process running as root leaves the capability out of its effective set meanwhile (in the
// calling thread, where the code under test opens the file): the kernel then refuses a write to
// it as it does to any owner without that override. Permissions and capability come back when
// the object ends.
#pragma once

#include <sys/types.h>

#include <string>

class CReadOnlyFile {
 public:
  explicit CReadOnlyFile(std::string path);
  ~CReadOnlyFile();
  CReadOnlyFile(const CReadOnlyFile&) = delete;
  CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;

  // True when an attempt to open the file for writing (to make a file in the folder) is now
  // refused.
  bool Made() const { return m_Made; }

 private:
  std::string m_Path;
  mode_t m_Mode = 0;
  bool m_Changed = false;
  bool m_OverrideDropped = false;
  bool m_Made = false;
};
