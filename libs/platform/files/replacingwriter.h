// Many files written each as PlatformWriteFileReplacing writes one, with the wait for the disk
// shared. Every file goes to a temporary file beside its target at once and starts on its way to
// the disk; the pending ones are made durable and renamed over their targets together, when
// enough are pending and at Flush. Waiting for each file alone costs a journal commit per file:
// most of an unpacking's time on a busy disk. After a crash each target holds its old content or
// its new one, never a part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPlatformReplacingWriter {
 public:
  CPlatformReplacingWriter() = default;
  // Whatever is pending is renamed: a file written is a file replaced.
  ~CPlatformReplacingWriter();
  CPlatformReplacingWriter(const CPlatformReplacingWriter&) = delete;
  CPlatformReplacingWriter& operator=(const CPlatformReplacingWriter&) = delete;

  // 1 when the n bytes are in a temporary file that will replace path; 0 (nothing pending for
  // it, the target untouched) otherwise.
  int32_t Write(const char* path, const void* data, uint32_t n);
  // Makes every pending file durable and renames it over its target, in the order written; the
  // number of files written since the last Flush that could not be, whose targets stay as they
  // were.
  uint32_t Flush();

 private:
  struct SPending {
    int m_Fd;
    std::string m_Temp, m_Target;
  };
  bool NamedBefore(const std::string& target) const;
  // The pending files to disk and into place; the number that failed.
  uint32_t Settle();

  std::vector<SPending> m_Pending;
  uint32_t m_Failed = 0;
  uint64_t m_PendingBytes = 0;
};
