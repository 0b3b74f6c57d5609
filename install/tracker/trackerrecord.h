// What the tracker reports about the player: the local for-fun user's record (of which the
// e-mail address is sent) and the campaign code the casino stored in "cam.cas".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "stova/stovarecords.h"

inline constexpr char TRACKER_USER_DATABASE[] = "c2user.stova";
inline constexpr char TRACKER_USER_NAME[] = "vorrin";
inline constexpr char TRACKER_CAMPAIGN_FILE[] = "cam.cas";
// The client writes the code into this many bytes; nothing behind them is a code.
inline constexpr size_t TRACKER_CAMPAIGN_MAX = 100;

struct TrackerRecord {
  c2stovaUser m_User;      // zeroed unless the database had the user
  std::string m_Campaign;  // empty when there is none
};

// Both parts from the working folder. Whatever is missing or fails leaves its part empty.
TrackerRecord BBuildTrackerRecord();

// The code of a "cam.cas" content: up to its first NUL and at most TRACKER_CAMPAIGN_MAX bytes;
// empty when it starts with a blank.
std::string BCampaignCodeOf(const char* data, size_t size);
