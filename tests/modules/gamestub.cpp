// A stand-in for a game module: keeps the module contract, records the ten arguments of xMain and
// answers what the test scripted. It writes into the user name it is given, as a module may, and
// leaves the screen as it found it. Built whole, without "xMain" (GAME_STUB_NO_MAIN) and refusing
// the contract (GAME_STUB_REFUSE_CONTRACT).
#include <cstdio>
#include <type_traits>

#include "common/tables/moduleentries.h"
#include "gamestub.h"
#include "ostrel/system/dynlib.h"

namespace {
SGameStubCall g_Call;
int32_t g_Result = 1;
TGameStubHook g_pHook = nullptr;
void* g_pHookUser = nullptr;
}  // namespace

extern "C" {

int DynamicInheritOstrel(SGlobals* g, SSysGlobals* s) {
#ifdef GAME_STUB_REFUSE_CONTRACT
  (void)g;
  (void)s;
  return 0;
#else
  return xInheritOstrel(g, s);
#endif
}

#ifndef GAME_STUB_NO_MAIN
int32_t xMain(int32_t playerId, int32_t tableId, CChatClient* chat, CCommRemoteClient* link, char* userName,
              CMilesMusic* music, TServerMsg* serverMsg, int32_t joinMode, int32_t joinFlags, int32_t flags) {
  ++g_Call.m_Calls;
  g_Call.m_PlayerId = playerId;
  g_Call.m_TableId = tableId;
  g_Call.m_pChat = chat;
  g_Call.m_pLink = link;
  std::snprintf(g_Call.m_UserName, sizeof g_Call.m_UserName, "%s", userName ? userName : "<none>");
  if (userName && userName[0]) userName[0] = '#';
  g_Call.m_pMusic = music;
  g_Call.m_pServerMsg = serverMsg;
  g_Call.m_JoinMode = joinMode;
  g_Call.m_JoinFlags = joinFlags;
  g_Call.m_Flags = flags;
  if (g_pHook) g_pHook(g_pHookUser);
  return g_Result;
}
#endif

void GameStubScript(int32_t result, TGameStubHook hook, void* user) {
  g_Result = result;
  g_pHook = hook;
  g_pHookUser = user;
}

const SGameStubCall* GameStubLastCall() { return &g_Call; }

}  // extern "C"

#ifndef GAME_STUB_NO_MAIN
static_assert(std::is_same_v<decltype(&xMain), TGameModuleXMain>);
#endif
static_assert(std::is_same_v<decltype(&GameStubScript), TGameStubScript>);
static_assert(std::is_same_v<decltype(&GameStubLastCall), TGameStubLastCall>);
