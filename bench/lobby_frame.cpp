// An idle frame of the lobby window as the client runs it (the runtime's pass, then the client's
// pass) on the headless 800 x 600 screen without pacing: the shipped main script's lobby for real
// money with its game menus, the news line scrolling, the slide shows and the spinning chip
// running and the jackpot view open. Beside it, in the same run, a floor: SDL_BlitSurface copying
// the areas that a settled lobby frame presents (taken from the lobby's own frames, one blit an
// area, between two 800 x 600 surfaces of the screen's format), the least a frame that shows them
// can cost. Absolute budget: an idle frame under 1 ms. The toolkit's idle gallery frame
// (bench/toolkit.cpp's set-up) is reported beside them.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "benchglobals.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/appinit.h"
#include "casino/startup/clientresources.h"
#include "common/updater/games.h"
#include "gallerystage.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/globals.h"
#include "platform/display/headless.h"
#include "ratioreporter.h"
#include "support/programfolder.h"
#include "support/tempdir.h"

namespace {

// The client started in a program folder of its own, logged in for real money, its lobby built
// and settled.
class CLobbyStage {
 public:
  CLobbyStage() {
    for (const char* file : {"games.xrs", "modstatus.lst", "srvmap.lst"})
      m_Folder.Write(file, ReadWholeFile(std::string(VORRIN_DIST_DIR) + "/" + file));
    setenv("XDG_CONFIG_HOME", m_Folder.ConfigHome().c_str(), 1);
    setenv("XDG_DATA_HOME", m_Folder.DataHome().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", m_Folder.RuntimeDir().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_pWorkingDir = std::make_unique<CWorkingDir>(m_Folder.Path());
    PlatformHeadless()->Reset();
    PlatformSetDisplay(PlatformHeadlessDisplay());
    m_Ok = MakeBenchGlobals() == 1 && InitApplication(0, nullptr) == 1 && Build();
    SetMinimumFrameTime(0);
    for (int i = 0; m_Ok && i < 3; ++i) Frame();
  }
  ~CLobbyStage() {
    delete m_pClient;
    ExitApplication();
    FreeBenchGlobals();
    PlatformSetDisplay(nullptr);
  }
  bool Ok() const { return m_Ok; }
  // One frame; the pixels it presented, and the areas in shown when given.
  int64_t Frame(std::vector<TDisplayRect>* shown = nullptr) {
    xHandler();
    m_pClient->Ticker();
    // The headless display keeps what it presented for tests; the program keeps nothing.
    int64_t pixels = 0;
    for (const TDisplayRect& r : PlatformHeadless()->Presented()) {
      pixels += int64_t{r.width} * r.height;
      if (shown) shown->push_back(r);
    }
    PlatformHeadless()->ClearPresented();
    return pixels;
  }

 private:
  bool Build() {
    m_pClient = CreateMainClient();
    if (!m_pClient || !m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0) ||
        !m_pClient->GetGames()->ReadGames(nullptr, 0))
      return false;
    m_pClient->m_nMoneyMode = MONEY_REAL;
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    LoginSession& login = *m_pClient->m_pLoginSession;
    std::snprintf(login.m_UserName, sizeof login.m_UserName, "Rosalind");
    std::snprintf(login.m_News, sizeof login.m_News, "%s", GetMainString(STR_LOBBY_NEWS, ""));
    TKCBLMoney::Translate("4875.50", login.m_Balance);
    login.m_bBalanceValid = 1;
    m_pClient->GetStartDialog()->HideWindow();
    m_pClient->RedrawLobbyBackground(2);
    if (!m_pClient->CreateLobbyGui()) return false;
    m_pClient->UpdateLobbyScrollText();
    m_pClient->RefreshBalanceDisplay();
    return true;
  }

  CProgramFolder m_Folder;
  std::unique_ptr<CWorkingDir> m_pWorkingDir;
  CMainClient* m_pClient = nullptr;
  bool m_Ok = false;
};

void LobbyIdle(benchmark::State& state) {
  CLobbyStage lobby;
  if (!lobby.Ok()) {
    state.SkipWithError("the lobby could not be built");
    return;
  }
  int64_t pixels = 0;
  for (auto _ : state) pixels += lobby.Frame();
  // What the frames showed: the news line's steps, the chip's turns, the banners' changes.
  state.counters["shown_px_per_frame"] = benchmark::Counter(static_cast<double>(pixels) / state.iterations());
}

// The areas that settled lobby frames presented over a second of the clock (its animations step
// on the clock, most frames show nothing), copied with SDL_BlitSurface one frame's in turn.
void PresentedFloor(benchmark::State& state) {
  std::vector<std::vector<TDisplayRect>> frames;
  {
    CLobbyStage lobby;
    if (!lobby.Ok()) {
      state.SkipWithError("the lobby could not be built");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1) && frames.size() < 100000) {
      frames.emplace_back();
      lobby.Frame(&frames.back());
    }
  }
  int64_t pixels = 0;
  for (const auto& areas : frames)
    for (const TDisplayRect& r : areas) pixels += int64_t{r.width} * r.height;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 24, SDL_PIXELFORMAT_BGR24);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 24, SDL_PIXELFORMAT_BGR24);
  if (!from || !to) return state.SkipWithError(SDL_GetError());
  SDL_memset(from->pixels, 0x5a, static_cast<size_t>(from->pitch) * 600);
  size_t frame = 0;
  for (auto _ : state) {
    for (const TDisplayRect& r : frames[frame]) {
      SDL_Rect area{r.x, r.y, r.width, r.height};
      SDL_Rect at = area;
      SDL_BlitSurface(from, &area, to, &at);
    }
    frame = (frame + 1) % frames.size();
    benchmark::DoNotOptimize(to->pixels);
  }
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  state.counters["shown_px_per_frame"] = benchmark::Counter(static_cast<double>(pixels) / static_cast<double>(frames.size()));
}

}  // namespace

BENCHMARK(PresentedFloor)->Name("IdleFrame/sdl_floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(xGalleryIdleFrames)->Name("IdleFrame/gallery")->Unit(benchmark::kMicrosecond);
BENCHMARK(LobbyIdle)->Name("IdleFrame/ostrel_lobby")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  CRatioReporter reporter("sdl_floor", "beside the copy of what it shows, a floor (reported)");
  reporter.AddBaseline("gallery", "beside the toolkit's idle gallery frame (reported)");
  reporter.AddBudget("IdleFrame/ostrel_lobby", 1e-3);
  return xRunRepeatedBenchmarks(argc, argv, &reporter);
}
