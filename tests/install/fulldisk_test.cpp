// A disk that fills up under the installer: the player is told that the disk is full and where,
// what the run wrote goes again, and the installed files stay as they were. The full disk is a
// real one: a small memory file system mounted over the install folder in a private mount
// namespace of a child process (only root may mount; elsewhere the test is skipped, saying why).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/updater/fvleftovers.h"
#include "common/updater/gamestxtmodule.h"
#include "install/engine/bexception.h"
#include "installfixture.h"
#include "support/httppeers.h"

namespace fs = std::filesystem;

namespace {
constexpr char kSkip[] = "skip: ";

// Runs work in a child process whose install folder is a memory file system of size bytes,
// holding what the folder held; what work answered, or kSkip and the reason.
std::string OnSmallDisk(const std::string& folder, size_t size, const std::function<std::string()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return std::string(kSkip) + "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const auto answer = [&](const std::string& text) {
      const ssize_t ignored = write(channel[1], text.data(), text.size());
      (void)ignored;
      _exit(0);
    };
    if (unshare(CLONE_NEWNS) != 0) answer(std::string(kSkip) + "no mount namespace: " + std::strerror(errno));
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      answer(std::string(kSkip) + "mounts cannot be made private: " + std::strerror(errno));
    const std::string kept = folder + ".kept";
    std::error_code ec;
    fs::copy(folder, kept, fs::copy_options::recursive, ec);
    const std::string options = "size=" + std::to_string(size);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
      answer(std::string(kSkip) + "no memory file system can be mounted: " + std::strerror(errno));
    fs::copy(kept, folder, fs::copy_options::recursive, ec);
    if (ec || chdir(folder.c_str()) != 0) answer("the folder could not be laid out on the small disk");
    answer(work());
  }
  close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(folder + ".kept");
  return text;
}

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
  const std::string result = OnSmallDisk(m_Install, 64 << 10, [&] { return Install("Roulette"); });
  if (result.rfind(kSkip, 0) == 0) GTEST_SKIP() << result;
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
  const std::string result = OnSmallDisk(m_Install, room, [&] { return Install("Roulette"); });
  if (result.rfind(kSkip, 0) == 0) GTEST_SKIP() << result;
  const std::string said = "The game could not be installed: the disk is full.\n" + m_Install + "/";
  ASSERT_EQ(result.rfind(said, 0), 0u) << result;
  const std::string rest = result.substr(said.size());
  EXPECT_TRUE(rest.rfind("roulette.so|", 0) == 0 || rest.rfind("pictures/roulette/wheel.bmp|", 0) == 0) << rest;
  EXPECT_NE(result.find("|package gone||the installed roulette"), std::string::npos) << result;
}
