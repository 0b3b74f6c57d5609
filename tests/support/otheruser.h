// Another user of the machine, for tests of what he may and may not do to the player's objects:
// a helper started as him (osobjects_child's "as-user") needs the tests to run as root.
#pragma once

#include <sys/types.h>

#include <string>

inline constexpr uid_t kOtherUser = 65534;  // nobody
inline constexpr const char* kOtherUserText = "65534";

// Whether the test may start a process as the other user.
bool OtherUserPossible();
// Lets others read and enter path and every folder above it, as an install folder is open to all
// users of the machine; bits already set stay.
void OpenToOthers(const std::string& path);
