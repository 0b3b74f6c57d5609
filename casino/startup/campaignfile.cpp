#include "casino/startup/campaignfile.h"

#include <cstdio>
#include <cstring>

#include "platform/files/resolver.h"

int32_t ReadCampaignFile(char* code) {
  if (!code) return 0;
  std::memset(code, 0, CAMPAIGN_CODE_MAX + 1);
  FILE* file = PlatformOpenFile(CAMPAIGN_FILE, "rb");
  if (!file) return 0;
  const size_t read = std::fread(code, 1, CAMPAIGN_CODE_MAX, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // The text ends at its first zero; the buffer's last byte stays zero.
  return read > 0 && !failed ? 1 : 0;
}

int32_t WriteCampaignFile(const char* code) {
  if (!code) return 0;
  char buffer[CAMPAIGN_CODE_MAX] = {};
  std::memcpy(buffer, code, strnlen(code, CAMPAIGN_CODE_MAX));
  FILE* file = PlatformOpenFile(CAMPAIGN_FILE, "wb");
  if (!file) return 0;
  const size_t written = std::fwrite(buffer, 1, sizeof buffer, file);
  const bool closed = std::fclose(file) == 0;
  return written == sizeof buffer && closed ? 1 : 0;
}
