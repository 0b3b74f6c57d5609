// Files of the casino damaged on the player's disk (cut short, as by a full disk or a broken copy),
// as the program meets them. A game's script or module: the lobby's check finds the game damaged,
// and when the player picks the repair its menu offers, the lobby says what is damaged and that
// the installer fetches it again. Every file of a game, of every kind, wherever it is met (the
// lobby, its room view, the table): told the same way, with the repair started. The casino's own
// files (its main script, a picture or a font its start needs): the start says which file is
// damaged and that the installer, started at once, fetches a repair; never an end without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "casino/connection/messagewindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/update/updater.h"
#include "forfunlobby.h"
#include "kavoroad.h"
#include "ostrel/resources/resflags.h"
#include "platform/display/headless.h"
#include "platform/shell/launcher.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/spawnedchild.h"
#include "support/testpaths.h"
#include "support/tempdir.h"

namespace {

constexpr int32_t kStartScreen = 4000;
// The regular table's game, and its menu's entry that asks for a repair (an update).
constexpr int32_t kBlackjack = 1020000;
constexpr int32_t kMenuJoin = 910, kMenuUpdate = 914;

// The road's folder links to the build's own files: the cut copy takes the link's place, so the
// build's file, which every later road starts from, stays whole.
void CutInHalf(const std::string& path) {
  const std::string whole = ReadWholeFile(path);
  ASSERT_GT(whole.size(), 500u) << path;
  std::filesystem::remove(path);
  WriteWholeFile(path, whole.substr(0, whole.size() / 2));
}

// What the casino says of a file of its own that it cannot use: the file with its cause, in the
// words every local file problem is told with, and the repair started.
std::string OwnFileRepairNotice(const std::string& path, const std::string& cause) {
  return "The casino cannot start: " + cause + ".\n" + path +
         "\nA repair is being fetched: the installer has started and brings the casino's files back. Start the "
         "casino again when it has finished.";
}

// The casino's own message window (its check of its files at "Play for fun" tells there).
bool OwnMessageShown() { return IsSectionShown(MESSAGEWINDOW_PLAIN); }

class DamagedFilesRoad : public CRoadTest {
 protected:
  // Whether the installer was started, with these arguments after its name.
  bool InstallerStarted(const std::vector<std::string>& arguments) const {
    for (const auto& argv : m_pLaunches->m_Started) {
      if (argv.empty() || argv[0].size() < 7 || argv[0].compare(argv[0].size() - 7, 7, "install") != 0) continue;
      if (std::vector<std::string>(argv.begin() + 1, argv.end()) == arguments) return true;
    }
    return false;
  }
  const std::vector<std::string>& SystemMessages() { return Display().SystemMessages(); }
};

struct SGameFile {
  const char* m_What;
  const char* m_File;
};

class DamagedGameRoad : public DamagedFilesRoad, public ::testing::WithParamInterface<SGameFile> {};

TEST_P(DamagedGameRoad, TheRepairTheMenuOffersSaysWhatIsDamagedAndThatItIsFetched) {
  ASSERT_NO_FATAL_FAILURE(CutInHalf(m_Folder.File(GetParam().m_File)));
  std::string caption, notice;
  ToTheForFunLobby(Pilot());
  Pilot()
      .Click(IDD_LOBBY, kBlackjack)
      .Click(IDD_LOBBY, kBlackjack + kMenuUpdate)
      .When([] { return IsSectionShown(IDD_CLIENTMSG); },
            [&] {
              caption = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION);
              notice = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
            },
            "the notice of the repair")
      .Click(IDD_CLIENTMSG, IDC_CLIENTMSG_OK)
      .When([] { return !IsSectionShown(IDD_CLIENTMSG); }, [] {}, "the notice closed");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(caption, "Blackjack");
  EXPECT_EQ(notice,
            "Some of Blackjack's files are damaged or missing. A repair is being fetched: the installer has started "
            "and fetches them again. The game opens from its menu once they are in.");
  EXPECT_TRUE(InstallerStarted({std::to_string(kBlackjack)}));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedGameRoad,
                         ::testing::Values(SGameFile{"Script", "xrs/kavo_main.xrs"}, SGameFile{"Module", "kavo.so"}),
                         [](const ::testing::TestParamInfo<SGameFile>& info) { return std::string(info.param.m_What); });

// Every file the named modules list (their own and those they share, of every kind), as the
// installation's module list names them; each once.
std::vector<std::string> ListedFiles(const std::vector<std::string>& modules) {
  std::istringstream list(ReadWholeFile(std::string(VORRIN_TEST_DATA_DIR) + "/../../data/install/modules.lst"));
  std::vector<std::string> files;
  bool inside = false;
  for (std::string line; std::getline(list, line);) {
    if (line.rfind("{ = module, ", 0) == 0)
      inside = std::find(modules.begin(), modules.end(), line.substr(12)) != modules.end();
    const size_t at = line.find("File = ");
    if (!inside || at == std::string::npos) continue;
    const std::string file = line.substr(at + 7);
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  return files;
}

// A file whose content, not only its presence, the casino's check of its own files compares with
// the lists: programs and modules, scripts, trust files.
bool ReadByTheCheck(const std::string& file) {
  const size_t slash = file.rfind('/');
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return true;
  const std::string ext = file.substr(dot + 1);
  return ext == "so" || ext == "xrs" || ext == "pem";
}

// The casino's own modules (the client and the installer, which every installation must hold
// whole): every file of theirs that their check finds damaged when cut.
std::vector<std::string> OwnCheckedFiles() {
  std::vector<std::string> files;
  for (const std::string& file : ListedFiles({"Casino", "Install"}))
    if (ReadByTheCheck(file)) files.push_back(file);
  return files;
}

// A game as the lobby offers it: its module in the installation's list, its menu, its name.
struct SGame {
  const char* m_Module;
  int32_t m_Id;
  const char* m_Name;
};
const SGame kGames[] = {{"Blackjack", kBlackjack, "Blackjack"},
                        {"BlackjackSuperSeven", 1021000, "Super Seven Blackjack"},
                        {"BlackjackOneDeck", 1022000, "Single Deck Blackjack"}};

struct SGameFileCase {
  SGame m_Game;
  std::string m_File;
};

// Every file of each game but those the casino's own check meets first (their road is the
// casino's own, below); a file two games list is the first game's case.
std::vector<SGameFileCase> GameFiles() {
  std::vector<std::string> taken = OwnCheckedFiles();
  std::vector<SGameFileCase> files;
  for (const SGame& game : kGames)
    for (const std::string& file : ListedFiles({game.m_Module}))
      if (std::find(taken.begin(), taken.end(), file) == taken.end()) {
        taken.push_back(file);
        files.push_back({game, file});
      }
  return files;
}

std::string RepairNotice(const std::string& game) {
  return "Some of " + game +
         "'s files are damaged or missing. A repair is being fetched: the installer has started and fetches them "
         "again. The game opens from its menu once they are in.";
}
const std::string kRepairNotice = RepairNotice("Blackjack");

class DamagedGameFileRoad : public DamagedFilesRoad, public ::testing::WithParamInterface<SGameFileCase> {};

bool Shown(int32_t section, int32_t control) {
  const int32_t state = ControlState(section, control);
  return state != -1 && state != XGUI_HIDDEN && state != XGUI_DISABLED;
}

// A click on that control of the section, queued as the player's hand makes it, when it is shown.
bool ClickIfShown(CAutopilot& pilot, int32_t section, int32_t control) {
  int32_t x = 0, y = 0;
  if (!Shown(section, control) || !ControlCentre(section, control, x, y)) return false;
  pilot.QueueClick(x, y);
  return true;
}

// "Open a table" as the player finds it: the game's menu offers it, or the repair in its place
// once the lobby's check found the game damaged; in the room view, a new table. A notice that
// comes first (the lobby met a damaged file as it was built) ends the road there.
void OpenATableOrTheRepair(CAutopilot& pilot, int32_t game) {
  const int32_t join = game + kMenuJoin, repair = game + kMenuUpdate;
  const int32_t create = TableCellId(1, TABLECELL_PART_CREATE);
  const auto told = [] { return IsSectionShown(IDD_CLIENTMSG); };
  ToTheForFunLobby(pilot);
  pilot.When([=] { return told() || Shown(IDD_LOBBY, game); },
             [&pilot, told, game] {
               if (!told()) ClickIfShown(pilot, IDD_LOBBY, game);
             },
             "the game in the lobby")
      .When([=] { return told() || Shown(IDD_LOBBY, join) || Shown(IDD_LOBBY, repair); },
            [&pilot, told, join, repair] {
              if (!told() && !ClickIfShown(pilot, IDD_LOBBY, join)) ClickIfShown(pilot, IDD_LOBBY, repair);
            },
            "the game's menu")
      .When([=] { return told() || Shown(TABLEVIEW_WINDOW, create); },
            [&pilot, told, create] {
              if (!told()) ClickIfShown(pilot, TABLEVIEW_WINDOW, create);
            },
            "the room view, or a notice");
}

// Every file of the game cut in half, one at a time, and a table opened: the player is seated (the
// road did not need that file whole), or told in the words of the menu's repair that the game's
// files are damaged, with the installer started to fetch them again. A file the casino's own start
// needs is named at the start, the installer started the same way. Never a way back to the lobby
// without a word, nor a notice without its words.
TEST_P(DamagedGameFileRoad, OpenATableSeatsThePlayerOrTellsTheRepairAndStartsIt) {
  const std::string file = GetParam().m_File;
  const SGame& game = GetParam().m_Game;
  ASSERT_NO_FATAL_FAILURE(CutInHalf(m_Folder.File(file)));
  bool seated = false;
  std::string caption, notice;
  OpenATableOrTheRepair(Pilot(), game.m_Id);
  Pilot().When([] { return KavoRoadBettingOpen() || IsSectionShown(IDD_CLIENTMSG); },
               [&] {
                 seated = KavoRoadBettingOpen();
                 if (!seated) {
                   caption = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION);
                   notice = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
                 }
                 Pilot().QuitAfter(Pilot().Passes() + 1);
               },
               "seated, or the notice");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  if (seated) return;
  if (!SystemMessages().empty()) {
    // The casino's own start could not use it.
    EXPECT_EQ(SystemMessages()[0],
              "Vorrin Casino|" + OwnFileRepairNotice(m_Folder.File(file), "the file is damaged"));
    EXPECT_TRUE(InstallerStarted({}));
    return;
  }
  EXPECT_EQ(caption, game.m_Name);
  EXPECT_EQ(notice, RepairNotice(game.m_Name));
  EXPECT_TRUE(InstallerStarted({std::to_string(game.m_Id)}));
}

std::string FileTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedGameFileRoad, ::testing::ValuesIn(GameFiles()),
                         [](const ::testing::TestParamInfo<SGameFileCase>& info) {
                           return std::string(info.param.m_Game.m_Module) + "_" +
                                  FileTestName({info.param.m_File, info.index});
                         });

class DamagedOwnFileRoad : public DamagedFilesRoad, public ::testing::WithParamInterface<std::string> {};

// Every file the casino's own check compares cut in half, one at a time, and "Play for fun"
// pressed: the casino names the file and its cause and starts the installer to fetch it again,
// wherever it meets it first (its start, or its check of its files); never "install again" for a
// file the installer is there to fetch, never a notice that names no file.
TEST_P(DamagedOwnFileRoad, PlayForFunNamesTheFileAndStartsItsRepair) {
  const std::string file = GetParam();
  ASSERT_NO_FATAL_FAILURE(CutInHalf(m_Folder.File(file)));
  std::string notice;
  bool form = false;
  Pilot()
      .Click(kStartScreen, IDB_FORFUN)
      .When([] { return OwnMessageShown() || IsSectionShown(IDD_MEMBERINFO); },
            [&] {
              form = !OwnMessageShown();
              if (form) {
                Pilot().QuitAfter(Pilot().Passes() + 1);
                return;
              }
              notice = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT);
              ClickIfShown(Pilot(), MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
            },
            "the notice");
  RunMain();
  EXPECT_FALSE(form) << "the member form came with a damaged " << file;
  // The installer itself cut: none is there to fetch it, and a new installation mends it.
  const bool installer = file == "install";
  std::string told = OwnFileRepairNotice(m_Folder.File(file), "the file is damaged");
  if (installer)
    told = told.substr(0, told.find("\nA repair")) +
           "\nThe installer that would fetch it again cannot be started: please install the casino again.";
  if (notice.empty()) {
    // Its start could not use it, or the casino's own message window could not show.
    ASSERT_EQ(SystemMessages().size(), 1u);
    EXPECT_EQ(SystemMessages()[0], "Vorrin Casino|" + told);
  } else {
    EXPECT_EQ(notice, told);
  }
  EXPECT_EQ(InstallerStarted({}), !installer);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedOwnFileRoad, ::testing::ValuesIn(OwnCheckedFiles()), FileTestName);

// The picture the issue was found with: the table could not use it, so it cannot have seated.
TEST_F(DamagedFilesRoad, ACutCardPictureIsToldAsARepairWhenATableIsOpened) {
  ASSERT_NO_FATAL_FAILURE(CutInHalf(m_Folder.File("pictures/kavo/cards.bmp")));
  std::string notice;
  KavoRoadToTable(Pilot(), 1020);
  Pilot().When([] { return IsSectionShown(IDD_CLIENTMSG); },
               [&] {
                 notice = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
                 Pilot().QuitAfter(Pilot().Passes() + 1);
               },
               "the notice");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_NE(notice.find("A repair is being fetched"), std::string::npos) << notice;
  EXPECT_TRUE(InstallerStarted({std::to_string(kBlackjack)}));
}

// The installer started for a repair ended without it (no server to fetch from, the player closed
// it): the lobby says so instead of a repair still on its way, and the game may be asked for again.
TEST_F(DamagedFilesRoad, ARepairTheInstallerEndedWithoutIsToldAndMayBeAskedForAgain) {
  ASSERT_NO_FATAL_FAILURE(CutInHalf(m_Folder.File("pictures/kavo/cards.bmp")));
  // A running installer as the casino sees one: the name it holds.
  CSpawnedChild installer;
  ASSERT_TRUE(installer.StartProgram("sysservices_child", {"window", "Vorrin Test Other", "hold", INSTALLER_INSTANCE_NAME}));
  ASSERT_TRUE(installer.WaitFor("ready"));
  const std::string release = std::string("release ") + INSTALLER_INSTANCE_NAME;
  std::string repair, ended;
  KavoRoadToTable(Pilot(), 1020);
  Pilot()
      .When([] { return IsSectionShown(IDD_CLIENTMSG); },
            [&] { repair = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT); }, "the notice of the repair")
      .Click(IDD_CLIENTMSG, IDC_CLIENTMSG_OK)
      .When([] { return !IsSectionShown(IDD_CLIENTMSG); },
            [&] {
              // The installer ends with the repair undone.
              installer.WriteLine(release);
              installer.WaitFor(std::string("released ") + INSTALLER_INSTANCE_NAME);
            },
            "the notice closed")
      .When([] { return IsSectionShown(IDD_CLIENTMSG); },
            [&] {
              ended = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
              Pilot().QuitAfter(Pilot().Passes() + 1);
            },
            "the notice of its end");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_EQ(repair, kRepairNotice);
  EXPECT_EQ(ended,
            "Blackjack could not be fetched: the installer ended before it was done. Choose the game's menu again to "
            "try once more.");
  // Needing its files again, as before the request: the menu offers the repair once more.
  EXPECT_NE(ReadWholeFile(m_Folder.File("modstatus.lst")).find("modstatus = Blackjack, 2"), std::string::npos)
      << ReadWholeFile(m_Folder.File("modstatus.lst"));
}

// The installer started for a repair ends at once with a failure (as one that cannot start, or
// whose player closes its "Unable to connect"), never having held its name: the lobby tells that
// it ended undone in place of the repair it announced, and the game may be asked for again. The
// stand-in is a program of the road's own folder that notes its start and exits with code 3.
TEST_F(DamagedFilesRoad, ARepairWhoseInstallerEndsAtOnceWithAFailureIsTold) {
  ASSERT_NO_FATAL_FAILURE(CutInHalf(m_Folder.File("pictures/kavo/cards.bmp")));
  const std::string started = m_Folder.File("installer-started");
  // Put in place once the casino's start has checked its own files (the stand-in is not the
  // listed installer), before the table is opened.
  bool standIn = false;
  Pilot().EachPass([&](int32_t) {
    if (standIn || !IsSectionShown(IDD_LOBBY)) return;
    standIn = true;
    m_Folder.Remove("install");
    WriteWholeFile(m_Folder.File("install"), "#!/bin/sh\n: > '" + started + "'\nexit 3\n");
    std::filesystem::permissions(m_Folder.File("install"), std::filesystem::perms::owner_all);
  });
  // Programs really start: the stand-in's end is what the casino must notice.
  PlatformSetLauncher(nullptr);
  std::string told;
  const auto tellsTheEnd = [] {
    return IsSectionShown(IDD_CLIENTMSG) &&
           ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT).find("could not be fetched") != std::string::npos;
  };
  KavoRoadToTable(Pilot(), 1020);
  // The repair's notice comes first, unless the end was collected before it was shown: the end's
  // words then take its place in the same notice.
  Pilot()
      .When([] { return IsSectionShown(IDD_CLIENTMSG); }, [] {}, "the notice of the repair")
      .HoldUntil([&] { return std::filesystem::exists(started); }, "the stand-in installer's start")
      .When(tellsTheEnd,
            [&] {
              told = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
              Pilot().QuitAfter(Pilot().Passes() + 1);
            },
            "the notice of the installer's end");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_EQ(told,
            "Blackjack could not be fetched: the installer ended before it was done. Choose the game's menu again to "
            "try once more.");
  EXPECT_NE(ReadWholeFile(m_Folder.File("modstatus.lst")).find("modstatus = Blackjack, 2"), std::string::npos)
      << ReadWholeFile(m_Folder.File("modstatus.lst"));
}

TEST_F(DamagedFilesRoad, ACutMainScriptIsNamedAtTheStartAndTheInstallerFetchesARepair) {
  const std::string script = m_Folder.File("xrs/mc_main.xrs");
  const std::string whole = ReadWholeFile(script);
  // Cut inside a dialog's section, as a download or a full disk may leave it.
  const size_t inside = whole.find("    Create = ", 100000);
  ASSERT_NE(inside, std::string::npos);
  WriteWholeFile(script, whole.substr(0, inside + 8));
  Pilot().Click(kStartScreen, IDB_FORFUN);
  EXPECT_EQ(RunMain(), 0);
  ASSERT_EQ(SystemMessages().size(), 1u);
  EXPECT_EQ(SystemMessages()[0],
            "Vorrin Casino|" + OwnFileRepairNotice(m_Folder.File("xrs/mc_main.xrs"), "the file is damaged"));
  EXPECT_TRUE(InstallerStarted({}));
}

}  // namespace
