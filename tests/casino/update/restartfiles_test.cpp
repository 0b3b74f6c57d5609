// The installer's restart files put in place by the updater: from "srvmap.lst" of its folder,
// each unpacked file over its name, nothing outside the folder; and the staged updater doing it
// for an installer that holds its guard until it ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "casino/update/restartfiles.h"
#include "casino/update/updater.h"
#include "common/updater/fversiondefaults.h"
#include "common/updater/fvmodulehandler.h"
#include "platform/modules/modules.h"
#include "support/clientfixture.h"
#include "support/programrun.h"
#include "support/spawnedchild.h"

namespace {
namespace fs = std::filesystem;

struct SRestartEntry {
  const char* m_File;
  const char* m_Unpacked;
};

class RestartFiles : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    FVersion_SetDefaultCallbacks();
  }
  // "srvmap.lst" of the folder with these restart files; a name "@ESCAPE@" becomes one that
  // leaves the folder (the list builder refuses such names, a server's list may carry them).
  void WriteList(std::initializer_list<SRestartEntry> entries) const {
    CFVModuleHandler list;
    for (const SRestartEntry& e : entries) ASSERT_EQ(list.AddRestartFile(e.m_File, e.m_Unpacked, 1), 1) << e.m_File;
    ASSERT_EQ(list.WriteModuleList(m_Folder.File(UPDATE_SERVER_LIST).c_str(), 1), 1);
    std::string text = ReadWholeFile(m_Folder.File(UPDATE_SERVER_LIST));
    for (size_t at; (at = text.find("@ESCAPE@")) != std::string::npos;) text.replace(at, 8, "../escape");
    m_Folder.Write(UPDATE_SERVER_LIST, text);
  }
  std::string Read(const std::string& name) const { return ReadWholeFile(m_Folder.File(name)); }
};

TEST_F(RestartFiles, UnpackedFilesReplaceTheirNamesAndMissingOnesAreSkipped) {
  m_Folder.Write("install", "old program");
  m_Folder.Write("install.new", "new program");
  m_Folder.Write("xrs/install.xrs", "old script");
  m_Folder.Write("lib/libinstall.so.upd", "new library");
  WriteList({{"install", "install.new"}, {"xrs/install.xrs", "xrs/install.xrs.new"},
             {"lib/libinstall.so", "lib/libinstall.so.upd"}});
  EXPECT_EQ(MoveRestartFilesIntoPlace(m_Folder.Path()), 2);
  EXPECT_EQ(Read("install"), "new program");
  EXPECT_FALSE(fs::exists(m_Folder.File("install.new")));
  EXPECT_EQ(Read("xrs/install.xrs"), "old script");
  EXPECT_EQ(Read("lib/libinstall.so"), "new library");
  // Done once: a second run finds nothing left to move.
  EXPECT_EQ(MoveRestartFilesIntoPlace(m_Folder.Path()), 0);
  EXPECT_EQ(Read("install"), "new program");
}

TEST_F(RestartFiles, AListNamingFilesOutsideTheFolderMovesNothing) {
  const fs::path outside = fs::path(m_Folder.Path()).parent_path() / "escape";
  m_Folder.Write("install.new", "new program");
  m_Folder.Write("escape.new", "hostile");
  WriteList({{"install", "install.new"}, {"@ESCAPE@", "escape.new"}});
  EXPECT_EQ(MoveRestartFilesIntoPlace(m_Folder.Path()), 0);
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(m_Folder.File("install.new")));
  WriteList({{"install", "@ESCAPE@"}});
  EXPECT_EQ(MoveRestartFilesIntoPlace(m_Folder.Path()), 0);
}

TEST_F(RestartFiles, NoListOrABrokenOneMovesNothing) {
  m_Folder.Write("install.new", "new program");
  EXPECT_EQ(MoveRestartFilesIntoPlace(m_Folder.Path()), 0);
  m_Folder.Write(UPDATE_SERVER_LIST, "restartfile = \"install\"\n{ broken");
  EXPECT_EQ(MoveRestartFilesIntoPlace(m_Folder.Path()), 0);
  EXPECT_TRUE(fs::exists(m_Folder.File("install.new")));
}

// A stand-in installer (a script named "install" that runs the guard helper) holds "Vorrin_Installer";
// the updater waits for it, puts the new installer (a recording script) in its place and starts it.
TEST_F(RestartFiles, TheUpdaterWaitsForTheInstallerMovesItsNewFileAndStartsIt) {
  const std::string updater = m_Folder.CopyProgram("update");
  // The helper finds its libraries from the tests' folder, so the stand-in runs it from there.
  m_Folder.Write("install", "#!/bin/sh\nexec '" + PlatformProgramFolder() + "/osobjects_child' \"$@\"\n");
  chmod(m_Folder.File("install").c_str(), 0755);
  m_Folder.Write("install.new", "#!/bin/sh\nprintf 'started %s\\n' \"$#\" > \"$0.part\"\nmv \"$0.part\" \"$0.started\"\n");
  chmod(m_Folder.File("install.new").c_str(), 0755);
  WriteList({{"install", "install.new"}});
  CSpawnedChild installer;
  ASSERT_TRUE(installer.StartSystemProgram(m_Folder.File("install"), {"mutex-hold", INSTALLER_INSTANCE_NAME}));
  ASSERT_EQ(installer.ReadLine().rfind("held", 0), 0u);
  CProgramRun update;
  ASSERT_TRUE(update.Start(updater, {"updateconf=restart=1,restart_app=install.exe"}, m_Folder.Path()));
  EXPECT_TRUE(update.StillRunningAfter(300));
  EXPECT_TRUE(fs::exists(m_Folder.File("install.new")));
  installer.CloseInput();
  EXPECT_EQ(installer.Wait(), 0);
  EXPECT_EQ(update.Wait(), 0) << update.Stderr();
  EXPECT_EQ(WaitForFile(m_Folder.File("install.started")), "started 0\n");
  EXPECT_FALSE(fs::exists(m_Folder.File("install.new")));
}
}  // namespace

namespace {
// The client's restart (no program named) leaves the installer's files alone.
TEST_F(RestartFiles, TheClientsRestartMovesNothing) {
  const std::string updater = m_Folder.CopyProgram("update");
  m_Folder.Write("casino", "#!/bin/sh\nprintf 'started\\n' > \"$0.part\"\nmv \"$0.part\" \"$0.started\"\n");
  chmod(m_Folder.File("casino").c_str(), 0755);
  m_Folder.Write("install.new", "new program");
  WriteList({{"install", "install.new"}});
  CProgramRun update;
  ASSERT_TRUE(update.Start(updater, {"IDB_REAL"}, m_Folder.Path()));
  EXPECT_EQ(update.Wait(), 0) << update.Stderr();
  EXPECT_EQ(WaitForFile(m_Folder.File("casino.started")), "started\n");
  EXPECT_TRUE(fs::exists(m_Folder.File("install.new")));
  EXPECT_FALSE(fs::exists(m_Folder.File("install")));
}
}  // namespace
