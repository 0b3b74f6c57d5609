// The installer updating itself: the served list names a changed `install` as a restart file, so
// the first run fetches it from the site, unpacks it beside itself and ends with the restart
// flag; the updater program puts it in place and starts it; the new run finds nothing to update,
// waits for the player and ends when the client says it quits.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "install/startup/installermain.h"
#include "installerrun.h"
#include "ostrel/system/mutex.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

class SelfUpdate : public CInstallerRun {
 protected:
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    SetUpRun({});
    // The same program with a mark after its end: it runs alike, and its CRC is another.
    m_NewInstaller = ReadWholeFile(std::string(VorrinDistDir()) + "/install") + "\nrebuilt\n";
    const std::string line = BuildAndServe("Install", "install", m_NewInstaller);
    ASSERT_FALSE(line.empty());
    ServeList({{"install", line}}, {"install"});
    AnswerStartUps(2);
  }
  void TearDown() override {
    // A restarted installer that did not end is no child of ours: found by its program's path.
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::error_code ec;
      const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
      if (!ec && exe == fs::path(Home("install"))) kill(std::stoi(entry.path().filename().string()), SIGKILL);
    }
    CInstallerRun::TearDown();
  }

  std::string m_NewInstaller;
};

TEST_F(SelfUpdate, TheNewInstallerIsFetchedAndStartedThroughTheUpdater) {
  ASSERT_TRUE(m_Stub.Start());
  ASSERT_TRUE(StartInstaller({}));
  EXPECT_EQ(m_Installer.Wait(120000), 1) << m_Installer.Stderr();
  ASSERT_TRUE(m_Server.WaitFor("request filemap", 2)) << "the restarted installer asks for the list again";
  // The client quits: once the new run waits for the player it ends; then its window is gone.
  SStubExchange quit;
  for (int i = 0; i < 1200 && quit.m_Sent.rfind("0 ", 0) != 0; ++i) {
    quit = m_Stub.Send(6, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(quit.m_Sent.rfind("0 ", 0), 0u) << "the restarted installer still runs";
  for (int i = 0; i < 600 && CMutex::Exists(INSTALLER_INSTANCE_NAME); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(CMutex::Exists(INSTALLER_INSTANCE_NAME));
  EXPECT_EQ(ReadWholeFile(Home("install")), m_NewInstaller) << "the updater moved the new program in place";
  EXPECT_FALSE(fs::exists(Home("install.new")));
  EXPECT_EQ(CountLines(m_Ftp.Commands(), "RETR install.bos"), 1) << "the second run found nothing to fetch";
  EXPECT_EQ(Status("Install"), 1);
}
}  // namespace
