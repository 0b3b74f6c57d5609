// Start-up to the first lobby frame for fun, headless, with the player's account present: the
// client's whole start (its scripts, pictures, fonts, the files' check, the start screen with
// "IDB_FORFUN" on the command line, the for-fun login, the lobby built) up to the pass that has
// presented the lobby. The floor: the dialog viewer drawing the start screen (4000) and the lobby
// (2000) of the same main script into a PNG, which loads the same scripts, pictures and fonts and
// draws the same two windows. Goal: in process without pacing, at most twice the floor.
//
// The independent peer, a floor: SDL's own window of 800 x 600 (its dummy driver) showing the
// same pictures, every BMP the main script names loaded with SDL_LoadBMP and put on the window's
// surface, the start screen presented, then the lobby's pictures over it presented; no scripts
// and no text.
//
// The start as shipped: a new process with the client's 20 ms pacing (lobby_start/child.cpp, a
// program linked as casino is, running casino's main), measured from the spawn to its first lobby
// frame, beside the dialog viewer's own process. The player meets this start: the 1 s budget is judged
// on it (the start in process without pacing is reported with the same budget beside it).
//
// Everything runs in one copy of the install folder whose player database already holds the
// for-fun player, as a returning player's start finds it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogstage.h"
#include "lobby_start/clientstart.h"
#include "ratioreporter.h"
#include "stova/stovaconn.h"
#include "support/forfunplayer.h"
#include "support/png.h"
#include "support/tempdir.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr const char* kMainScript = "xrs/mc_main.xrs";

// ---- the install folder ----

// A copy of the install folder, its player database holding the for-fun player; the process
// works in it from then on, with the desktop's folders inside it.
class CStartFolder {
 public:
  CStartFolder() {
    const fs::path dist(VORRIN_DIST_DIR);
    m_Path = m_Dir.Path() + "/casino";
    std::error_code error;
    fs::copy(dist, m_Path, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
      m_Error = "the install folder could not be copied: " + error.message();
      return;
    }
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const std::string place = m_Dir.Path() + "/" + name;
      fs::create_directories(place);
      setenv(name, place.c_str(), 1);
    }
    setenv("VORRIN_DISPLAY", "headless", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(m_Path.c_str()) != 0) {
      m_Error = "the folder could not be entered";
      return;
    }
    CStovaConn db;
    if (db.Init() != 1 || EnsureForFunPlayer(db, FORFUN_PLAYER_NAME, FORFUN_START_CASH) == 0) {
      m_Error = "the for-fun player could not be made";
      return;
    }
    db.Exit();
    // A first start, not measured: the files a start leaves (options, logs) stand as they do for a
    // returning player.
    if (xRunClientOnce(true) != 1 || !g_LobbyShown) m_Error = "the client did not reach its lobby";
  }
  const std::string& Path() const { return m_Path; }
  const std::string& Error() const { return m_Error; }

 private:
  CTempDir m_Dir;
  std::string m_Path;
  std::string m_Error;
};

CStartFolder& Folder() {
  static CStartFolder folder;
  return folder;
}

// This process's environment with one variable set anew.
std::vector<std::string> EnvironmentWith(const std::string& name, const std::string& value) {
  std::vector<std::string> list;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, (name + "=").c_str(), name.size() + 1) != 0) list.emplace_back(*e);
  list.push_back(name + "=" + value);
  return list;
}

// A program run to its end with its standard output read; false when it could not be started or
// did not end with 0.
bool RunProgram(const std::vector<std::string>& words, const std::vector<std::string>& environment, std::string* out,
                rusage* usage = nullptr) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return false;
  }
  char buffer[256];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) out->append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  rusage spent{};
  wait4(pid, &status, 0, &spent);
  if (usage) *usage = spent;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- the floor ----

// What `dialogview mc_main.xrs 4000 2000 --png FILE` does, in process and without pacing.
bool DrawStartAndLobby(const std::string& folder, const std::string& png) {
  CDialogStage stage;
  if (!stage.Start(800, 600, true)) return false;
  SetMinimumFrameTime(0);
  if (!stage.Load(folder, folder + "/" + kMainScript) || !stage.Open({"4000", "2000"}) || !stage.ApplyDataValues())
    return false;
  stage.Freeze();
  stage.Frame();
  stage.Frame();
  TRgbImage image;
  return stage.Capture(&image, 8) && WritePng(png, image);
}

void FloorInProcess(benchmark::State& state) {
  CStartFolder& folder = Folder();
  if (!folder.Error().empty()) return state.SkipWithError(folder.Error().c_str());
  const std::string png = folder.Path() + "/../floor.png";
  for (auto _ : state) {
    const int64_t start = xMonotonicNs();
    if (!DrawStartAndLobby(folder.Path(), png)) return state.SkipWithError("the floor's dialogs were not drawn");
    state.SetIterationTime(static_cast<double>(xMonotonicNs() - start) * 1e-9);
  }
}

void FloorProcess(benchmark::State& state) {
  CStartFolder& folder = Folder();
  if (!folder.Error().empty()) return state.SkipWithError(folder.Error().c_str());
  const std::vector<std::string> words = {VORRIN_DIALOGVIEW,  folder.Path() + "/" + kMainScript, "4000", "2000",
                                          "--png", folder.Path() + "/../floor.png", "--dist", folder.Path()};
  for (auto _ : state) {
    std::string out;
    const int64_t start = xMonotonicNs();
    if (!RunProgram(words, EnvironmentWith("VORRIN_DISPLAY", "headless"), &out))
      return state.SkipWithError("the dialog viewer failed");
    state.SetIterationTime(static_cast<double>(xMonotonicNs() - start) * 1e-9);
  }
}

// ---- the independent peer ----

// Every picture file the main script names, the start screen first, as the folder's paths.
std::vector<std::string> ScriptPictures(const std::string& folder) {
  std::ifstream in(folder + "/" + kMainScript);
  std::stringstream text;
  text << in.rdbuf();
  const std::string script = text.str();
  std::vector<std::string> pictures = {folder + "/pictures/lobby/start.bmp"};
  std::set<std::string> seen = {"pictures/lobby/start.bmp"};
  static const std::regex kPicture("pictures/[A-Za-z0-9_/]+\\.bmp");
  for (auto at = std::sregex_iterator(script.begin(), script.end(), kPicture); at != std::sregex_iterator(); ++at)
    if (seen.insert(at->str()).second) pictures.push_back(folder + "/" + at->str());
  return pictures;
}

// SDL's window started, the pictures loaded into its format and shown as above, the window shut.
bool ShowPicturesWithSdl(const std::vector<std::string>& pictures) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_Window* window = SDL_CreateWindow("casino", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
  SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
  bool ok = screen != nullptr;
  for (size_t i = 0; ok && i < pictures.size(); ++i) {
    SDL_Surface* loaded = SDL_LoadBMP(pictures[i].c_str());
    SDL_Surface* shown = loaded ? SDL_ConvertSurface(loaded, screen->format, 0) : nullptr;
    ok = shown && SDL_BlitSurface(shown, nullptr, screen, nullptr) == 0;
    // The start screen alone, then the lobby's pictures together.
    if (ok && (i == 0 || i + 1 == pictures.size())) ok = SDL_UpdateWindowSurface(window) == 0;
    SDL_FreeSurface(shown);
    SDL_FreeSurface(loaded);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

void PeerInProcess(benchmark::State& state) {
  CStartFolder& folder = Folder();
  if (!folder.Error().empty()) return state.SkipWithError(folder.Error().c_str());
  const std::vector<std::string> pictures = ScriptPictures(folder.Path());
  if (pictures.size() < 10) return state.SkipWithError("the main script names too few pictures");
  state.counters["pictures"] = static_cast<double>(pictures.size());
  for (auto _ : state) {
    const int64_t start = xMonotonicNs();
    if (!ShowPicturesWithSdl(pictures)) return state.SkipWithError("SDL did not show the pictures");
    state.SetIterationTime(static_cast<double>(xMonotonicNs() - start) * 1e-9);
  }
}

// ---- the client ----

void StartInProcess(benchmark::State& state) {
  CStartFolder& folder = Folder();
  if (!folder.Error().empty()) return state.SkipWithError(folder.Error().c_str());
  for (auto _ : state) {
    const int64_t start = xMonotonicNs();
    const int32_t result = xRunClientOnce(true);
    if (result != 1 || !g_LobbyAt || !g_LobbyShown) return state.SkipWithError("the lobby was not reached");
    state.SetIterationTime(static_cast<double>(g_LobbyAt - start) * 1e-9);
  }
}

// From the spawn to the child's first lobby frame, as the child's monotonic clock (the machine's)
// tells it.
void StartAsShipped(benchmark::State& state) {
  CStartFolder& folder = Folder();
  if (!folder.Error().empty()) return state.SkipWithError(folder.Error().c_str());
  const std::vector<std::string> words = {VORRIN_LOBBY_START_CHILD, folder.Path()};
  // This process keeps the client's single-instance lock since its own starts: the new process
  // looks for it among lock files of its own.
  const std::string runtime = folder.Path() + "/../child-runtime";
  fs::create_directories(runtime);
  const std::vector<std::string> environment = EnvironmentWith("XDG_RUNTIME_DIR", runtime);
  double cpuMs = 0, systemMs = 0, faults = 0;
  for (auto _ : state) {
    std::string out;
    rusage usage{};
    const int64_t start = xMonotonicNs();
    if (!RunProgram(words, environment, &out, &usage)) return state.SkipWithError("the client's process failed");
    long long lobbyAt = 0, cpuNs = 0;
    if (std::sscanf(out.c_str(), "%lld %lld", &lobbyAt, &cpuNs) != 2 || lobbyAt <= start)
      return state.SkipWithError("the client's process reached no lobby");
    state.SetIterationTime(static_cast<double>(lobbyAt - start) * 1e-9);
    cpuMs += static_cast<double>(cpuNs) * 1e-6;
    systemMs += static_cast<double>(usage.ru_stime.tv_sec) * 1e3 + static_cast<double>(usage.ru_stime.tv_usec) * 1e-3;
    faults += static_cast<double>(usage.ru_minflt + usage.ru_majflt);
  }
  // What the start's process itself took of a processor: on a shared machine its wall time also
  // holds the waits for a processor the other programs hold.
  state.counters["process_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
  // Of the whole process, to its end: the kernel's part and the page faults (new memory first
  // touched, files mapped).
  state.counters["whole_system_ms"] = benchmark::Counter(systemMs, benchmark::Counter::kAvgIterations);
  state.counters["whole_page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(PeerInProcess)->Name("StartToLobby/sdl_inprocess")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FloorInProcess)->Name("StartToLobby/dialogview_inprocess")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartInProcess)->Name("StartToLobby/ostrel_inprocess")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FloorProcess)->Name("StartToLobby/dialogview_process")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartAsShipped)->Name("StartToLobby/ostrel_shipped")->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  CRatioReporter reporter("sdl_inprocess", "SDL showing the same pictures, a floor (reported; budget 1 s)");
  reporter.AddBaseline("dialogview_inprocess", "in process at most 2 times our dialog viewer (our own code)");
  reporter.AddBudget("StartToLobby/ostrel_shipped", 1.0);
  reporter.AddBudget("StartToLobby/ostrel_inprocess", 1.0);
  reporter.AddBaseline("dialogview_process", "the shipped start beside the viewer's own process (reported)");
  return xRunRepeatedBenchmarks(argc, argv, &reporter);
}
