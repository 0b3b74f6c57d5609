// States 42 to 44: the play-history viewer, started on the info node for the player, stepped once
// a pass while its window is open, and ended.
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/startup/clientresources.h"
#include "common/playerhistory/playerhistorydll.h"
#include "common/tables/iconcell.h"

namespace {
constexpr const char* kHistoryFailed = "Unable to create playerhistory";
// The viewer opens on every game.
constexpr int32_t kAllGames = -1;
}  // namespace

int32_t CMainClient::StateHistory() {
  const int32_t playerId = m_pLoginSession ? m_pLoginSession->m_PlayerId : 0;
  if (m_pPlayerHistory->Init(m_pInfoNode, playerId, kAllGames)) {
    m_nState = MC_HISTORYRUN;
    SetLobbyActive(0);
    return 1;
  }
  m_pPlayerHistory->Exit();
  m_ClientMessage.Show(GetMainResData(), GetMainString(STR_MODULE_ERROR, "MainClient Error!"), kHistoryFailed,
                       TABLE_ICON_WARNING);
  m_nState = MC_LOBBY;
  return 1;
}

int32_t CMainClient::StateHistoryRun() {
  if (!m_pPlayerHistory->Handler()) m_nState = MC_HISTORYEXIT;
  return 1;
}

int32_t CMainClient::StateHistoryExit() {
  m_pPlayerHistory->Exit();
  SetLobbyActive(1);
  m_nState = MC_LOBBY;
  return 1;
}

void CMainClient::SetPlayerHistoryModule(const char* moduleName) {
  m_pPlayerHistory = std::make_unique<CPlayerHistoryDll>(moduleName);
}
