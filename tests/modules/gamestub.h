// What the game module's stand-in (gamestub.cpp) records of the call it gets, and how a test
// scripts it. The test reaches the module's exports through a handle of its own on the same file.
#pragma once

#include <cstdint>

class CChatClient;
class CCommRemoteClient;
class CMilesMusic;
struct TServerMsg;

struct SGameStubCall {
  int32_t m_Calls = 0;
  int32_t m_PlayerId = 0;
  int32_t m_TableId = 0;
  CChatClient* m_pChat = nullptr;
  CCommRemoteClient* m_pLink = nullptr;
  char m_UserName[100] = {};
  CMilesMusic* m_pMusic = nullptr;
  TServerMsg* m_pServerMsg = nullptr;
  int32_t m_JoinMode = 0;
  int32_t m_JoinFlags = 0;
  int32_t m_Flags = 0;
};

// Called inside xMain, after the arguments were recorded: the test looks at its host there.
using TGameStubHook = void (*)(void* user);

// GameStubScript(result, hook, user): the answer of the next calls and the hook they call.
using TGameStubScript = void (*)(int32_t result, TGameStubHook hook, void* user);
// GameStubLastCall(): the last call's arguments and the number of calls since the module loaded.
using TGameStubLastCall = const SGameStubCall* (*)();
