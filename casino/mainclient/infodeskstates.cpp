// The info desk's states: opened over the lobby (18), open (19), closed again (22).
#include <new>

#include "casino/mainclient/lobbyids.h"
#include "casino/lobby/tableids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "common/tables/iconcell.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"

namespace {
constexpr const char* kDeskFailedCaption = "Error creating infodesk window";
}  // namespace

// The lobby stays active while the join view exists. If the dialog can't be created, a notice is
// shown and the client returns to the lobby.
int32_t CMainClient::StateInfoDesk() {
  if (!m_bJoinViewExists) SetLobbyActive(0);
  m_pInfoDesk.reset(new (std::nothrow) CDialog);
  if (!m_pInfoDesk || !m_pInfoDesk->Create(GetMainResData(), IDD_INFODESK, LobbyDialogProc, 0, this)) {
    m_pInfoDesk.reset();
    ShowClientMessage(kDeskFailedCaption, NOTICE_RESOURCES_MISSING, TABLE_ICON_ERROR);
    SetLobbyActive(1);
    m_nState = MC_LOBBY;
    return 1;
  }
  // The chosen player is reset before the fill. The join button stays disabled until
  // FillInfoDeskPlayer finds the player's game installed.
  m_nState = MC_INFODESKOPEN;
  m_DeskPlayer = SInfoDeskPlayer{};
  FillInfoDesk();
  SendNavigator(PLACE_INFODESK);
  SendPlayerInfoRequest();
  if (CControlBase* join = m_pInfoDesk->GetCtrl(IDC_INFODESK_JOIN)) {
    join->SetState(XGUI_DISABLED);
    join->Validate();
  }
  return 1;
}

int32_t CMainClient::StateInfoDeskOpen() {
  StopLobbySound(LOBBYSOUND_MENU);
  InfoDeskTicker();
  return 1;
}

int32_t CMainClient::StateInfoDeskClose() {
  ClearInfoDesk();
  m_pInfoDesk.reset();
  SendNavigator(PLACE_LOBBY);
  // A join asked from the desk is taken only once: the flag is cleared whichever path follows.
  const int32_t deskJoin = m_bInfoDeskJoin;
  m_bInfoDeskJoin = 0;
  if (m_bJoinViewExists) {
    m_nState = MC_JOINWAIT;
    return 1;
  }
  if (IsVariantClient() != 1 && deskJoin && m_DeskPlayer.m_TableId >= kTableIdsPerGame) {
    // The game id is the table id rounded down to its game's block; were kTableIdsPerGame 100,
    // table 1234 would give 1200.
    m_nGameId = m_DeskPlayer.m_TableId - m_DeskPlayer.m_TableId % kTableIdsPerGame;
    m_bJoinByType = 1;
    // The desk's number for the player's table presets the view's bet limit.
    m_nJoinViewSecond = m_DeskPlayer.m_JoinValue;
    m_nState = MC_JOINTABLE;
    return 1;
  }
  // Without a join, the lobby becomes active again and its menu sound resumes.
  m_nState = MC_LOBBY;
  SetLobbyActive(1);
  PlayLobbySound(LOBBYSOUND_MENU, 0);
  return 1;
}
