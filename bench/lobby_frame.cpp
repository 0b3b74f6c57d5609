// An idle frame of the lobby window as the client runs it (the runtime's pass, then the client's
// pass) on the headless 800 x 600 screen without pacing: the shipped main script's lobby for real
// money with its game menus, the news line scrolling, the slide shows and the spinning chip
// running and the jackpot view open. Beside it, in the same run, the toolkit's idle gallery frame
// (bench/toolkit.cpp's set-up). Goal: the lobby's frame at most 1.5 times the gallery's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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
  // One frame; the pixels it presented.
  int64_t Frame() {
    xHandler();
    m_pClient->Ticker();
    // The headless display keeps what it presented for tests; the program keeps nothing.
    int64_t pixels = 0;
    for (const TDisplayRect& r : PlatformHeadless()->Presented()) pixels += int64_t{r.width} * r.height;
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

}  // namespace

BENCHMARK(xGalleryIdleFrames)->Name("IdleFrame/gallery")->Unit(benchmark::kMicrosecond);
BENCHMARK(LobbyIdle)->Name("IdleFrame/ostrel_lobby")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  CRatioReporter reporter("gallery", "an idle lobby frame at most 1.5 times the gallery's");
  return xRunRepeatedBenchmarks(argc, argv, &reporter);
}
