// The lobby's game menus on the shipped main script and games list, in a stand-in for the lobby
// dialog: the menu the script asks for, what each entry picks, which entries show by status (the
// status file rewritten by another process, as the installer rewrites it), the icon menu's ids,
// pictures that are refused, and a menu opened and used by real clicks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "casino/lobby/gameiconmenu.h"
#include "casino/lobby/gamelistholder.h"
#include "casino/lobby/gamemenu.h"
#include "casino/lobby/gamemenutables.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/updater/games.h"
#include "common/updater/modstatus.h"
#include "ostrel/controls/groupbox.h"
#include "ostrel/controls/menu.h"
#include "ostrel/controls/radiobutton.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "shippedscript.h"
#include "support/screenshot.h"

namespace {
// kLobby matches the IDD_TESTLOBBY define that SetUp adds; each game's menu controls are its base
// plus an entry offset, e.g. 1020911 for entry 911 of the regular game.
constexpr int32_t kLobby = 2000;
constexpr int32_t kRegular = 1020000, kSideBet = 1021000, kOneDeck = 1022000;
// The control id under which the preview static is read back in the click test.
constexpr int32_t kPreview = 720;

// A stand-in for the lobby dialog: its background, the icon menu's group box and the preview.
constexpr char kLobbyWindow[] = R"(
{ = Window, IDD_TESTLOBBY
    Create = "Lobby", 0, 0, 800, 600, 0
    { = Static, IDC_TESTBACK
        Create = "", 0, 0, 800, 600, CNTRL_HASBITMAP
        Bitmap = TestLobbyBack, TestLobbyBack, TestLobbyBack, TestLobbyBack
    }
    { = Groupbox, IDC_GAMEICONS
        Create = "", 24, 24, 720, 76, CNTRL_TRANSPARENT
    }
    { = Static, IDC_GAMEPREVIEW
        Create = "", 588, 110, 200, 150, CNTRL_HASBITMAP
    }
}
)";

// The status file's text.
std::string StatusFile(int32_t regular, int32_t sideBet, int32_t oneDeck) {
  // One line per module, in the order Blackjack, BlackjackSuperSeven, BlackjackOneDeck.
  return "modstatus = \"Blackjack\", " + std::to_string(regular) + "\nmodstatus = \"BlackjackSuperSeven\", " +
         std::to_string(sideBet) + "\nmodstatus = \"BlackjackOneDeck\", " + std::to_string(oneDeck) + "\n";
}

// Another process sets a module's status as the installer does; true when it succeeded.
bool SetStatusElsewhere(const char* module, int32_t status) {
  // The write happens in a forked child, so the client only sees it through the file. _exit skips
  // the test framework's exit handlers in the child, and the exit code is 0 only when both the
  // load and the set succeeded.
  const pid_t pid = fork();
  if (pid == 0) {
    CKCBLModStatus installer;
    _exit(installer.LoadFile() && installer.SetFlagForThisModule(module, status) ? 0 : 1);
  }
  int result = -1;
  // True only when the fork worked, this child was reaped, and it exited normally with 0.
  return pid > 0 && waitpid(pid, &result, 0) == pid && WIFEXITED(result) && WEXITSTATUS(result) == 0;
}

// What an event picked: the result, the game base, the table type, the start and create flags.
struct SPick {
  int32_t m_Result, m_Base, m_Type, m_Start, m_Create;
  // The defaulted comparison lets EXPECT_EQ compare whole picks, and the stream operator below
  // prints them when one differs.
  bool operator==(const SPick&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SPick& p) {
  return out << "{" << p.m_Result << ", " << p.m_Base << ", " << p.m_Type << ", " << p.m_Start << ", " << p.m_Create
             << "}";
}

// The game menu that records which games it was asked to update.
class CountingGameMenu : public GameMenu {
 public:
  // The id is recorded before forwarding, so the list keeps every call in order, including
  // repeats.
  void UpdateGame(int32_t gameId) override {
    m_Updated.push_back(gameId);
    GameMenu::UpdateGame(gameId);
  }
  std::vector<int32_t> m_Updated;
};

class GameMenus : public CShippedScriptTest {
 protected:
  // SetUp gives the statuses Blackjack 1, Super Seven 0 and One Deck 2. It then adds the test
  // lobby's defines beside IDC_GAMEICONS and its background picture before Shield, and appends the
  // lobby window to the main script.
  void SetUp() override {
    CShippedScriptTest::SetUp();
    UseShipped("games.xrs");
    m_Folder.Write("modstatus.lst", StatusFile(1, 0, 2));
    EditMainScript("    IDC_GAMEICONS = 700\n",
                   "    IDD_TESTLOBBY = 2000\n    IDC_TESTBACK = 2001\n    IDC_GAMEICONS = 700\n");
    EditMainScript("    Shield = pictures/lobby/shield.bmp",
                   "    TestLobbyBack = pictures/lobby/lobby.bmp, 0, 0, -1, -1\n    Shield = pictures/lobby/shield.bmp");
    m_Folder.Write("xrs/mc_main.xrs", ReadWholeFile(m_Folder.File("xrs/mc_main.xrs")) + kLobbyWindow);
  }
  void TearDown() override {
    // The objects are dropped before the client is torn down, so none outlives it.
    Close();
    CShippedScriptTest::TearDown();
  }
  void Close() {
    // The menu goes first, because it has controls in the lobby and a status callback in the
    // owner.
    m_pMenu.reset();
    m_pLobby.reset();
    m_pOwner.reset();
  }
  // The client started, the owner with its games list and the lobby made.
  void Start() {
    ASSERT_EQ(StartClient(), 1);
    Open();
  }
  void Restart() {
    // Closing first means nothing made under the old client survives the restart.
    Close();
    ASSERT_EQ(RestartClient(), 1);
    Open();
  }
  void Open() {
    m_pOwner = std::make_unique<CMainClient>();
    ASSERT_EQ(m_pOwner->GetGames()->ReadGames(nullptr, 0), 1);
    m_pLobby = std::make_unique<CDialog>();
    // The test object is passed as the user pointer that LobbyProc casts back.
    ASSERT_EQ(m_pLobby->Create(GetMainResources(), kLobby, LobbyProc, 0, this), 1);
  }
  // The menu the script asks for, with that flag.
  int32_t Create(int32_t flag = 0) {
    // Resetting first lets an old menu take its controls out of the lobby before the new one adds
    // its own.
    m_pMenu.reset();
    return CreateGameMenu(m_pMenu, GetMainResources(), m_pLobby.get(), flag, m_pOwner.get());
  }
  template <class T>
  T& Make(int32_t flag = 0) {
    m_pMenu.reset();
    auto menu = std::make_unique<T>();
    T& made = *menu;
    // EXPECT rather than ASSERT, because the function returns a reference; a failed Init still
    // leaves the menu stored.
    EXPECT_EQ(menu->Init(GetMainResources(), m_pLobby.get(), flag, m_pOwner.get()), 1);
    m_pMenu = std::move(menu);
    return made;
  }
  // Null when the lobby has no control with that id or the control is not a CMenu.
  CMenu* MenuOf(int32_t base) const { return dynamic_cast<CMenu*>(m_pLobby->GetCtrl(base)); }
  // The offsets of the entries a game's menu shows.
  std::set<int32_t> Shown(int32_t base) const {
    std::set<int32_t> shown;
    CMenu* menu = MenuOf(base);
    if (!menu) return shown;
    for (int32_t more = menu->FirstChild(); more; more = menu->NextChild())
      if (!menu->IsCurrChildHidden()) shown.insert(menu->GetChild()->GetID() - base);
    return shown;
  }
  SPick Event(int32_t event, int32_t control) {
    // The event goes straight to the holder with the lobby's id and a value of 0; the pick state
    // is read back after it.
    const int32_t result = m_pMenu->HandleEvent(event, kLobby, control, 0);
    return {result, m_pMenu->GetGameBase(), m_pMenu->GetTableType(), m_pMenu->GetStartFlag(),
            m_pMenu->GetCreateFlag()};
  }
  static void LobbyProc(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user) {
    auto* test = static_cast<GameMenus*>(user);
    // Events that arrive while no menu exists are dropped; each non-zero result is kept for the
    // click test.
    if (test->m_pMenu) {
      const int32_t result = test->m_pMenu->HandleEvent(event, windowId, controlId, value);
      if (result) test->m_Results.push_back(result);
    }
  }

  std::unique_ptr<CMainClient> m_pOwner;
  std::unique_ptr<CDialog> m_pLobby;
  std::unique_ptr<GameListHolder> m_pMenu;
  std::vector<int32_t> m_Results;
};

TEST_F(GameMenus, TheMenuModeChoosesTheIconMenuTheGameMenuOrNone) {
  Start();
  // Counted before any menu exists, so it can be compared after each holder is dropped.
  const int32_t records = m_pLobby->NumGuiCtrls();
  ASSERT_EQ(Create(), 1) << "MENU_MODE 1 as shipped";
  auto* menu = dynamic_cast<GameMenu*>(m_pMenu.get());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetMenus().size(), 3u);
  int32_t x0 = 0, y0 = 0;
  MenuOf(kRegular)->GetPos(x0, y0);
  const char* names[] = {"Blackjack", "Super Seven Blackjack", "Single Deck Blackjack"};
  for (int32_t n = 0; n < 3; ++n) {
    CMenu* game = MenuOf(kRegular + n * 1000);
    ASSERT_NE(game, nullptr) << n;
    EXPECT_STREQ(game->GetTextBuffer(0), names[n]);
    int32_t x = 0, y = 0;
    game->GetPos(x, y);
    // The menus stand in one row spaced by GetMenuData; for example, the third is at x0 + 2 *
    // GetMenuData.
    EXPECT_EQ(x, x0 + n * menu->GetMenuData());
    EXPECT_EQ(y, y0);
  }
  m_pMenu.reset();
  EXPECT_EQ(m_pLobby->NumGuiCtrls(), records) << "the menus leave the lobby with the holder";

  EditMainScript("MENU_MODE = 1", "MENU_MODE = 0");
  Restart();
  ASSERT_EQ(Create(), 1);
  auto* icons = dynamic_cast<GameIconMenu*>(m_pMenu.get());
  ASSERT_NE(icons, nullptr);
  auto* group = dynamic_cast<CGroupbox*>(m_pLobby->GetCtrl(700));
  ASSERT_EQ(group->GetButtons().size(), 3u);
  for (int32_t n = 0; n < 3; ++n) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    group->GetButtons()[n]->GetPos(x, y);
    group->GetButtons()[n]->GetSize(w, h);
    EXPECT_EQ(group->GetButtons()[n]->GetID(), 950 + n);
    // 24 is the group box's left edge in kLobbyWindow and 96 the icon width from iconSize, so the
    // third button is at 24 + 2 * (96 + spacing).
    EXPECT_EQ(x, 24 + n * (96 + icons->GetSpacing()));
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 72);
  }
  m_pMenu.reset();
  EXPECT_TRUE(group->GetButtons().empty());

  EditMainScript("MENU_MODE = 0", "MENU_MODE = 2");
  Restart();
  EXPECT_EQ(Create(), 0);
  EXPECT_EQ(m_pMenu, nullptr);
  EXPECT_EQ(m_pLobby->NumGuiCtrls(), records);
}

// Offsets 910 to 914 give results 1 to 4, and 920 to 923 set table types 0 to 3 (922 only with
// flag 1). 927 and 928 set the create flag. 924, 926, 929, offset 1 and a control below every base
// pick nothing.
TEST_F(GameMenus, EachEntryPicksAsTheTableSays) {
  // Blackjack installed, Super Seven not.
  Start();
  struct SCase {
    int32_t m_Control;
    int32_t m_Flag;
    SPick m_Expected;
  } cases[] = {
      {kRegular + 0, 0, {0, kRegular, -1, 0, 0}},  // the game's own entry without the alternative start
      {kRegular + 910, 0, {1, kRegular, -1, 0, 0}},
      {kRegular + 911, 0, {1, kRegular, -1, 1, 0}},
      {kRegular + 912, 0, {2, kRegular, -1, 0, 0}},
      {kRegular + 913, 0, {3, kRegular, -1, 0, 0}},
      {kRegular + 914, 0, {4, kRegular, -1, 0, 0}},
      {kRegular + 920, 0, {1, kRegular, 0, 0, 0}},
      {kRegular + 921, 0, {1, kRegular, 1, 0, 0}},
      {kRegular + 922, 1, {1, kRegular, 2, 0, 0}},
      {kRegular + 923, 0, {1, kRegular, 3, 0, 0}},
      {kRegular + 927, 0, {1, kRegular, -1, 1, 1}},
      {kRegular + 928, 1, {1, kRegular, -1, 0, 1}},
      {kSideBet + 911, 0, {1, kSideBet, -1, 1, 0}},
      {7000 + 911, 0, {1, 7000, -1, 1, 0}},  // any base, listed or not
      {kRegular + 924, 0, {0, 0, -1, 0, 0}},
      {kRegular + 926, 0, {0, 0, -1, 0, 0}},
      {kRegular + 929, 0, {0, 0, -1, 0, 0}},
      {kRegular + 1, 0, {0, 0, -1, 0, 0}},
      {911, 0, {0, 0, -1, 0, 0}},  // no game's base
  };
  for (const int32_t flag : {0, 1}) {
    ASSERT_EQ(Create(flag), 1);
    for (const SCase& c : cases) {
      // Cases run only under their own flag, except entry 911, which runs under both and expects a
      // start flag of 1 each time.
      if (c.m_Flag != flag && c.m_Control != kRegular + 911) continue;
      SCOPED_TRACE("control " + std::to_string(c.m_Control) + " flag " + std::to_string(flag));
      // Entry 927 sets result, base, start and create, so any zero expected next shows the pick
      // was cleared rather than left over.
      Event(GAMEMENU_EVENT_COMMAND, kRegular + 927);  // a pick to clear
      EXPECT_EQ(Event(GAMEMENU_EVENT_COMMAND, c.m_Control), c.m_Expected);
    }
    // Events other than commands pick nothing and keep the pick.
    Event(GAMEMENU_EVENT_COMMAND, kRegular + 921);
    // After entry 921 the check event returns 0, yet the base and table type 1 stay.
    EXPECT_EQ(Event(GAMEMENU_EVENT_CHECK, kRegular + 910), (SPick{0, kRegular, 1, 0, 0}));
  }
}

TEST_F(GameMenus, TheGamesOwnEntryStartsOnlyWithTheAlternativeStartAndAnInstalledGame) {
  EditMainScript("GM_ALTERNATIVEGAMESTART = FALSE", "GM_ALTERNATIVEGAMESTART = TRUE");
  Start();
  for (const int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    ASSERT_EQ(Create(flag), 1);
    // Only the installed game (status 1) starts from its own entry, and its start flag is 1 only
    // when the menu flag is 0.
    EXPECT_EQ(Event(GAMEMENU_EVENT_COMMAND, kRegular), (SPick{1, kRegular, -1, flag ? 0 : 1, 0})) << "installed";
    EXPECT_EQ(Event(GAMEMENU_EVENT_COMMAND, kSideBet), (SPick{0, kSideBet, -1, 0, 0})) << "not installed";
    EXPECT_EQ(Event(GAMEMENU_EVENT_COMMAND, kOneDeck), (SPick{0, kOneDeck, -1, 0, 0})) << "an update pending";
  }
}

TEST_F(GameMenus, TheEntriesShownFollowTheStatusThatAnotherProcessWrites) {
  Start();
  // With flag 1 the entries 911, 927 and 928 are hidden.
  const std::set<int32_t> installed = {910, 920, 921, 922, 923, 911, 927, 928};
  const std::set<int32_t> installedWithFlag = {910, 920, 921, 922, 923};
  struct SCase {
    int32_t m_Status;
    std::set<int32_t> m_Shown, m_ShownWithFlag;
    bool m_Enabled;
  } cases[] = {
      {0, {912, 913}, {912, 913}, true},   {1, installed, installedWithFlag, true}, {2, {914}, {914}, true},
      {3, {924}, {924}, true},             {4, {925}, {925}, true},                 {7, {}, {}, false},
      {1, installed, installedWithFlag, true},
  };
  for (const int32_t flag : {0, 1}) {
    // Each flag's run starts with Blackjack installed before its menus are made.
    ASSERT_EQ(SetStatusElsewhere("Blackjack", 1), true);
    auto& menu = Make<CountingGameMenu>(flag);
    const std::set<int32_t> sideBet = Shown(kSideBet), oneDeck = Shown(kOneDeck);
    EXPECT_EQ(sideBet, (std::set<int32_t>{912, 913}));
    EXPECT_EQ(oneDeck, (std::set<int32_t>{914}));
    // The menu is opened before the status changes, so the later IsOpen check shows an update
    // reopens it.
    MenuOf(kRegular)->OpenMenu();
    for (const SCase& c : cases) {
      SCOPED_TRACE("status " + std::to_string(c.m_Status) + " flag " + std::to_string(flag));
      menu.m_Updated.clear();
      ASSERT_TRUE(SetStatusElsewhere("Blackjack", c.m_Status));
      // Every case changes Blackjack's status, so exactly one update of kRegular is expected each
      // time.
      m_pOwner->ModStatusChanged();
      EXPECT_EQ(menu.m_Updated, std::vector<int32_t>{kRegular}) << "only the changed game, once";
      EXPECT_EQ(menu.GetRecords()[0]->m_Status, c.m_Status);
      EXPECT_EQ(Shown(kRegular), flag ? c.m_ShownWithFlag : c.m_Shown);
      EXPECT_EQ(MenuOf(kRegular)->GetState() != XGUI_DISABLED, c.m_Enabled);
      EXPECT_EQ(MenuOf(kRegular)->IsOpen(), 1) << "an open menu is open again";
      // Every child's hidden state must agree with the menu's own hidden flag for that child.
      for (int32_t more = MenuOf(kRegular)->FirstChild(); more; more = MenuOf(kRegular)->NextChild())
        EXPECT_EQ(MenuOf(kRegular)->GetChild()->GetState() == XGUI_HIDDEN, MenuOf(kRegular)->IsCurrChildHidden() != 0);
      EXPECT_EQ(Shown(kSideBet), sideBet);
      EXPECT_EQ(Shown(kOneDeck), oneDeck);
    }
    // A status written with nothing changed updates nothing.
    menu.m_Updated.clear();
    // One Deck already has status 2, so this write changes nothing.
    ASSERT_TRUE(SetStatusElsewhere("BlackjackOneDeck", 2));
    m_pOwner->ModStatusChanged();
    EXPECT_TRUE(menu.m_Updated.empty());
  }
  m_pMenu.reset();
  // With the holder gone, this call must not reach the destroyed menu.
  m_pOwner->ModStatusChanged();  // the holder took its callback with it
}

TEST_F(GameMenus, AnAnnouncedGamesMenuOffersOnlyComingSoon) {
  std::string games = ReadWholeFile(m_Folder.File("games.xrs"));
  // 13 is the length of `gamemenu = ""`; only its first occurrence, the regular game's, is
  // replaced.
  games.replace(games.find("gamemenu = \"\""), 13, "gamemenu = \"Coming\"");
  m_Folder.Write("games.xrs", games);
  Start();
  // The game's menu shows only entry 926 and stays enabled whatever the status, while Super Seven
  // keeps its own entries.
  for (const int32_t status : {0, 1, 2, 7}) {
    SCOPED_TRACE(status);
    ASSERT_TRUE(SetStatusElsewhere("Blackjack", status));
    ASSERT_EQ(Create(), 1);
    EXPECT_EQ(Shown(kRegular), std::set<int32_t>{926});
    EXPECT_NE(MenuOf(kRegular)->GetState(), XGUI_DISABLED);
    EXPECT_EQ(Shown(kSideBet), (std::set<int32_t>{912, 913}));
  }
}

// A games list of count games, each with the regular game's pictures and menu.
std::string ManyGames(int32_t count, std::string& statuses) {
  std::string games;
  statuses.clear();
  for (int32_t n = 0; n < count; ++n) {
    const std::string name = "Game" + std::to_string(n);
    // Ids are (2000 + n) * 1000, so game 10 gets 2010000, the one the icon menu reports.
    games += "{ = Game\n    name = " + name + "\n    module = kavo\n    id = " + std::to_string((2000 + n) * 1000) +
             "\n    order = " + std::to_string(n + 1) +
             "\n    iconSize = 96, 72\n    iconBm = pictures/lobby/gameicon_blackjack.bmp\n}\n";
    statuses += "modstatus = \"" + name + "\", 1\n";
  }
  return games;
}

// Eleven games but only the ten button ids 950 to 959. A check on button 953 picks the fourth
// game, 2003000, with start flag 1.
TEST_F(GameMenus, TheIconMenuKnowsTenButtonsAndPicksByCheck) {
  std::string statuses;
  m_Folder.Write("games.xrs", ManyGames(11, statuses));
  m_Folder.Write("modstatus.lst", statuses);
  EditMainScript("MENU_MODE = 1", "MENU_MODE = 0");
  Start();
  // Diagnostics are on only around Create, so the captured text holds the menu's own message.
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  ASSERT_EQ(Create(), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  EXPECT_NE(said.find("game 2010000 gets no button"), std::string::npos) << said;
  auto* group = dynamic_cast<CGroupbox*>(m_pLobby->GetCtrl(700));
  ASSERT_EQ(group->GetButtons().size(), 10u);
  EXPECT_EQ(group->GetButtons().back()->GetID(), 959);
  EXPECT_EQ(Event(GAMEMENU_EVENT_CHECK, 953), (SPick{1, 2003000, -1, 1, 0}));
  EXPECT_EQ(Event(GAMEMENU_EVENT_CHECK, 960), (SPick{0, 0, -1, 0, 0})) << "960 belongs to another control";
  EXPECT_EQ(Event(GAMEMENU_EVENT_CHECK, 959), (SPick{1, 2009000, -1, 1, 0}));
  // A command event on a button clears the whole pick, leaving the base at 0.
  EXPECT_EQ(Event(GAMEMENU_EVENT_COMMAND, 951), (SPick{0, 0, -1, 0, 0})) << "any other event clears the pick";
  EXPECT_EQ(Event(GAMEMENU_EVENT_CHECK, 949), (SPick{0, 0, -1, 0, 0}));
}

// In the "a preview name past 50 characters" case, the path names the shipped file, yet it is
// refused for its length alone. The icons are kept.
TEST_F(GameMenus, PicturesThatAreUnsafeMissingOrTooSmallAreLeftOut) {
  const std::string icon = "pictures/lobby/gameicon_blackjack.bmp";
  const std::string preview = "pictures/lobby/preview_blackjack.bmp";
  struct SCase {
    const char* m_What;
    std::string m_IconBm, m_IconSize, m_Preview;
    bool m_Icon, m_PreviewLoaded;
  } cases[] = {
      {"as shipped", icon, "96, 72", preview, true, true},
      {"a parent folder", "../x.bmp", "96, 72", preview, false, true},
      {"a parent folder inside", "pictures/../../" + icon, "96, 72", "../" + preview, false, false},
      {"absolute", "/x.bmp", "96, 72", "/" + preview, false, false},
      {"a drive", "C:x.bmp", "96, 72", preview, false, true},
      {"a control character", "pictures/lobby/\x01.bmp", "96, 72", preview, false, true},
      {"empty", "", "96, 72", "", false, false},
      {"missing", "pictures/lobby/none.bmp", "96, 72", "pictures/lobby/none.bmp", false, false},
      {"wider than a quarter", icon, "97, 72", preview, false, true},
      {"higher than the picture", icon, "96, 73", preview, false, true},
      {"a preview name past 50 characters", icon, "96, 72", "pictures//////////////////lobby/preview_blackjack.bmp",
       true, false},
  };
  Start();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    // Each case writes a games list with one game and reopens the owner and lobby so that the list
    // is read again.
    m_Folder.Write("games.xrs", "{ = Game\n    name = Blackjack\n    id = 1020000\n    mode = 1\n    iconPreView = \"" +
                                    c.m_Preview + "\"\n    previewctrl = IDC_GAMEPREVIEW\n    iconSize = " + c.m_IconSize +
                                    "\n    iconBm = \"" + c.m_IconBm + "\"\n    gamemenu = \"\"\n    submenuid = BLACKJACK\n}\n");
    Close();
    Open();
    auto& menu = Make<GameMenu>();
    ASSERT_GE(menu.GetRecords().size(), 1u);
    const SGameRecord& game = *menu.GetRecords()[0];
    // A loaded icon gives four pictures; a refused one gives none.
    EXPECT_EQ(game.m_Icons.size(), c.m_Icon ? 4u : 0u);
    EXPECT_EQ(game.m_pPreview != nullptr, c.m_PreviewLoaded);
    // A refused picture still leaves the game with its menu.
    EXPECT_EQ(menu.GetMenus().size(), 1u) << "nothing else changes";
    EXPECT_NE(MenuOf(kRegular), nullptr);
  }
}

TEST_F(GameMenus, AGameWithoutChunkOrWithoutTemplateOrDefineHasNoMenu) {
  // Roulette is added as installed, making four records; Blackjack's template name and Super
  // Seven's define are then pointed at names the script lacks.
  m_Folder.Write("modstatus.lst", StatusFile(1, 0, 2) + "modstatus = \"Roulette\", 1\n");
  std::string games = ReadWholeFile(m_Folder.File("games.xrs"));
  games.replace(games.find("gamemenu = \"\""), 13, "gamemenu = \"Nowhere\"");
  // 23 is the length of "submenuid = BLACKJACKSS".
  games.replace(games.find("submenuid = BLACKJACKSS"), 23, "submenuid = NODEFINE");
  m_Folder.Write("games.xrs", games);
  Start();
  auto& menu = Make<GameMenu>();
  ASSERT_EQ(menu.GetRecords().size(), 4u);
  EXPECT_EQ(MenuOf(kRegular), nullptr) << "no template NowhereGameMenuTemplate";
  EXPECT_EQ(MenuOf(kSideBet), nullptr) << "no define IDM_NODEFINE";
  ASSERT_NE(MenuOf(kOneDeck), nullptr);
  int32_t x = 0, y = 0;
  MenuOf(kOneDeck)->GetPos(x, y);
  // One Deck is the first menu actually made, so it takes the template's position rather than a
  // slot after the two skipped games.
  EXPECT_EQ(x, 24) << "the first menu made stands where the template puts it";
}

TEST_F(GameMenus, TheGamesScriptIsSearchedWithoutRegardToCaseAndReleased) {
  Start();
  auto& menu = Make<GameMenu>();
  EXPECT_EQ(menu.FindGameChunk("bLaCkJaCkOnEdEcK"), 1);
  EXPECT_EQ(menu.FindGameChunk("Roulette"), 0);
  m_Folder.Remove("games.xrs");
  EXPECT_EQ(menu.FindGameChunk("Blackjack"), 1) << "the copy loaded before stays until released";
  // A null name with 1 releases the loaded script and returns 0; the next lookup must read the
  // removed file and fails.
  EXPECT_EQ(menu.FindGameChunk(nullptr, 1), 0);
  EXPECT_EQ(menu.FindGameChunk("Blackjack"), 0) << "released, and the file is gone";
}

TEST_F(GameMenus, ADamagedStatusFileGivesTheStatusesTheStatusFileReads) {
  // One Deck has no line, and Blackjack's status is no number.
  m_Folder.Write("modstatus.lst", "modstatus = \"Blackjack\", abc\nmodstatus = \"BlackjackSuperSeven\", 1\n");
  Start();
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(m_pMenu->GetRecords()[0]->m_Status, MODSTATUS_INVALID);
  EXPECT_EQ(MenuOf(kRegular)->GetState(), XGUI_DISABLED) << "a status that is no number disables the menu";
  EXPECT_EQ(Shown(kRegular), std::set<int32_t>{});
  // Super Seven's status 1 shows its installed entries.
  EXPECT_EQ(Shown(kSideBet).count(910), 1u);
  EXPECT_EQ(m_pMenu->GetRecords()[2]->m_Status, MODSTATUS_NOT_INSTALLED) << "a module the file lacks is added as 0";
}

TEST_F(GameMenus, ClicksOpenAGamesMenuWithItsPreviewAndPickAnEntry) {
  Start();
  ASSERT_EQ(Create(), 1);
  CControlBase* preview = m_pLobby->GetCtrl(kPreview);
  // The preview stays hidden until a game's menu is open.
  EXPECT_EQ(preview->GetState(), XGUI_HIDDEN);
  int32_t drawn = 0;  // passes for the open menu to be drawn
  Autopilot()
      .Click(kLobby, kRegular)
      .When([&] { return MenuOf(kRegular)->IsOpen() && preview->GetState() != XGUI_HIDDEN && ++drawn > 3; },
            [] {}, "the open menu")
      .Click(kLobby, kRegular + 911)
      .When([&] { return !m_Results.empty(); }, [] {}, "the pick");
  // Each pass runs the display loop, which drives the autopilot's steps; 400 passes bound the
  // wait.
  for (int32_t pass = 0; pass < 400 && !Autopilot().ScriptDone(); ++pass) xHandler();
  ASSERT_TRUE(Autopilot().ScriptDone());
  // Entry 911 gives result 1 and start flag 1 through LobbyProc.
  EXPECT_EQ(m_Results, std::vector<int32_t>{1});
  EXPECT_EQ(m_pMenu->GetGameBase(), kRegular);
  EXPECT_EQ(m_pMenu->GetStartFlag(), 1);
}
}  // namespace
