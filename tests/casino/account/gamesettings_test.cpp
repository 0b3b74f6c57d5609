// The options window's game page from a limits fixture: the installed games it offers, the boxes
// each setting gets and where the shipped layout puts them, the static data that hides a setting
// or gives its own distances, the values' pictures and the language picture, the clicks and their
// saving through the games' table settings (which the table-list view's settings then show), and
// the "Error" box for what a game's settings throw.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "casino/account/gamesettingsdlg.h"
#include "casino/account/tablesettingswindow.h"
#include "casino/connection/messagewindow.h"
#include "common/options/gametablesettings.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/titlebar.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resflags.h"
#include "optionsfixture.h"
#include "support/bmpfile.h"
#include "support/controlreaders.h"

namespace {
constexpr int32_t kAlpha = 2000000, kBeta = 2001000, kGamma = 2002000, kDelta = 2003000;

// Games: Alpha and Beta and Delta installed, Gamma waiting for an update, Zero without an id.
const char kGames[] =
    "{ = Game\n    name = Alpha\n    module = kavo\n    id = 2000000\n    Showname = \"Alpha Table\"\n"
    "    limitpath = xrs/gs_alpha.xrs\n    order = 1\n}\n"
    "{ = Game\n    name = Beta\n    module = kavo\n    id = 2001000\n    Showname = \"Beta Table\"\n"
    "    limitpath = xrs/gs_beta.xrs\n    order = 2\n}\n"
    "{ = Game\n    name = Gamma\n    module = kavo\n    id = 2002000\n    Showname = \"Gamma Table\"\n"
    "    limitpath = xrs/gs_alpha.xrs\n    order = 3\n}\n"
    "{ = Game\n    name = Delta\n    module = kavo\n    id = 2003000\n    Showname = \"Delta Table\"\n"
    "    limitpath = xrs/gs_delta.xrs\n    order = 4\n}\n"
    "{ = Game\n    name = Zero\n    module = kavo\n    Showname = \"Zero Table\"\n"
    "    limitpath = xrs/gs_alpha.xrs\n    order = 5\n}\n";
const char kStatuses[] =
    "modstatus = \"Alpha\", 1\nmodstatus = \"Beta\", 1\nmodstatus = \"Gamma\", 2\nmodstatus = \"Delta\", 1\n"
    "modstatus = \"Zero\", 1\n";

// Alpha: three radio settings (one of seven values, one with its own distances), a single box, a
// hidden setting, a one-value setting, a comment; its language picture.
const char kAlphaLimits[] =
    "{ = GameTableSettings\n"
    "    BETLIMITS = \"Bet limits\", \"RADIO\", FALSE, \"1 - 100\", 1, TRUE, \"5 - 500\", 5, FALSE, \"10 - 1,000\", 10\n"
    "    ; the seats\n"
    "    SEATS = \"Seat\", \"RADIO\", FALSE, \"One\", 1, FALSE, \"Two\", 2, FALSE, \"Three\", 3, FALSE, \"Four\", 4, "
    "FALSE, \"Five\", 5, FALSE, \"Six\", 6, TRUE, \"Seven\", 7\n"
    "    HIDDEN = \"Hidden\", \"<XML><TYPE>RADIO</TYPE><HIDE>TRUE</HIDE></XML>\", FALSE, \"a\", 1, TRUE, \"b\", 2\n"
    "    AUTOREBUY = \"Rebuy\", \"\", FALSE, \"Off\", 0, TRUE, \"On\", 1\n"
    "    ONLY = \"Only\", \"RADIO\", TRUE, \"Only\", 1\n"
    "    WIDE = \"Wide\", \"<XML><TYPE>RADIO</TYPE><X>200</X><Y>60</Y></XML>\", TRUE, \"Left\", 1, FALSE, \"Middle\", 2, "
    "FALSE, \"Right\", 3\n"
    "    LAST = \"Last\", \"RADIO\", TRUE, \"Yes\", 1, FALSE, \"No\", 2\n"
    "}\n"
    "{ = Bitmaps\n    language_settings = pictures/gs_flags.bmp, 0, 0, -1, -1\n}\n";
// Beta: three values without "RADIO".
const char kBetaLimits[] =
    "{ = GameTableSettings\n    BETLIMITS = \"Bet limits\", \"\", FALSE, \"1\", 1, TRUE, \"5\", 5, FALSE, \"10\", 10\n}\n";

// The shipped layout (data/xrs/mc_main.xrs) and its template box's height.
constexpr int32_t kXStart = 44, kXDistance = 116, kYStart = 64, kYDistance = 40, kCaptionX = 24, kInRow = 5,
                  kLabel = 24, kBoxHeight = 18;

class GameSettings : public COptionsTest {
 protected:
  void SetUp() override {
    COptionsTest::SetUp();
    DropObjects();
    m_Folder.Write("games.xrs", kGames);
    m_Folder.Write("modstatus.lst", kStatuses);
    m_Folder.Write("xrs/gs_alpha.xrs", kAlphaLimits);
    m_Folder.Write("xrs/gs_beta.xrs", kBetaLimits);
    WriteDelta("    LAST = \"Last\", \"RADIO\", TRUE, \"Yes\", 1, FALSE, \"No\", 2\n");
    m_Folder.Write("pictures/gs_flags.bmp", "");
    ASSERT_TRUE(WriteBmp24(m_Folder.File("pictures/gs_flags.bmp"), 60, 30, [](int32_t x, int32_t) {
      return x < 20 ? TRGBA(200, 30, 40) : x < 40 ? TRGBA(240, 240, 240) : TRGBA(30, 60, 200);
    }));
    MakeObjects();
    ASSERT_TRUE(Open());
  }
  void WriteDelta(const std::string& settings, const std::string& more = "") {
    m_Folder.Write("xrs/gs_delta.xrs", "{ = GameTableSettings\n" + settings + "}\n" + more);
  }
  GameSettingsDlg& Page() { return *m_pWindow->GetGamePage(); }
  // A control's place in the page's inside.
  void Place(const TGuiCtrl* record, int32_t& x, int32_t& y) {
    int32_t dx = 0, dy = 0;
    Page().ClientOffset(dx, dy);
    record->m_pCntrl->GetPos(x, y);
    x -= dx;
    y -= dy;
  }
  static std::string Text(const TGuiCtrl* record) {
    const char* text = record && record->m_pCntrl ? record->m_pCntrl->GetTextBuffer(0) : nullptr;
    return text ? text : "";
  }
  std::vector<std::string> Keywords() {
    std::vector<std::string> keywords;
    for (const auto& setting : Page().GetSettings()) keywords.push_back(setting.m_Keyword);
    return keywords;
  }
  // The saved index of a game's setting ("" none), read as any reader of its settings reads it.
  std::string Saved(const char* module, const char* limits, const char* keyword) {
    GamestxtCFVModule game;
    game.SetModName(module);
    game.SetLimitpath(limits);
    CGameTableSettings settings(&game);
    char out[GAMETABLESETTINGS_VALUE_SIZE + 1] = {};
    return settings.GetIndex(keyword, out) ? out : "";
  }
  // The text and the caption of the "Error" box, read when it shows, then closed.
  void ReadErrorBox(CAutopilot& pilot, std::string& text, std::string& caption) {
    pilot
        .Do(MESSAGEWINDOW_PLAIN,
            [&text, &caption](CDialog& box) {
              CControlBase* shown = box.GetCtrl(MESSAGEWINDOW_TEXT);
              text = shown && shown->GetTextBuffer(0) ? shown->GetTextBuffer(0) : "";
              CTitlebar* bar = box.GetTitlebar();
              const char* title = bar && bar->GetCaption() ? bar->GetCaption()->GetTextBuffer(0) : nullptr;
              caption = title ? title : "";
            },
            "read the box")
        .Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  }
  // A pick in combo box 412's opened list, as the list reports it.
  void PickGame(CAutopilot& pilot, int32_t entry) {
    pilot.Do(IDD_GAMESETTINGS, [entry](CDialog& page) {
      static_cast<CCombobox*>(page.GetCtrl(IDC_GAMESETTINGS_GAMES))->SetSelected(entry);
    }, "pick game " + std::to_string(entry));
  }
};

TEST_F(GameSettings, TheInstalledGamesWithAnIdAreOffered) {
  CCombobox* combo = Page().GetCombo();
  std::vector<std::string> offered;
  for (int32_t n = 1; n <= combo->GetNumEntries(); ++n) offered.push_back(combo->GetEntry(n)->GetTextBuffer(0));
  EXPECT_EQ(offered, (std::vector<std::string>{"Alpha Table", "Beta Table", "Delta Table"}));
  // By id, and 0 for the first entry; an id the combo box does not offer is refused.
  m_pWindow->OpenGameSettings(kDelta);
  EXPECT_EQ(Page().GetShownEntry(), 3);
  EXPECT_EQ(combo->GetSelected(), 3);
  m_pWindow->OpenGameSettings(0);
  EXPECT_EQ(Page().GetShownEntry(), 1);
  for (int32_t id : {kGamma, 1234}) {
    try {
      m_pWindow->OpenGameSettings(id);
      ADD_FAILURE() << id << ": nothing thrown";
    } catch (const char* text) {
      EXPECT_STREQ(text, "Could not find gamesetting") << id;
    }
  }
}

TEST_F(GameSettings, EverySettingOfTwoValuesOrMoreGetsItsBoxesWhereTheLayoutPutsThem) {
  m_pWindow->OpenGameSettings(kAlpha);
  EXPECT_EQ(Keywords(), (std::vector<std::string>{"BETLIMITS", "SEATS", "AUTOREBUY", "WIDE", "LAST"}));
  const auto& settings = Page().GetSettings();
  struct SBox {
    size_t m_Setting, m_Box;
    int32_t m_X, m_Y;
    const char* m_Text;
    bool m_Checked;
  };
  const int32_t bet = kYStart + kLabel, seats = bet + kYDistance + kLabel, rebuy = seats + kBoxHeight + kYDistance + kLabel,
                wide = rebuy + kYDistance + kLabel, last = wide + 60 + kLabel;
  const SBox boxes[] = {
      {0, 0, kXStart, bet, "1 - 100", false},
      {0, 1, kXStart + kXDistance, bet, "5 - 500", true},
      {0, 2, kXStart + 2 * kXDistance, bet, "10 - 1,000", false},
      // Five a row, then a row one box lower.
      {1, 0, kXStart, seats, "One", false},
      {1, 4, kXStart + 4 * kXDistance, seats, "Five", false},
      {1, 5, kXStart, seats + kBoxHeight, "Six", false},
      {1, 6, kXStart + kXDistance, seats + kBoxHeight, "Seven", true},
      // Two values without "RADIO": one box for value 1, checked for it.
      {2, 0, kXStart, rebuy, "On", true},
      // Its own distances: 200 between the boxes, 60 to the next setting.
      {3, 0, kXStart, wide, "Left", true},
      {3, 2, kXStart + 400, wide, "Right", false},
      {4, 0, kXStart, last, "Yes", true},
  };
  ASSERT_EQ(settings.size(), 5u);
  EXPECT_EQ(settings[0].m_Boxes.size(), 3u);
  EXPECT_EQ(settings[1].m_Boxes.size(), 7u);
  EXPECT_EQ(settings[2].m_Boxes.size(), 1u);
  EXPECT_FALSE(settings[2].m_Radio);
  for (const SBox& b : boxes) {
    SCOPED_TRACE(std::string(b.m_Text));
    const TGuiCtrl* box = settings[b.m_Setting].m_Boxes[b.m_Box];
    EXPECT_EQ(box->m_Type, GUICTRL_CHECKBOX);
    int32_t x = 0, y = 0;
    Place(box, x, y);
    EXPECT_EQ(x, b.m_X);
    EXPECT_EQ(y, b.m_Y);
    EXPECT_EQ(Text(box), b.m_Text);
    EXPECT_EQ(box->m_pCntrl->GetState(), b.m_Checked ? XGUI_CHECKED : XGUI_UNCHECKED);
    // The checked box of a radio setting is marked 0x4000 (it cannot be clicked off).
    const bool marked = (box->m_pCntrl->GetFlags() & 0x4000) != 0;
    EXPECT_EQ(marked, b.m_Checked && settings[b.m_Setting].m_Radio);
  }
  // Each caption stands its label distance above the first row, XSTATICDISTANCE left of XSTART.
  const int32_t captionY[] = {kYStart, bet + kYDistance, seats + kBoxHeight + kYDistance, rebuy + kYDistance, wide + 60};
  const char* captions[] = {"Bet limits", "Seat", "Rebuy", "Wide", "Last"};
  for (size_t s = 0; s < settings.size(); ++s) {
    ASSERT_NE(settings[s].m_pCaption, nullptr);
    int32_t x = 0, y = 0;
    Place(settings[s].m_pCaption, x, y);
    EXPECT_EQ(x, kCaptionX) << captions[s];
    EXPECT_EQ(y, captionY[s]) << captions[s];
    EXPECT_EQ(Text(settings[s].m_pCaption), captions[s]);
  }
}

TEST_F(GameSettings, ThePlacingOfTheLayoutValues) {
  SGameSettingsLayout defaults;
  struct SCase {
    const char* m_What;
    int32_t m_Boxes;
    bool m_Captioned;
    int32_t m_XDistance, m_YDistance;
    std::vector<std::pair<int32_t, int32_t>> m_Expected;
    int32_t m_NextY;
  } const cases[] = {
      {"a caption first", 2, true, 70, 30, {{10, 160}, {80, 160}}, 190},
      {"no caption", 2, false, 70, 30, {{10, 150}, {80, 150}}, 180},
      {"four a row, the fifth below", 5, true, 70, 30, {{10, 160}, {80, 160}, {150, 160}, {220, 160}, {10, 180}}, 210},
      {"own distances", 3, false, -5, 0, {{10, 150}, {5, 150}, {0, 150}}, 150},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    const SSettingPlace place = xPlaceGameSetting(defaults, 150, c.m_Boxes, c.m_Captioned, 20, c.m_XDistance, c.m_YDistance);
    ASSERT_EQ(place.m_BoxX.size(), c.m_Expected.size());
    for (size_t n = 0; n < c.m_Expected.size(); ++n) {
      EXPECT_EQ(place.m_BoxX[n], c.m_Expected[n].first) << n;
      EXPECT_EQ(place.m_BoxY[n], c.m_Expected[n].second) << n;
    }
    EXPECT_EQ(place.m_CaptionX, 0);  // 10 - 40, kept on the page
    EXPECT_EQ(place.m_CaptionY, 150);
    EXPECT_EQ(place.m_NextY, c.m_NextY);
  }
  // The script's values, and a row of no boxes read as one.
  CResData script;
  ASSERT_EQ(script.Import("{ = Data\n    GAMESETTINGSDLG_XSTART = 5\n    GAMESETTINGSDLG_NRGAMESINROW = 0\n}\n"), 1);
  SGameSettingsLayout read;
  read.Read(script);
  EXPECT_EQ(read.m_XStart, 5);
  EXPECT_EQ(read.m_BoxesInRow, 1);
  EXPECT_EQ(read.m_XDistance, 70);
  EXPECT_EQ(read.m_YLabelDistance, 10);
}

// Bad limits: no crash, a setting of fewer than two values gets nothing, distances that are no
// numbers are not taken, far ones stay within reach.
TEST_F(GameSettings, BadSettingsGiveNoCrashAndNoControlsBelowTwoValues) {
  std::string many = "    MANY = \"Many\", \"RADIO\"";
  for (int32_t k = 0; k < 300; ++k) many += ", FALSE, \"v" + std::to_string(k) + "\", " + std::to_string(k);
  WriteDelta("    NONE = \"None\", \"RADIO\"\n"
             "    FAR = \"Far\", \"<XML><TYPE>RADIO</TYPE><X>-1000000</X><Y>abc</Y></XML>\", TRUE, \"a\", 1, FALSE, \"b\", 2\n" +
             many + "\n");
  m_pWindow->OpenGameSettings(kDelta);
  ASSERT_EQ(Keywords(), (std::vector<std::string>{"FAR", "MANY"}));
  const auto& settings = Page().GetSettings();
  int32_t x = 0, y = 0;
  Place(settings[0].m_Boxes[1], x, y);
  EXPECT_EQ(x, kXStart - GAMESETTINGS_MAX_DISTANCE);
  // "abc" is no distance: the layout's 40 stands.
  Place(settings[1].m_pCaption, x, y);
  EXPECT_EQ(y, kYStart + kLabel + kYDistance);
  EXPECT_EQ(settings[1].m_Boxes.size(), 300u);
  // A picture the script names but cannot load: the page shows none.
  WriteDelta("    LAST = \"Last\", \"RADIO\", TRUE, \"Yes\", 1, FALSE, \"No\", 2\n",
             "{ = Bitmaps\n    language_settings = pictures/missing.bmp, 0, 0, -1, -1\n}\n");
  m_pWindow->OpenGameSettings(kDelta);
  EXPECT_EQ(Page().GetLanguageSettingsCtrl()->m_pCntrl->GetState(), XGUI_HIDDEN);
}

TEST_F(GameSettings, ThreeValuesWithoutRadioShowTheErrorBox) {
  m_pWindow->OpenGameSettings(kAlpha);
  std::string text, caption;
  CAutopilot& pilot = Pilot();
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES);
  PickGame(pilot, 2);
  ReadErrorBox(pilot, text, caption);
  pilot.Do(IDD_GAMESETTINGS, [this](CDialog&) {
    // What the game before showed is gone, and nothing of the refused game is shown.
    EXPECT_TRUE(Page().GetSettings().empty());
    EXPECT_EQ(Page().GetShownEntry(), 0);
  }, "the page empty");
  // A game whose limits script is missing shows its own text.
  pilot.Do(IDD_GAMESETTINGS, [this](CDialog&) { m_Folder.Remove("xrs/gs_delta.xrs"); }, "the script gone");
  PickGame(pilot, 3);
  std::string missing, missingCaption;
  ReadErrorBox(pilot, missing, missingCaption);
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  EXPECT_EQ(text, "A checkbox can not have more than two options");
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(missing, "Could not load limits file");
  EXPECT_EQ(missingCaption, "Error");
}

TEST_F(GameSettings, ClicksAreSavedThroughTheTableSettingsWhichTheTableListShows) {
  m_pWindow->OpenGameSettings(kAlpha);
  const auto& settings = Page().GetSettings();
  const int32_t low = settings[0].m_Boxes[0]->m_Id, middle = settings[0].m_Boxes[1]->m_Id,
                high = settings[0].m_Boxes[2]->m_Id, rebuy = settings[2].m_Boxes[0]->m_Id;
  CAutopilot& pilot = Pilot();
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES);
  // A click on the checked box changes nothing.
  pilot.ClickBox(IDD_GAMESETTINGS, middle);
  pilot.Do(IDD_GAMESETTINGS, [this](CDialog&) { EXPECT_EQ(Page().IsChanged(), 0); }, "nothing changed");
  pilot.ClickBox(IDD_GAMESETTINGS, high);
  pilot.ClickBox(IDD_GAMESETTINGS, rebuy);
  pilot.Do(IDD_GAMESETTINGS, [&](CDialog&) {
    EXPECT_EQ(ControlState(IDD_GAMESETTINGS, high), XGUI_CHECKED);
    EXPECT_EQ(ControlState(IDD_GAMESETTINGS, middle), XGUI_UNCHECKED);
    EXPECT_EQ(ControlState(IDD_GAMESETTINGS, low), XGUI_UNCHECKED);
    EXPECT_NE(SectionControl(IDD_GAMESETTINGS, high)->GetFlags() & 0x4000, 0u);
    EXPECT_EQ(SectionControl(IDD_GAMESETTINGS, middle)->GetFlags() & 0x4000, 0u);
    EXPECT_EQ(ControlState(IDD_GAMESETTINGS, rebuy), XGUI_UNCHECKED);
    EXPECT_TRUE(Page().GetSettings()[0].m_Changed);
    EXPECT_FALSE(Page().GetSettings()[1].m_Changed);
    // Nothing is stored before the page saves.
    EXPECT_EQ(Saved("Alpha", "xrs/gs_alpha.xrs", "BETLIMITS"), "");
  }, "two boxes clicked");
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_OK);
  EXPECT_EQ(Run(), OPTIONSWINDOW_OK);
  m_pWindow.reset();
  EXPECT_EQ(Saved("Alpha", "xrs/gs_alpha.xrs", "BETLIMITS"), "2");
  EXPECT_EQ(Saved("Alpha", "xrs/gs_alpha.xrs", "AUTOREBUY"), "0");
  EXPECT_EQ(Saved("Alpha", "xrs/gs_alpha.xrs", "SEATS"), "");
  // The table-list view's settings show the same choice checked.
  CResData hostScript;
  ASSERT_EQ(hostScript.Import("{ = Defines\n    IDD_HOST = 900\n}\n{ = Window, IDD_HOST\n    Create = \"\", 0, 0, 640, "
                              "320, XWIN_FRAME\n}\n"),
            1);
  CDialog host;
  ASSERT_EQ(host.Create(&hostScript, 900, nullptr, 0, nullptr), 1);
  CTableSettingsWindow tableSettings(nullptr);
  ASSERT_EQ(tableSettings.CreateSettings(&host, kAlpha), 1);
  EXPECT_EQ(host.GetCtrl(TABLESETTINGS_GROUP_BETLIMIT + 2)->GetState(), XGUI_CHECKED);
  EXPECT_EQ(host.GetCtrl(TABLESETTINGS_GROUP_BETLIMIT + 1)->GetState(), XGUI_UNCHECKED);
  tableSettings.DestroySettings();
  host.Destroy();
}

TEST_F(GameSettings, CancelStoresNothingAndAFailingStoreShowsTheErrorBox) {
  m_pWindow->OpenGameSettings(kAlpha);
  const int32_t high = Page().GetSettings()[0].m_Boxes[2]->m_Id;
  CAutopilot& pilot = Pilot();
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES);
  pilot.ClickBox(IDD_GAMESETTINGS, high);
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  EXPECT_EQ(Page().IsChanged(), 0);
  EXPECT_EQ(Page().GetSettings()[0].m_Boxes[1]->m_pCntrl->GetState(), XGUI_CHECKED);
  m_pWindow.reset();
  m_pPilot.reset();
  EXPECT_EQ(Saved("Alpha", "xrs/gs_alpha.xrs", "BETLIMITS"), "");
  // The registry's folder is a file now: no key can be made, and the page says so.
  ASSERT_TRUE(Open());
  m_pWindow->OpenGameSettings(kAlpha);
  std::filesystem::remove_all(m_Folder.ConfigHome() + "/vorrin/registry");
  m_Folder.Write(".config/vorrin/registry", "not a folder");
  std::string text, caption;
  CAutopilot& again = Pilot();
  again.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES);
  again.ClickBox(IDD_GAMESETTINGS, Page().GetSettings()[0].m_Boxes[0]->m_Id);
  again.Press(IDD_OPTIONS, IDC_OPTIONS_APPLY);
  ReadErrorBox(again, text, caption);
  again.Do(IDD_OPTIONS, [this](CDialog&) { EXPECT_EQ(m_pWindow->IsChanged(), 1); }, "still changed");
  again.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  // Which file and why, as every file problem is told.
  EXPECT_EQ(text, "Your table settings could not be saved: the file or its folder is missing.\n" + m_Folder.ConfigHome() +
                     "/vorrin/registry/user/registry.txt");
  EXPECT_EQ(caption, "Error");
}

TEST_F(GameSettings, TheLanguagePictureShowsWhereTheGameHasOne) {
  m_pWindow->OpenGameSettings(kAlpha);
  TGuiCtrl* language = Page().GetLanguageSettingsCtrl();
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->m_Id, IDC_GAMESETTINGS_LANGUAGE);
  EXPECT_EQ(Page().GetGuiCtrl(IDC_GAMESETTINGS_LANGUAGE), language);
  EXPECT_NE(language->m_pCntrl->GetState(), XGUI_HIDDEN);
  int32_t width = 0, height = 0;
  language->m_pCntrl->GetSize(width, height);
  EXPECT_EQ(width, 60);
  EXPECT_EQ(height, 30);
  // Added again last, over the settings: each game shown brings it back.
  EXPECT_EQ(Page().NumGuiCtrls() > 0, true);
  m_pWindow->OpenGameSettings(kDelta);
  EXPECT_EQ(language->m_pCntrl->GetState(), XGUI_HIDDEN);
  m_pWindow->OpenGameSettings(kAlpha);
  EXPECT_NE(language->m_pCntrl->GetState(), XGUI_HIDDEN);
  EXPECT_EQ(Page().GetGuiCtrl(IDC_GAMESETTINGS_LANGUAGE), language);
  try {
    Page().CreateLanguageSettingsCtrl();
    ADD_FAILURE() << "made twice";
  } catch (const char* text) {
    EXPECT_STREQ(text, "m_pLanguageSettingsGuiCtrl was already created");
  }
}

TEST_F(GameSettings, PicturesStandForMissingTexts) {
  WriteDelta("    PICTURED = \"\", \"RADIO\", TRUE, \"\", 1, FALSE, \"Plain\", 2\n"
             "    UNPICTURED = \"\", \"RADIO\", TRUE, \"\", 1, FALSE, \"\", 2\n",
             "{ = Bitmaps\n    Sign = pictures/gs_flags.bmp, 0, 0, 28, 24\n    Pip = pictures/gs_flags.bmp, 20, 0, 12, 12\n"
             "    Lost = pictures/gone.bmp, 0, 0, -1, -1\n}\n"
             "{ = GameTableSettingsBitmaps\n    PICTURED = Sign, Pip, Pip\n    UNPICTURED = Lost, Lost\n}\n");
  m_pWindow->OpenGameSettings(kDelta);
  const auto& settings = Page().GetSettings();
  ASSERT_EQ(settings.size(), 2u);
  // The description picture as the caption, the first value's picture 20 pixels left of its box;
  // the second value has a text and needs none.
  ASSERT_NE(settings[0].m_pCaption, nullptr);
  int32_t x = 0, y = 0, width = 0, height = 0;
  Place(settings[0].m_pCaption, x, y);
  settings[0].m_pCaption->m_pCntrl->GetSize(width, height);
  EXPECT_EQ(x, kCaptionX);
  EXPECT_EQ(y, kYStart);
  EXPECT_EQ(width, 28);
  EXPECT_EQ(height, 24);
  ASSERT_EQ(settings[0].m_Pictures.size(), 1u);
  Place(settings[0].m_Pictures[0], x, y);
  settings[0].m_Pictures[0]->m_pCntrl->GetSize(width, height);
  EXPECT_EQ(x, kXStart - GAMESETTINGS_PICTURE_OFFSET);
  EXPECT_EQ(y, kYStart + kLabel);
  EXPECT_EQ(width, 12);
  EXPECT_EQ(height, 12);
  // Pictures that are not there: no caption, no pictures, the boxes right below the start.
  EXPECT_EQ(settings[1].m_pCaption, nullptr);
  EXPECT_TRUE(settings[1].m_Pictures.empty());
  Place(settings[1].m_Boxes[0], x, y);
  EXPECT_EQ(y, kYStart + kLabel + kYDistance);
}
}  // namespace
