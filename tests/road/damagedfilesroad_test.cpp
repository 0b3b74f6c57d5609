// Files of the casino damaged on the player's disk (cut short, as by a full disk or a broken copy),
// as the program meets them. A game's script or module: the lobby's check finds the game damaged,
// and when the player picks the repair its menu offers, the lobby says what is damaged and that
// the installer fetches it again. The casino's main script: the start says which file is damaged
// and that the installer, started at once, fetches a repair; never an end without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "kavoroad.h"
#include "platform/display/headless.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"
#include "support/tempdir.h"

namespace {

constexpr int32_t kStartScreen = 4000;
// The regular table's game, and its menu's entry that asks for a repair (an update).
constexpr int32_t kBlackjack = 1020000;
constexpr int32_t kMenuUpdate = 914;

// The road's folder links to the build's own files: the cut copy takes the link's place, so the
// build's file, which every later road starts from, stays whole.
void CutInHalf(const std::string& path) {
  const std::string whole = ReadWholeFile(path);
  ASSERT_GT(whole.size(), 1000u) << path;
  std::filesystem::remove(path);
  WriteWholeFile(path, whole.substr(0, whole.size() / 2));
}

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

// The pictures the regular table's game lists (its own and those it shares), as the installation's
// module list names them; not those the lobby draws before a table opens (its room view, the
// notice's icons), which a visit of the table cannot find damaged.
std::vector<std::string> BlackjackPictures() {
  std::istringstream list(ReadWholeFile(std::string(VORRIN_TEST_DATA_DIR) + "/../../data/install/modules.lst"));
  std::vector<std::string> pictures;
  bool inside = false;
  for (std::string line; std::getline(list, line);) {
    if (line.rfind("{ = module,", 0) == 0) inside = line == "{ = module, Blackjack";
    const size_t at = line.find("File = pictures/");
    if (!inside || at == std::string::npos || line.size() <= 4 || line.compare(line.size() - 4, 4, ".bmp") != 0) continue;
    const std::string picture = line.substr(at + 7);
    if (picture.rfind("pictures/lobby/room", 0) != 0 && picture != "pictures/lobby/tablekinds.bmp" &&
        picture != "pictures/servermsgicons.bmp")
      pictures.push_back(picture);
  }
  return pictures;
}

class DamagedPictureRoad : public DamagedFilesRoad, public ::testing::WithParamInterface<std::string> {};

// Every picture of the game cut in half, one at a time: "Open a table" seats the player (the table
// does not show that picture), or the table that could not use it is told as the damaged game it
// is, in the words of the menu's repair, and the installer is started to fetch it again.
TEST_P(DamagedPictureRoad, OpenATableSeatsThePlayerOrTellsTheRepairAndStartsIt) {
  ASSERT_NO_FATAL_FAILURE(CutInHalf(m_Folder.File(GetParam())));
  bool seated = false;
  std::string caption, notice;
  KavoRoadToTable(Pilot(), 1020);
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
  EXPECT_EQ(caption, "Blackjack");
  EXPECT_EQ(notice,
            "Some of Blackjack's files are damaged or missing. A repair is being fetched: the installer has started "
            "and fetches them again. The game opens from its menu once they are in.");
  EXPECT_TRUE(InstallerStarted({std::to_string(kBlackjack)}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, DamagedPictureRoad, ::testing::ValuesIn(BlackjackPictures()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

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
            "Vorrin Casino|The casino cannot start: its file \"xrs/mc_main.xrs\" is damaged or missing.\n"
            "A repair is being fetched: the installer has started and brings the casino's files back. Start the "
            "casino again when it has finished.");
  EXPECT_TRUE(InstallerStarted({}));
}

}  // namespace
