// Where the options live when "options.cfg" cannot be written (a folder the player may not write,
// a full disk) or is far larger than any options file: the run keeps what the player set, the
// player is told the real cause once, and an oversized file is set aside, never read.
#include "common/options/optionsstore.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "support/readonlyfile.h"
#include "support/runtimefixture.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(VORRIN_TEST_DATA_DIR) + "/options/options.xrs";

struct STold {
  EFileProblem m_Problem;
  std::string m_File;
};
std::vector<STold> g_Told;

void Record(EFileProblem problem, const std::string& file) { g_Told.push_back({problem, file}); }

class OptionsStore : public CRuntimeTest {
 protected:
  void SetUp() override {
    CRuntimeTest::SetUp();
    ASSERT_EQ(m_Res.Load(kScript.c_str()), 1);
    OptionsStoreReset();
    g_Told.clear();
    OptionsStoreSetUnsavedHandler(Record);
  }
  void TearDown() override {
    OptionsStoreSetUnsavedHandler(nullptr);
    OptionsStoreReset();
    m_Res.Free();
    CRuntimeTest::TearDown();
  }
  // The display mode a fresh load in the working folder reads.
  int32_t ModeReadAgain() {
    COptions options(&m_Res);
    EXPECT_EQ(options.Load(nullptr, nullptr), 1);
    int32_t mode = 0;
    EXPECT_EQ(options.GetLong(OPTION_DISPLAYMODE, &mode), 1);
    options.Exit();
    return mode;
  }
  // Sets full screen and saves; the save's result.
  int32_t SaveFullScreen() {
    COptions options(&m_Res);
    EXPECT_EQ(options.Load(nullptr, nullptr), 1);
    EXPECT_EQ(options.SetLong(OPTION_DISPLAYMODE, OPTION_FULLSCREEN), 1);
    const int32_t saved = options.Save();
    options.Exit();
    return saved;
  }

  CTempDir m_Dir;
  CWorkingDir m_Work{m_Dir.Path()};
  CResData m_Res;
};

TEST_F(OptionsStore, AFolderThePlayerMayNotWriteKeepsTheRunsSettingsAndTellsTheCauseOnce) {
  CReadOnlyFile folder(m_Dir.Path());
  ASSERT_TRUE(folder.Made());
  EXPECT_EQ(SaveFullScreen(), 0);
  EXPECT_FALSE(fs::exists(m_Dir.File("options.cfg")));
  EXPECT_TRUE(OptionsStoreInMemory());
  // Every later load of the run reads what the player set.
  EXPECT_EQ(ModeReadAgain(), OPTION_FULLSCREEN);
  EXPECT_EQ(SaveFullScreen(), 0);
  ASSERT_EQ(g_Told.size(), 1u) << "told once a run";
  EXPECT_EQ(g_Told[0].m_Problem, EFileProblem::NoPermission);
  EXPECT_EQ(g_Told[0].m_File, fs::canonical(m_Dir.Path()).string() + "/options.cfg");
}

TEST_F(OptionsStore, OnceTheFileCanBeWrittenAgainItHoldsTheSettingsAndMemoryLetsGo) {
  {
    CReadOnlyFile folder(m_Dir.Path());
    ASSERT_TRUE(folder.Made());
    EXPECT_EQ(SaveFullScreen(), 0);
  }
  EXPECT_EQ(SaveFullScreen(), 1);
  EXPECT_FALSE(OptionsStoreInMemory());
  EXPECT_NE(ReadWholeFile(m_Dir.File("options.cfg")).find("OPT_DISPLAYMODE = 420101"), std::string::npos);
}

// The memory stands for its own file: another folder's options are that folder's.
TEST_F(OptionsStore, AnotherFoldersFileIsReadFromThatFolder) {
  {
    CReadOnlyFile folder(m_Dir.Path());
    ASSERT_TRUE(folder.Made());
    EXPECT_EQ(SaveFullScreen(), 0);
  }
  CTempDir other;
  CWorkingDir there(other.Path());
  WriteWholeFile(other.File("options.cfg"), "OPT_DISPLAYMODE = 420100\n");
  EXPECT_EQ(ModeReadAgain(), OPTION_WINDOWMODE);
}

// A full disk, on a small file system of the test's own in a mount namespace of a child process.
TEST_F(OptionsStore, AFullDiskIsToldAsAFullDisk) {
  const std::string disk = m_Dir.File("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    // 'm': no mount; 'f': no room made; otherwise the problem's number.
    char answer = 'm';
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0) {
      answer = 'f';
      if (FILE* filler = std::fopen((disk + "/filler").c_str(), "w")) {
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        if (chdir(disk.c_str()) == 0) answer = SaveFullScreen() == 0 && g_Told.size() == 1
                                                  ? static_cast<char>('0' + static_cast<int>(g_Told[0].m_Problem))
                                                  : 'w';
      }
    }
    if (write(report[1], &answer, 1) != 1) _exit(2);
    _exit(0);
  }
  close(report[1]);
  char answer = 0;
  ASSERT_EQ(read(report[0], &answer, 1), 1);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (answer == 'm') GTEST_SKIP() << "no small file system could be mounted here (no mount namespace)";
  ASSERT_NE(answer, 'f') << "the small file system could not be filled";
  ASSERT_NE(answer, 'w') << "the save on the full disk did not fail once with one message";
  EXPECT_EQ(answer, '0' + static_cast<int>(EFileProblem::DiskFull));
}

// A file far larger than options ever are is set aside whole and not read; the run starts from
// the defaults and its save writes a file of options again.
TEST_F(OptionsStore, AnOversizedFileIsSetAsideAndNotRead) {
  std::string huge;
  while (huge.size() <= OPTIONS_MAX_FILE_SIZE) huge += "OPT_DISPLAYMODE = 420101\n";
  WriteWholeFile(m_Dir.File("options.cfg"), huge);
  EXPECT_EQ(ModeReadAgain(), OPTION_WINDOWMODE);
  EXPECT_FALSE(fs::exists(m_Dir.File("options.cfg")));
  EXPECT_EQ(ReadWholeFile(m_Dir.File(OPTIONS_SET_ASIDE_NAME)), huge);
  EXPECT_EQ(SaveFullScreen(), 1);
  EXPECT_LT(fs::file_size(m_Dir.File("options.cfg")), 4096u);
  EXPECT_TRUE(g_Told.empty());
}

// A file at the limit's edge is still options.
TEST_F(OptionsStore, AFileWithinTheLimitIsRead) {
  const std::string note = "; the player's own note, kept as written\n";
  std::string text = "OPT_DISPLAYMODE = 420101\n";
  while (text.size() + note.size() <= OPTIONS_MAX_FILE_SIZE) text += note;
  WriteWholeFile(m_Dir.File("options.cfg"), text);
  EXPECT_EQ(ModeReadAgain(), OPTION_FULLSCREEN);
  EXPECT_FALSE(fs::exists(m_Dir.File(OPTIONS_SET_ASIDE_NAME)));
}

// The keywords of every item, sub-chunks included.
std::set<std::string> Keywords(CKCBL& k) {
  std::set<std::string> keywords;
  k.MainChunk();
  for (k.FirstItem(); k.ItemExists(); k.NextItem(1)) keywords.insert(k.GetKeyword());
  return keywords;
}

// Every file that reads whole is saved again, the lines the reader passes over between its items
// included: its settings are kept from one start to the next, and nobody is told of a problem.
TEST_F(OptionsStore, AFileThatReadsWholeIsSavedAgainAsItReads) {
  const char* const files[] = {
      "OPT_DISPLAYMODE = 420100\n};\n\" \"\n",
      "OPT_DISPLAYMODE = 420100\n];x\n\"a b\" = 1\n",
      "; notes\n{ = Game\n]\t;\n\" seat\" = 2\n}\nOPT_DISPLAYMODE = 420100\n",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    OptionsStoreReset();
    g_Told.clear();
    WriteWholeFile(m_Dir.File("options.cfg"), file);
    CKCBL before;
    ASSERT_EQ(before.Load(m_Dir.File("options.cfg").c_str()), 1);
    EXPECT_EQ(SaveFullScreen(), 1);
    EXPECT_TRUE(g_Told.empty());
    EXPECT_EQ(ModeReadAgain(), OPTION_FULLSCREEN);
    CKCBL after;
    ASSERT_EQ(after.Load(m_Dir.File("options.cfg").c_str()), 1);
    // Every item of the file before is in the file after.
    const std::set<std::string> kept = Keywords(after);
    for (const std::string& keyword : Keywords(before)) EXPECT_TRUE(kept.count(keyword)) << "[" << keyword << "]";
  }
}

// A record that no text can hold fails its save for what it holds: the cause told is that, never
// what the system said to some earlier call.
TEST_F(OptionsStore, ARecordNoTextCanHoldIsToldAsItsContentNotAsADiskProblem) {
  CKCBL options;
  ASSERT_EQ(options.NewItem("closing", KLONG, 1, KEND), 1);
  options.GetCurKeyword()->Keyword()[0] = '}';  // no line reads back as this keyword
  errno = ENOSPC;
  EXPECT_EQ(OptionsStoreWrite(options, "options.cfg"), 0);
  ASSERT_EQ(g_Told.size(), 1u);
  EXPECT_EQ(g_Told[0].m_Problem, EFileProblem::Content);
  EXPECT_EQ(PlatformFileProblemText("Your settings could not be saved", g_Told[0].m_Problem, ""),
            "Your settings could not be saved: the content cannot be written in the file's form.");
}

}  // namespace
