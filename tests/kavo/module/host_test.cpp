// The for-fun table host keeps one table per install folder: a second host on the same folder
// says so and ends before it touches the player database or opens a window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hostlock.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

TEST(KavoHost, OneLockPerFolderUntilItsHolderLetsGo) {
  CTempDir a, b;
  CKavoHostLock first, second, other;
  ASSERT_EQ(first.Take(a.Path()), EKavoHostLock::Taken);
  EXPECT_EQ(second.Take(a.Path()), EKavoHostLock::HeldElsewhere);
  EXPECT_EQ(other.Take(b.Path()), EKavoHostLock::Taken) << "another folder is another table";
  first.Release();
  EXPECT_EQ(second.Take(a.Path()), EKavoHostLock::Taken);
  EXPECT_EQ(first.Take(a.Path()), EKavoHostLock::HeldElsewhere);
}

TEST(KavoHost, ASecondHostSaysTheTableIsOpenAndLeavesTheDatabaseAlone) {
  // A folder of its own: the host is a copy (it finds its folder through its own path), the rest
  // links to the install folder; no player database yet.
  CTempDir folder;
  for (const auto& entry : fs::directory_iterator(VORRIN_DIST_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "kavotable") fs::copy_file(entry.path(), folder.File(name));
    else if (name.rfind("c2user.stova", 0) != 0) fs::create_symlink(entry.path(), folder.File(name));
  }
  const std::string canonical = fs::canonical(folder.Path()).string();
  CKavoHostLock running;  // the first host, as far as the lock can tell
  ASSERT_EQ(running.Take(canonical), EKavoHostLock::Taken);

  // A host that does not see the lock would run its table: it is stopped after a while.
  const std::string command = "VORRIN_DISPLAY=headless timeout 20 '" + folder.File("kavotable") + "' --table 1020 2> '" +
                              folder.File("stderr.txt") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 11);
  EXPECT_NE(ReadWholeFile(folder.File("stderr.txt")).find("the table is already open"), std::string::npos)
      << ReadWholeFile(folder.File("stderr.txt"));
  EXPECT_FALSE(fs::exists(folder.File("c2user.stova"))) << "nothing was read or booked";
}
}  // namespace
