// The uninstaller in an install folder of the test's own, under a temporary desktop: it waits for
// the installer and the client, removes exactly what the log records and the module list lists,
// and nothing outside the folder and the menus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/updater/fversiondefaults.h"
#include "common/updater/fvmodulehandler.h"
#include "install/log/installlog.h"
#include "install/uninstall/uninstaller.h"
#include "ostrel/system/shell.h"
#include "install/xdgdatadirs.h"
#include "support/clientfixture.h"
#include "support/otheruser.h"
#include "support/spawnedchild.h"
#include "support/tempdir.h"

namespace {
namespace fs = std::filesystem;

class Uninstaller : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    FVersion_SetDefaultCallbacks();
    m_pDataDirs = std::make_unique<CXdgDataDirs>(m_Folder.File("system"));
    fs::create_directories(m_UserMenu);
    fs::create_directories(m_Elsewhere);
  }
  void TearDown() override {
    m_pDataDirs.reset();
    CClientTest::TearDown();
  }
  int32_t Run(SUninstallResult* result = nullptr) {
    return BUninstall([this](uint32_t ms) { m_Slept += ms; }, result);
  }
  std::string Entry(const std::string& menu, const char* name) {
    const std::string link = menu + "/" + name + ".lnk";
    EXPECT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), m_Folder.Path().c_str(), "casino.exe", SHORTCUT_CREATE_OR_UPDATE),
              SHORTCUT_DONE);
    return link;
  }
  bool Has(const std::string& name) const { return fs::exists(m_Folder.File(name)); }

  std::string m_UserMenu = m_Folder.DataHome() + "/applications";
  std::string m_Elsewhere = m_Folder.File("elsewhere");
  std::unique_ptr<CXdgDataDirs> m_pDataDirs;
  uint32_t m_Slept = 0;
};

TEST_F(Uninstaller, RemovesWhatIsLoggedAndListedAndNothingElse) {
  const fs::path beside = fs::path(m_Folder.Path()).parent_path() / ("canary-" + std::to_string(getpid()));
  WriteWholeFile(beside.string(), "stay");
  for (const char* name : {"casino", "xrs/mc_main.xrs", "games/blackjack.bin", "keep.txt", "inside.txt"})
    m_Folder.Write(name, "x");
  fs::create_symlink(fs::path(m_Folder.Path()).parent_path(), m_Folder.File("up"));
  // The game's package is a link to a file outside the folder (whatever the build staged there).
  fs::remove(m_Folder.File("modules/Blackjack.bos"));
  fs::create_directories(m_Folder.File("modules"));
  fs::create_symlink(beside, m_Folder.File("modules/Blackjack.bos"));
  // The module list the installer kept: one game added after the set-up.
  CFVModuleHandler list;
  ASSERT_EQ(list.AddModule("Blackjack", "", "game", "modules/Blackjack.bos", 1, 1, 1, 0), 1);
  ASSERT_EQ(list.AddNormalFile("Blackjack", 1, "games/blackjack.bin", 1, 1, 1, 1, 1, "games/blackjack.bin.zpk", 1, 1,
                               1, 1),
            1);
  ASSERT_EQ(list.WriteModuleList(m_Folder.File(UNINSTALL_FILE_LIST).c_str(), 1), 1);
  const std::string casinoEntry = Entry(m_UserMenu, "Vorrin Casino");
  const std::string strayEntry = Entry(m_Elsewhere, "Stray");
  m_Folder.Write(INSTALL_LOG_FILE, "Source: /media/cd/setup\r\nVorrinCasinoName: Vorrin Casino\r\n"
                                   "File: casino\r\nFile: xrs\\mc_main.xrs\r\nFile: inside.txt\r\n"
                                   "File: ../canary-" + std::to_string(getpid()) + "\r\nFile: " + beside.string() +
                                   "\r\nFile: up/canary-" + std::to_string(getpid()) + "\r\n"
                                   "Shell Link: " + casinoEntry + "\r\nShell Link: " + strayEntry + "\r\n");
  SUninstallResult result;
  ASSERT_EQ(Run(&result), 0);
  for (const char* gone : {"casino", "xrs/mc_main.xrs", "games/blackjack.bin", "inside.txt", INSTALL_LOG_FILE})
    EXPECT_FALSE(Has(gone)) << gone;
  EXPECT_TRUE(Has("keep.txt"));
  EXPECT_TRUE(Has(UNINSTALL_FILE_LIST));
  EXPECT_EQ(ReadWholeFile(beside.string()), "stay");
  EXPECT_FALSE(fs::exists(m_UserMenu + "/Vorrin Casino.desktop"));
  EXPECT_TRUE(fs::exists(m_Elsewhere + "/Stray.desktop"));
  EXPECT_EQ(result.m_Shortcuts, 1);
  // Three names that leave the folder, the stray entry, and the game's package, a link that leaves
  // it.
  EXPECT_EQ(result.m_Refused, 5);
  EXPECT_EQ(m_Slept, 0u);
  fs::remove(beside);
}

// What a download left (the packages of games, whether chosen or not) and what a run cut off left
// half written go too, and so does every folder the installation made once it is empty: the
// install folder itself when nothing is left in it.
TEST_F(Uninstaller, LeavesNoPackageLeftoverOrEmptyFolderBehind) {
  const std::string home = m_Folder.File("home");
  for (const bool playerData : {true, false}) {
    SCOPED_TRACE(playerData ? "a file of the player's own stays" : "nothing stays");
    fs::create_directories(home);
    CFVModuleHandler list;
    ASSERT_EQ(list.AddModule("Blackjack", "", "game", "modules/Blackjack.bos", 1, 1, 1, 0), 1);
    ASSERT_EQ(list.AddNormalFile("Blackjack", 1, "sounds/kavo/deal.wav", 1, 1, 1, 1, 1, "sounds/kavo/deal.wav.zpk", 1, 1, 1, 1), 1);
    ASSERT_EQ(list.AddModule("Roulette", "", "game", "modules/Roulette.bos", 1, 1, 1, 0), 1);
    ASSERT_EQ(list.WriteModuleList((home + "/" + UNINSTALL_SERVER_LIST).c_str(), 1), 1);
    for (const char* name : {"casino", "modules/Blackjack.bos", "modules/Roulette.bos", "sounds/kavo/deal.wav",
                             "sounds/kavo/deal.wav.tmp-AbC123", "sounds/kavo/.deal.wav.new-x1Y2z3",
                             ".unpack-Q1w2E3/.cashier.so.new-Zz9Yy8", ".replacing.journal"})
      m_Folder.Write(std::string("home/") + name, "x");
    if (playerData) m_Folder.Write("home/my notes.txt", "the player's");
    m_Folder.Write("home/" + std::string(INSTALL_LOG_FILE), "File: casino\r\nFile: srvmap.lst\r\n");
    SUninstallResult result;
    {
      CWorkingDir in(home);
      ASSERT_EQ(Run(&result), 0);
    }
    EXPECT_EQ(result.m_Leftovers, 4);
    if (playerData) {
      std::vector<std::string> left;
      for (const auto& e : fs::recursive_directory_iterator(home)) left.push_back(e.path().filename().string());
      EXPECT_EQ(left, std::vector<std::string>{"my notes.txt"});
      fs::remove_all(home);
    } else {
      EXPECT_FALSE(fs::exists(home)) << "the install folder was left empty";
    }
  }
}

// What the casino, its modules and the installer write into their folder while they run (the
// player's options, campaign code and practice money with the database's side files, the offline
// play, the message and program logs, the cashier's logs and deposit page): no list names them,
// and the folder goes with them.
TEST_F(Uninstaller, WhatTheProgramsWroteGoesAndTheFolderWithIt) {
  const std::string home = m_Folder.File("home");
  for (const char* name : {"casino", "options.cfg", "cam.cas", "inscam.cas", "instcode.txt", "c2user.stova",
                           "c2user.stova-journal", "offline.log", "offline.pkt", "messages.log", "startup.log",
                           "cashier.log", "cashiernode.log", "help/gcdepositinfo.html", "help/license.htm",
                           "tracedebug.htm", "mainclient_debugoptions.cfg", "Install_debugoptions.cfg"})
    m_Folder.Write(std::string("home/") + name, "x");
  m_Folder.Write("home/" + std::string(INSTALL_LOG_FILE), "File: casino\r\n");
  {
    CWorkingDir in(home);
    ASSERT_EQ(Run(), 0);
  }
  std::vector<std::string> left;
  if (fs::exists(home))
    for (const auto& e : fs::recursive_directory_iterator(home)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(home)) << "the install folder goes";
}

TEST_F(Uninstaller, WaitsForTheInstallerAndTheClientAndGivesUpWithoutRemoving) {
  m_Folder.Write("casino", "x");
  m_Folder.Write(INSTALL_LOG_FILE, "File: casino\r\n");
  for (const char* guard : {"Vorrin_Installer", "Vorrin_Casino"}) {
    SCOPED_TRACE(guard);
    m_Slept = 0;
    CSpawnedChild holder;
    ASSERT_TRUE(holder.Start({"mutex-hold", guard}));
    ASSERT_EQ(holder.ReadLine().rfind("held", 0), 0u);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(m_Slept, UNINSTALL_WAIT_MS);
    EXPECT_TRUE(Has("casino"));
    EXPECT_TRUE(Has(INSTALL_LOG_FILE));
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(Has("casino"));
}

// Another user's lock of the same folder, and his programs' names, are not the player's: the
// uninstaller neither waits for them nor gives up.
TEST_F(Uninstaller, AnotherUsersLocksDoNotHoldItUp) {
  if (!OtherUserPossible()) GTEST_SKIP() << "a process of another user can only be started by root";
  OpenToOthers(m_Folder.Path());
  m_Folder.Write("casino", "x");
  m_Folder.Write(INSTALL_LOG_FILE, "File: casino\r\n");
  CSpawnedChild lock, installer;
  ASSERT_TRUE(lock.Start({"as-user", kOtherUserText, "folder-lock", m_Folder.Path()}));
  ASSERT_TRUE(installer.Start({"as-user", kOtherUserText, "mutex-hold", "Vorrin_Installer"}));
  ASSERT_EQ(lock.ReadLine(), "locked 1");
  ASSERT_EQ(installer.ReadLine(), "held 1");
  m_Slept = 0;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m_Slept, 0u);
  EXPECT_FALSE(Has("casino"));
}

TEST_F(Uninstaller, WithoutALogNothingIsRemoved) {
  m_Folder.Write("casino", "x");
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Has("casino"));
}
}  // namespace
