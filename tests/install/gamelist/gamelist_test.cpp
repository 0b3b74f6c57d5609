// The game list in the installer's own window on the headless display: the default marks, the
// two lists and the summary the ticks make, the row texts at the last known rate, and the
// buttons, driven pass by pass through the autopilot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "install/engine/bexception.h"
#include "install/gamelist/gamelistdlg.h"
#include "install/gamelist/gamelisttext.h"
#include "install/engine/installerstate.h"
#include "install/startup/installersetup.h"
#include "ostrel/controls/checkbox.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "support/clientfixture.h"
#include "support/screenshot.h"

namespace {
struct SGame {
  SGame(std::string name, int32_t status = 0, uint32_t size = 0, bool forced = false, bool byDefault = true,
        std::string show = "")
      : m_Name(std::move(name)),
        m_Status(status),
        m_Size(size),
        m_Forced(forced),
        m_Default(byDefault),
        m_Show(std::move(show)) {}
  std::string m_Name;
  // Written as the module's number in modstatus.lst. In the first-marks cases, 1 and 2 both count
  // as installed, and 0 does not.
  int32_t m_Status;
  // Kept in bytes. Open leaves a size of 0 unset, so such a row shows no KB at all (row D in the
  // rows test).
  uint32_t m_Size;  // 0: no package size known
  bool m_Forced;
  // Decides the first mark only while no game is installed. In the second first-marks case, B has
  // m_Default false but status 1, and is still ticked.
  bool m_Default;
  std::string m_Show;  // "Game <name>" when empty
};

// Every file below root (folders included), sorted, as paths relative to it.
std::vector<std::string> FilesUnder(const std::string& root) {
  // Folders are listed as well, so a new empty folder also changes the result.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    files.push_back(std::filesystem::relative(entry.path(), root).string());
  // Sorted so that two listings compare equal whatever order the directory iterator walks in.
  std::sort(files.begin(), files.end());
  return files;
}

class GameList : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    // BSetupWindowAndDisplay throws a BException by pointer. The catch reports its message and
    // deletes it, so a failed setup fails the test rather than aborting the run.
    try {
      ASSERT_EQ(BSetupWindowAndDisplay(1), 1);
    } catch (BException* e) {
      ADD_FAILURE() << e->GetMessage();
      delete e;
    }
  }
  void TearDown() override {
    // The dialog is destroyed before BShutdown, while the display it was shown on is still up.
    m_pDialog.reset();
    BShutdown();
    CClientTest::TearDown();
  }
  // The games list and "modstatus.lst" of these games, in this order, and the dialog shown over
  // them and filled.
  void Open(const std::vector<SGame>& games) {
    std::string status;
    for (size_t i = 0; i < games.size(); ++i) {
      const SGame& g = games[i];
      // Games are numbered in the given order from 1 through SetOrder. This is the order the rows,
      // the marks and the two lists follow.
      auto* game = new GamestxtCFVModule;
      game->SetModName(g.m_Name.c_str());
      game->SetShowName((g.m_Show.empty() ? "Game " + g.m_Name : g.m_Show).c_str());
      game->SetModDesc(("About " + g.m_Name).c_str());
      game->SetModForcedDownload(g.m_Forced ? 1 : 0);
      game->SetDefaultInst(g.m_Default ? 1 : 0);
      game->SetOrder(static_cast<int32_t>(i) + 1);
      if (g.m_Size) game->SetModPackedFileSize(static_cast<int32_t>(g.m_Size));
      ASSERT_EQ(m_Games.Add(game), 1);
      // One line per game, for example modstatus = "B", 0 for an uninstalled B.
      status += "modstatus = \"" + g.m_Name + "\", " + std::to_string(g.m_Status) + "\n";
    }
    // Written before the dialog is built, so the marks FillWithDefaultMarks picks follow these
    // statuses.
    m_Folder.Write(MODSTATUS_FILE, status);
    // The rate lambda reads m_Rate on each call. A test can change m_Rate after Open, and
    // RefreshTexts will then use the new value.
    m_pDialog = std::make_unique<BGameListDlg>(&m_Handler, &m_Games, &m_Status, [this] { return m_Rate; },
                                               &m_Download, &m_Delete);
    // Show and FillWithDefaultMarks each return 1 on success and 0 when the resources hold no list
    // (see the last dialog test).
    ASSERT_EQ(m_pDialog->Show(), 1);
    ASSERT_EQ(m_pDialog->FillWithDefaultMarks(), 1);
  }
  // Ticks (or unticks) box i as the player's click does: the new state, then its message.
  void Tick(int32_t i, bool on) {
    CCheckbox* box = m_pDialog->GetBox(i);
    ASSERT_NE(box, nullptr);
    box->SetState(on ? XGUI_CHECKED : XGUI_UNCHECKED);
    // The message names the box by its control id, GAMELIST_FIRST_GAME plus its index, so box 2 is
    // GAMELIST_FIRST_GAME + 2.
    xWinCtrl()->SendMessage(on ? GUIMSG_CHECKED : GUIMSG_UNCHECKED, GAMELIST_WINDOW, GAMELIST_FIRST_GAME + i, 0,
                            nullptr);
  }
  void Press(int32_t id) { xWinCtrl()->SendMessage(GUIMSG_COMMAND, GAMELIST_WINDOW, id, 0, nullptr); }
  // The passes of the client's pacing until cond holds (the autopilot's budget bounds them).
  void RunUntil(const std::function<bool()>& cond) {
    CAutopilot& pilot = Autopilot();
    while (!cond() && !xDoUserWantToQuit() && pilot.Passes() < CAutopilot::kDefaultBudget) xHandler();
    EXPECT_TRUE(cond());
  }
  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (int32_t i = 0; i < m_pDialog->GetNumBoxes(); ++i)
      marks.push_back(m_pDialog->GetBox(i)->GetState() == XGUI_CHECKED);
    return marks;
  }
  static std::vector<std::string> Names(CGames& list) {
    std::vector<std::string> names;
    // Walks the list's nodes from head to tail, each holding a GamestxtCFVModule.
    for (CNode* n = list.HeadNode(); n; n = n->m_pNext)
      names.push_back(static_cast<GamestxtCFVModule*>(n->m_pData)->GetModName());
    return names;
  }
  std::string Text(int32_t id) {
    const char* text = m_pDialog->GetTextBuffer(id, 0);
    // A missing text reads as an empty string, so the tests can compare it directly.
    return text ? text : "";
  }
  std::string Row(int32_t i) {
    CStatic* caption = m_pDialog->GetBox(i)->GetCaption();
    const char* text = caption ? caption->GetTextBuffer(0) : nullptr;
    return text ? text : "";
  }
  // Any state but XGUI_DISABLED counts as enabled, XGUI_HIDDEN included.
  bool Enabled(int32_t id) { return m_pDialog->GetCtrl(id)->GetState() != XGUI_DISABLED; }

  CFVModuleHandler m_Handler;
  CGames m_Games, m_Download, m_Delete;
  CKCBLModStatus m_Status;
  // In bytes per second, and 0 when no rate is known. At 1000, a 30000-byte package shows 30 s.
  int32_t m_Rate = 0;
  std::unique_ptr<BGameListDlg> m_pDialog;
};

// The window as the player sees it, at a known rate, for docs/install/gamelist.png.
TEST_F(GameList, ItsPicture) {
  m_Rate = 60000;
  Open({{"Casino", 1, 5200000, true, true, "Vorrin Casino"},
        {"Blackjack", 1, 1800000, false, true, "Blackjack"},
        {"BlackjackSuperSeven", 0, 1900000, false, true, "Super Seven Blackjack"},
        {"BlackjackOneDeck", 0, 17000000, false, false, "Single Deck Blackjack"}});
  // Casino and Blackjack are installed and Single Deck is not a default, so only Super Seven's
  // 1,900,000 bytes are chosen. At 60000 bytes a second that is 31.67 s, shown as 31 s.
  Tick(2, true);
  xWinCtrl()->SendMessage(GUIMSG_MOUSEENTER, GAMELIST_WINDOW, GAMELIST_FIRST_GAME + 2, 0, nullptr);
  // Ten passes give the dialog's timer time to move the tick into the lists and the summary.
  RunUntil([&] { return Autopilot().Passes() >= 10; });
  EXPECT_EQ(Text(GAMELIST_SUMMARY), "Selected for download: 1,900 KB 31 s");
  EXPECT_TRUE(SaveShot("gamelist.png"));
}

TEST_F(GameList, ADialogWithoutModuleHandlerIsRefused) {
  try {
    BGameListDlg dialog(nullptr, &m_Games, &m_Status, nullptr, &m_Download, &m_Delete);
    // The constructor throws a BException when the handler is null, so reaching this line is a
    // failure.
    ADD_FAILURE() << "made";
  } catch (BException* e) {
    EXPECT_STREQ(e->GetMessage(), "BGameListDlg: no module handler");
    delete e;
  }
}

TEST_F(GameList, TheFirstMarksFollowStatusDefaultsAndForcedGames) {
  const struct {
    const char* m_What;
    std::vector<SGame> m_Games;
    std::vector<bool> m_Marks;
  } cases[] = {
      {"nothing installed: the default-install games",
       {{"Core", 1, 0, true}, {"A", 0}, {"B", 0, 0, false, false}, {"C", 0}},
       {true, true, false, true}},
      {"one installed: only installed games",
       {{"Core", 1, 0, true}, {"A", 0}, {"B", 1, 0, false, false}, {"C", 2}},
       {true, false, true, true}},
      {"a forced game not yet installed is ticked", {{"Core", 0, 0, true}, {"A", 0, 0, false, false}}, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_What);
    // The dialog goes before its games list is emptied, because it was built over m_Games.
    m_pDialog.reset();
    m_Games.KillAll();
    Open(c.m_Games);
    EXPECT_EQ(Marks(), c.m_Marks);
    EXPECT_EQ(m_pDialog->bDefaultGameIsMarked(), 1);
    EXPECT_FALSE(Enabled(GAMELIST_DEFAULTS)) << "the defaults are shown already";
  }
}

TEST_F(GameList, AForcedGameStaysTickedWhenClicked) {
  Open({{"Core", 1, 0, true}, {"A", 1}});
  CCheckbox* box = m_pDialog->GetBox(0);
  EXPECT_NE(box->GetFlags() & CNTRL_READONLY, 0u);
  // The player's click on a locked box changes nothing.
  int32_t x = 0, y = 0;
  box->GetPos(x, y);
  // A press and then a release, two pixels inside the box's corner.
  box->GuiMsgHandler(GUIMSG_MOUSE, x + 2, y + 2, 1, nullptr);
  box->GuiMsgHandler(GUIMSG_MOUSE, x + 2, y + 2, 0, nullptr);
  EXPECT_EQ(box->GetState(), XGUI_CHECKED);
}

TEST_F(GameList, TicksBecomeTheTwoListsAndTheSummary) {
  // Core is forced and installed, A is installed, B and C are not, and D has status 2. Unticking A
  // and D puts them in the delete list, and the installed Core's size does not count.
  Open({{"Core", 1, 9000, true}, {"A", 1, 5000}, {"B", 0, 1234567000}, {"C", 0, 4000}, {"D", 2, 7000}});
  EXPECT_TRUE(Names(m_Download).empty());
  EXPECT_TRUE(Names(m_Delete).empty());
  Tick(2, true);
  Tick(3, true);
  Tick(1, false);
  Tick(4, false);
  RunUntil([&] { return Names(m_Download).size() == 2; });
  EXPECT_EQ(Names(m_Download), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(Names(m_Delete), (std::vector<std::string>{"A", "D"}));
  // 1234567000 + 4000 bytes: 1234571 thousands.
  EXPECT_EQ(Text(GAMELIST_SUMMARY), "Selected for download: 1234,571 KB");
  // The marks now differ from the defaults, so the defaults button comes on.
  EXPECT_TRUE(Enabled(GAMELIST_DEFAULTS));
  // Unticking again empties the lists at the next refresh.
  Tick(2, false);
  Tick(3, false);
  RunUntil([&] { return Names(m_Download).empty(); });
  EXPECT_EQ(Text(GAMELIST_SUMMARY), "Selected for download: 0 KB");
}

TEST_F(GameList, RowsShowSizesAndTimesAtTheLastRate) {
  Open({{"A", 1, 5000}, {"B", 0, 30000}, {"C", 0, 3000000}, {"D", 0}});
  // Rate 0: sizes without times.
  EXPECT_EQ(Row(0).substr(0, 6), "Game A");
  EXPECT_NE(Row(0).find("5 KB"), std::string::npos);
  EXPECT_NE(Row(0).find("installed"), std::string::npos);
  EXPECT_NE(Row(1).find("30 KB"), std::string::npos);
  EXPECT_EQ(Row(1).find(" s"), std::string::npos);
  EXPECT_NE(Row(2).find("3,000 KB"), std::string::npos);
  EXPECT_EQ(Row(3).find("KB"), std::string::npos) << "no size known";
  // The size starts at the same column in every row with a size.
  EXPECT_EQ(Row(1).find("30 KB"), Row(2).find("3,000 KB"));
  m_Rate = 1000;
  m_pDialog->RefreshTexts();
  EXPECT_EQ(Row(1).substr(Row(1).size() - 4), "30 s");
  EXPECT_EQ(Row(2).substr(Row(2).size() - 6), "50 min");
  Tick(1, true);
  Tick(2, true);
  RunUntil([&] { return Names(m_Download).size() == 2; });
  // 30000 plus 3000000 bytes is 3,030 KB. At 1000 bytes a second that is 3030 s, or 50.5 minutes,
  // shown as 50 min.
  EXPECT_EQ(Text(GAMELIST_SUMMARY), "Selected for download: 3,030 KB 50 min");
}

// Long lists: a tick and an untick far past the hundredth game reach the two lists at the next
// timer, and the window writes nothing while the player ticks.
struct SLongList {
  // m_Games is how many games there are. m_Ticked indexes the only game that is neither installed
  // nor a default, so it starts unticked.
  int32_t m_Games, m_Ticked;
};
// The test's name in the runners' lists.
void PrintTo(const SLongList& c, std::ostream* os) { *os << c.m_Games << " games"; }
class GameListLong : public GameList, public ::testing::WithParamInterface<SLongList> {};

TEST_P(GameListLong, TicksBeyondTheHundredthGameCountAtTheNextTimer) {
  const SLongList c = GetParam();
  std::vector<SGame> games;
  for (int32_t i = 0; i < c.m_Games; ++i) games.push_back({"G" + std::to_string(1000 + i), 1, 1000});
  games[c.m_Ticked].m_Status = 0;
  games[c.m_Ticked].m_Default = false;
  Open(games);
  ASSERT_EQ(m_pDialog->GetNumBoxes(), c.m_Games);
  ASSERT_FALSE(Marks()[c.m_Ticked]);
  ASSERT_TRUE(Marks()[c.m_Games - 1]);
  // Compared after the ticks, to show that ticking writes nothing under the folder.
  const std::vector<std::string> filesBefore = FilesUnder(m_Folder.File(""));
  Tick(c.m_Ticked, true);
  Tick(c.m_Games - 1, false);
  RunUntil([&] { return !Names(m_Download).empty() && !Names(m_Delete).empty(); });
  EXPECT_EQ(Names(m_Download), std::vector<std::string>{"G" + std::to_string(1000 + c.m_Ticked)});
  EXPECT_EQ(Names(m_Delete), std::vector<std::string>{"G" + std::to_string(1000 + c.m_Games - 1)});
  EXPECT_EQ(FilesUnder(m_Folder.File("")), filesBefore);
}

// The generator names each instance by its game count, for example 200.
INSTANTIATE_TEST_SUITE_P(Games, GameListLong, ::testing::Values(SLongList{200, 150}, SLongList{500, 450}),
                         [](const auto& info) { return std::to_string(info.param.m_Games); });

TEST_F(GameList, TheButtonsTickAllAndReturnToTheDefaults) {
  // Nothing is installed, so the defaults tick only A, the one default game.
  Open({{"A", 0}, {"B", 0, 0, false, false}, {"C", 0, 0, false, false}});
  EXPECT_TRUE(Enabled(GAMELIST_ALL));
  EXPECT_FALSE(Enabled(GAMELIST_DEFAULTS));
  Press(GAMELIST_ALL);
  RunUntil([&] { return Names(m_Download).size() == 3; });
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(Enabled(GAMELIST_DEFAULTS)) << "every box is ticked";
  Tick(0, false);
  RunUntil([&] { return Names(m_Download).size() == 2; });
  EXPECT_TRUE(Enabled(GAMELIST_DEFAULTS));
  Press(GAMELIST_DEFAULTS);
  // Pressing defaults changes the marks and the download list at once, with no pass run in
  // between.
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Names(m_Download), std::vector<std::string>{"A"});
  // A disabled list disables both.
  m_pDialog->Enable(0);
  EXPECT_FALSE(Enabled(GAMELIST_ALL));
  EXPECT_FALSE(Enabled(GAMELIST_DEFAULTS));
  m_pDialog->Enable(1);
  EXPECT_TRUE(Enabled(GAMELIST_ALL));
  EXPECT_EQ(m_pDialog->GetCtrl(GAMELIST_CHECK)->GetState(), XGUI_HIDDEN) << "the row pattern stays hidden";
}

TEST_F(GameList, WithEveryGameInstalledBothButtonsAreOff) {
  // Every game is installed and ticked already, so neither button has anything to change.
  Open({{"A", 1}, {"B", 1}});
  EXPECT_FALSE(Enabled(GAMELIST_ALL));
  EXPECT_FALSE(Enabled(GAMELIST_DEFAULTS));
}

TEST_F(GameList, PointingAtAGameShowsItsDescription) {
  Open({{"A", 0}, {"B", 0}});
  xWinCtrl()->SendMessage(GUIMSG_MOUSEENTER, GAMELIST_WINDOW, GAMELIST_FIRST_GAME + 1, 0, nullptr);
  EXPECT_EQ(Text(GAMELIST_DESCRIPTION), "About B");
  // Leaving the list as a whole clears the description.
  xWinCtrl()->SendMessage(GUIMSG_MOUSELEAVE, GAMELIST_WINDOW, GAMELIST_LIST, 0, nullptr);
  EXPECT_EQ(Text(GAMELIST_DESCRIPTION), "");
}

TEST_F(GameList, HelpOpensThePageInTheInstallFolder) {
  Open({{"A", 0}});
  Press(GAMELIST_HELP);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  ASSERT_EQ(m_pLaunches->m_Started[0].size(), 2u);
  // One launch with two arguments. The second is the help page under the canonical install folder.
  EXPECT_EQ(m_pLaunches->m_Started[0][1], std::filesystem::canonical(m_Folder.Path()).string() + "/gamehelp.html");
  EXPECT_EQ(m_pDialog->TakeError(), "");
  m_Folder.Remove("xrs/common.xrs");
  Press(GAMELIST_HELP);
  // Without common.xrs the help button reports the error and launches nothing more.
  EXPECT_EQ(m_pDialog->TakeError(), "Could not load common.xrs!");
  EXPECT_EQ(m_pLaunches->m_Started.size(), 1u);
}

TEST_F(GameList, WithoutItsListTheWindowIsNotShown) {
  // A window resource that holds no game list control.
  m_Folder.Write("xrs/broken.xrs", "{ = Window, 170\n    Create = \"\", 0, 0, 100, 100, XWIN_BORDER\n}\n");
  CResData broken;
  ASSERT_EQ(broken.Load("xrs/broken.xrs"), 1);
  CResData* saved = BGetInstallerResources();
  // Swapped in for this dialog only. The saved resources are put back so later tests use the real
  // ones.
  BSetInstallerResources(&broken);
  BGameListDlg dialog(&m_Handler, &m_Games, &m_Status, nullptr, &m_Download, &m_Delete);
  EXPECT_EQ(dialog.Show(), 0);
  EXPECT_EQ(dialog.FillWithDefaultMarks(), 0);
  BSetInstallerResources(saved);
}
}  // namespace

TEST(GameListText, NumbersSizesAndPatterns) {
  EXPECT_EQ(BThousandsText(1234567000, nullptr), "1234,567");
  // 999 bytes round down to 0 KB.
  EXPECT_EQ(BSizeText(999, nullptr), "0 KB");
  EXPECT_EQ(BDownloadTimeText(1000, 0, nullptr), "");
  EXPECT_EQ(BDownloadTimeText(59000, 1000, nullptr), "59 s");
  // 61 s shows as whole minutes, rounded down.
  EXPECT_EQ(BDownloadTimeText(61000, 1000, nullptr), "1 min");
  const struct {
    const char* m_Pattern;
    std::string m_Text;
  } cases[] = {
      {"%s KB in %d s", "12 KB in 7 s"}, {"100%% %s", "100% 12"}, {"%x %n %s%d%s", "%x %n 127"}, {"%", "%"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BFillPattern(c.m_Pattern, {"12", "7"}), c.m_Text) << c.m_Pattern;
}
