// A file the test process may only read, as a player's file whose write permission was taken
// away; or a folder in which it may make no file, as a program folder a player may not write. The
// superuser's capability to override file permissions would make that ineffective, so a process
// running as root leaves the capability out of its effective set meanwhile (in the calling thread,
// where the code under test opens the file): the kernel then refuses a write to it as it does to
// any owner without that override. Permissions and capability come back when the object ends.
// CUnreadableFile takes the read permission away the same way (and the superuser's override of
// reading and searching besides).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>

class CTakenPermission {
 public:
  CTakenPermission(const CTakenPermission&) = delete;
  CTakenPermission& operator=(const CTakenPermission&) = delete;

  // True when the permission is refused now: an attempt to open the file (to make a file in the
  // folder) as taken away fails.
  bool Made() const { return m_Made; }

 protected:
  enum class EKind { Write, Read };
  CTakenPermission(std::string path, EKind kind);
  ~CTakenPermission();

 private:
  std::string m_Path;
  uint32_t m_Overrides;
  mode_t m_Mode = 0;
  bool m_Changed = false;
  bool m_OverrideDropped = false;
  bool m_Made = false;
};

class CReadOnlyFile : public CTakenPermission {
 public:
  explicit CReadOnlyFile(std::string path) : CTakenPermission(std::move(path), EKind::Write) {}
};

class CUnreadableFile : public CTakenPermission {
 public:
  explicit CUnreadableFile(std::string path) : CTakenPermission(std::move(path), EKind::Read) {}
};
