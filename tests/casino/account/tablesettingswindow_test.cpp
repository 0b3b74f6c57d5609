// A game's table settings as check boxes beside its tables: the groups built from a limits script
// through the shipped layout ("xrs/settings.xrs"), the static data that hides and places them,
// the clicks stored at once in the registry store, the failing store's "Error" box, the
// descriptions under the pointer, and what leaves an empty area.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "casino/account/tablesettingswindow.h"
#include "casino/connection/messagewindow.h"
#include "common/options/gametablesettings.h"
#include "common/options/optionitem.h"
#include "common/options/settingsgroup.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/titlebar.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "support/casinotest.h"

namespace {
// The host dialog's id matches IDD_HOST in kHostScript, the game id matches the entry in kGames,
// and kLimits is that entry's limitpath.
constexpr int32_t kHost = 900;
constexpr int32_t kGameId = 1020000;
constexpr char kLimits[] = "xrs/tsw_limits.xrs";

// The host dialog has a single OK button (901); the settings window adds its own controls to this
// dialog.
const char kHostScript[] =
    "{ = Defines\n    IDD_HOST = 900\n    IDC_HOST_OK = 901\n}\n"
    "{ = Window, IDD_HOST\n    Create = \"Tables\", 0, 0, 640, 320, XWIN_TITLEBAR|XWIN_FRAME|XWIN_CENTER\n"
    "    { = Button, IDC_HOST_OK\n        Create = \"OK\", 10, 280, 80, 26, NULL, CNTRL_EXTRUDED\n    }\n}\n";

// The game list entry is how CreateSettings finds the settings file from the game id.
const char kGames[] =
    "{ = Game\n    name = Blackjack\n    module = kavo\n    id = 1020000\n    Showname = \"Blackjack\"\n"
    "    limitpath = xrs/tsw_limits.xrs\n}\n";

// The game-table settings fixture's settings, with a time-limit setting the window shows.
const std::string kBet =
    "    BETLIMITS = \"Bet limits\", \"<XML><JTX>-4</JTX><JTY>-18</JTY><DESC><0>Small bets</0><1>Big "
    "bets</1></DESC></XML>\", FALSE, \"1 - 100\", 1, TRUE, \"5 - 500\", 5\n";
// The static data shows the table type and places its caption at 200, 30 from the settings
// position.
const std::string kType =
    "    TABLETYPE = \"Table type\", \"<XML><HIDE>FALSE</HIDE><JTX>200</JTX><JTY>30</JTY></XML>\", FALSE, "
    "\"Public\", 0, FALSE, \"Private\", 1\n";
// Each line holds a caption and static data, followed by triples of checked flag, text and value.
// CHIPDENOMINATION, HIDEDENOMINATION and TIMELIMIT get no group. Group ids follow the kind:
// BETLIMITS 70000, TABLETYPE 70100, TIMELIMITS 70200, TABLEPOSITION 70300. Each option's id is its
// group's id plus its index.
const std::string kSettings =
    "    CHIPDENOMINATION = \"Chips\", \"RADIO\", FALSE, \"1\", 1, TRUE, \"5\", 5, FALSE, \"25\", 25\n"
    "    HIDEDENOMINATION = \"Hidden\", \"\", FALSE, \"no\", 0\n"
    "    ; a comment\n" +
    kBet + kType +
    "    TABLEPOSITION = \"Seat\", \"\", TRUE, \"Left\", 0, FALSE, \"Right\", 1\n"
    "    TIMELIMIT = \"Time\", \"\", FALSE, \"Fast\", 10, FALSE, \"Slow\", 30\n"
    "    TIMELIMITS = \"Decision time\", \"<XML><JTX>0</JTX><JTY>120</JTY><DESC><1>Thirty seconds</1></DESC></XML>\", "
    "TRUE, \"20 seconds\", 1, FALSE, \"30 seconds\", 2\n";

// The shipped layout's positions: the groups in columns, each group's options one below the other.
constexpr int32_t kSettingsX = 12, kSettingsY = 40;
// Groups step 96 to the right and options step 16 down, so each group is a column.
constexpr int32_t kGroupDx = 96, kGroupDy = 0, kOptionDx = 0, kOptionDy = 16;

class TableSettingsWindowTest : public CCasinoTest {
 protected:
  // The files are written before the client starts. The host is then created with HostCallback and
  // this fixture as its user data. The control count is taken before any window adds to it.
  void SetUp() override {
    CCasinoTest::SetUp();
    m_Folder.Write("xrs/tsw_host.xrs", kHostScript);
    m_Folder.Write("games.xrs", kGames);
    WriteLimits(kSettings);
    ASSERT_EQ(StartClient(), 1);
    ASSERT_EQ(m_HostRes.Load("xrs/tsw_host.xrs"), 1);
    ASSERT_EQ(m_Host.Create(&m_HostRes, kHost, HostCallback, 0, this), 1);
    m_HostControls = m_Host.NumGuiCtrls();
  }
  void TearDown() override {
    // The window is released before the host it added controls to.
    m_pWindow.reset();
    m_Host.Destroy();
    m_HostRes.Free();
    CCasinoTest::TearDown();
  }
  void WriteLimits(const std::string& settings) {
    m_Folder.Write(kLimits, "{ = GameTableSettings\n" + settings + "}\n");
  }
  // Each call replaces the window, so the earlier one is destroyed before the new one builds on
  // the same host. It returns CreateSettings's result.
  int32_t Build(int32_t gameId = kGameId) {
    m_pWindow = std::make_unique<CTableSettingsWindow>(nullptr);
    return m_pWindow->CreateSettings(&m_Host, gameId);
  }
  // Records every event that reaches the dialog's own callback, so tests can check that the window
  // passed events on.
  static void HostCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
    static_cast<TableSettingsWindowTest*>(user)->m_Passed.push_back({event, controlId});
  }
  std::vector<int32_t> GroupIds() const {
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < m_pWindow->NumOptionsGroups(); ++n) ids.push_back(m_pWindow->GetOptionsGroupAt(n)->GetId());
    return ids;
  }
  // The control's place in the dialog's client area, as the layout gives it.
  void Place(CControlBase* control, int32_t& x, int32_t& y) const {
    int32_t dx = 0, dy = 0;
    m_Host.ClientOffset(dx, dy);
    control->GetPos(x, y);
    x -= dx;
    y -= dy;
  }
  // Passes of the frame loop until done() holds; false when it never did.
  static bool RunPasses(const std::function<bool()>& done, int32_t passes = 500) {
    // done() is checked before each pass and once after the last one, so a condition that already
    // holds costs no pass.
    for (int32_t i = 0; i < passes; ++i) {
      if (done()) return true;
      xHandler();
    }
    return done();
  }
  int32_t State(int32_t id) {
    CControlBase* control = m_Host.GetCtrl(id);
    // -1 marks a control the host does not have.
    return control ? control->GetState() : -1;
  }
  std::string Text(CControlBase* control) const {
    const char* text = control ? control->GetTextBuffer(0) : nullptr;
    return text ? text : "";
  }
  // The saved index of the setting as a new reader of the game's settings finds it ("" none).
  std::string Saved(const char* keyword) {
    // A fresh module and settings reader return what the store holds, not the window's own copy.
    GamestxtCFVModule game;
    game.SetModName("Blackjack");
    game.SetLimitpath(kLimits);
    CGameTableSettings settings(&game);
    char out[GAMETABLESETTINGS_VALUE_SIZE + 1] = {};
    return settings.GetIndex(keyword, out) ? out : "";
  }

  CResData m_HostRes;
  CDialog m_Host;
  int32_t m_HostControls = 0;
  std::unique_ptr<CTableSettingsWindow> m_pWindow;
  std::vector<std::pair<int32_t, int32_t>> m_Passed;
};

TEST_F(TableSettingsWindowTest, EachKindGetsItsGroupInFileOrderAndOthersNone) {
  ASSERT_EQ(Build(), 1);
  // The groups come in the file's order (TABLEPOSITION before TIMELIMITS), while their ids follow
  // the kind.
  EXPECT_EQ(GroupIds(), (std::vector<int32_t>{70000, 70100, 70300, 70200}));
  EXPECT_EQ(m_pWindow->KeywordOf(70000), "BETLIMITS");
  EXPECT_EQ(m_pWindow->KeywordOf(70200), "TIMELIMITS");
  struct SOption {
    int32_t m_Id;
    const char* m_Text;
    int32_t m_State;
    const char* m_Desc;
    int32_t m_Group;  // its group's place in the file's order
    int32_t m_Index;
  } options[] = {
      {70000, "1 - 100", XGUI_UNCHECKED, "Small bets", 0, 0}, {70001, "5 - 500", XGUI_CHECKED, "Big bets", 0, 1},
      {70100, "Public", XGUI_CHECKED, "", 1, 0},              {70101, "Private", XGUI_UNCHECKED, "", 1, 1},
      {70300, "Left", XGUI_CHECKED, "", 2, 0},                {70301, "Right", XGUI_UNCHECKED, "", 2, 1},
      {70200, "20 seconds", XGUI_CHECKED, "", 3, 0},          {70201, "30 seconds", XGUI_UNCHECKED, "Thirty seconds", 3, 1},
  };
  for (const SOption& o : options) {
    SCOPED_TRACE(o.m_Id);
    // The group id is the option id less its last two digits, e.g. 70201 - 1 = 70200.
    COptionItem* item = m_pWindow->GetOptionsGroup(o.m_Id - o.m_Id % 100)->GetOptionItem(o.m_Id);
    ASSERT_NE(item, nullptr);
    CControlBase* box = item->GetCtrl()->m_pCntrl;
    EXPECT_EQ(box->GetID(), o.m_Id);
    EXPECT_EQ(Text(box), o.m_Text);
    EXPECT_EQ(box->GetState(), o.m_State);
    EXPECT_EQ(std::string(static_cast<const char*>(item->GetText())), o.m_Desc);
    int32_t x = 0, y = 0;
    Place(box, x, y);
    // For example, 70201 is group place 3, index 1: x = 12 + 3*96 + 1*0 = 300, y = 40 + 3*0 + 1*16
    // = 56.
    EXPECT_EQ(x, kSettingsX + o.m_Group * kGroupDx + o.m_Index * kOptionDx);
    EXPECT_EQ(y, kSettingsY + o.m_Group * kGroupDy + o.m_Index * kOptionDy);
  }
  // There is no third option, no group for other kinds, and no controls 1 or 5.
  for (int32_t id : {70002, 70102, 70400, 70500, 1, 5})
    EXPECT_EQ(m_Host.GetCtrl(id), nullptr) << id;
}

// Only well-formed static data with an XML root places the caption (JTX, JTY) and gives
// descriptions. Text that is not XML, truncated or under another root leaves the caption at the
// settings position and the descriptions empty. The table type is placed at 200, 30 in every case.
TEST_F(TableSettingsWindowTest, CaptionsSitAtTheStaticDataPlaceAndHiddenSettingsGetNoGroup) {
  struct SCase {
    const char* m_What;
    std::string m_BetXml;
    int32_t m_X, m_Y;  // the bet caption from the settings position
    bool m_Descriptions;
  } cases[] = {
      {"placed", "<XML><JTX>-4</JTX><JTY>-18</JTY><DESC><0>Small bets</0></DESC></XML>", -4, -18, true},
      {"not XML", "RADIO", 0, 0, false},
      {"truncated", "<XML><JTX>-4</JTX><JTY>-18</JTY><DESC><0>Small bets</0></DESC>", 0, 0, false},
      {"another root", "<SETTING><JTX>-4</JTX></SETTING>", 0, 0, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    WriteLimits("    BETLIMITS = \"Bet limits\", \"" + c.m_BetXml + "\", FALSE, \"1 - 100\", 1, TRUE, \"5 - 500\", 5\n" +
                kType);
    ASSERT_EQ(Build(), 1);
    CSettingsGroup* bet = m_pWindow->GetOptionsGroup(70000);
    ASSERT_NE(bet, nullptr);
    ASSERT_NE(bet->GetGroupCtrl(), nullptr);
    EXPECT_EQ(Text(bet->GetGroupCtrl()->m_pCntrl), "Bet limits");
    int32_t x = 0, y = 0;
    Place(bet->GetGroupCtrl()->m_pCntrl, x, y);
    EXPECT_EQ(x, kSettingsX + c.m_X);
    EXPECT_EQ(y, kSettingsY + c.m_Y);
    EXPECT_EQ(std::string(static_cast<const char*>(bet->GetOptionItem(70000)->GetText())),
              c.m_Descriptions ? "Small bets" : "");
    CSettingsGroup* type = m_pWindow->GetOptionsGroup(70100);
    ASSERT_NE(type, nullptr);
    Place(type->GetGroupCtrl()->m_pCntrl, x, y);
    EXPECT_EQ(x, kSettingsX + 200);
    EXPECT_EQ(y, kSettingsY + 30);
  }
  // TABLETYPE with HIDE TRUE gets no group and takes no column. TABLEPOSITION therefore moves into
  // the second column: x = 12 + 96 = 108.
  WriteLimits(kBet + "    TABLETYPE = \"Table type\", \"<XML><HIDE>TRUE</HIDE></XML>\", FALSE, \"Public\", 0\n" +
              "    TABLEPOSITION = \"Seat\", \"\", TRUE, \"Left\", 0\n");
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(GroupIds(), (std::vector<int32_t>{70000, 70300}));
  int32_t x = 0, y = 0;
  Place(m_Host.GetCtrl(70300), x, y);
  EXPECT_EQ(x, kSettingsX + kGroupDx) << "a hidden setting takes no room";
  EXPECT_EQ(y, kSettingsY + kGroupDy);
}

TEST_F(TableSettingsWindowTest, AClickStoresTheIndexAtOnceAndAgainOnACheckedBox) {
  ASSERT_EQ(Build(), 1);
  // Nothing is stored before a click.
  EXPECT_EQ(Saved("BETLIMITS"), "");
  Autopilot().Click(kHost, 70000);
  // The store is polled across passes until the clicked box's index, 0, shows.
  ASSERT_TRUE(RunPasses([&] { return Saved("BETLIMITS") == "0"; }));
  EXPECT_EQ(State(70000), XGUI_CHECKED);
  EXPECT_EQ(State(70001), XGUI_UNCHECKED);

  // The boxes act as radio buttons: checking 70201 unchecks 70200 and stores index 1.
  Autopilot().Click(kHost, 70201);
  ASSERT_TRUE(RunPasses([&] { return Saved("TIMELIMITS") == "1"; }));
  EXPECT_EQ(State(70200), XGUI_UNCHECKED);
  EXPECT_EQ(State(70201), XGUI_CHECKED);

  // Stored elsewhere meanwhile: the checked box clicked stores its index again and stays checked.
  {
    GamestxtCFVModule game;
    game.SetModName("Blackjack");
    game.SetLimitpath(kLimits);
    CGameTableSettings other(&game);
    // The index changes behind the window's back, so a click on the still-checked 70201 must write
    // again, not be skipped.
    ASSERT_EQ(other.SetIndex("TIMELIMITS", 0), 1);
  }
  Autopilot().Click(kHost, 70201);
  ASSERT_TRUE(RunPasses([&] { return Saved("TIMELIMITS") == "1"; }));
  EXPECT_EQ(State(70201), XGUI_CHECKED);
  EXPECT_EQ(State(70200), XGUI_UNCHECKED);
  // Every event went on to the dialog's own callback.
  bool passed = false;
  // At least one checked or unchecked event for 70201 reached the host's callback.
  for (const auto& [event, id] : m_Passed) passed = passed || (id == 70201 && (event == GUIMSG_CHECKED || event == GUIMSG_UNCHECKED));
  EXPECT_TRUE(passed);
}

TEST_F(TableSettingsWindowTest, AFailingStoreShowsItsTextInTheErrorBoxAndTheBoxesStayAsClicked) {
  ASSERT_EQ(Build(), 1);
  // The registry's folder is a file now: no key can be made.
  const std::string registry = m_Folder.ConfigHome() + "/vorrin/registry";
  // A file in place of the registry folder makes the store fail on the next click.
  std::filesystem::remove_all(registry);
  m_Folder.Write(".config/vorrin/registry", "not a folder");
  std::string shown, caption;
  // The script clicks 70101, reads the plain message box's text and title caption, then presses
  // its OK. The passes run until the script is done.
  Autopilot()
      .Click(kHost, 70101)
      .Do(MESSAGEWINDOW_PLAIN,
          [&](CDialog& box) {
            shown = Text(box.GetCtrl(MESSAGEWINDOW_TEXT));
            if (CTitlebar* bar = box.GetTitlebar()) caption = Text(bar->GetCaption());
          },
          "read the box")
      .Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  ASSERT_TRUE(RunPasses([&] { return Autopilot().ScriptDone(); }));
  // Which file and why, as every file problem is told.
  EXPECT_EQ(shown, "Your table settings could not be saved: the file or its folder is missing.\n" + m_Folder.ConfigHome() +
                     "/vorrin/registry/user/registry.txt");
  EXPECT_EQ(caption, "Error");
  // After the failure the boxes stay as clicked; the click is not undone.
  EXPECT_EQ(State(70101), XGUI_CHECKED);
  EXPECT_EQ(State(70100), XGUI_UNCHECKED);
}

TEST_F(TableSettingsWindowTest, ThePointerOverABoxShowsItsDescriptionUntilItLeavesThatBox) {
  ASSERT_EQ(Build(), 1);
  TGuiCtrl* desc = m_pWindow->GetDescCtrl();
  ASSERT_NE(desc, nullptr);
  // The description control starts hidden. Entering 70001 shows "Big bets" and sets the
  // description id. A leave from another box changes nothing. The leave from 70001 hides it and
  // resets the id to -1.
  EXPECT_EQ(desc->m_pCntrl->GetState(), XGUI_HIDDEN);
  m_pWindow->OnEvent(GUIMSG_MOUSEENTER, kHost, 70001, 0);
  EXPECT_EQ(desc->m_pCntrl->GetState(), XGUI_RELEASED);
  EXPECT_EQ(Text(desc->m_pCntrl), "Big bets");
  EXPECT_EQ(m_pWindow->GetDescId(), 70001);
  m_pWindow->OnEvent(GUIMSG_MOUSELEAVE, kHost, 70000, 0);
  EXPECT_EQ(desc->m_pCntrl->GetState(), XGUI_RELEASED) << "another box's leave";
  m_pWindow->OnEvent(GUIMSG_MOUSELEAVE, kHost, 70001, 0);
  EXPECT_EQ(desc->m_pCntrl->GetState(), XGUI_HIDDEN);
  EXPECT_EQ(m_pWindow->GetDescId(), -1);
  const std::vector<std::pair<int32_t, int32_t>> sent = {
      {GUIMSG_MOUSEENTER, 70001}, {GUIMSG_MOUSELEAVE, 70000}, {GUIMSG_MOUSELEAVE, 70001}};
  std::vector<std::pair<int32_t, int32_t>> passed;
  // Ids from 70000 up filter out the host's own controls, such as OK at 901.
  for (const auto& event : m_Passed)
    if (event.second >= 70000) passed.push_back(event);
  EXPECT_EQ(passed, sent) << "each event went on";
}

TEST_F(TableSettingsWindowTest, ASettingOfMoreThanAHundredValuesShowsTheFirstHundred) {
  std::string values;
  // Each value is a triple: FALSE, "v<i>", i + 1.
  for (int32_t i = 0; i < 150; ++i) values += ", FALSE, \"v" + std::to_string(i) + "\", " + std::to_string(i + 1);
  WriteLimits("    BETLIMITS = \"Many\", \"\"" + values + "\n" + kType);
  // Diagnostics are on and stderr is captured only around Build, so the message about the 150
  // values is caught.
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  ASSERT_EQ(Build(), 1);
  const std::string printed = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  EXPECT_NE(printed.find("BETLIMITS has 150 values"), std::string::npos) << printed;
  // Options past the hundredth are dropped, so the group's ids end at 70099 and 70100 stays the
  // next group's.
  EXPECT_EQ(m_pWindow->GetOptionsGroup(70000)->NumOptionItems(), 100);
  EXPECT_NE(m_Host.GetCtrl(70099), nullptr);
  EXPECT_EQ(m_pWindow->GetOptionsGroup(70100)->NumOptionItems(), 2) << "the next group keeps its own ids";
  EXPECT_EQ(Text(m_Host.GetCtrl(70100)), "Public");
}

// A second setting of a kind would own the first one's control ids: only the first is shown.
TEST_F(TableSettingsWindowTest, ASecondSettingOfAKindGetsNoGroup) {
  // The second BETLIMITS would take ids from 70000. Only the first is shown, with its two options,
  // and no 70002.
  WriteLimits(kBet + "    BETLIMITS = \"Again\", \"\", TRUE, \"x\", 7, FALSE, \"y\", 8, FALSE, \"z\", 9\n");
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(GroupIds(), std::vector<int32_t>{70000});
  EXPECT_EQ(m_pWindow->GetOptionsGroup(70000)->NumOptionItems(), 2);
  EXPECT_EQ(m_Host.GetCtrl(70002), nullptr);
}

TEST_F(TableSettingsWindowTest, WhatCannotBeHadLeavesAnEmptyArea) {
  // Without a game entry, unreadable settings or a check-box template, Build still returns 1 with
  // no groups; only a missing layout returns 0.
  EXPECT_EQ(Build(4242), 1) << "a game without an entry";
  EXPECT_EQ(m_pWindow->NumOptionsGroups(), 0);

  // The limitpath in kGames is pointed at a file that does not exist; sizeof kLimits - 1 is its
  // length without the terminator.
  m_Folder.Write("games.xrs", std::string(kGames).replace(std::string(kGames).find(kLimits), sizeof kLimits - 1,
                                                             "xrs/nosuch.xrs"));
  EXPECT_EQ(Build(), 1) << "settings that cannot be read";
  EXPECT_EQ(m_pWindow->NumOptionsGroups(), 0);
  m_Folder.Write("games.xrs", kGames);

  const std::string layout = ReadWholeFile(m_Folder.File(TABLESETTINGS_LAYOUT));
  std::string noTemplate = layout;
  // 31 is the length of "CheckBox, IDC_TEMPLATE_CHECKBOX". Renaming the control leaves the layout
  // without the template.
  noTemplate.replace(noTemplate.find("CheckBox, IDC_TEMPLATE_CHECKBOX"), 31, "CheckBox, IDC_OTHER_CHECKBOX_X");
  m_Folder.Write(TABLESETTINGS_LAYOUT, noTemplate);
  EXPECT_EQ(Build(), 1) << "no check-box template";
  EXPECT_EQ(m_pWindow->NumOptionsGroups(), 0);

  m_Folder.Remove(TABLESETTINGS_LAYOUT);
  EXPECT_EQ(Build(), 0) << "no layout";
  EXPECT_EQ(m_pWindow->NumOptionsGroups(), 0);
  // The layout is put back after the removal.
  m_Folder.Write(TABLESETTINGS_LAYOUT, layout);
}

TEST_F(TableSettingsWindowTest, DestroyTakesEveryControlOffAndGivesTheCallbackBack) {
  ASSERT_EQ(Build(), 1);
  // The built window added more than eight controls (eight option boxes plus captions and the
  // description).
  EXPECT_GT(m_Host.NumGuiCtrls(), m_HostControls + 8);
  // Destroy brings the host back to its earlier control count and clears the groups and the
  // settings object. Building again on the same host gives all four groups.
  ASSERT_EQ(m_pWindow->DestroySettings(), 1);
  EXPECT_EQ(m_Host.NumGuiCtrls(), m_HostControls);
  EXPECT_EQ(m_pWindow->NumOptionsGroups(), 0);
  EXPECT_EQ(m_pWindow->GetTableSettings(), nullptr);
  // Built again on the same dialog, and the dialog destroyed before the settings.
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(GroupIds().size(), 4u);
}

}  // namespace
