// A player whose folder name in /tmp another user of the machine took first, with no runtime folder
// of his own in the environment: his programs still make and find each other's objects, so the
// other user shuts him out of nothing. Starting processes as other users needs root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/otheruser.h"
#include "support/spawnedchild.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kPlayer = 64123;  // a user of this test alone
const std::string kPlayerText = std::to_string(kPlayer);

// The environment variable as it was, put back at the end.
class CKeptVariable {
 public:
  explicit CKeptVariable(const char* name) : m_Name(name) {
    if (const char* value = std::getenv(name)) m_Value = value;
  }
  ~CKeptVariable() {
    if (m_Value)
      setenv(m_Name, m_Value->c_str(), 1);
    else
      unsetenv(m_Name);
  }
  CKeptVariable(const CKeptVariable&) = delete;
  CKeptVariable& operator=(const CKeptVariable&) = delete;

 private:
  const char* m_Name;
  std::optional<std::string> m_Value;
};

struct SHeldCase {
  const char* m_What;
  std::vector<std::string> m_Orders;  // after "as-user PLAYER"
  const char* m_First;                // the first program's word: it holds the object
  const char* m_Second;               // a second program's word: it finds the object held
};

std::vector<std::string> AsPlayer(const std::vector<std::string>& orders) {
  std::vector<std::string> args{"as-user", kPlayerText};
  args.insert(args.end(), orders.begin(), orders.end());
  return args;
}

TEST(TakenUserFolder, ThePlayersProgramsStillHoldAndFindTheirObjects) {
  if (!OtherUserPossible()) GTEST_SKIP() << "a process of another user can only be started by root";
  const std::string taken = "/tmp/vorrin-" + kPlayerText;
  fs::remove_all(taken);
  ASSERT_EQ(mkdir(taken.c_str(), 0777), 0);
  ASSERT_EQ(chown(taken.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(chmod(taken.c_str(), 0777), 0);
  CTempDir home, install;
  ASSERT_EQ(chown(home.Path().c_str(), kPlayer, kPlayer), 0);
  OpenToOthers(home.Path());
  OpenToOthers(install.Path());
  CKeptVariable keptHome("HOME"), keptRuntime("XDG_RUNTIME_DIR");
  setenv("HOME", home.Path().c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");

  const SHeldCase cases[] = {
      {"the casino's single instance", {"mutex-hold", "Vorrin_Casino"}, "held 1", "open=1 status=2 wait=0"},
      {"the installer's folder lock", {"folder-lock", install.Path()}, "locked 1", "locked 0"},
  };
  for (const SHeldCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    const std::vector<std::string> second =
        c.m_Orders[0] == "mutex-hold" ? std::vector<std::string>{"mutex-probe", c.m_Orders[1]} : c.m_Orders;
    CSpawnedChild holder, other;
    ASSERT_TRUE(holder.Start(AsPlayer(c.m_Orders)));
    EXPECT_EQ(holder.ReadLine(), c.m_First);
    ASSERT_TRUE(other.Start(AsPlayer(second)));
    EXPECT_EQ(other.ReadLine(), c.m_Second);
    holder.CloseInput();
    other.CloseInput();
  }
  // The objects live in the player's home, closed to everybody else.
  struct stat st {};
  ASSERT_EQ(stat((home.Path() + "/.vorrin-runtime").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kPlayer);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::remove_all(taken);
}

}  // namespace
