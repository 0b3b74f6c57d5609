/*
 * Shared helpers for the download clients: printf-style formatting, a test of whether the frame
 * loop's wait watches sockets, port parsing, password masking in urls and a speed figure.
 * CDownloadProgress counts bytes from Start and recomputes the average speed on each Add.
 * CDownloadFile opens a local file with Create or Resume, then takes Write calls and ends with
 * Close. Each of these returns 1 or 0, and every failure they record goes through Failed, which
 * keeps errno and the file name for GetFailedErrno and GetFailedName.
 */
#include "ostrelcomm/download/downloadsupport.h"

#include <cerrno>

#include <cstdio>

#include "ostrel/files/filehelpers.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/socketwait.h"
#include "platform/files/resolver.h"

// A first vsnprintf only measures the text, and a second writes it into a string of that size. A
// null format or a formatting error (a negative length) gives an empty text.
std::string xFormatText(const char* format, va_list args) {
  if (!format) return {};
  va_list again;
  // The measuring pass consumes args, so the writing pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    // The size of size()+1 lets vsnprintf put its terminating null into the byte the string keeps
    // after its contents, so the text holds exactly length characters.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

int32_t xDownloadFrameWaitsOnSockets() {
  // Only the library's own xWaitTimeOrSockets counts; a replaced wait callback gives 0.
  return glb && glb->m_WaitMode && glb->m_pWaitOrSocketsCallback == xWaitTimeOrSockets ? 1 : 0;
}

bool xDownloadReadPort(const char* text, uint16_t& port, const char*& end) {
  uint32_t value = 0;
  const char* p = text;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    // The check runs after every digit, so "65536" fails on its last digit while "65535" passes;
    // the value stays far below the uint32_t limit.
    if (value > 0xFFFF) return false;
    ++p;
  }
  // No digit at all, as in "" or ":", fails; on any failure port and end are left unchanged.
  if (p == text) return false;
  port = static_cast<uint16_t>(value);
  end = p;
  return true;
}

std::string xDownloadUrlForLog(const char* url) {
  if (!url) return {};
  std::string text = url;
  const size_t mark = text.find("://");
  const size_t start = mark == std::string::npos ? 0 : mark + 3;
  const size_t at = text.find('@', start);
  const size_t colon = text.find(':', start);
  if (at == std::string::npos || colon == std::string::npos || colon > at) return text;
  return text.replace(colon + 1, at - colon - 1, "****");
}

int32_t xDownloadSpeed(uint64_t bytes, uint32_t ms) {
  // For example, 5000 bytes in 250 ms give 5000*1000/250 = 20000 bytes per second.
  const uint64_t speed = bytes * 1000u / (ms ? ms : 1u);
  return speed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(speed);
}

void CDownloadProgress::Start() {
  m_StartTime = xGetTime();
  m_Bytes = 0;
  m_Speed = 0;
}

void CDownloadProgress::Add(uint32_t bytes) {
  m_Bytes += bytes;
  // The speed is the average over the whole time since Start, not that of the last chunk.
  m_Speed = xDownloadSpeed(m_Bytes, GetElapsed());
}

uint32_t CDownloadProgress::GetElapsed() const { return xTimeDiff(m_StartTime, xGetTime()); }

int32_t CDownloadFile::Failed(const char* name) {
  // A failure that left errno at 0 is recorded as EIO, so GetFailedErrno is nonzero after any
  // recorded failure. The 0 it returns lets callers return Failed(...) directly.
  m_FailedErrno = errno ? errno : EIO;
  m_FailedName = name ? name : "";
  return 0;
}

int32_t CDownloadFile::Create(const char* name) {
  // Any file still open is closed first, so one object can serve download after download.
  m_File.Close();
  if (!name) return 0;
  m_Name = name;
  if (xFileExists(name)) xFileDelete(name);
  // errno is cleared so that Failed reports what Open set, not an older value.
  errno = 0;
  return m_File.Open(name, XFILE_WRITE | XFILE_MAKEDIRS) ? 1 : Failed(name);
}

int32_t CDownloadFile::Resume(const char* name, uint32_t position) {
  m_File.Close();
  uint32_t size = 0;
  // A missing file, an unknown size or a file shorter than position gives 0 without recording a
  // failure.
  if (!name || !xFileSize(name, &size) || size < position) return 0;
  m_Name = name;
  errno = 0;
  // For example, with size 1000 and position 600 the file is cut to 600 bytes and writing goes on
  // from there; when size equals position no cut is made.
  if (size > position && !PlatformTruncateFile(name, position)) return Failed(name);
  if (!m_File.Open(name, XFILE_UPDATE)) return Failed(name);
  if (!m_File.SeekRaw(position)) {
    // Failed runs before Close, so the recorded errno is the seek's; the Close that follows leaves
    // IsOpen at 0.
    Failed(name);
    m_File.Close();
    return 0;
  }
  return 1;
}

int32_t CDownloadFile::Write(const void* data, uint32_t size) {
  errno = 0;
  // A zero-byte write counts as done without touching the file.
  return !size || m_File.Write(data, size) ? 1 : Failed(m_Name.c_str());
}

int32_t CDownloadFile::Close() {
  // Closing a file that is not open succeeds, so Close may be called again after an earlier Close.
  if (!m_File.IsOpen()) return 1;
  errno = 0;
  return m_File.Close() ? 1 : Failed(m_Name.c_str());
}
