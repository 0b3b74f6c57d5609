// A test process with the installer's window and hooks over an install folder that the medium's
// setup program lays out (the games given, by default one) in the test's program folder, which
// becomes the working folder; the debug options' validation as given.
#pragma once

#include <string>
#include <vector>

#include "common/updater/fversiondefaults.h"
#include "install/engine/bexception.h"
#include "install/setup/setupinstall.h"
#include "install/startup/installersetup.h"
#include "install/startup/updaterhooks.h"
#include "support/clientfixture.h"
#include "support/testpaths.h"

class CInstallFolderTest : public CClientTest {
 protected:
  void SetUpFolder(bool validationOff, const std::vector<std::string>& games = {"Blackjack"}) {
    CClientTest::SetUp();
    m_Home = m_Folder.File("home");
    // The setup program reads the lists through the updater's callbacks.
    FVersion_SetDefaultCallbacks();
    SSetupResult result;
    ASSERT_EQ(BSetupInstall(VorrinDistDir(), m_Home, games, result), 1) << result.m_Error;
    EditFolder();
    try {
      ASSERT_EQ(BSetupWindowAndDisplay(1), 1);
      BInstallUpdaterHooks();
    } catch (BException* e) {
      ADD_FAILURE() << e->GetMessage();
      delete e;
    }
    glb->m_NoValidation = validationOff ? 1 : 0;
  }

  // Changes to the laid-out folder before the installer's window and script are loaded.
  virtual void EditFolder() {}
  // The installer's script with lines added at the start of a chunk ("Data", "Strings").
  void AddToScript(const std::string& chunk, const std::string& lines) const {
    const std::string path = m_Home + "/xrs/install.xrs";
    std::string text = ReadWholeFile(path);
    const std::string head = "{ = " + chunk + "\n";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << chunk;
    text.insert(at + head.size(), lines);
    WriteWholeFile(path, text);
  }

  std::string m_Home;
};
