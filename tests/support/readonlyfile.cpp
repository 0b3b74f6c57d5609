/*
 * Takes a permission away from a file or folder for a test's lifetime. The constructor clears the
 * write or read bits and, when running as root, drops the matching override capabilities from this
 * thread's effective set. It then probes whether access is now refused. The destructor gives back
 * the capabilities and then the mode, restoring only what it changed.
 */
#include "support/readonlyfile.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace {

// The permission overrides in this thread's effective capabilities; false when they cannot be set.
bool SetPermissionOverrides(uint32_t bits, bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  // Only data[0] is changed, since both capability numbers are below 32; the permitted set stays
  // as it was, so the bits can be raised again later.
  data[0].effective = on ? data[0].effective | bits : data[0].effective & ~bits;
  return syscall(SYS_capset, &header, data) == 0;
}

// A folder refuses a new file in it; a file refuses to be opened for writing.
bool WriteRefused(const std::string& path, bool folder) {
  // A folder is probed by creating and removing a file inside it; O_EXCL keeps the probe from
  // opening a file that already exists.
  const std::string target = folder ? path + "/.write-probe" : path;
  const int fd = open(target.c_str(), folder ? O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC
                                             : O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0 && folder) unlink(target.c_str());
  if (fd >= 0) {
    close(fd);
    return false;
  }
  // Only EACCES counts: any other error, such as a missing path, does not show a refusal.
  return errno == EACCES;
}

bool ReadRefused(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  return errno == EACCES;
}

}  // namespace

CTakenPermission::CTakenPermission(std::string path, EKind kind)
    : m_Path(std::move(path)),
      m_Overrides(kind == EKind::Write ? 1u << CAP_DAC_OVERRIDE
                                       : (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH)) {
  struct stat st {};
  // For a missing path nothing is changed, and Made stays false.
  if (stat(m_Path.c_str(), &st) != 0) return;
  m_Mode = st.st_mode & 07777;
  // 0222 clears write for owner, group and others, and 0444 clears read; a 0644 file becomes 0444
  // for Write and 0200 for Read.
  const mode_t taken = kind == EKind::Write ? 0222 : 0444;
  if (chmod(m_Path.c_str(), m_Mode & ~taken) != 0) return;
  m_Changed = true;
  // A process that is not root has no overrides to drop, so the mode alone refuses it.
  if (geteuid() == 0) m_OverrideDropped = SetPermissionOverrides(m_Overrides, false);
  m_Made = kind == EKind::Write ? WriteRefused(m_Path, S_ISDIR(st.st_mode)) : ReadRefused(m_Path);
}

CTakenPermission::~CTakenPermission() {
  if (m_OverrideDropped) SetPermissionOverrides(m_Overrides, true);
  if (m_Changed) chmod(m_Path.c_str(), m_Mode);
}
