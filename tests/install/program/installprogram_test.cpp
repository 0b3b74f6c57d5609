// The staged installer run as a process from a copy in the test's program folder (headless), with
// validation off in its debug options: no info server, no update of its own files and no
// parameter file, so it works from the staged lists alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/updater/fversiondefaults.h"
#include "install/setup/setupinstall.h"
#include "install/startup/installermain.h"
#include "support/clientfixture.h"
#include "support/nodisplayrun.h"
#include "support/programrun.h"
#include "support/spawnedchild.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

class InstallProgram : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    m_Installer = m_Folder.CopyProgram("install");
  }
  std::string m_Installer;
};

// Every name the installer uses is its folder's, wherever it was started from. The folder is laid
// out by the medium's setup program; ids no list knows are handled (nothing to fetch) and, as the
// player did nothing, the installer ends by itself.
TEST_F(InstallProgram, StartedFromAnotherFolderItWorksInItsOwn) {
  const std::string home = m_Folder.File("home");
  FVersion_SetDefaultCallbacks();
  SSetupResult result;
  ASSERT_EQ(BSetupInstall(VorrinDistDir(), home, {"Blackjack"}, result), 1) << result.m_Error;
  m_Folder.Write("home/Install_debugoptions.cfg", "validate = off\n");
  CTempDir elsewhere;
  CProgramRun installer;
  ASSERT_TRUE(installer.Start(home + "/install", {"12", "34"}, elsewhere.Path()));
  EXPECT_EQ(installer.Wait(), 1) << installer.Stderr();
  EXPECT_EQ(installer.Stderr(), "");
  EXPECT_TRUE(fs::exists(home + "/startup.log"));
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

TEST_F(InstallProgram, ASecondInstallerSaysSoAndEndsWith1) {
  CSpawnedChild holder;
  ASSERT_TRUE(holder.Start({"mutex-hold", INSTALLER_INSTANCE_NAME}));
  ASSERT_EQ(holder.ReadLine().rfind("held", 0), 0u);
  CProgramRun installer;
  ASSERT_TRUE(installer.Start(m_Installer, {"12"}));
  EXPECT_EQ(installer.Wait(), 1);
  EXPECT_EQ(installer.Stderr(), std::string("Error: ") + INSTALLER_ALREADY_RUNNING + "\n");
}

TEST_F(InstallProgram, WithoutADisplayItSaysSoOnOneLineAndEndsWithoutItsLock) {
  ExpectEndsForWantOfADisplay(m_Installer, "install", INSTALLER_INSTANCE_NAME, {"12"});
}

TEST_F(InstallProgram, AMissingScriptEndsTheRunWithOneMessage) {
  m_Folder.Remove("xrs/install.xrs");
  CProgramRun installer;
  ASSERT_TRUE(installer.Start(m_Installer, {}));
  EXPECT_EQ(installer.Wait(), 1);
  EXPECT_EQ(installer.Stderr(), "Application is shutdown: Could not load resource file!\n");
}
}  // namespace
