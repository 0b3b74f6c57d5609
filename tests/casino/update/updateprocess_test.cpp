// The staged updater run as a process from a copy in the test's program folder: it waits for the
// guard that osobjects_child holds, then starts a recording stand-in (a "#!" script writing its
// arguments, one a line, to "<script>.args").
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "casino/update/updater.h"
#include "support/clientfixture.h"
#include "support/programrun.h"
#include "support/spawnedchild.h"

namespace {

namespace fs = std::filesystem;

// Writes each argument on its own line into "<script>.args.part" and then renames it. A reader
// that waits for ".args" therefore never sees a partial file; with no arguments the file is empty.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "out=\"$0.args\"\n"
    ": > \"$out.part\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
    "mv \"$out.part\" \"$out\"\n";

// Each test gets its own copy of the updater in the test folder, so the updater finds its programs
// there.
class UpdateProgram : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    m_Updater = m_Folder.CopyProgram("update");
  }
  // Writes the recorder under the given name, makes it executable and returns its full path.
  std::string Recorder(const std::string& name) {
    m_Folder.Write(name, kRecorder);
    chmod(m_Folder.File(name).c_str(), 0755);
    return m_Folder.File(name);
  }
  // Blocks until the recorder has renamed its output into place.
  std::string Arguments(const std::string& recorder) { return WaitForFile(recorder + ".args"); }
  // Holds the guard until the child's input closes.
  void Hold(CSpawnedChild& child, const char* guard) {
    // The child reports "held" once it has taken the guard; an ASSERT here ends only the helper.
    ASSERT_TRUE(child.Start({"mutex-hold", guard}));
    ASSERT_EQ(child.ReadLine().rfind("held", 0), 0u);
  }

  std::string m_Updater;
};

// While the casino's guard is held the updater is still running after 300 ms and has started
// nothing. Once the holder ends, it starts "casino" with "IDB_REAL".
TEST_F(UpdateProgram, WaitsWhileTheClientRunsThenRestartsItWithIDB_REAL) {
  const std::string client = Recorder("casino");
  CSpawnedChild holder;
  Hold(holder, CASINO_INSTANCE_NAME);
  CProgramRun update;
  ASSERT_TRUE(update.Start(m_Updater, {"IDB_REAL"}));
  EXPECT_TRUE(update.StillRunningAfter(300));
  EXPECT_FALSE(fs::exists(client + ".args"));
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(update.Wait(), 0) << update.Stderr();
  EXPECT_EQ(Arguments(client), "IDB_REAL\n");
}

TEST_F(UpdateProgram, TheInstallerIsRestartedOnceItsOwnGuardIsFree) {
  const std::string installer = Recorder("install");
  CSpawnedChild casino, holder;
  // The client's guard does not hold it back.
  Hold(casino, CASINO_INSTANCE_NAME);
  Hold(holder, INSTALLER_INSTANCE_NAME);
  CProgramRun update;
  ASSERT_TRUE(update.Start(m_Updater, {"updateconf=restart=1,restart_app=install.exe"}));
  EXPECT_TRUE(update.StillRunningAfter(300));
  holder.CloseInput();
  EXPECT_EQ(update.Wait(), 0) << update.Stderr();
  // The installer is started with no arguments, so the recorder writes an empty file.
  EXPECT_EQ(Arguments(installer), "");
}

TEST_F(UpdateProgram, TheSevenWordsRestartTheClientAndAPathWithBlanksArrivesWhole) {
  fs::create_directories(m_Folder.File("Games Room"));
  const std::string client = Recorder("Games Room/casino");
  // As the launcher hands the client's text over: split at blanks, quotes that grouped removed.
  CProgramRun seven;
  // The path "…/Games Room/casino" arrives split over two words, and the updater must join them.
  // Only the seven words before updateconf are passed on to the client.
  ASSERT_TRUE(seven.Start(m_Updater, {"srv", "7000", "chat", "7001", "cash", "7002", "([ChatProxy=0;])",
                                       "updateconf=sleep=0,silent=0,restart_app=" + m_Folder.File("Games"),
                                       "Room/casino,"}));
  EXPECT_EQ(seven.Wait(), 0) << seven.Stderr();
  EXPECT_EQ(Arguments(client), "srv\n7000\nchat\n7001\ncash\n7002\n([ChatProxy=0;])\n");
  EXPECT_EQ(seven.Stderr(), "");

  fs::remove(client + ".args");
  const std::string poker = Recorder("poker");
  CProgramRun toPoker;
  // The same split inside restart_argument: the poker recorder must receive the whole path as one
  // argument.
  ASSERT_TRUE(toPoker.Start(m_Updater, {"updateconf=silent=1,restart=1,restart_app=" + poker +
                                           ",restart_argument=" + m_Folder.File("Games"),
                                       "Room/casino,"}));
  EXPECT_EQ(toPoker.Wait(), 0) << toPoker.Stderr();
  EXPECT_EQ(Arguments(poker), m_Folder.File("Games Room/casino") + "\n");
}

TEST_F(UpdateProgram, SilentShowsNothingAndAMissingProgramIsReported) {
  const std::string client = Recorder("casino");
  CProgramRun silent;
  // With silent=1 the message is not written and stderr stays empty.
  ASSERT_TRUE(silent.Start(m_Updater, {"updateconf=silent=1,restart_app=casino.exe,message=Hidden"}));
  EXPECT_EQ(silent.Wait(), 0);
  EXPECT_EQ(silent.Stderr(), "");

  CProgramRun told;
  // The message words split at blanks are joined again and written after the caption "Vorrin
  // Casino: ".
  ASSERT_TRUE(told.Start(m_Updater, {"updateconf=silent=0,restart_app=casino.exe,message=Switching", "to",
                                     "Window", "Mode."}));
  EXPECT_EQ(told.Wait(), 0);
  EXPECT_EQ(told.Stderr(), "Vorrin Casino: Switching to Window Mode.\n");

  CProgramRun missing;
  ASSERT_TRUE(missing.Start(m_Updater, {"updateconf=restart_app=nothere.exe"}));
  // A program that cannot be found gives exit status 1 and a report naming it.
  EXPECT_EQ(missing.Wait(), 1);
  EXPECT_NE(missing.Stderr().find("nothere.exe could not be started."), std::string::npos) << missing.Stderr();
}

}  // namespace
