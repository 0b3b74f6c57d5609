/*
 * Builds the tracker's record from two sources in the working folder. The user is read by name
 * from the local user database, and the campaign code from the campaign file. Each read gives up
 * quietly and leaves its part empty.
 */
#include "install/tracker/trackerrecord.h"

#include <cstdio>
#include <cstring>

#include "ostrel/files/filehelpers.h"
#include "platform/files/resolver.h"
#include "stova/stovaconn.h"

namespace {
void ReadUser(c2stovaUser& user) {
  if (!xFileExists(TRACKER_USER_DATABASE)) return;
  CStovaConn connection;
  if (!connection.Init()) return;
  uint32_t id = 0;
  int32_t found = 0;
  c2stovaUser* read = nullptr;
  // The user is copied only when both look-ups found it; the record that was read is deleted
  // either way, and the connection is closed.
  if (connection.GetUserId(TRACKER_USER_NAME, id, found) && found && connection.GetUserInfo(id, read, found) &&
      found && read)
    user = *read;
  delete read;
  connection.Exit();
}

std::string ReadCampaign() {
  FILE* file = PlatformOpenFile(TRACKER_CAMPAIGN_FILE, "rb");
  if (!file) return {};
  char data[TRACKER_CAMPAIGN_MAX];
  const size_t read = std::fread(data, 1, sizeof data, file);
  std::fclose(file);
  return BCampaignCodeOf(data, read);
}
}  // namespace

std::string BCampaignCodeOf(const char* data, size_t size) {
  if (!data) return {};
  const size_t length = strnlen(data, std::min(size, TRACKER_CAMPAIGN_MAX));
  if (length == 0 || data[0] == ' ') return {};
  return std::string(data, length);
}

TrackerRecord BBuildTrackerRecord() {
  TrackerRecord record;
  ReadUser(record.m_User);
  record.m_Campaign = ReadCampaign();
  return record;
}
