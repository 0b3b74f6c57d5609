#include "platform/files/replacingwriter.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/durablecalls.h"
#include "platform/files/folderlistings.h"
#include "platform/files/resolver.h"
#include "platform/files/writefailures.h"

namespace {
// Each pending file holds a descriptor; a package has files by the hundred. The bytes bound what
// a crash can find written but not yet renamed.
constexpr size_t kMostPending = 64;
constexpr uint64_t kMostPendingBytes = uint64_t{64} << 20;

bool WriteAll(int fd, const void* data, uint32_t n) {
  const char* p = static_cast<const char*>(data);
  for (uint32_t left = n; left;) {
    const ssize_t w = PlatformDurableCalls().m_Write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    left -= static_cast<uint32_t>(w);
  }
  return true;
}

// The mode of the file it replaces, else what a new file gets.
mode_t ModeFor(const std::string& target) {
  const mode_t mask = umask(0);
  umask(mask);
  struct stat old;
  return stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask);
}
}  // namespace

CPlatformReplacingWriter::~CPlatformReplacingWriter() { Flush(); }

int32_t CPlatformReplacingWriter::Write(const char* path, const void* data, uint32_t n) {
  if (!path || (!data && n)) return 0;
  std::string target = PlatformResolvePath(path);
  // A pending new file has no name on disk yet that the name could be matched to without case.
  if (!PlatformPathExists(target.c_str()) && NamedBefore(target)) {
    m_Failed += Settle();
    target = PlatformResolvePath(path);
  }
  if (target.empty() || target.back() == '/') return 0;
  std::string temp = target + ".tmp-XXXXXX";
  const SPlatformDurableCalls& calls = PlatformDurableCalls();
  const mode_t mode = ModeFor(target);
  const int fd = calls.m_MakeTemp(temp.data(), mode);
  if (fd < 0) {
    PlatformNoteWriteFailure(target, errno);
    return 0;
  }
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, data, n)) {
    const int saved = errno;
    calls.m_Close(fd);
    calls.m_Unlink(temp.c_str());
    PlatformNoteWriteFailure(target, saved);
    errno = saved;
    return 0;
  }
  // The disk starts on it now, while the caller makes the next file.
  if (n) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  m_Pending.push_back({fd, std::move(temp), std::move(target)});
  m_PendingBytes += n;
  if (m_Pending.size() >= kMostPending || m_PendingBytes >= kMostPendingBytes) m_Failed += Settle();
  return 1;
}

uint32_t CPlatformReplacingWriter::Flush() {
  const uint32_t failed = m_Failed + Settle();
  m_Failed = 0;
  return failed;
}

bool CPlatformReplacingWriter::NamedBefore(const std::string& target) const {
  for (const SPending& p : m_Pending)
    if (strcasecmp(p.m_Target.c_str(), target.c_str()) == 0) return true;
  return false;
}

uint32_t CPlatformReplacingWriter::Settle() {
  // All made durable first: the first wait commits the journal for every one of them.
  std::vector<bool> durable;
  durable.reserve(m_Pending.size());
  const SPlatformDurableCalls& calls = PlatformDurableCalls();
  std::vector<int> errors;
  for (const SPending& p : m_Pending) {
    durable.push_back(calls.m_SyncData(p.m_Fd) == 0);
    errors.push_back(durable.back() ? 0 : errno);
  }
  uint32_t failed = 0;
  for (size_t i = 0; i < m_Pending.size(); ++i) {
    const SPending& p = m_Pending[i];
    const bool closed = calls.m_Close(p.m_Fd) == 0;
    if (!closed && !errors[i]) errors[i] = errno;
    if (durable[i] && closed && calls.m_Rename(p.m_Temp.c_str(), p.m_Target.c_str()) == 0) {
      PlatformNoteNameMade(p.m_Target);
      continue;
    }
    PlatformNoteWriteFailure(p.m_Target, errors[i] ? errors[i] : errno);
    calls.m_Unlink(p.m_Temp.c_str());
    ++failed;
  }
  m_Pending.clear();
  m_PendingBytes = 0;
  return failed;
}
