// An idle frame of the lobby window as the running client draws it (the runtime's pass, then the
// client's pass) on the headless 800 x 600 screen, paced as the program paces it: every frame
// 20 ms of a clock of the bench's own (the program's frame time; the wait is the clock's step, not
// a sleep), so that the news line scrolls, the slide shows and the spinning chip turn as often as
// on a player's screen. The shipped main script's lobby for real money with its game menus and
// the jackpot view open. Beside it, in the same run, a floor: SDL_BlitSurface copying the areas
// that those frames present, from a 24-bit picture onto a 32-bit surface of the window's size
// (the conversion a present makes), one blit an area, the frames' areas in turn: the least a
// frame that shows them can cost. Absolute budget: an idle frame under 1 ms. The toolkit's idle
// gallery frame (bench/toolkit.cpp's set-up) is reported beside them.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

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
#include "support/testclock.h"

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
    // The program's own frame time stays: each frame's wait moves the clock on by it.
    for (int i = 0; m_Ok && i < 3; ++i) Frame();
    PlatformHeadless()->GetClientSize(m_Width, m_Height);
  }
  ~CLobbyStage() {
    delete m_pClient;
    ExitApplication();
    FreeBenchGlobals();
    PlatformSetDisplay(nullptr);
  }
  bool Ok() const { return m_Ok; }
  int32_t Width() const { return m_Width; }
  int32_t Height() const { return m_Height; }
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

  CTestClock m_Clock;
  CProgramFolder m_Folder;
  std::unique_ptr<CWorkingDir> m_pWorkingDir;
  CMainClient* m_pClient = nullptr;
  int32_t m_Width = 0, m_Height = 0;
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

// The areas that settled lobby frames presented over ten seconds of the clock (500 frames), copied
// with SDL_BlitSurface one frame's in turn, at the places the frames showed them.
void PresentedFloor(benchmark::State& state) {
  std::vector<std::vector<TDisplayRect>> frames;
  int32_t width = 0, height = 0;
  {
    CLobbyStage lobby;
    if (!lobby.Ok()) {
      state.SkipWithError("the lobby could not be built");
      return;
    }
    width = lobby.Width();
    height = lobby.Height();
    for (int i = 0; i < 500; ++i) {
      frames.emplace_back();
      lobby.Frame(&frames.back());
    }
  }
  int64_t pixels = 0;
  for (const auto& areas : frames)
    for (const TDisplayRect& r : areas) pixels += int64_t{r.width} * r.height;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!from || !to) return state.SkipWithError(SDL_GetError());
  SDL_memset(from->pixels, 0x5a, static_cast<size_t>(from->pitch) * static_cast<size_t>(height));
  size_t frame = 0;
  int64_t copied = 0;
  for (auto _ : state) {
    for (const TDisplayRect& r : frames[frame]) {
      SDL_Rect area{r.x, r.y, r.width, r.height};
      SDL_Rect at = area;
      SDL_BlitSurface(from, &area, to, &at);
      copied += int64_t{at.w} * at.h;
    }
    frame = (frame + 1) % frames.size();
    benchmark::DoNotOptimize(to->pixels);
  }
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  // Both per frame: what the lobby showed, and what the blits really copied (the same when no area
  // was clipped away).
  state.counters["shown_px_per_frame"] = benchmark::Counter(static_cast<double>(pixels) / static_cast<double>(frames.size()));
  state.counters["copied_px_per_frame"] = benchmark::Counter(static_cast<double>(copied) / static_cast<double>(state.iterations()));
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
