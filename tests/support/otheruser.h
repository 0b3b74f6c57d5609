// Another user of the machine, for tests of what he may and may not do to the player's objects:
// a helper started as him (osobjects_child's "as-user") needs the tests to run as root.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

inline constexpr uid_t kOtherUser = 65534;  // nobody
inline constexpr const char* kOtherUserText = "65534";

// Whether the test may start a process as the other user.
bool OtherUserPossible();
// Lets others read and enter path and every folder above it, as an install folder is open to all
// users of the machine; bits already set stay.
void OpenToOthers(const std::string& path);
// Runs body as a user without privileges: when the test runs as root (who reads every folder and
// shares every terminal), in a child that drops to the other user, its failures the test's own;
// otherwise here. What body needs of the files is made beforehand, as their owner.
void AsUnprivilegedUser(const std::function<void()>& body);
