// The tracker call the main dialog makes around its work: with the tracker on (option 0x4000)
// and its three strings in the installer's resources, one request for the event; then the
// client is told that the installer's state changed.
#pragma once

#include <cstdint>
#include <functional>

class CResData;

inline constexpr int32_t TRACKER_OPTION_ON = 0x4000;
inline constexpr int32_t TRACKER_OPTION_SAVE_ANSWER = 0x8000;
inline constexpr char TRACKER_STRING_COMMAND[] = "STR_HTTPTRACKER_COMMAND";
inline constexpr char TRACKER_STRING_SERVER[] = "STR_HTTPTRACKER_SERVER";
inline constexpr char TRACKER_STRING_SITE[] = "STR_HTTPTRACKER_SITE";

enum : int32_t {
  TRACKER_APPLIED = 0,    // sent as "1"
  TRACKER_CANCELLED = 1,  // "2"
  TRACKER_INSTALLED = 2,  // "3"
  TRACKER_REMOVED = 3,    // nothing sent
};

// Runs work (the kind's own), then the request when the kind sends one and the options and
// strings allow it, then sendToClient (2, 0).
void BTrackerCall(int32_t kind, int32_t options, const CResData* resources, const std::function<void()>& work,
                  const std::function<void(int32_t command, intptr_t value)>& sendToClient);
