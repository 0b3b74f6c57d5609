// A table's visit (23): the game module runs the table, then the lobby comes back, or the state
// the module's answer chose is kept.
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/joinids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/options/options.h"
#include "common/tables/servermsg.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

int32_t CMainClient::SettleServerMessage() {
  // A message on show over the lobby has its action waiting for the player's answer: the game
  // starts once the lobby has taken it.
  if (!m_pServerMessage || m_pServerMessage->m_State != SERVERMSG_SHOWN) return 1;
  if (!m_LobbyRequests.m_CloseServerMessage) return 0;
  CloseServerMessage();
  return 1;
}

int32_t CMainClient::StatePlay() {
  if (!SettleServerMessage()) return 1;
  // The message's action may have chosen another way (a quit, a waitlist seat).
  if (m_nState != MC_PLAY) return 1;
  TrelvaneExit();
  StopLobbySound(LOBBYSOUND_MENU);
  if (!LaunchGameModule()) {
    m_nState = MC_WAITRESTART;
    return 1;
  }
  // The module may have drawn with a palette of its own.
  RestoreLobbyPalette();
  RequestBalance();
  xHandler();
  SendNavigator(PLACE_LOBBY);
  UpdateLobbyScrollText();
  ChatBackToLobby();
  if (m_pOptions) m_pOptions->Reset();
  if (m_bJoinAtStart) {
    TrelvaneInit();
    if (m_pOptions) ApplyMusicOptions(*m_pOptions, 1);
    SetLobbyActive(1);
    m_nState = MC_LOBBY;
    m_bJoinAtStart = 0;
    return 1;
  }
  if (m_bRestartClient) return 0;
  m_LobbyStatus = GetMainString(STR_LOBBY_MUSIC, "");
  // Every road on comes back to the lobby, which drives the library: the cashier's too.
  TrelvaneInit();
  if (m_bCashierRequest) {
    m_bCashierRequest = 0;
    m_nState = MC_CASHIER;
  } else if (m_nState == MC_PLAY) {
    // Only a visit whose module chose no state of its own goes on from here.
    if (m_nJoinTableType == JOINVIEW_ROOM && m_bJoinByType) {
      m_nState = MC_JOINTABLE;
    } else {
      PlayLobbySound(LOBBYSOUND_MENU, 0);
      m_nState = MC_LOBBY;
      ReopenJackpotView();
    }
  }
  SetLobbyActive(1);
  return 1;
}

void CMainClient::RedrawScreen() {
  if (CScreenBase* screen = xCurrentScreen()) screen->Activate();
}
