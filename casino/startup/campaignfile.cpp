/*
 * Reads and writes the fixed-size campaign file, and keeps a code the disk refused in a static
 * copy that later reads return before the file.
 */
#include "casino/startup/campaignfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/files/resolver.h"

namespace {
// The code the file could not take, for the rest of the run.
std::optional<std::string>& Kept() {
  static std::optional<std::string> kept;
  return kept;
}
}  // namespace

void ForgetKeptCampaignCode() { Kept().reset(); }

int32_t ReadCampaignFile(char* code) {
  if (!code) return 0;
  std::memset(code, 0, CAMPAIGN_CODE_MAX + 1);
  // A kept code wins over the file, so a read after a failed write sees the newer code.
  if (Kept()) {
    std::memcpy(code, Kept()->data(), CAMPAIGN_CODE_MAX);
    return 1;
  }
  FILE* file = PlatformOpenFile(CAMPAIGN_FILE, "rb");
  if (!file) return 0;
  const size_t read = std::fread(code, 1, CAMPAIGN_CODE_MAX, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // The text ends at its first zero; the buffer's last byte stays zero.
  return read > 0 && !failed ? 1 : 0;
}

int32_t WriteCampaignFile(const char* code, EFileProblem* problem) {
  if (!code) return 0;
  // The file always gets exactly CAMPAIGN_CODE_MAX bytes: a 4-byte code is followed by 96 zeros.
  char buffer[CAMPAIGN_CODE_MAX] = {};
  std::memcpy(buffer, code, strnlen(code, CAMPAIGN_CODE_MAX));
  // Cleared so that an earlier errno is not taken for this write's cause; when none is set, the
  // cause is Other.
  errno = 0;
  FILE* file = PlatformOpenFile(CAMPAIGN_FILE, "wb");
  bool written = false;
  if (file) {
    written = std::fwrite(buffer, 1, sizeof buffer, file) == sizeof buffer;
    // The close result counts too, since buffered bytes may fail to reach the disk only then.
    written = std::fclose(file) == 0 && written;
  }
  if (written) {
    Kept().reset();
    return 1;
  }
  if (problem) *problem = errno ? PlatformFileProblemFromErrno(errno) : EFileProblem::Other;
  Kept() = std::string(buffer, sizeof buffer);
  return 0;
}
