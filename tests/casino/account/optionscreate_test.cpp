// What the options window throws when it is made on a script or objects that lack a part, and
// that it throws nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "casino/account/optionswindow.h"
#include "common/options/options.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/resources/resdata.h"
#include "support/casinotest.h"

namespace {
// Each flag keeps one part of the generated script when true. The defaults give the whole script,
// and each case turns exactly one flag off to see which text the window throws for that part.
struct SParts {
  bool m_Data = true;
  bool m_Define400 = true;
  bool m_Window400 = true;
  bool m_Page420 = true;
  bool m_Page430 = true;
  bool m_Define410 = true;
  bool m_Combo = true;
};

// Builds one Window section with a fixed Create line, placing `inside` just before the closing
// brace. For example, Window("IDD_OPTIONS") gives a header line, the Create line and "}", and
// Window("IDD_GAMESETTINGS", combo) nests the combo box section inside.
std::string Window(const char* name, const std::string& inside = "") {
  return "{ = Window, " + std::string(name) + "\n    Create = \"\", 0, 0, 200, 100, XWIN_FRAME\n" + inside + "}\n";
}

// A small script with the parts asked for.
std::string Script(const SParts& p) {
  // The Defines chunk always names sections 420 and 430. Section 400 and the 410/412 pair are
  // optional, so dropping a name leaves a window whose section cannot be looked up by name.
  std::string text = "{ = Defines\n";
  if (p.m_Define400) text += "    IDD_OPTIONS = 400\n";
  text += "    IDD_MUSICSETTINGS = 420\n    IDD_GRAPHICSSETTINGS = 430\n";
  if (p.m_Define410) text += "    IDD_GAMESETTINGS = 410\n    IDC_GAMES = 412\n";
  text += "}\n";
  if (p.m_Data) text += "{ = Data\n    SHOW_GAMESETTINGS = 1\n}\n";
  if (p.m_Window400) text += Window("IDD_OPTIONS");
  if (p.m_Page420) text += Window("IDD_MUSICSETTINGS");
  if (p.m_Page430) text += Window("IDD_GRAPHICSSETTINGS");
  // The game page window is written whether or not its combo box is. This way the no-combo case
  // still finds section 410 and fails only when it looks for control 412.
  text += Window("IDD_GAMESETTINGS", p.m_Combo ? "    { = Combobox, IDC_GAMES\n        Create = 0, 0, 100, 20, 60, "
                                                 "NULL, CNTRL_EXTRUDED\n    }\n"
                                               : "");
  return text;
}

// Starts the client and gives m_Games one game, so the "No games in array" text can only come from
// the empty list that Thrown passes on purpose.
class OptionsCreate : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    ASSERT_EQ(StartClient(), 1);
    // The raw pointer is handed to m_Games with Add, and TearDown calls KillAll on that list
    // before the client stops.
    auto* game = new GamestxtCFVModule;
    game->SetModName("Blackjack");
    game->SetGameid(1020000);
    ASSERT_EQ(m_Games.Add(game), 1);
  }
  void TearDown() override {
    m_Games.KillAll();
    CCasinoTest::TearDown();
  }
  // What making and creating the window on the parts throws ("" for nothing).
  std::string Thrown(const SParts& parts, bool withOptions = true, bool withGames = true) {
    // The script is imported from generated text, the option set is loaded on it, and the window
    // is constructed and created inside one try. A throw from either the constructor or Create is
    // returned as its text, and only `const char*` throws are caught.
    CResData script;
    EXPECT_EQ(script.Import(Script(parts).c_str()), 1);
    COptions options(&script);
    options.Load(nullptr, nullptr);
    // An empty games list, passed in place of m_Games when withGames is false.
    CGames none;
    try {
      COptionsWindow window(&script, withOptions ? &options : nullptr, nullptr, nullptr, withGames ? &m_Games : &none,
                            nullptr);
      window.Create();
    } catch (const char* text) {
      // A null thrown pointer becomes "(null)", because building a std::string from a null `const
      // char*` is undefined.
      return text ? text : "(null)";
    }
    return "";
  }
  CGames m_Games;
};

// Rows are brace-initialised with every part present. The assignments below drop one part per row
// by index, so the order of the rows must match indices 1 to 7.
TEST_F(OptionsCreate, AMissingPartThrowsItsText) {
  struct SCase {
    const char* m_What;
    SParts m_Parts;
    const char* m_Thrown;
  } cases[] = {
      {"whole", {}, ""},
      {"no data chunk", {}, "Couldn't find datachunk in res script"},
      {"no name for section 400", {}, "Could not find Resname"},
      {"no section 400", {}, "Could not create main window"},
      {"no music page", {}, "MusicSettingsDlg Could not create"},
      {"no display page", {}, "CGraphicsSettingsDlg Could not create"},
      {"no name for section 410", {}, "Could not find Resname"},
      {"no combo box 412", {}, "Could not get combobox"},
  };
  cases[1].m_Parts.m_Data = false;
  cases[2].m_Parts.m_Define400 = false;
  cases[3].m_Parts.m_Window400 = false;
  cases[4].m_Parts.m_Page420 = false;
  cases[5].m_Parts.m_Page430 = false;
  cases[6].m_Parts.m_Define410 = false;
  cases[7].m_Parts.m_Combo = false;
  // The streamed m_What names the row that failed.
  for (const SCase& c : cases) EXPECT_EQ(Thrown(c.m_Parts), c.m_Thrown) << c.m_What;
}

// The first two checks go through Thrown. The null-script check is written out by hand because
// Thrown always imports a script, and ADD_FAILURE requires the constructor itself to throw, before
// Create is reached.
TEST_F(OptionsCreate, MissingObjectsThrowTheirTexts) {
  EXPECT_EQ(Thrown({}, false), "Pointer to options is not valid");
  EXPECT_EQ(Thrown({}, true, false), "No games in array");
  // An option set on a null script, needed only so the options pointer is not the one that fails.
  COptions options(nullptr);
  try {
    COptionsWindow window(nullptr, &options, nullptr, nullptr, &m_Games, nullptr);
    ADD_FAILURE() << "nothing thrown";
  } catch (const char* text) {
    EXPECT_STREQ(text, "Pointer to resdata is not valid");
  }
}
}  // namespace
