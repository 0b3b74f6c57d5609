// The entry points of the modules the client loads at run time, as the client calls them and as
// the modules export them (extern "C"). One declaration for both sides: a module's definitions must
// match the prototypes below or it does not compile, and the client calls through the types.
// Every module also exports DynamicInheritOstrel (ostrel/system/dynlib.h) for the loader.
#pragma once

#include <cstdint>

class CChatClient;
class CCommNode;
class CCommRemoteClient;
class CMilesMusic;
struct TServerMsg;

// ---- a game module (kavo.so and the other games) ----
// xMain(player id, table id, chat client or none, user-process link or none, user name, music
// player, server-message block, join mode (the seat to take, -1 none), join flags, flags word):
// runs one table visit and returns when the player leaves it. The answers are the client's
// table: 0 ended or link lost, 1 lobby, 2 restart, 3 cashier, 4 another table, 10 member
// information, 11 info desk, 12 back to the calling program, 13 game settings.
// 32 bits throughout: a 64-bit result type would read an undefined upper half of the answer.
using TGameModuleXMain = int32_t (*)(int32_t playerId, int32_t tableId, CChatClient* chat, CCommRemoteClient* link,
                                     char* userName, CMilesMusic* music, TServerMsg* serverMsg, int32_t joinMode,
                                     int32_t joinFlags, int32_t flags);

// ---- the system-information module (sysinfo.so, optional) ----
// xMain(info node, what to collect): sends what it gathers on the node; its answer is not read.
using TSysInfoXMain = int32_t (*)(CCommNode* infoNode, int32_t what);

inline constexpr const char* MODULE_MAIN_ENTRY = "xMain";

// ---- the cashier (cashier.so) ----
// CashierInit(ignored, log flag, word count, words): the first argument is the client's own pair
// (music player, node), which the cashier does not read; the words are those of the client's
// argument string. 1 when the cashier stands; after 0 the client neither ticks nor exits it.
// CashierTicker() once per frame: 1 while the cashier runs, 0 once it has ended.
// CashierExit(): ends and deletes the cashier; 1.
using TCashierInit = int32_t (*)(void* clientPair, int32_t logFlag, int argc, char** argv);
using TCashierTicker = int32_t (*)();
using TCashierExit = int32_t (*)();

inline constexpr const char* CASHIER_INIT_ENTRY = "CashierInit";
inline constexpr const char* CASHIER_TICKER_ENTRY = "CashierTicker";
inline constexpr const char* CASHIER_EXIT_ENTRY = "CashierExit";

extern "C" {
int32_t CashierInit(void* clientPair, int32_t logFlag, int argc, char** argv);
int32_t CashierTicker();
int32_t CashierExit();
}
