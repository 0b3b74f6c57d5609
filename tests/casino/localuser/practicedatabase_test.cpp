// Setting a damaged practice database aside: the file, and the journal that belongs to it, move to
// the first free name beside it and nothing is ever replaced; where the folder takes no change the
// file stays where it was and the cause is named. Which open failures count as damage.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "casino/localuser/practicedatabase.h"
#include "support/readonlyfile.h"
#include "support/tempdir.h"

namespace {
namespace fs = std::filesystem;

// Gives each test its own temporary folder and the full path of a name in it; m_Cwd is built from
// m_Dir's path, so m_Dir must stay declared first, because members are constructed in declaration
// order.
class PracticeSetAside : public ::testing::Test {
 protected:
  PracticeSetAside() : m_Cwd(m_Dir.Path()) {}
  // fs::canonical resolves any link in the temporary folder's path, so the expected name can be
  // compared string for string with the path the set-aside reports.
  std::string Here(const std::string& name) const { return fs::canonical(m_Dir.Path()).string() + "/" + name; }

  CTempDir m_Dir;
  CWorkingDir m_Cwd;
};

// Trace: ".damaged" is taken. ".damaged-2" has no file, but its journal already stands there, so
// that name is passed over too. ".damaged-3" is the first name where neither the file nor its
// journal would overwrite anything.
TEST_F(PracticeSetAside, TheFileMovesToTheFirstFreeNameAndNothingIsReplaced) {
  WriteWholeFile(m_Dir.File("c2user.stova.damaged"), "the first damaged file");
  WriteWholeFile(m_Dir.File("c2user.stova.damaged-2-journal"), "a journal left of the second");
  WriteWholeFile(m_Dir.File("c2user.stova"), "the third");
  // Only the name is worked out here, with nothing moved yet; the set-aside on the next line must
  // arrive at the same name.
  EXPECT_EQ(xPracticeDatabaseAsideName(), "c2user.stova.damaged-3");
  const SPracticeSetAside aside = xSetPracticeDatabaseAside();
  EXPECT_TRUE(aside.m_Done);
  EXPECT_EQ(aside.m_File, Here("c2user.stova.damaged-3"));
  EXPECT_FALSE(fs::exists(m_Dir.File("c2user.stova")));
  EXPECT_EQ(ReadWholeFile(m_Dir.File("c2user.stova.damaged-3")), "the third");
  EXPECT_EQ(ReadWholeFile(m_Dir.File("c2user.stova.damaged")), "the first damaged file");
  EXPECT_EQ(ReadWholeFile(m_Dir.File("c2user.stova.damaged-2-journal")), "a journal left of the second");
}

// A journal left under the old name would be played into the new database.
TEST_F(PracticeSetAside, TheJournalGoesWithItsFile) {
  WriteWholeFile(m_Dir.File("c2user.stova"), "pages");
  WriteWholeFile(m_Dir.File("c2user.stova-journal"), "the pages before the last change");
  // ASSERT, not EXPECT, because the reads below only make sense once the move has happened.
  ASSERT_TRUE(xSetPracticeDatabaseAside().m_Done);
  EXPECT_FALSE(fs::exists(m_Dir.File("c2user.stova-journal")));
  EXPECT_EQ(ReadWholeFile(m_Dir.File("c2user.stova.damaged")), "pages");
  EXPECT_EQ(ReadWholeFile(m_Dir.File("c2user.stova.damaged-journal")), "the pages before the last change");
}

// A rename needs write permission on the folder, so making the folder read-only makes the move
// fail while the file itself stays readable.
TEST_F(PracticeSetAside, AFolderThatTakesNoChangeKeepsTheFileAndSaysWhy) {
  WriteWholeFile(m_Dir.File("c2user.stova"), "pages");
  SPracticeSetAside aside;
  {
    CReadOnlyFile folder(m_Dir.Path());
    // Where permissions cannot be taken away (for example when running with full rights), the test
    // is skipped rather than failed.
    if (!folder.Made()) GTEST_SKIP() << "the folder could not be made read-only here";
    aside = xSetPracticeDatabaseAside();
  }
  EXPECT_FALSE(aside.m_Done);
  EXPECT_EQ(aside.m_Problem, EFileProblem::NoPermission);
  // When nothing moves, m_File names the file where it still lies.
  EXPECT_EQ(aside.m_File, Here("c2user.stova"));
  EXPECT_EQ(ReadWholeFile(m_Dir.File("c2user.stova")), "pages");
  EXPECT_FALSE(fs::exists(m_Dir.File("c2user.stova.damaged")));
}

// One failure as the practice database reports it: its own code, the engine's code and the
// system's errno, each 0 where absent, along with whether it counts as damage and which problem it
// names.
struct SFailureCase {
  const char* m_What;
  int32_t m_Code;
  int32_t m_Engine;
  int32_t m_Errno;
  bool m_Damaged;
  EFileProblem m_Problem;
};

// 11 | (1 << 8) is 267, which shares its low byte with the damaged-pages row and still counts as
// damage. A newer version's file is not damage, because a new file would not mend it. Disk full
// carries no errno and still gets DiskFull from the engine code alone.
TEST(PracticeFailure, DamageIsWhatANewFileMendsAndTheCauseComesFromTheSystemFirst) {
  const SFailureCase cases[] = {
      {"cut short", STOVA_ERR_TRUNCATED, 0, 0, true, EFileProblem::Damaged},
      {"damaged pages", STOVA_ERR_NOT_A_DATABASE, 11, 0, true, EFileProblem::Damaged},
      {"a balance not money", STOVA_ERR_DAMAGED_VALUE, 0, 0, true, EFileProblem::Damaged},
      {"corrupt on read", STOVA_ERR_SQLITE, 11 | (1 << 8), 0, true, EFileProblem::Damaged},
      {"a newer version's file", STOVA_ERR_NEWER_SCHEMA, 0, 0, false, EFileProblem::Other},
      {"no permission to create", STOVA_ERR_SQLITE, 14, EACCES, false, EFileProblem::NoPermission},
      {"read-only disk", STOVA_ERR_SQLITE, 8, EROFS, false, EFileProblem::ReadOnly},
      {"disk full", STOVA_ERR_SQLITE, 13, 0, false, EFileProblem::DiskFull},
      {"input/output error", STOVA_ERR_SQLITE, 10, EIO, false, EFileProblem::DiskError},
  };
  for (const SFailureCase& c : cases) {
    c2stovaError failure;
    failure.m_Code = c.m_Code;
    failure.m_EngineCode = c.m_Engine;
    failure.m_SystemErrno = c.m_Errno;
    EXPECT_EQ(xPracticeDatabaseDamaged(failure), c.m_Damaged) << c.m_What;
    EXPECT_EQ(xPracticeDatabaseProblem(failure), c.m_Problem) << c.m_What;
    // No failure's text, damage or not, sends the player to reinstall.
    EXPECT_EQ(xPracticeDatabaseFailureText(failure).find("install"), std::string::npos) << c.m_What;
  }
}

}  // namespace
