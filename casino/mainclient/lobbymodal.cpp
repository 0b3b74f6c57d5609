// The lobby's small modal dialogs: a section of the main resources over the lobby that reports
// through the lobby's callback, whose 101 and 106 answer it (m_nDialogResult). The state that
// opened it polls the answer and closes it.
#include <memory>
#include <new>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "ostrel/dialogs/dialog.h"

int32_t CMainClient::OpenLobbyModalDialog(int32_t dialogId) {
  CloseLobbyModalDialog(1);
  m_nDialogResult = LOBBY_DIALOG_OPEN;
  std::unique_ptr<CDialog> dialog(new (std::nothrow) CDialog);
  if (!dialog || !dialog->Create(GetMainResData(), dialogId, m_pLobbyCallback, 0, this)) return 0;
  dialog->ShowWindow();
  m_pLobbyModal = std::move(dialog);
  return 1;
}

void CMainClient::CloseLobbyModalDialog(int32_t force) {
  if (!m_pLobbyModal || (!force && m_nDialogResult == LOBBY_DIALOG_OPEN)) return;
  m_pLobbyModal->Destroy();
  m_pLobbyModal.reset();
}
