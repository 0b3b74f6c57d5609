// Packages an earlier run left behind when it was cut off after their files went into place (the
// client's library, 4 MB) or after a power cut (empty ones): no list names them for a download to
// take up, and the next run of the installer clears them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installerrun.h"

namespace {
class PackagesLeftBehind : public CInstallerRun {
 protected:
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    SetUpRun({});
    ServeList();
    AnswerStartUps(1);
  }
};

TEST_F(PackagesLeftBehind, TheNextRunClearsWhatNoResumeNoteNames) {
  m_Folder.Write("home/libcommon.so.bos", std::string(4 << 20, 'x'));
  m_Folder.Write("home/kavo.so.bos", "");
  m_Folder.Write("home/xrs/kavo_main.xrs.bos", "");
  ASSERT_TRUE(StartInstaller({std::to_string(kSuperSevenId)}));
  EXPECT_EQ(m_Installer.Wait(240000), 1) << m_Installer.Stderr();
  EXPECT_EQ(Status("BlackjackSuperSeven"), 1);
  EXPECT_EQ(LeftPackages(), std::vector<std::string>{});
}
}  // namespace
