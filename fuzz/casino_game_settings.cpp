// A game's limits script comes with its downloaded module; the options window's game page builds a
// box per value of every setting from it. Input: the limits script. The page is made on a small
// main script, shows the game (what it throws is a text), every box is clicked and the changes
// saved into the registry store of a temporary folder; the boxes must match what was read.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "casino/account/gamesettingsdlg.h"
#include "common/options/gametablesettings.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "fuzzfolder.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

namespace {
// The same id is given to the module below and to ShowGame, so the page shows exactly this one
// game.
constexpr int32_t kGameId = 1020000;

// Page script the dialog is built from; the two checkbox entries and the label start hidden, while
// the language static and the games combobox are visible.
const char kPageScript[] =
    "{ = Defines\n    IDD_GAMESETTINGS = 410\n    IDC_GAMES = 412\n    IDB_TEMPLATECHECKBOX = 413\n"
    "    IDB_TEMPLATECHECKBOXSINGLE = 414\n    IDC_LANGUAGE = 415\n    IDS_TEMPLATELABEL = 416\n}\n"
    "{ = Data\n    GAMESETTINGSDLG_NRGAMESINROW = 3\n}\n"
    "{ = Window, IDD_GAMESETTINGS\n    Create = \"\", 0, 0, 640, 340, XWIN_FRAME\n"
    "    { = Static, IDC_LANGUAGE\n        Create = \"\", 500, 10, 80, 40, CNTRL_TRANSPARENT\n    }\n"
    "    { = Checkbox, IDB_TEMPLATECHECKBOX\n        Create = \"\", 0, 0, 110, 18, 14, NULL, CNTRL_EXTRUDED\n"
    "        State = XGUI_HIDDEN\n    }\n"
    "    { = Checkbox, IDB_TEMPLATECHECKBOXSINGLE\n        Create = \"\", 0, 0, 300, 18, 14, NULL, CNTRL_EXTRUDED\n"
    "        State = XGUI_HIDDEN\n    }\n"
    "    { = Static, IDS_TEMPLATELABEL\n        Create = \"\", 0, 0, 300, 20, CNTRL_TRANSPARENT\n"
    "        State = XGUI_HIDDEN\n    }\n"
    "    { = Combobox, IDC_GAMES\n        Create = 240, 17, 260, 24, 120, NULL, CNTRL_EXTRUDED\n    }\n}\n";

// Runs once: it enters a temporary folder and writes the string script and a module status list
// naming the game. A false result makes every later input be skipped.
bool Prepare() {
  FuzzEnterTempFolder("/tmp/vorrin-fuzz-gamesettings-XXXXXX");
  const std::string here = std::filesystem::current_path().string();
  // XDG_CONFIG_HOME is pointed inside the temporary folder, so the settings Save writes stay
  // there.
  setenv("XDG_CONFIG_HOME", (here + "/.config").c_str(), 1);
  std::filesystem::create_directories("xrs");
  auto write = [](const char* name, const std::string& text) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file << text;
    return file.good();
  };
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  return xCreateGlobals() == 1 && write("xrs/common.xrs", "{ = Strings\n    STR_APP = 10001, \"Fuzz\"\n}\n") &&
         write("modstatus.lst", "modstatus = \"Blackjack\", 1\n");
}

// Every setting needs at least one box, and a non-radio setting exactly one. A radio's checked
// index must lie in [0, boxes), so 3 boxes with m_Checked 3 aborts. Each box must also be the
// control the page returns for its id.
void Check(GameSettingsDlg& page) {
  for (const GameSettingsDlg::SSetting& setting : page.GetSettings()) {
    const size_t boxes = setting.m_Boxes.size();
    if (boxes == 0 || (!setting.m_Radio && boxes != 1)) abort();
    if (setting.m_Radio && (setting.m_Checked < 0 || static_cast<size_t>(setting.m_Checked) >= boxes)) abort();
    for (const TGuiCtrl* box : setting.m_Boxes)
      if (page.GetGuiCtrl(box->m_Id) != box) abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The function-local static makes Prepare run only on the first input.
  static const bool ready = Prepare();
  if (!ready || size > (1u << 16)) return 0;
  {
    // The stream closes at the end of this block, so the limits file is complete before the module
    // reads it through its limit path.
    std::ofstream file("xrs/limits.xrs", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file.good()) return 0;
  }
  CResData script;
  // The fixed script must always import; a failure here is not caused by the input.
  if (!script.Import(kPageScript)) abort();
  GamestxtCFVModule* game = new GamestxtCFVModule;
  game->SetModName("Blackjack");
  game->SetGameid(kGameId);
  game->SetShowName("Blackjack");
  game->SetLimitpath("xrs/limits.xrs");
  CGames games;
  games.Add(game);
  GameSettingsDlg page(&script, &games, nullptr);
  // If Create or ShowGame throws a text, the page must hold no settings.
  try {
    page.Create();
    page.ShowGame(kGameId);
  } catch (const char*) {
    if (!page.GetSettings().empty()) abort();
    return 0;
  }
  Check(page);
  // Each box is clicked once, and Check runs again so a radio's new checked index is still within
  // its boxes.
  for (const GameSettingsDlg::SSetting& setting : page.GetSettings())
    for (const TGuiCtrl* box : setting.m_Boxes) page.OnEvent(GUIMSG_CHECKED, box->m_Id);
  Check(page);
  // A text thrown by Save is ignored; only Check's aborts count as failures.
  try {
    page.Save();
  } catch (const char*) {
  }
  return 0;
}
