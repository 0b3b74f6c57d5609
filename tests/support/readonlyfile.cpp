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

// The permission override in this thread's effective capabilities; false when it cannot be set.
bool SetPermissionOverride(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t bit = 1u << CAP_DAC_OVERRIDE;
  data[0].effective = on ? data[0].effective | bit : data[0].effective & ~bit;
  return syscall(SYS_capset, &header, data) == 0;
}

// A folder refuses a new file in it; a file refuses to be opened for writing.
bool WriteRefused(const std::string& path, bool folder) {
  const std::string target = folder ? path + "/.write-probe" : path;
  const int fd = open(target.c_str(), folder ? O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC
                                             : O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0 && folder) unlink(target.c_str());
  if (fd >= 0) {
    close(fd);
    return false;
  }
  return errno == EACCES;
}

}  // namespace

CReadOnlyFile::CReadOnlyFile(std::string path) : m_Path(std::move(path)) {
  struct stat st {};
  if (stat(m_Path.c_str(), &st) != 0) return;
  m_Mode = st.st_mode & 07777;
  if (chmod(m_Path.c_str(), m_Mode & ~static_cast<mode_t>(0222)) != 0) return;
  m_Changed = true;
  if (geteuid() == 0) m_OverrideDropped = SetPermissionOverride(false);
  m_Made = WriteRefused(m_Path, S_ISDIR(st.st_mode));
}

CReadOnlyFile::~CReadOnlyFile() {
  if (m_OverrideDropped) SetPermissionOverride(true);
  if (m_Changed) chmod(m_Path.c_str(), m_Mode);
}
