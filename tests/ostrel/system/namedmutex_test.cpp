/*
 * Checks a named mutex that several processes share, and the mapping from object names to files in
 * the runtime folder. Each test of the fixture points XDG_RUNTIME_DIR at a fresh temporary folder,
 * so named objects land there and the helper children inherit it. A test clock makes timed waits
 * return at once while it still records how long was slept. Children started as "mutex-hold" or
 * "mutex-probe" report one line of state, and the tests compare that line as exact text.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/system/mutex.h"
#include "platform/os/runtimedir.h"
#include "support/spawnedchild.h"
#include "support/tempdir.h"
#include "support/testclock.h"

namespace {

// Returns the folder's entry names in readdir order, leaving out "." and "..". A folder that
// cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Named objects go to a runtime folder of the test's own; the children inherit it. The test
// clock makes time-outs pass without waiting.
class NamedMutex : public ::testing::Test {
 protected:
  // Overwrite is 1, so any session value is replaced and CMutex and every child use the test's
  // folder. TearDown removes the variable rather than putting an old value back.
  void SetUp() override { setenv("XDG_RUNTIME_DIR", m_Dir.Path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

  // Runs a "mutex-probe" child on the name and returns its one report line, or "no child" if it
  // could not start. The open, status and wait fields are compared as whole text.
  static std::string Probe(const char* name) {
    CSpawnedChild child;
    if (!child.Start({"mutex-probe", name})) return "no child";
    return child.ReadLine();
  }

  CTempDir m_Dir;
  CTestClock m_Clock;
};

TEST_F(NamedMutex, AnotherProcessSeesTheHeldMutexUntilItsHolderIsKilled) {
  CSpawnedChild holder;
  ASSERT_TRUE(holder.Start({"mutex-hold", "Casino.Instance"}));
  ASSERT_EQ(holder.ReadLine(), "held 1");

  CMutex m;
  uint32_t status = 0;
  // The holder has already made the name, so Create still succeeds but reports status 2, where a
  // new name gives 1. The failed Wait(5000) shows up only on the test clock.
  ASSERT_EQ(m.Create("Casino.Instance", status), 1);
  EXPECT_EQ(status, 2u);
  EXPECT_STREQ(m.GetName(), "Casino.Instance");
  EXPECT_EQ(m.Wait(5000), 0);
  EXPECT_GE(m_Clock.Slept(), 5000u);

  // After SIGKILL the parent's wait succeeds, so a holder that dies does not keep the mutex held.
  holder.Kill(SIGKILL);
  EXPECT_EQ(m.Wait(5000), 1);
  // The probe opens the existing name (status 2) but cannot take it while this process holds it.
  // After Release it can. After Destroy it finds no name (open=0) and makes it anew (status 1).
  EXPECT_EQ(Probe("Casino.Instance"), "open=1 status=2 wait=0");
  EXPECT_EQ(m.Release(), 1);
  EXPECT_EQ(Probe("Casino.Instance"), "open=1 status=2 wait=1");
  EXPECT_EQ(m.Destroy(), 1);
  EXPECT_EQ(m.GetName(), nullptr);
  EXPECT_EQ(Probe("Casino.Instance"), "open=0 status=1 wait=1");
}

// Open succeeds only for a name that a live handle has created, and a null name fails. The later
// Create reports status 1 because the name is new.
TEST_F(NamedMutex, OpenFindsOnlyAMutexSomeoneHasOpen) {
  CMutex m, other;
  EXPECT_EQ(other.Open("Installer"), 0);
  EXPECT_EQ(other.Open(nullptr), 0);
  uint32_t status = 0;
  ASSERT_EQ(m.Create("Installer", status), 1);
  EXPECT_EQ(status, 1u);
  ASSERT_EQ(other.Open("Installer"), 1);
  EXPECT_STREQ(other.GetName(), "Installer");
  // Two handles of one process exclude each other like two processes.
  EXPECT_EQ(m.Wait(0), 1);
  EXPECT_EQ(other.Wait(100), 0);
  EXPECT_EQ(m.Release(), 1);
  EXPECT_EQ(other.Wait(0), 1);
  EXPECT_EQ(m.Destroy(), 1);
  EXPECT_EQ(other.Destroy(), 1);
  // Once both handles are destroyed the name is gone again, so Open fails as it did at the start.
  EXPECT_EQ(m.Open("Installer"), 0);
}

// A look that is no handle: it sees holders of any process, and a program making the name while
// others look again and again is its creator every time.
TEST_F(NamedMutex, ExistsLooksWithoutCountingAsAHandle) {
  // Null and empty names answer 0 and raise no error.
  EXPECT_EQ(CMutex::Exists("Casino"), 0);
  EXPECT_EQ(CMutex::Exists(nullptr), 0);
  EXPECT_EQ(CMutex::Exists(""), 0);
  CSpawnedChild holder;
  ASSERT_TRUE(holder.Start({"mutex-hold", "Casino"}));
  ASSERT_EQ(holder.ReadLine(), "held 1");
  EXPECT_EQ(CMutex::Exists("Casino"), 1);
  holder.Kill(SIGKILL);
  EXPECT_EQ(CMutex::Exists("Casino"), 0);
  // A thread calls Exists over and over during 300 create cycles. Every Create must still report
  // MUTEX_CREATED, so the looks must never keep the name alive between one loop's mutex and the
  // next.
  std::atomic<bool> stop{false};
  std::thread looker([&] {
    while (!stop) CMutex::Exists("Casino");
  });
  int created = 0;
  for (int i = 0; i < 300; ++i) {
    CMutex m;
    uint32_t status = 0;
    if (m.Create("Casino", status) && status == MUTEX_CREATED) ++created;
    EXPECT_EQ(CMutex::Exists("Casino"), 1);
  }
  stop = true;
  looker.join();
  EXPECT_EQ(created, 300);
}

// These names carry prefixes, dot-dots, both slashes and a space. Each must make a new object, and
// the folder must then hold exactly five regular files. lstat does not follow links, so a symlink
// would fail S_ISREG.
TEST_F(NamedMutex, NamesStayInsideTheRuntimeFolder) {
  const char* names[] = {"Global\\Vorrin", "..", "../../etc/passwd", "a/b\\c", "Local\\x y"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    CMutex m;
    uint32_t status = 0;
    ASSERT_EQ(m.Create(name, status), 1);
    EXPECT_EQ(status, 1u);
  }
  std::vector<std::string> files = Entries(m_Dir.Path());
  EXPECT_EQ(files.size(), 5u);
  for (const std::string& f : files) {
    struct stat st;
    ASSERT_EQ(lstat(m_Dir.File(f).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << f;
  }
}

TEST(RuntimeFolder, ObjectNamesMapToFilesInIt) {
  CTempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
  struct SCase {
    const char* name;
    const char* file;
  } cases[] = {
      {"Casino", "Casino.x"},           {"Global\\Casino", "Casino.x"},
      {"Local\\Casino", "Casino.x"},    {"a/b\\c", "a%2Fb%5Cc.x"},
      {"..", "%2E..x"},                 {"name with space", "name%20with%20space.x"},
      {"\xE9t\xE9", "%E9t%E9.x"},
  };
  for (const SCase& c : cases) EXPECT_EQ(PlatformRuntimeObjectPath(c.name, ".x", 4000), dir.File(c.file)) << c.name;
  // An empty, null or prefix-only name, or a 300-character one, maps to no path at all.
  EXPECT_EQ(PlatformRuntimeObjectPath("", ".x", 4000), "");
  EXPECT_EQ(PlatformRuntimeObjectPath(nullptr, ".x", 4000), "");
  EXPECT_EQ(PlatformRuntimeObjectPath("Global\\", ".x", 4000), "");
  EXPECT_EQ(PlatformRuntimeObjectPath(std::string(300, 'a').c_str(), ".x", 4000), "");
  // A limit one short of the full path's length gives "" rather than a shortened path.
  EXPECT_EQ(PlatformRuntimeObjectPath("Casino", ".x", dir.File("Casino.x").size() - 1), "");
  unsetenv("XDG_RUNTIME_DIR");
}

// With no session folder the code uses /tmp/vorrin-<uid>. It must be a real directory (lstat, not
// a link) with no group or other permission bits.
TEST(RuntimeFolder, WithoutTheSessionFolderAPrivateOneUnderTmp) {
  unsetenv("XDG_RUNTIME_DIR");
  const std::string folder = PlatformRuntimeFolder();
  EXPECT_EQ(folder, "/tmp/vorrin-" + std::to_string(getuid()));
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
