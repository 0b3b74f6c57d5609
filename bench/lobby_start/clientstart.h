// The client's start to its first lobby frame, in whichever process runs it: the bench's own
// (in process) or the start's program (its own process, linked as casino is).
#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "benchglobals.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientmain.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"

inline int64_t xMonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The CPU time the process has taken, on its own clock.
inline int64_t xProcessCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Set at the first pass in the idle lobby: the frame before it presented the lobby built in the
// pass before that. The client is then sent to its end, which is not measured.
inline int64_t g_LobbyAt = 0;
inline int64_t g_LobbyCpuNs = 0;  // the process's CPU time by then
inline bool g_LobbyShown = false;
inline bool g_Unpaced = false;

inline void xAtEachStartPass(const CMainClient& client) {
  if (g_Unpaced) SetMinimumFrameTime(0);
  if (client.m_nState != MC_LOBBY || g_LobbyAt) return;
  g_LobbyAt = xMonotonicNs();
  g_LobbyCpuNs = xProcessCpuNs();
  CDialog* lobby = client.GetLobbyWindow();
  g_LobbyShown = lobby && !lobby->IsHidden();
  if (CMainClient* running = GetMainClient()) running->m_nState = MC_USERQUIT;
}

// The program's main as casino runs it, in the current folder, with "IDB_FORFUN" on the command
// line; its result.
inline int32_t xRunClientOnce(bool unpaced) {
  g_LobbyAt = 0;
  g_LobbyShown = false;
  g_Unpaced = unpaced;
  // The start-up's own passes (before the first pass of the client's loop) pace as well: without
  // pacing, the frame loop's waits return at once.
  PlatformSetSleep(unpaced ? +[](uint32_t) {} : nullptr);
  PlatformHeadless()->Reset();
  PlatformSetDisplay(PlatformHeadlessDisplay());
  int32_t result = 0;
  if (MakeBenchGlobals()) {
    SetClientPassObserver(xAtEachStartPass);
    std::string word = "IDB_FORFUN";
    char* argv[] = {word.data(), nullptr};
    result = ClientMain(1, argv);
    SetClientPassObserver(nullptr);
  }
  FreeBenchGlobals();
  PlatformSetDisplay(nullptr);
  PlatformSetSleep(nullptr);
  return result;
}
