// A disk that fills up under the installer: the player is told that the disk is full and where,
// what the run wrote goes again, and the installed files stay as they were. The full disk is a
// real one: a small memory file system mounted over the install folder in a private mount
// namespace of a child process (only root may mount; elsewhere the test is skipped, saying why).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/updater/fvleftovers.h"
#include "common/updater/gamestxtmodule.h"
#include "install/engine/bexception.h"
#include "installfixture.h"
#include "support/diskinchild.h"
#include "support/httppeers.h"

namespace fs = std::filesystem;

namespace {
// The names below the working folder that a run cut off or failed could have left.
std::string LeftOver() {
  std::string found;
  for (const auto& e : fs::recursive_directory_iterator("."))
    if (FVIsLeftover(e.path().filename().c_str(), e.is_directory() ? 1 : 0) ||
        e.path().filename() == ".replacing.journal")
      found += " " + e.path().string();
  return found;
}

class InstallFullDiskTest : public InstallTest {
 protected:
  // The engine's run for one game in the working folder: "message|package kept or gone|leftovers|
  // what roulette.so holds".
  std::string Install(const std::string& module) {
    BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
    const GamestxtCFVModule game = Module(module);
    if (installer.AddDownloadModule(&game) != 1) return "not taken";
    const std::string message = RunInstaller(installer);
    return message + "|" + (fs::exists(Package(module)) ? "package kept" : "package gone") + "|" + LeftOver() + "|" +
           ReadWholeFile("roulette.so");
  }
};
}  // namespace

// The package does not fit: the download ends at once with the disk named, and what came of it
// goes; the installed file stays.
TEST_F(InstallFullDiskTest, ADownloadOntoAFullDiskSaysSoAndTakesBackWhatCame) {
  UseServerList();
  CNginxPeer nginx;
  ASSERT_TRUE(nginx.Start());
  Serve(nginx.Www());
  AddHttpSite(nginx);
  WriteWholeFile(Local("roulette.so"), "the installed roulette");
  const std::string result = AnswerOnChildDisk(m_Install, EChildDisk::Small, 64 << 10, [&](const TChildAnswer&) { return Install("Roulette"); });
  if (result.rfind(kChildDiskSkip, 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "The game could not be downloaded: the disk is full.\n" + m_Install + "/" + Package("Roulette") +
                        "|package gone||the installed roulette");
}

// The package is in the folder, but its files do not fit beside it: the disk is named with the
// file that did not fit, the package goes to free the disk, no file is half replaced.
TEST_F(InstallFullDiskTest, AnUnpackingOntoAFullDiskSaysSoAndKeepsTheInstalledFiles) {
  UseServerList();
  fs::create_directories(Local("modules"));
  fs::copy_file(ServerFile(Package("Roulette")), Local(Package("Roulette")));
  WriteWholeFile(Local("roulette.so"), "the installed roulette");
  const size_t room = fs::file_size(Local(Package("Roulette"))) + (64 << 10);
  const std::string result = AnswerOnChildDisk(m_Install, EChildDisk::Small, room, [&](const TChildAnswer&) { return Install("Roulette"); });
  if (result.rfind(kChildDiskSkip, 0) == 0) GTEST_SKIP() << result;
  const std::string said = "The game could not be installed: the disk is full.\n" + m_Install + "/";
  ASSERT_EQ(result.rfind(said, 0), 0u) << result;
  const std::string rest = result.substr(said.size());
  EXPECT_TRUE(rest.rfind("roulette.so|", 0) == 0 || rest.rfind("pictures/roulette/wheel.bmp|", 0) == 0) << rest;
  EXPECT_NE(result.find("|package gone||the installed roulette"), std::string::npos) << result;
}
