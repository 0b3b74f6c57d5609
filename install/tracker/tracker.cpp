/*
 * Runs the work of an installer event. For the three reported kinds it then sends one tracker
 * request, built from the resource strings, the stored user's contact and the campaign code.
 * Finally it tells the client with command 2. Missing strings or resources skip only the request.
 */
#include "install/tracker/tracker.h"

#include <string>

#include "install/tracker/trackerrecord.h"
#include "install/tracker/trackerrequest.h"
#include "install/tracker/trackersend.h"
#include "ostrel/resources/resdata.h"

namespace {
// Indexed by kind; only kinds 0 to 2 reach it, because BTrackerCall checks that range first.
constexpr const char* kEvents[] = {"1", "2", "3"};

void Report(int32_t kind, int32_t options, const CResData& resources) {
  const char* command = resources.GetResString(TRACKER_STRING_COMMAND, nullptr);
  const char* server = resources.GetResString(TRACKER_STRING_SERVER, nullptr);
  const char* site = resources.GetResString(TRACKER_STRING_SITE, nullptr);
  // The command must be there, though it is not sent.
  if (!command || !server || !*server || !site || !*site) return;
  const TrackerRecord record = BBuildTrackerRecord();
  const std::string request = BTrackerRequestText(site, record.m_User.m_Contact2, kEvents[kind], record.m_Campaign);
  // Bit 0x8000 of the options asks the send to keep the server's answer.
  BTrackerSend(server, request, (options & TRACKER_OPTION_SAVE_ANSWER) ? 1 : 0);
}
}  // namespace

void BTrackerCall(int32_t kind, int32_t options, const CResData* resources, const std::function<void()>& work,
                  const std::function<void(int32_t command, intptr_t value)>& sendToClient) {
  if (work) work();
  if (kind >= TRACKER_APPLIED && kind < TRACKER_REMOVED && (options & TRACKER_OPTION_ON) && resources)
    Report(kind, options, *resources);
  if (sendToClient) sendToClient(2, 0);
}
