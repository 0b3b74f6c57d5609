// Whether a game of the games list may be joined, and the join of such a game started.
#include "casino/mainclient/mainclient.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"

// Gives -1 when there is no games list, the index is negative, no game is found or its module name
// is null or empty; otherwise the status file is loaded anew and its flag for that module
// returned.
int32_t CMainClient::GetGameStatus(int32_t gameIndex) {
  GamestxtCFVModule* game = m_pGames && gameIndex >= 0 ? m_pGames->Get(gameIndex) : nullptr;
  const char* module = game ? game->GetModName() : nullptr;
  if (!module || !*module) return -1;
  CKCBLModStatus status;
  status.LoadFile();
  return status.GetFlagForThisModule(module);
}

// Only an installed game starts a join: any other status, -1 included, is returned with nothing
// changed. The table id, request and create flag are reset before the state switch.
int32_t CMainClient::StartGameJoin(int32_t gameIndex, int32_t a, int32_t b, int32_t c) {
  const int32_t status = GetGameStatus(gameIndex);
  if (status != MODSTATUS_INSTALLED) return status;
  m_nJoinGameIndex = gameIndex;
  m_JoinValues[0] = a;
  m_JoinValues[1] = b;
  m_JoinValues[2] = c;
  m_nGameId = m_pGames->Get(gameIndex)->GetGameid();
  m_nTableId = 0;
  m_JoinRequest = SJoinRequest{};
  m_bCreateTable = 0;
  SetState(MC_JOINTABLE);
  return status;
}
