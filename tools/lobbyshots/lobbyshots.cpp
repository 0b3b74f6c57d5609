// Hosts the lobby's room view of a blackjack game against the fake user process's demo model (the
// game's tables of mixed kinds and fill, growing jackpots, a balance, joins and creates answered),
// for pictures of the room: headless with a PNG of the screen, or on the display until its window
// is closed, where scripts/lobby-shots takes the real window's pictures and clicks it.
//
//   lobbyshots [--png FILE] [--frames N] [--game ID] [--room N] [--hover CELL] [--folder DIR]
//
// It runs in a private copy of the build's install folder (hard links where they can be) unless
// --folder names the folder to run in, with the registry and the runtime files inside that
// folder. --png draws headless (unless VORRIN_DISPLAY says otherwise) and writes the screen after
// --frames passes (default 900: the jackpots' second answer half way through its count-up); without
// it the room stays until the window is closed or --frames passes have run. --room pages to that
// room once the first is in (the demo's third holds four tables and four empty places). --hover
// shows the pop-up of that cell's join button, as the pointer resting on it does. Once the room's
// tables are in, it prints "ready" and "control ID X Y" with the screen centre of each shown
// button of the room, for the clicks of a script; "done TABLEID START" when the view ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablejoinview.h"
#include "casino/startup/appinit.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "platform/display/display.h"
#include "support/comm/fakejackpots.h"
#include "support/comm/fakejoins.h"
#include "support/comm/faketables.h"
#include "support/comm/fakeuserprocess.h"
#include "support/png.h"
#include "support/screenshot.h"

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kNodeId = 4713;
constexpr int32_t kShotFrames = 900;

struct SOptions {
  std::string m_Png;
  long m_Frames = -1;
  int32_t m_Game = 1020000;
  int32_t m_Room = 1;
  int32_t m_Hover = 0;
  std::string m_Folder;
};

int Usage() {
  std::fprintf(stderr,
               "usage: lobbyshots [--png FILE] [--frames N] [--game ID] [--room N] [--hover CELL] [--folder DIR]\n");
  return 2;
}

bool ReadOptions(int argc, char** argv, SOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (a == "--png")
      o.m_Png = fs::absolute(v).string();
    else if (a == "--frames")
      o.m_Frames = std::atol(v.c_str());
    else if (a == "--game")
      o.m_Game = std::atoi(v.c_str());
    else if (a == "--room")
      o.m_Room = std::atoi(v.c_str());
    else if (a == "--hover")
      o.m_Hover = std::atoi(v.c_str());
    else if (a == "--folder")
      o.m_Folder = fs::absolute(v).string();
    else
      return false;
  }
  return true;
}

// A private copy of the install folder; empty when it cannot be made.
std::string CopyInstallFolder() {
  char pattern[] = "/tmp/lobbyshots.XXXXXX";
  if (!mkdtemp(pattern)) return "";
  const fs::path to = fs::path(pattern) / "dist";
  std::error_code error;
  fs::copy(VORRIN_DIST_DIR, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
  if (error) {
    error.clear();
    fs::copy(VORRIN_DIST_DIR, to, fs::copy_options::recursive, error);
  }
  // The player's database is never shared with the build's.
  fs::remove(to / "c2user.stova", error);
  return error ? "" : to.string();
}

// The demo model's peers: tables, jackpots, joins and creates, and the balance's answer.
struct SPeers {
  CFakeUserProcess m_Fake;
  CFakeTables m_Tables = CFakeTables::Demo();
  CFakeJackpots m_Jackpots;
  CFakeJoins m_Joins;

  bool Start() {
    if (!m_Fake.StartNode(kNodeId)) return false;
    m_Tables.Serve(m_Fake);
    m_Jackpots.SetJackpot(11, "4821.35", "187.40");
    m_Jackpots.SetJackpot(12, "26744.90", "421.00");
    m_Jackpots.SetJackpot(13, "131250.05", "1310.15");
    m_Jackpots.Serve(m_Fake);
    m_Joins.Serve(m_Fake);
    CKCBL balance;
    balance.NewItem("BalanceInfo", KEND);
    balance.NewItem("Success", KSTRING, "2500.00", KSTRING, "0.00", KSTRING, "0.00", KEND);
    m_Fake.Answer("BalanceInfo", {RecordText(balance)});
    return true;
  }
};

std::unique_ptr<CCommNode> MakeClientNode() {
  auto node = std::make_unique<CCommNode>();
  if (!node->SetId(kNodeId) || !node->SetName("InfoNode") || !node->SetObjName("ClientInfoNode") ||
      !node->InitCommNode(CNODE_CLIENT))
    return nullptr;
  return node;
}

bool RoomListed(CTableJoinView& view) {
  TableList* list = view.GetTableList();
  return list && !list->IsUpdateWanted() && list->GetTablesToCome() == 0 &&
         list->GetListsReceived() >= list->GetUpdatesSent() && list->GetListsReceived() > 0;
}

// The screen centre of every shown button of the room, for a script's clicks.
void PrintControls(CTableJoinView& view) {
  CDialog* window = view.GetWindow();
  int32_t wx = 0, wy = 0;
  window->GetPos(wx, wy);
  for (int32_t more = window->First(); more; more = window->Next()) {
    TGuiCtrl* record = window->CurrentGuiCtrl();
    if (!record || record->m_Type != GUICTRL_BUTTON || record->m_pCntrl->GetState() == XGUI_HIDDEN) continue;
    int32_t x = 0, y = 0, w = 0, h = 0;
    record->m_pCntrl->GetPos(x, y);
    record->m_pCntrl->GetSize(w, h);
    std::printf("control %d %d %d\n", record->m_Id, wx + x + w / 2, wy + y + h / 2);
  }
  std::fflush(stdout);
}

int Run(const SOptions& options) {
  if (InitApplication(0, nullptr) != 1) {
    std::fprintf(stderr, "lobbyshots: the client's application cannot start\n");
    return 1;
  }
  SPeers peers;
  std::unique_ptr<CCommNode> node = peers.Start() ? MakeClientNode() : nullptr;
  CGames games;
  games.ReadGames(nullptr, 0);
  GamestxtCFVModule* game = games.FindByGameId(options.m_Game);
  int result = 1;
  if (!node || !game) {
    std::fprintf(stderr, "lobbyshots: %s\n", node ? "no such game in the games list" : "the fake cannot stand");
  } else {
    auto view = std::make_unique<CTableJoinView>();
    STableViewStart start;
    start.m_pGame = game;
    start.m_pInfoNode = node.get();
    start.m_PlayerId = 4242;
    start.m_PlayerName = "Marguerite";
    start.m_PlayerGender = 1;
    start.m_PlayerIcon = 2;
    start.m_Balance = "2500.00";
    start.m_Game.m_GameBaseId = options.m_Game;
    if (view->Init(start) != 1) {
      std::fprintf(stderr, "lobbyshots: the room view cannot start\n");
    } else {
      const long frames = options.m_Frames >= 0 ? options.m_Frames : options.m_Png.empty() ? -1 : kShotFrames;
      int32_t done = 0, tableId = 0, startGame = 0, extra = 0;
      bool ready = false;
      for (long pass = 0; (frames < 0 || pass < frames) && !done; ++pass) {
        xHandler();
        if (xDoUserWantToQuit()) break;
        peers.m_Fake.Ticker();
        view->Ticker(&done, &tableId, &startGame, &extra);
        if (!ready && RoomListed(*view)) {
          if (view->GetRoom() != options.m_Room && view->GoToRoom(options.m_Room, true)) continue;
          ready = true;
          if (options.m_Hover) view->OnEvent(GUIMSG_HIGHLIGHT, TableCellId(options.m_Hover, TABLECELL_PART_JOIN));
          std::printf("ready\n");
          PrintControls(*view);
        }
      }
      if (done) std::printf("done %d %d\n", tableId, startGame);
      result = 0;
      // Only the headless display keeps a picture to read; a real window's is the script's to take.
      const bool headless = PlatformDisplay() == PlatformHeadlessDisplay();
      if (!options.m_Png.empty() && (!headless || !WritePng(options.m_Png, ShownPicture()))) {
        std::fprintf(stderr, "lobbyshots: %s cannot be written\n", options.m_Png.c_str());
        result = 1;
      }
    }
    view.reset();
  }
  peers.m_Fake.StopNode();
  node.reset();
  ExitApplication();
  return result;
}
}  // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ReadOptions(argc, argv, options)) return Usage();
  const std::string folder = options.m_Folder.empty() ? CopyInstallFolder() : options.m_Folder;
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "lobbyshots: no folder to run in\n");
    return 1;
  }
  // The registry and the runtime's files stay with the folder.
  setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
  if (!options.m_Png.empty()) setenv("VORRIN_DISPLAY", "headless", 0);
  glb = new (std::nothrow) SGlobals(1);
  sglb = new (std::nothrow) SSysGlobals;
  int result = 1;
  if (glb && sglb && xCreateGlobals()) {
    result = Run(options);
    xFreeGlobals();
  }
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
  PlatformReleaseDisplay();
  if (options.m_Folder.empty()) {
    std::error_code ignored;
    fs::remove_all(fs::path(folder).parent_path(), ignored);
  }
  return result;
}
