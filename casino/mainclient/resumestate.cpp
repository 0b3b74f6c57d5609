// State 16: the unfinished game of an earlier session, before the lobby is built.
#include "casino/installer/installerlink.h"
#include "casino/mainclient/mainclient.h"
#include "casino/reconnect/reconnectsession.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"

int32_t CMainClient::StateResumeTable() {
  ReconnectSession session;
  // A session that cannot run ends the client.
  if (!session.Run(m_pUserProcessLink, m_pInfoNode, m_pInstallerLink.get())) {
    m_nState = MC_USERQUIT;
    return 1;
  }
  // With no earlier game to return to, the lobby is built as on a fresh start, after the balance
  // is asked for.
  if (!session.IsRestored()) {
    RequestBalance();
    m_nState = MC_PREPAREGUI;
    return 1;
  }
  m_nTableId = session.GetRejoinTableId();
  m_nGameId = session.GetGameId();
  m_nState = MC_PREPAREGUI;
  const GamestxtCFVModule* game = m_pInstallerLink ? m_pInstallerLink->FindGame(m_nGameId) : nullptr;
  CKCBLModStatus status;
  // The table is joined at start only when the game's module is marked installed. Otherwise its
  // install is asked for, and the client quits, replacing the state set above.
  if (game && game->GetModName() && status.LoadFile() &&
      status.GetFlagForThisModule(game->GetModName()) == MODSTATUS_INSTALLED) {
    m_bJoinAtStart = 1;
    return 1;
  }
  if (m_pInstallerLink) m_pInstallerLink->RequestInstallById(m_nGameId);
  m_nState = MC_QUITREQUEST;
  return 1;
}
