// Ids of the main resources that the launches of the game, cashier, play-history and
// system-information modules read, and the client's timer they put aside.
#pragma once

#include <cstdint>

// The waiting window while a game module starts (no callback; the module hides it).
inline constexpr int32_t IDD_GAME_WAIT = 3000;
// The cashier module's name (".dll" is added), the system-information module's, and the caption
// of their failures.
inline constexpr int32_t STR_CASHIER_MODULE = 13000;
inline constexpr int32_t STR_SYSINFO_MODULE = 13200;
inline constexpr int32_t STR_MODULE_ERROR = 13201;
// The web cashier's address; when the script has it, real money uses the page instead of the module.
inline constexpr int32_t STR_WEB_CASHIER = 16100;

inline constexpr const char* SYSINFO_DEFAULT_MODULE = "sysinfo";
// What the system-information module is asked to collect: everything.
inline constexpr int32_t SYSINFO_COLLECT_ALL = 255;

// The files of the offline pack, in the program folder.
inline constexpr const char* OFFLINE_LOG_FILE = "offline.log";
inline constexpr const char* OFFLINE_PACK_FILE = "offline.pkt";

// The client's periodic timer (added at the end of StartUp).
inline constexpr uint32_t CLIENT_TIMER_PERIOD = 100;

// Bits of the flags word a game module receives.
enum EGameModuleFlags : int32_t {
  GAMEFLAG_REMOTE = 0x1,         // the table server is remote (real money)
  GAMEFLAG_CREATE = 0x2,         // a created table; for fun always
  GAMEFLAG_LOG = 0x4,            // node logs
  GAMEFLAG_RESTORE = 0x8,        // a table left open is restored
  GAMEFLAG_STARTEDWITHPATH = 0x80,
  GAMEFLAG_VIEWEXTRA = 0x400,    // the variant join view's extra value
};

// The answers of a game module's xMain.
enum EGameModuleResult : int32_t {
  GAMERESULT_ENDED = 0,
  GAMERESULT_LOBBY = 1,
  GAMERESULT_RESTART = 2,
  GAMERESULT_CASHIER = 3,
  GAMERESULT_OTHERTABLE = 4,
  GAMERESULT_MEMBERINFO = 10,
  GAMERESULT_INFODESK = 11,
  GAMERESULT_RETURNTOCALLER = 12,
  GAMERESULT_GAMESETTINGS = 13,
};
