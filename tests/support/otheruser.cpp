/*
 * Lets a test act as the unprivileged user kOtherUser. OpenToOthers widens permissions along a
 * path so that user can reach files the test prepared. AsUnprivilegedUser runs a test body
 * directly, or under root in a forked child that drops its groups, group and user before running
 * it and reports back through its exit code.
 */
#include "support/otheruser.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>

bool OtherUserPossible() { return geteuid() == 0; }

void OpenToOthers(const std::string& path) {
  for (std::filesystem::path p = std::filesystem::absolute(path); !p.empty(); p = p.parent_path()) {
    struct stat st;
    // Only the read and search bits are added to the mode already there, so a 0700 folder becomes
    // 0755 and any special bits survive; an entry that cannot be stat'ed is passed over.
    if (stat(p.c_str(), &st) == 0) chmod(p.c_str(), (st.st_mode & 07777) | 0555);
    // The root is its own parent, so this ends the climb.
    if (p == p.parent_path()) break;
  }
}

void AsUnprivilegedUser(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  // Flushed before the fork so that output still buffered is not written twice, once by each
  // process.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The order is groups, then gid, then uid: once setresuid has run, the process may no longer
    // change its groups or gid.
    const bool dropped = setgroups(0, nullptr) == 0 && setresgid(kOtherUser, kOtherUser, kOtherUser) == 0 &&
                         setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
    if (dropped) body();
    std::fflush(stdout);
    // Exit 2 means the drop failed, 1 a gtest failure inside body, 0 success; _exit runs no atexit
    // handlers or static destructors in the child.
    _exit(!dropped ? 2 : ::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child of user " << kOtherUser << " ended by a signal";
  ASSERT_NE(WEXITSTATUS(status), 2) << "the child could not become user " << kOtherUser;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed as user " << kOtherUser << " (above)";
}
