/*
 * Appends the FTP client's log text and its command-connection bytes to three files, opening the
 * file for append on each write and closing it again. The m_On switch gates every writer except
 * Delete.
 */
#include "ostrelcomm/download/ftplog.h"

#include <algorithm>

#include "ostrel/files/file.h"
#include "ostrel/files/filehelpers.h"

namespace {

// Writes nothing for size 0. If the file will not open, it creates the directories on its path and
// tries once more; if that also fails, the data is dropped without notice.
void Append(const char* name, const void* data, uint32_t size) {
  if (!size) return;
  CFile file;
  if (!file.Open(name, XFILE_APPEND)) {
    if (!xCreateDirsForFile(name) || !file.Open(name, XFILE_APPEND)) return;
  }
  file.Write(data, size);
}

}  // namespace

void CFtpLog::Line(const std::string& text) const {
  if (!m_On) return;
  const std::string line = text + '\n';
  Append(FTP_LOG_FULL, line.data(), static_cast<uint32_t>(line.size()));
}

void CFtpLog::Sent(const std::string& line, size_t from, size_t to) const {
  to = std::min(to, line.size());
  if (!m_On || from >= to) return;
  constexpr size_t kSecretStart = 5;  // after "PASS "
  // secretEnd leaves out a trailing CRLF, so the line end is still logged as it went out. A line
  // that is not a PASS command, or a PASS with nothing after it, is logged unchanged.
  const size_t secretEnd = line.size() >= 2 && line.ends_with("\r\n") ? line.size() - 2 : line.size();
  if (line.rfind("PASS ", 0) != 0 || secretEnd <= kSecretStart) {
    Append(FTP_LOG_SEND, line.data() + from, static_cast<uint32_t>(to - from));
    return;
  }
  // The password shows as "****" in the part that carries its first byte.
  std::string shown;
  // Example: "PASS abc\r\n" sent as the parts [0,3), [3,7) and [7,10) logs "PAS", then "S ****",
  // then "\r\n". A part lying wholly inside the password builds an empty string, which Append
  // skips.
  if (from < kSecretStart) shown.append(line, from, std::min(to, kSecretStart) - from);
  if (from <= kSecretStart && to > kSecretStart) shown += "****";
  if (to > secretEnd) shown.append(line, std::max(from, secretEnd), to - std::max(from, secretEnd));
  Append(FTP_LOG_SEND, shown.data(), static_cast<uint32_t>(shown.size()));
}

void CFtpLog::Received(const void* data, uint32_t size) const {
  if (m_On) Append(FTP_LOG_RECV, data, size);
}

void CFtpLog::Delete() {
  for (const char* name : {FTP_LOG_FULL, FTP_LOG_SEND, FTP_LOG_RECV}) xFileDelete(name);
}
