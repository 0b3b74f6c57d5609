// States 49 to 55: the comp program opened over the lobby, its histories over it, and the way
// back. The windows themselves come and go with the server's replies (compprogram.cpp).
#include "casino/mainclient/compids.h"
#include "casino/mainclient/mainclient.h"

int32_t CMainClient::StateCompProgram() {
  m_nState = MC_COMPPROGRAMOPEN;
  StopLobbySound(LOBBYSOUND_MENU);
  OpenCompProgram();
  return 1;
}

// A notice of the program (a conversion's outcome) is read before the lobby comes back.
int32_t CMainClient::StateCompProgramClose() {
  if (m_ClientMessage.IsOpen()) return 1;
  CloseCompProgram();
  PlayLobbySound(LOBBYSOUND_MENU, 0);
  RequestBalance();
  return 1;
}

// State 52 the comp history, 55 the cash-back history; a window that cannot be made has taken
// the player back to the lobby.
int32_t CMainClient::StateCompDetail() {
  if (OpenCompHistoryWindow(m_nState == MC_COMPDETAILB ? IDD_COMP_CASHBACK_HISTORY : IDD_COMP_HISTORY))
    m_nState = MC_COMPDETAILOPEN;
  return 1;
}

int32_t CMainClient::StateCompDetailClose() {
  CloseCompHistoryWindow();
  m_nState = MC_COMPPROGRAMOPEN;
  return 1;
}
