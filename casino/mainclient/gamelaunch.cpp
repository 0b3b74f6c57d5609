// The game module's launch: the lobby put aside behind the waiting window, the game's module
// loaded by its games-list entry, one table visit through its xMain, and the lobby's state moved by
// the module's answer.
#include <cstdio>
#include <memory>
#include <string>

#include "casino/login/loginsession.h"
#include "casino/lobby/tableids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "common/chat/chatclient.h"
#include "common/tables/moduleentries.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/files/unloadable.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/system/dynlib.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

namespace {
// A games-list entry holds a game's base id, its tables the ids above it.

void FlipScreen(int32_t on) {
  if (CScreenBase* screen = xCurrentScreen()) screen->SetFlipScreen(on);
}
}  // namespace

int32_t CMainClient::GameModuleFlags() {
  if (!(m_nMoneyMode & GAMEFLAG_REMOTE)) return GAMEFLAG_CREATE | (m_bLog ? GAMEFLAG_LOG : 0);
  int32_t flags = GAMEFLAG_REMOTE;
  if (m_bJoinCreatedTable) flags |= GAMEFLAG_CREATE;
  if (m_bLog) flags |= GAMEFLAG_LOG;
  if (m_bJoinAtStart) flags |= GAMEFLAG_RESTORE;
  if (IsStartedWithPath()) flags |= GAMEFLAG_STARTEDWITHPATH;
  if (m_nJoinViewExtra) flags |= GAMEFLAG_VIEWEXTRA;
  return flags;
}

std::string CMainClient::GameModuleFile() const {
  const int32_t gameId = m_nTableId / kTableIdsPerGame * kTableIdsPerGame;
  const GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(gameId) : nullptr;
  const char* module = game ? game->GetDllmodule() : nullptr;
  return std::string(module ? module : "") + ".dll";
}

int32_t CMainClient::LaunchGameModule() {
  RemoveTimer(CLIENT_TIMER_PERIOD);
  SaveLobbyPalette();
  auto wait = std::make_unique<CDialog>();
  if (!wait->Create(GetMainResData(), IDD_GAME_WAIT, nullptr, 0, this)) {
    // Without the window nothing is launched; the client's own work goes on.
    AddTimer(CLIENT_TIMER_PERIOD);
    return 1;
  }
  xHandler();
  FlipScreen(0);

  const bool realMoney = (m_nMoneyMode & GAMEFLAG_REMOTE) != 0;
  CChatClient* chat = realMoney ? m_pChatClient : nullptr;
  CCommRemoteClient* link = realMoney ? m_pUserProcessLink : nullptr;
  if (chat) chat->ClearAllData();
  m_nMoneyMode = GameModuleFlags();

  int32_t launched = 1;
  // What the visit could not use is told once it is over: files of the game mean a repair.
  xTakeUnloadableFiles();
  CDynamicLibrary module;
  const std::string file = GameModuleFile();
  TGameModuleXMain xMain = nullptr;
  if (module.Load(file.c_str(), DYNLIB_INHERIT_OSTREL) == 1)
    xMain = reinterpret_cast<TGameModuleXMain>(module.GetSymbol(MODULE_MAIN_ENTRY));
  if (xMain) {
    if (m_pMusic) m_pMusic->Stop();
    // The module may write into the name it is given; the session keeps its own.
    char userName[LOGIN_TEXT_SIZE] = {};
    if (m_pLoginSession) std::snprintf(userName, sizeof userName, "%s", m_pLoginSession->m_UserName);
    const int32_t playerId = m_pLoginSession ? m_pLoginSession->m_PlayerId : 0;
    const int32_t result = xMain(playerId, m_nTableId, chat, link, userName, m_pMusic.get(), m_pServerMessage,
                                 m_nJoinMode, m_nJoinFlags, m_nMoneyMode);
    launched = TakeGameModuleResult(result, realMoney);
  }
  // A module that ended before it took the screen over, or one that never gave it back, would
  // leave the player a frozen picture.
  FlipScreen(1);

  wait.reset();
  module.Close();
  m_nMoneyMode = (m_nMoneyMode & GAMEFLAG_REMOTE) ? MONEY_REAL : MONEY_FORFUN;
  m_nJoinFlags = 0;
  AddTimer(CLIENT_TIMER_PERIOD);
  ReloadOptions(1);
  RepairGameOfUnloadableFiles(m_nTableId / kTableIdsPerGame * kTableIdsPerGame);
  return launched;
}

int32_t CMainClient::TakeGameModuleResult(int32_t result, bool realMoney) {
  switch (result) {
    case GAMERESULT_ENDED:
      // A restart comes back at the start screen's real-money road: never for a for-fun player,
      // whose table ran in this process and lost no link.
      if (!realMoney) break;
      m_bRestartClient = 1;
      return 0;
    case GAMERESULT_RESTART:
      m_bRestartClient = 1;
      break;
    case GAMERESULT_CASHIER:
      m_bCashierRequest = 1;
      break;
    case GAMERESULT_OTHERTABLE:
      SetState(MC_JOINTABLE);
      m_bCreateTable = 1;
      break;
    case GAMERESULT_MEMBERINFO:
      SetState(MC_MEMBERINFO);
      break;
    case GAMERESULT_INFODESK:
      SetState(MC_INFODESK);
      break;
    case GAMERESULT_RETURNTOCALLER:
      m_bReturnToCaller = 1;
      SetState(MC_QUITREQUEST);
      break;
    case GAMERESULT_GAMESETTINGS:
      SetState(MC_GAMESETTINGS);
      break;
    default:  // back to the lobby, or an answer no module gives
      break;
  }
  return 1;
}
