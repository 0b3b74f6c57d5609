// The start in a program folder whose settings file cannot be written (the player may not write
// the folder) or is far larger than settings ever are: the casino opens its start screen anyway,
// tells the player once why his settings cannot be saved (never "install again"), and never
// writes a huge file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "casino/startup/clientmain.h"
#include "casino/startup/relaunch.h"
#include "common/options/optionsstore.h"
#include "platform/display/headless.h"
#include "platform/files/fileproblem.h"
#include "roadfixture.h"
#include "support/controlreaders.h"
#include "support/readonlyfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kStartScreen = 4000;
constexpr int32_t kCloseBox = 1002;

std::string Unsaved(const std::string& folder) {
  return std::string(CLIENT_END_CAPTION) + "|" +
         PlatformFileProblemText(CLIENT_SETTINGS_UNSAVED, EFileProblem::NoPermission,
                                 fs::canonical(folder).string() + "/options.cfg") +
         "\n" + CLIENT_SETTINGS_KEPT;
}

std::string SettingsReset(const std::string& folder) {
  const std::string base = fs::canonical(folder).string();
  return std::string(CLIENT_END_CAPTION) + "|" +
         PlatformFileProblemText(CLIENT_SETTINGS_RESET, EFileProblem::Damaged, base + "/options.cfg") + "\n" +
         CLIENT_SETTINGS_SET_ASIDE + "\n" + base + "/" + OPTIONS_SET_ASIDE_NAME;
}

class UnwritableSettings : public CRoadTest {
 protected:
  // The start screen shown, then closed by its close box; ClientMain's result.
  int32_t StartAndClose() {
    bool shown = false;
    Pilot().When([] { return IsSectionShown(kStartScreen); }, [&] { shown = true; }, "the start screen");
    Pilot().Click(kStartScreen, kCloseBox);
    const int32_t result = RunMain();
    EXPECT_TRUE(shown);
    return result;
  }
};

TEST_F(UnwritableSettings, AFolderThePlayerMayNotWriteStartsAndSaysOnceWhy) {
  CReadOnlyFile folder(m_Folder.Path());
  ASSERT_TRUE(folder.Made());
  EXPECT_EQ(StartAndClose(), 1);
  EXPECT_EQ(Display().SystemMessages(), std::vector<std::string>{Unsaved(m_Folder.Path())});
  EXPECT_FALSE(fs::exists(m_Folder.File("options.cfg")));
}

class UnwritableFullScreen : public UnwritableSettings {
 protected:
  void ConfigureDisplay(CHeadlessDisplay& display) override {
    display.SetFullScreenVideo(true);
    display.SetFullScreenIgnored(true);
  }
};

// Full screen failed and window mode cannot be stored: a restart would try full screen again, for
// ever. This run goes on in a window, the player told why.
TEST_F(UnwritableFullScreen, AFullScreenThatFailedGoesOnInAWindowWithoutARestart) {
  m_Folder.Write("options.cfg", "OPT_DISPLAYMODE = 420101\n");
  CReadOnlyFile folder(m_Folder.Path());
  ASSERT_TRUE(folder.Made());
  EXPECT_EQ(StartAndClose(), 1);
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "nothing relaunched";
  EXPECT_EQ(Display().GetFullScreen(), EFullScreen::Off);
  EXPECT_EQ(Display().SystemMessages(),
            (std::vector<std::string>{Unsaved(m_Folder.Path()), std::string(CLIENT_END_CAPTION) + "|" + CLIENT_FULLSCREEN_FAILED}));
}

TEST_F(UnwritableSettings, AnOversizedSettingsFileIsSetAsideAndNotWrittenBack) {
  std::string huge;
  while (huge.size() <= OPTIONS_MAX_FILE_SIZE * 4) huge += "OPT_MUSIC = TRUE\nOPT_SOUND = FALSE\n";
  m_Folder.Write("options.cfg", huge);
  EXPECT_EQ(StartAndClose(), 1);
  EXPECT_LT(fs::file_size(m_Folder.File("options.cfg")), 4096u);
  EXPECT_EQ(fs::file_size(m_Folder.File(OPTIONS_SET_ASIDE_NAME)), huge.size());
  EXPECT_EQ(Display().SystemMessages(), std::vector<std::string>{SettingsReset(m_Folder.Path())});
}

// A file that does not read as settings at all: the start begins from the defaults, keeps the file
// beside, and says so once; the next start reads the settings it wrote and says nothing.
TEST_F(UnwritableSettings, AGarbageSettingsFileIsKeptBesideAndTheResetToldOnce) {
  static constexpr char kGarbage[] = "\x01\xff{{{ = =\n\0garbage";
  const std::string garbage(kGarbage, sizeof kGarbage - 1);
  m_Folder.Write("options.cfg", garbage);
  EXPECT_EQ(StartAndClose(), 1);
  EXPECT_EQ(ReadWholeFile(m_Folder.File(OPTIONS_SET_ASIDE_NAME)), garbage);
  EXPECT_NE(ReadWholeFile(m_Folder.File("options.cfg")).find("OPT_DISPLAYMODE = 420100"), std::string::npos);
  EXPECT_EQ(Display().SystemMessages(), std::vector<std::string>{SettingsReset(m_Folder.Path())});
  const size_t told = Display().SystemMessages().size();
  NextStart();
  EXPECT_EQ(StartAndClose(), 1);
  EXPECT_EQ(Display().SystemMessages().size(), told);
}

}  // namespace
