#include "platform/files/fileproblem.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <string>

#include "support/readonlyfile.h"
#include "support/tempdir.h"

namespace {

TEST(FileProblem, EachErrnoNamesACauseAPlayerCanActOn) {
  const struct {
    int error;
    EFileProblem problem;
    const char* cause;
  } cases[] = {
      {ENOSPC, EFileProblem::DiskFull, "the disk is full"},
      {EDQUOT, EFileProblem::DiskFull, "the disk is full"},
      {EROFS, EFileProblem::ReadOnly, "the disk is read-only"},
      {EACCES, EFileProblem::NoPermission, "you are not allowed to change files in its folder"},
      {EPERM, EFileProblem::NoPermission, "you are not allowed to change files in its folder"},
      {ENOENT, EFileProblem::Missing, "the file or its folder is missing"},
      {EIO, EFileProblem::DiskError, "the disk reported an error"},
      {EBADF, EFileProblem::Other, "the system refused to write it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(PlatformFileProblemFromErrno(c.error), c.problem);
    EXPECT_STREQ(PlatformFileProblemCause(c.problem), c.cause);
  }
  EXPECT_EQ(PlatformFileProblemFromErrno(0), EFileProblem::None);
}

TEST(FileProblem, TheTextNamesWhatTheCauseAndTheFileAndNeverAdvisesAReinstall) {
  EXPECT_EQ(PlatformFileProblemText("Your settings could not be saved", EFileProblem::DiskFull,
                                    "/home/p/casino/options.cfg"),
            "Your settings could not be saved: the disk is full.\n/home/p/casino/options.cfg");
  EXPECT_EQ(PlatformFileProblemText("Your practice money could not be saved",
                                    EFileProblem::ReadOnly, ""),
            "Your practice money could not be saved: the disk is read-only.");
  for (int p = 0; p <= static_cast<int>(EFileProblem::Other); ++p) {
    const std::string text =
        PlatformFileProblemText("x", static_cast<EFileProblem>(p), "/f");
    EXPECT_EQ(text.find("install"), std::string::npos) << text;
  }
}

// The words follow what the system really answers: a write into a folder without write
// permission, as a player's read-only program folder gives it.
TEST(FileProblem, AFolderWithoutWritePermissionReadsAsSuch) {
  CTempDir dir;
  int error = 0;
  {
    CReadOnlyFile folder(dir.Path());
    ASSERT_TRUE(folder.Made());
    errno = 0;
    FILE* f = fopen((dir.Path() + "/options.cfg").c_str(), "wb");
    error = errno;
    ASSERT_EQ(f, nullptr);
  }
  EXPECT_EQ(PlatformFileProblemFromErrno(error), EFileProblem::NoPermission);
}

// Why a file did not read, as the system answers its open: a refused read is named as such (never
// as a folder the player may not change); a file that opens is at fault by its content.
TEST(FileProblem, AFileThatDidNotReadIsToldByWhatTheSystemAnswers) {
  CTempDir dir;
  const std::string file = dir.Path() + "/srvmap.lst";
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(PlatformFileReadProblem(file), EFileProblem::Damaged);
  EXPECT_EQ(PlatformFileReadProblem(dir.Path() + "/gone.lst"), EFileProblem::Missing);
  {
    CUnreadableFile unreadable(file);
    ASSERT_TRUE(unreadable.Made());
    EXPECT_EQ(PlatformFileReadProblem(file), EFileProblem::NotReadable);
  }
  EXPECT_STREQ(PlatformFileProblemCause(EFileProblem::NotReadable), "you are not allowed to read it");
  EXPECT_EQ(PlatformFileReadProblem(file), EFileProblem::Damaged);
}

}  // namespace
