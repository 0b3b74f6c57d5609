// A money change the player database refuses, for each way a player's machine makes it refuse:
// a file whose tables lack a column this version writes, a file or a folder the player may not
// write, a full disk, a disk mounted read-only. The change is not made (the balance and the
// bookings stay as they were), and the refusal's record tells the cause in the words every file
// problem is told with, naming the database's file.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "stova/stovaproblem.h"
#include "stovafixture.h"
#include "support/readonlyfile.h"

namespace {

// Runs SQL on the file with SQLite itself, as another program would change it.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  const std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

class StovaFileProblem : public StovaTest {
 protected:
  StovaFileProblem() : StovaTest(ETempPlace::Disk) {}
  // Credits 1.00 and reads back what the refusal says; the balance must not move.
  EFileProblem RefusedCredit(CStovaConn& db, uint32_t id) {
    TStovaMoney before, after;
    int32_t ok = 0;
    EXPECT_EQ(db.GetUserCash(id, before, ok), 1);
    EXPECT_EQ(db.IncUserCash(id, Money("1.00"), 0, ok, 1), 0) << "the change was made";
    const EFileProblem problem = xStovaFileProblem(db.GetLastFailure());
    DrainErrors(db);
    CStovaConn reader;
    EXPECT_EQ(reader.Init(), 1);
    EXPECT_EQ(reader.GetUserCash(id, after, ok), 1);
    EXPECT_EQ(MoneyText(after), MoneyText(before));
    reader.Exit();
    return problem;
  }
};

TEST_F(StovaFileProblem, AColumnMissingInAnOldFileIsADamagedFile) {
  const uint32_t id = Create("ann");
  Sql(DbPath(), "ALTER TABLE bookings DROP COLUMN value;");
  EXPECT_EQ(RefusedCredit(m_Db, id), EFileProblem::Damaged);
}

TEST_F(StovaFileProblem, AFileThePlayerMayNotWriteIsNoPermission) {
  const uint32_t id = Create("ann");
  m_Db.Exit();
  CReadOnlyFile readOnly(DbPath());
  ASSERT_TRUE(readOnly.Made());
  CStovaConn db;
  ASSERT_EQ(db.Init(), 1);
  EXPECT_EQ(RefusedCredit(db, id), EFileProblem::NoPermission);
  db.Exit();
}

TEST_F(StovaFileProblem, AFolderNoFileCanBeMadeInIsNoPermission) {
  const uint32_t id = Create("ann");
  CReadOnlyFile readOnly(m_Dir.Path());
  ASSERT_TRUE(readOnly.Made());
  EXPECT_EQ(RefusedCredit(m_Db, id), EFileProblem::NoPermission);
}

// Sets or clears the immutable flag of a file or folder (chattr +i); false where the file system
// or the process's rights do not allow it.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// A folder made immutable keeps its file, which is there to read: its refused write is told as
// such, never as a missing file (SQLite's last system error then is that of the journal it could
// not make).
TEST_F(StovaFileProblem, AnImmutableFolderIsNoPermissionNotAMissingFile) {
  const uint32_t id = Create("ann");
  if (!SetImmutable(m_Dir.Path(), true)) GTEST_SKIP() << "this file system or process cannot make a folder immutable";
  const EFileProblem problem = RefusedCredit(m_Db, id);
  ASSERT_TRUE(SetImmutable(m_Dir.Path(), false));
  EXPECT_EQ(problem, EFileProblem::NoPermission);
}

TEST(StovaFileProblemWords, TheTextNamesWhatWasLostTheCauseAndTheFile) {
  c2stovaError error;
  error.m_Code = STOVA_ERR_SQLITE;
  error.m_EngineCode = SQLITE_FULL;
  EXPECT_EQ(PlatformFileProblemText("Your practice money could not be saved", xStovaFileProblem(error), "/p/c2user.stova"),
            "Your practice money could not be saved: the disk is full.\n/p/c2user.stova");
  EXPECT_EQ(xStovaFileProblem(c2stovaError()), EFileProblem::None);
}

// The database on a disk of its own, in a child process with a mount namespace of its own (the
// mounts go with it): the child's exit code is the cause it read, 100 + EFileProblem, or 2 when
// the system lets it mount nothing (the case is then skipped), 3 when the set-up failed.
int OnOwnDisk(const std::string& folder, const std::function<bool()>& breakDisk) {
  const pid_t child = fork();
  if (child < 0) return 3;
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
      _exit(2);
    if (chdir(folder.c_str()) != 0) _exit(3);
    CStovaConn db;
    c2stovaUser user = MakeUser("ann");
    uint32_t id = 0;
    int32_t ok = 0;
    if (!db.Init() || !db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) || !ok) _exit(3);
    // The program meets the disk as it is when it starts: a disk with a file open for writing
    // cannot become read-only.
    db.Exit();
    if (!breakDisk() || !db.Init()) _exit(3);
    TStovaMoney before, after;
    db.GetUserCash(id, before, ok);
    TStovaMoney one;
    TStovaMoney::Translate("1.00", one);
    if (db.IncUserCash(id, one, 0, ok, 1)) _exit(4);
    const int code = 100 + static_cast<int>(xStovaFileProblem(db.GetLastFailure()));
    if (!db.GetUserCash(id, after, ok) || TStovaMoney::Compare(before, after) != 0) _exit(5);
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 6;
}

TEST(StovaFileProblemDisk, AFullDiskAndAReadOnlyDiskSaySo) {
  CTempDir dir(ETempPlace::Disk);
  const std::string folder = dir.Path();
  struct SCase {
    const char* m_What;
    std::function<bool()> m_Break;
    EFileProblem m_Cause;
  } const cases[] = {
      {"full",
       [] {
         // Fills the disk to the last byte.
         FILE* filler = std::fopen("filler", "wb");
         if (!filler) return false;
         static const char block[4096] = {};
         while (std::fwrite(block, 1, sizeof block, filler) == sizeof block && std::fflush(filler) == 0) {
         }
         std::fclose(filler);
         return true;
       },
       EFileProblem::DiskFull},
      {"read-only", [folder] { return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; },
       EFileProblem::ReadOnly},
  };
  for (const SCase& c : cases) {
    const int code = OnOwnDisk(folder, c.m_Break);
    if (code == 2) GTEST_SKIP() << "no mount namespace of its own: this system does not let the test mount";
    EXPECT_EQ(code, 100 + static_cast<int>(c.m_Cause)) << c.m_What;
  }
}

}  // namespace
