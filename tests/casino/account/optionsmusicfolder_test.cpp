// The music page's Browse button: the file dialog picks a folder (driven by the autopilot), the
// folder is stored so that the music player finds its tracks, the client's ReloadOptions then plays
// from it, and a stored value the dialog cannot use opens it at the working folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/options/optionids.h"
#include "common/widgets/filedialog.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/resources/resflags.h"
#include "optionsfixture.h"
#include "platform/files/resolver.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"

namespace {
// The file dialog of xrs/filedialog.xrs: its window, name field, OK and cancel, and the list of
// the folders above the one shown (its chosen entry is the folder shown).
constexpr int32_t kFileDialog = 8400, kName = 8407, kOk = 8408, kCancel = 8409, kFolders = 8403;

std::string WindowsForm(const std::string& path) {
  std::string out = "C:";
  for (char c : path) out += c == '/' ? '\\' : c;
  if (out.back() != '\\') out += '\\';
  return out;
}

std::string WithoutEndSlash(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// The folder the file dialog shows ("" while it is not shown).
std::string FolderShown() {
  auto* folders = dynamic_cast<CCombobox*>(SectionControl(kFileDialog, kFolders));
  CControlBase* chosen = folders ? folders->GetSelectedControl() : nullptr;
  const char* text = chosen ? chosen->GetTextBuffer(0) : nullptr;
  return text ? text : "";
}

class MusicFolder : public COptionsTest {
 protected:
  void SetUp() override {
    COptionsTest::SetUp();
    const std::string tune = ReadWholeFile(std::string(VorrinDistDir()) + "/sounds/lobby/lobby.mid");
    m_Folder.Write("music/one.mid", tune);
    m_Folder.Write("music/two.mid", tune);
    m_Folder.Write("stick/music/three.mid", tune);
  }
  void TearDown() override {
    DropObjects();
    delete m_pClient;
    m_pClient = nullptr;
    COptionsTest::TearDown();
  }
  // The player's own music chosen (and saved) before the window opens.
  void ChooseOwnMusic(const char* folder) {
    ASSERT_EQ(m_pOptions->SetLong(OPTION_MUSICSOURCE, OPTION_MUSIC_OWNFILE), 1);
    if (folder) { ASSERT_EQ(m_pOptions->SetString(OPTION_MUSICFILE, folder), 1); }
    ASSERT_EQ(m_pOptions->Save(), 1);
  }
  // Browse, the folder typed and opened, then chosen; the folder the dialog showed is kept.
  void PickFolder(CAutopilot& pilot, const std::string& typed, std::string& shown) {
    pilot.Click(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_BROWSE)
        .Type(kFileDialog, kName, typed)
        .Press(kFileDialog, kOk)
        .When([] { return FolderShown().find("music") != std::string::npos; }, [&shown] { shown = FolderShown(); },
              "the folder opened")
        .Press(kFileDialog, kOk)
        .When([] { return !IsSectionShown(kFileDialog); }, [] {}, "the dialog closed");
  }
  const char* StoredFolder() const { return m_pOptions->GetString(OPTION_MUSICFILE); }

  CMainClient* m_pClient = nullptr;
};

TEST_F(MusicFolder, TheFolderChosenIsStoredAndTheClientPlaysFromIt) {
  // The client as the program starts it, and the window on its option set, music and sounds.
  DropObjects();
  m_pClient = CreateMainClient();
  ASSERT_NE(m_pClient, nullptr);
  ASSERT_EQ(m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0), 1);
  ASSERT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
  m_pWindow = std::make_unique<COptionsWindow>(GetMainResources(), m_pClient->GetOptions(), m_pClient->GetMusic(),
                                               m_pClient->GetSamples(), m_pClient->GetGames(), nullptr);
  m_pWindow->Create();
  const std::string folder = m_Folder.File("music");
  std::string shown;
  CAutopilot& pilot = Pilot();
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC_OWNFILE);
  PickFolder(pilot, folder, shown);
  pilot.Do(IDD_MUSICSETTINGS, [this, &shown](CDialog&) {
    const char* stored = m_pClient->GetOptions()->GetString(OPTION_MUSICFILE);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored), shown);
    EXPECT_EQ(ControlText(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_FOLDER), shown);
    EXPECT_EQ(m_pWindow->IsChanged(), 1);
  }, "the folder stored");
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_OK);
  EXPECT_EQ(Run(), OPTIONSWINDOW_OK);
  m_pWindow.reset();
  // The root is drive C:, so the dialog's own form names the folder.
  EXPECT_EQ(shown, WindowsForm(folder));
  m_pClient->ReloadOptions(1);
  CMilesMusic* music = m_pClient->GetMusic();
  ASSERT_NE(music->GetExtraMusicPath(), nullptr);
  EXPECT_EQ(std::string(music->GetExtraMusicPath()), shown);
  EXPECT_EQ(music->GetTrackCount(), 2);
  EXPECT_EQ(music->GetJukebox(), 1);
}

// A drive other than the root's is read from the root by the program's paths: its folder is kept
// as the system names it, and the player finds its tracks either way.
TEST_F(MusicFolder, AFolderOfAnotherDriveIsStoredAsTheSystemNamesIt) {
  struct SCase {
    const char* m_What;
    std::string m_Typed;
    std::string m_Folder;  // the system's
    bool m_WindowsForm;
  } const cases[] = {
      {"the root's drive", m_Folder.File("music"), m_Folder.File("music"), true},
      {"a stick", "D:\\music", m_Folder.File("stick/music"), false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    ChooseOwnMusic(nullptr);
    ASSERT_TRUE(Open());
    const std::vector<TDrive> drives = {{"/", XDRIVE_FIXED, ""}, {m_Folder.File("stick"), XDRIVE_REMOVABLE, "STICK"}};
    m_pWindow->SetFileDialogDrives([drives] { return drives; });
    std::string shown;
    CAutopilot& pilot = Pilot();
    PickFolder(pilot, c.m_Typed, shown);
    pilot.Press(IDD_OPTIONS, IDC_OPTIONS_OK);
    EXPECT_EQ(Run(), OPTIONSWINDOW_OK);
    m_pWindow.reset();
    m_pPilot.reset();
    const std::string stored = StoredFolder() ? StoredFolder() : "";
    EXPECT_EQ(stored, c.m_WindowsForm ? shown : c.m_Folder + "/");
    EXPECT_EQ(WithoutEndSlash(PlatformResolvePath(stored.c_str())), c.m_Folder);
    CMilesMusic player;
    ASSERT_EQ(player.SetExtraMusicPath(stored.c_str()), 1);
    EXPECT_EQ(player.GetTrackCount(), c.m_WindowsForm ? 2 : 1);
  }
}

// A hand-edited value the dialog cannot use (too long, or not ASCII): it opens at the working
// folder, and the value stays until the player picks another folder.
TEST_F(MusicFolder, AnUnusableValueOpensTheDialogAtTheWorkingFolder) {
  const std::string cases[] = {"C:\\" + std::string(2048, 'a') + "\\", "C:\\M\xfcsik\\\xe9t\xe9\\"};
  for (const std::string& value : cases) {
    SCOPED_TRACE(value.substr(0, 12));
    ChooseOwnMusic(value.c_str());
    ASSERT_TRUE(Open());
    std::string shown;
    Pilot()
        .Click(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_BROWSE)
        .When([] { return !FolderShown().empty(); }, [&shown] { shown = FolderShown(); }, "the dialog open")
        .Press(kFileDialog, kCancel)
        .When([] { return !IsSectionShown(kFileDialog); }, [] {}, "the dialog closed")
        .Do(IDD_MUSICSETTINGS, [this, &value](CDialog&) {
          ASSERT_NE(StoredFolder(), nullptr);
          EXPECT_EQ(std::string(StoredFolder()), value);
          EXPECT_EQ(m_pWindow->IsChanged(), 0);
        }, "the value kept")
        .Press(IDD_OPTIONS, IDC_OPTIONS_OK);
    EXPECT_EQ(Run(), OPTIONSWINDOW_OK);
    m_pWindow.reset();
    m_pPilot.reset();
    EXPECT_EQ(shown, WindowsForm(m_Folder.Path()));
    ASSERT_NE(StoredFolder(), nullptr);
    EXPECT_EQ(std::string(StoredFolder()), value);
  }
}
}  // namespace
