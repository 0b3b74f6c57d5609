// The installed poker clients offered in a list over the lobby (45) and the player's choice (46):
// the chosen client starts once the casino has been left.
#include <cstring>
#include <string>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/joinids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/pokerclients.h"
#include "common/tables/iconcell.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/dialogs/dialog.h"

namespace {
constexpr const char* kPokerFailedCaption = "Error creating startpoker window";
}  // namespace

int32_t CMainClient::PokerClientOfRow(int32_t row) const {
  const int32_t count = static_cast<int32_t>(m_nPokerClients);
  if (!m_pPokerClients || row < 1 || row > count) return -1;
  return count - row;
}

int32_t CMainClient::StateStartPoker() {
  SetLobbyActive(0);
  StopLobbySound(LOBBYSOUND_MENU);
  auto* list = OpenLobbyModalDialog(IDD_POKER_CLIENTS)
                   ? dynamic_cast<CListbox*>(m_pLobbyModal->GetCtrl(IDC_POKER_CLIENT_LIST))
                   : nullptr;
  if (!list) {
    CloseLobbyModalDialog(1);
    ShowClientMessage(kPokerFailedCaption, NOTICE_RESOURCES_MISSING, TABLE_ICON_ERROR);
    SetLobbyActive(1);
    m_nState = MC_LOBBY;
    return 1;
  }
  // The last installed client heads the list. A name that fills its field has no end of its own.
  for (uint32_t i = m_pPokerClients ? m_nPokerClients : 0; i-- > 0;) {
    const PokerClientEntry& client = m_pPokerClients[i];
    const std::string name(client.name, strnlen(client.name, sizeof client.name));
    list->Add(name.c_str());
  }
  list->SetSelected(1, 1);
  m_nState = MC_STARTPOKERWAIT;
  return 1;
}

int32_t CMainClient::StateStartPokerWait() {
  if (m_nDialogResult == LOBBY_DIALOG_OPEN) return 1;
  auto* list = m_pLobbyModal ? dynamic_cast<CListbox*>(m_pLobbyModal->GetCtrl(IDC_POKER_CLIENT_LIST)) : nullptr;
  const int32_t choice = list ? PokerClientOfRow(list->GetSelected()) : -1;
  if (m_nDialogResult == LOBBY_DIALOG_YES && choice >= 0) {
    m_nPokerClientChoice = choice;
    m_nState = MC_QUITREQUEST;
  } else {
    m_nState = MC_LOBBY;
    SetLobbyActive(1);
    PlayLobbySound(LOBBYSOUND_MENU, 0);
  }
  CloseLobbyModalDialog(1);
  m_nDialogResult = LOBBY_DIALOG_OPEN;
  return 1;
}
