// The tracker's values come from files on the player's disk ("cam.cas") and the user database.
// Input: the first byte splits the rest into the "cam.cas" content and the e-mail text. Checks:
// the request is always one line of exactly three fields, whatever the values hold.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzzfolder.h"
#include "install/tracker/trackerrecord.h"
#include "install/tracker/trackerrequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const size_t split = std::min<size_t>(data[0], size - 1);
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const std::string campaign = BCampaignCodeOf(rest, split);
  FuzzCheck(campaign.size() <= TRACKER_CAMPAIGN_MAX);
  const std::string email(rest + split, size - 1 - split);
  const std::string request = BTrackerRequestText("/t", email, "1", campaign);
  FuzzCheck(request.rfind("GET /t?email=", 0) == 0);
  FuzzCheck(request.size() >= 2 && request.compare(request.size() - 2, 2, "\n\r") == 0);
  const std::string line = request.substr(0, request.size() - 2);
  for (const char c : line) FuzzCheck(c != '\r' && c != '\n' && c != '#' && static_cast<unsigned char>(c) >= 0x20);
  FuzzCheck(std::count(line.begin(), line.end(), ' ') == 1);
  FuzzCheck(std::count(line.begin(), line.end(), '&') == 2);
  FuzzCheck(std::count(line.begin(), line.end(), '=') == 3);
  FuzzCheck(std::count(line.begin(), line.end(), '?') == 1);
  return 0;
}
