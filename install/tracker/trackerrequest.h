// The tracker's request line: "GET <site>?email=<e-mail>&id=<event>&campid=<code>" ending in LF
// CR, with no header. Values are percent-encoded wherever a byte could add a query field or a
// request line; every other byte is sent as it is.
#pragma once

#include <string>
#include <string_view>

inline constexpr char TRACKER_UNKNOWN[] = "Unknown";

// Blank, '&', '#', '%', '+', '=', '?', control bytes and bytes above 126 become "%XX".
std::string BTrackerEncode(std::string_view value);

// Empty e-mail or code: "Unknown".
std::string BTrackerRequestText(const std::string& site, const std::string& email, const std::string& event,
                                const std::string& campaign);
