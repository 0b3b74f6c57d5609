// The texts the client hands the updater ("update.exe") when it ends: restart the client, go back
// to the program that started it, or start a poker client that restarts the client afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "casino/startup/commandline.h"

enum ERelaunch : int32_t {
  RELAUNCH_NONE = 0,
  RELAUNCH_CONNECTION,    // restart with the six values and the proxy text
  RELAUNCH_OWN_PROGRAM,   // restart the second client class by its path
  RELAUNCH_START_DIALOG,  // restart pressing the real-money button by itself ("IDB_REAL")
  RELAUNCH_SETTINGS,      // restart silently after a display change
  RELAUNCH_WINDOW_MODE,   // restart in a window, telling the player why
  RELAUNCH_CALLER,        // back to the program that started the client
  RELAUNCH_POKER,         // a poker client, handed the client's path
};

// What the player is told after a full-screen start that failed (the updater shows it).
inline constexpr const char CLIENT_FULLSCREEN_FAILED[] =
    "Failed to start in Full Screen Mode (DirectX) switching to Window Mode.";

struct SRelaunch {
  ERelaunch m_Kind = RELAUNCH_NONE;
  SConnectionValues m_Connection;  // RELAUNCH_CONNECTION
  std::string m_Target;            // RELAUNCH_CALLER: the calling path; RELAUNCH_POKER: the poker client's
};

// What the client asks for after its loop, as the exit request and the command line tell it.
struct SExitRequest {
  bool m_RestartClient = false;
  bool m_VariantClient = false;
  bool m_ReturnToCaller = false;
  int32_t m_PokerChoice = -1;
};
struct PokerClientEntry;
SRelaunch ChooseRelaunch(const SExitRequest& request, const SClientCommandLine& commandLine,
                         const PokerClientEntry* pokerClients, uint32_t pokerCount);

// 1 with the updater's text; 0 for RELAUNCH_NONE, and when the text needs the own path and it is
// null, empty or longer than OWN_PROGRAM_PATH_MAX.
int32_t BuildRelaunchText(const SRelaunch& relaunch, const char* ownPath, std::string& text);

// Starts the updater with the text (the return to the caller and the poker client also go to the
// debug sink). 1 when started or nothing was to start; 0 when the own path is needed and cannot be
// had: nothing is started then.
int32_t StartRelaunch(const SRelaunch& relaunch);
