// The shipped casino installed in a folder the player may not write (installed by the superuser,
// played by a user): on its real window under Xvfb, in step with its headless twin in a folder
// the twin may not write either, it says once that the settings cannot be saved, once that the
// practice money counts only until the casino closes, and plays on: "Play for fun", the member
// form, the lobby, a room and a seat at a table with its chips live. Nothing in the folder is
// changed; no message sends the player to a new installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/startup/clientmain.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "platform/display/headless.h"
#include "platform/files/fileproblem.h"
#include "road/kit/roadkit.h"
#include "road/kit/roadtwin.h"
#include "roadfixture.h"
#include "support/controlreaders.h"
#include "support/readonlyfile.h"
#include "xroadfixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002, kMenuJoin = 910, kGame = 1020;

// Every file of a folder by name with its content, links followed (the road's log left out).
std::vector<std::pair<std::string, std::string>> Contents(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() != ".log") files.emplace_back(e.path().filename().string(), ReadWholeFile(e.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

class XReadOnlyRoad : public CXRoadTest {};

TEST_F(XReadOnlyRoad, AFolderThePlayerMayNotWriteIsToldOnceAndTheCasinoSeatsHimAtATable) {
  CRoadXProgram x(m_Server, m_XDir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  const std::string player = x.AsPlayer("casino");
  // The player's own folders (runtime, settings, data) lie elsewhere on a desktop: here inside
  // the program folder, made before it is closed to him.
  for (const char* home : {"home/runtime", "home/config", "home/data"}) fs::create_directories(x.File(home));
  // The road's own record of what the program said, beside it.
  WriteWholeFile(x.File(player + ".log"), "");
  const auto before = Contents(x.Folder());
  const std::string folder = fs::canonical(x.Folder()).string();
  fs::permissions(x.Folder(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The settings' word, in the program's own window before its main window (a box, not the
  // screen), the text also on its standard error stream: answered by Return.
  const std::string unsaved =
      PlatformFileProblemText(CLIENT_SETTINGS_UNSAVED, EFileProblem::NoPermission, folder + "/options.cfg") + "\n" +
      CLIENT_SETTINGS_KEPT;
  CReadOnlyFile twinFolder(m_Folder.Path());
  ASSERT_TRUE(twinFolder.Made());
  ASSERT_TRUE(x.Start(player, {}));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  TRgbImage shown;
  EXPECT_TRUE(x.WaitFor([&](const TRgbImage& p) { return p.width > 0 && p.width < 800; }, kRoadPatienceMs, &shown)) << x.Log();
  RoadKeepShot("xvfb_readonly_00_settings.png", shown);
  EXPECT_TRUE(x.Key("Return"));
  ASSERT_TRUE(x.WaitFor([](const TRgbImage& p) { return p.width >= 800 && p.height >= 600; })) << x.Log();
  EXPECT_NE(x.Log().find(unsaved), std::string::npos) << x.Log();

  CRoadTwin twin(x, Pilot());
  twin.Click(kStartScreen, kPlayForFun, "xvfb_readonly_01_start");
  // The practice money's word, in both: the same notice, its OK clicked where it is drawn.
  std::string practice;
  Pilot().When([] { return IsSectionShown(IDD_CLIENTMSG); },
               [&] { practice = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT); }, "the practice money's notice");
  twin.Click(IDD_CLIENTMSG, IDC_CLIENTMSG_OK, "xvfb_readonly_02_practice");
  TwinThroughTheMemberForm(twin);
  Pilot().When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
               "the twin's lobby with its balance");
  twin.Click(IDD_LOBBY, kGame * 1000, "xvfb_readonly_03_lobby")
      .Click(IDD_LOBBY, kGame * 1000 + kMenuJoin)
      .Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE));
  // Seated: the chip rack live in both, drawn alike.
  bool seated = false;
  Pilot().When(KavoRoadBettingOpen, [&] { seated = true; }, "the twin seated, betting open");
  twin.Match(PANEL_SECTION_CHIPS, KAVOROAD_CHIP25, "xvfb_readonly_04_seated")
      .Do("the quit", [&] {
        EXPECT_TRUE(x.RequestClose());
        Pilot().QuitAfter(Pilot().Passes() + 1);
      });
  twin.Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_EQ(Display().SystemMessages(), std::vector<std::string>{std::string(CLIENT_END_CAPTION) + "|" +
                                                                 PlatformFileProblemText(CLIENT_SETTINGS_UNSAVED,
                                                                                         EFileProblem::NoPermission,
                                                                                         fs::canonical(m_Folder.Path()).string() +
                                                                                             "/options.cfg") +
                                                                 "\n" + CLIENT_SETTINGS_KEPT})
      << "the twin told the same";
  EXPECT_FALSE(twin.Failed());
  EXPECT_TRUE(seated);
  EXPECT_EQ(practice, PlatformFileProblemText("Your practice money cannot be saved", EFileProblem::NoPermission,
                                              fs::canonical(m_Folder.Path()).string() + "/c2user.stova") +
                          "\nThe casino goes on: your practice money counts until you close it.");
  x.WaitEnd();
  fs::permissions(x.Folder(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Contents(x.Folder()), before) << "the folder as it was installed";
  EXPECT_EQ(x.Log().find(" again"), std::string::npos) << x.Log();
}

}  // namespace
