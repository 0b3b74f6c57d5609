// The installation medium's program against the built install folder: `setup` lays out a fresh
// install folder under a temporary desktop; the installer then finds the casino there, and when
// the player removes every game the uninstaller it starts takes back exactly what was installed.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/updater/fversiondefaults.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "install/engine/installer.h"
#include "install/log/installershortcut.h"
#include "install/log/installlog.h"
#include "install/removal/removedgames.h"
#include "install/setup/setupinstall.h"
#include "install/uninstall/uninstaller.h"
#include "ostrel/system/mutex.h"
#include "platform/shell/desktopentry.h"
#include "support/clientfixture.h"
#include "support/spawnedchild.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every question answered OK.
class CAgreeingHost : public IBRemovalHost {
 public:
  int32_t AskModal(int32_t, int32_t, const char*, const char*) override { return 1; }
  void SetMainState(int32_t state) override { m_State = state; }
  int32_t m_State = 0;
};

class Setup : public CClientTest {
 protected:
  bool UsesRealClock() const override { return true; }
  void SetUp() override {
    CClientTest::SetUp();
    m_Target = m_Folder.File("home/casino");
    m_Folder.Write("home/casino/canary.txt", "mine");
    m_Folder.Write("home/beside.txt", "mine too");
  }
  // The staged setup program run as the player runs it; its exit code.
  int RunSetup(const std::vector<std::string>& args) {
    CSpawnedChild setup;
    if (!setup.StartSystemProgram(std::string(VorrinDistDir()) + "/setup", args)) return -1;
    while (setup.ReadLine() != "<eof>") {
    }
    return setup.Wait();
  }
  // The log's values of a key, in order.
  std::vector<std::string> Logged(const std::string& key) const {
    std::vector<std::string> values;
    std::istringstream lines(ReadAll(m_Target + "/" + INSTALL_LOG_FILE));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(key, 0) == 0) values.push_back(line.substr(key.size(), line.size() - key.size() - 1));
    return values;
  }
  std::set<std::string> FilesBelow(const std::string& folder) const {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (!e.is_directory()) files.insert(fs::relative(e.path(), folder).generic_string());
    return files;
  }
  std::string Entry() const { return m_Folder.DataHome() + "/applications/Vorrin Casino.desktop"; }

  std::string m_Target;
};

TEST_F(Setup, LaysOutTheFolderTheLogTheStatusAndTheShortcut) {
  ASSERT_EQ(RunSetup({m_Target, "Blackjack"}), 0);
  const std::string log = ReadAll(m_Target + "/" + INSTALL_LOG_FILE);
  EXPECT_EQ(log.find('\n') - 1, log.find("\r\n")) << "lines end in CR LF";
  EXPECT_EQ(Logged(INSTALL_LOG_SOURCE), std::vector<std::string>{fs::canonical(VorrinDistDir()).string() + "/setup"});
  EXPECT_EQ(Logged(INSTALL_LOG_CASINO_NAME), std::vector<std::string>{"Vorrin Casino"});
  EXPECT_EQ(Logged(INSTALL_LOG_SHELL_LINK), std::vector<std::string>{Entry()});
  // Every logged file is there, and every file there but the log and the canary is logged.
  std::set<std::string> logged;
  for (const std::string& f : Logged(SETUP_FILE_KEY)) logged.insert(f);
  std::set<std::string> present = FilesBelow(m_Target);
  present.erase(INSTALL_LOG_FILE);
  present.erase("canary.txt");
  EXPECT_EQ(logged, present);
  for (const char* f : {"casino", "install", "uninstall", "gamehelp.html", "xrs/common.xrs", "xrs/kavo_main.xrs",
                        "kavo.so", "filemap.lst", "srvmap.lst", MODSTATUS_FILE})
    EXPECT_TRUE(logged.count(f)) << f;
  EXPECT_FALSE(logged.count("xrs/kavo_ss_main.xrs")) << "a game not chosen";
  EXPECT_FALSE(logged.count("setup")) << "the medium's program stays on the medium";
  EXPECT_EQ(ReadAll(m_Target + "/xrs/kavo_main.xrs"), ReadAll(std::string(VorrinDistDir()) + "/xrs/kavo_main.xrs"));
  // The status file: the copied modules 1, the others 0.
  {
    CWorkingDir in(m_Target);
    CKCBLModStatus status;
    ASSERT_EQ(status.LoadFile(), 1);
    EXPECT_EQ(status.GetFlagForThisModule("Casino"), 1);
    EXPECT_EQ(status.GetFlagForThisModule("Install"), 1);
    EXPECT_EQ(status.GetFlagForThisModule("Blackjack"), 1);
    EXPECT_EQ(status.GetFlagForThisModule("BlackjackSuperSeven"), 0);
  }
  // The shortcut starts the install folder's casino.
  CDesktopEntry entry;
  ASSERT_TRUE(entry.Load(Entry()));
  ASSERT_FALSE(entry.ExecArgs().empty());
  EXPECT_EQ(entry.ExecArgs()[0], fs::canonical(m_Target).string() + "/casino");
  // Desktops show it with the casino's chip, among the games.
  std::string icon, categories;
  ASSERT_TRUE(entry.Get("Icon", icon));
  EXPECT_EQ(icon, fs::canonical(m_Target).string() + "/pictures/lobby/icon.png");
  EXPECT_EQ(ReadAll(icon).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  ASSERT_TRUE(entry.Get("Categories", categories));
  EXPECT_EQ(categories, "Game;");
}

TEST_F(Setup, RefusesAnUnknownGameAndTheMediumItself) {
  EXPECT_EQ(RunSetup({m_Target, "Roulette"}), 1);
  EXPECT_FALSE(fs::exists(m_Target + "/" + INSTALL_LOG_FILE));
  EXPECT_EQ(RunSetup({VorrinDistDir()}), 1);
  EXPECT_EQ(RunSetup({}), 2);
}

TEST_F(Setup, ALinkInTheFolderIsReplacedNotWrittenThrough) {
  fs::create_directories(m_Target + "/xrs");
  fs::create_symlink(m_Folder.File("home/beside.txt"), m_Target + "/xrs/common.xrs");
  ASSERT_EQ(RunSetup({m_Target}), 0);
  EXPECT_EQ(ReadAll(m_Folder.File("home/beside.txt")), "mine too");
  EXPECT_FALSE(fs::is_symlink(m_Target + "/xrs/common.xrs"));
  // A folder that leads out of the install folder is refused.
  fs::remove_all(m_Target + "/xrs");
  fs::create_directories(m_Folder.File("elsewhere"));
  fs::create_directory_symlink(m_Folder.File("elsewhere"), m_Target + "/xrs");
  EXPECT_EQ(RunSetup({m_Target}), 1);
  EXPECT_TRUE(fs::is_empty(m_Folder.File("elsewhere")));
}

// Removing every game in the installer starts the uninstaller, which waits while the installer
// holds its name and then takes back the logged and listed files and the shortcut.
TEST_F(Setup, RemovingEveryGameUninstallsExactlyWhatWasInstalled) {
  ASSERT_EQ(RunSetup({m_Target, "Blackjack"}), 0);
  const std::vector<std::string> logged = Logged(SETUP_FILE_KEY);
  ASSERT_FALSE(logged.empty());
  m_pLaunches.reset();  // real starts from here on
  CWorkingDir in(m_Target);
  FVersion_SetDefaultCallbacks();
  CMutex installer;
  uint32_t status = 0;
  ASSERT_EQ(installer.Create("Vorrin_Installer", status), 1);
  ASSERT_EQ(installer.Wait(0), 1);
  {
    CFVModuleHandler handler;
    ASSERT_EQ(handler.ReadModuleList("filemap.lst", 1, 0), 1);
    CGames games, download, remove;
    ASSERT_EQ(games.ReadGames(&handler, 0), 1);
    ASSERT_NE(games.Find("Blackjack"), nullptr);
    remove.Add(new GamestxtCFVModule(*games.Find("Blackjack")));
    BInstaller engine(&handler, 0);
    CAgreeingHost host;
    BHandleRemovedGames(engine, games, download, remove, 0, host);
    EXPECT_EQ(host.m_State, BINSTALLER_MAIN_STATE_END);
  }
  // Nothing goes while the installer runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(fs::exists(INSTALL_LOG_FILE));
  installer.Release();
  installer.Destroy();
  for (int i = 0; i < 600 && fs::exists(INSTALL_LOG_FILE); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(INSTALL_LOG_FILE));
  for (const std::string& f : logged) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_FALSE(fs::exists(Entry()));
  EXPECT_EQ(FilesBelow(m_Target), std::set<std::string>{"canary.txt"});
  EXPECT_EQ(ReadAll(m_Folder.File("home/beside.txt")), "mine too");
}

// The setup made the user's applications folder, and the programs wrote their logs into the
// install folder: uninstalling leaves neither folder behind, once each is empty.
TEST_F(Setup, UninstallingLeavesNoFolderTheSetupOrTheProgramsMade) {
  const std::string menu = m_Folder.DataHome() + "/applications";
  fs::remove_all(m_Folder.DataHome());
  const std::string target = m_Folder.File("home/fresh");
  ASSERT_EQ(RunSetup({target}), 0);
  ASSERT_TRUE(fs::exists(menu + "/Vorrin Casino.desktop"));
  for (const char* log : {"startup.log", "download.log"}) WriteWholeFile(target + "/" + log, "a program's log");
  {
    CWorkingDir in(target);
    FVersion_SetDefaultCallbacks();
    ASSERT_EQ(BUninstall([](uint32_t) {}), 0);
  }
  EXPECT_FALSE(fs::exists(target)) << "the install folder is left";
  EXPECT_FALSE(fs::exists(m_Folder.DataHome())) << "the folders the setup made are left";
  EXPECT_TRUE(fs::exists(m_Folder.File("home/beside.txt")));
}
}  // namespace
