// The client's window message 32769: requests for games, progress queries and its quitting.
#include <algorithm>
#include <climits>

#include "common/updater/gamestxtmodule.h"
#include "install/engine/installer.h"
#include "install/maindlg/maindlg.h"
#include "platform/display/messages.h"

namespace {
// Byte counts of 2 GB and more go out as the largest value the message carries.
intptr_t MessageValue(uint64_t bytes) { return static_cast<intptr_t>(std::min<uint64_t>(bytes, INT32_MAX)); }
}  // namespace

intptr_t BInstallerMainDlg::WinMsgHandler(TWindowHandle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message != XMSG_CASINO_INSTALLER) return 0;
  switch (wParam) {
    case MAINMSG_REQUEST:
      Request(static_cast<int32_t>(lParam));
      return 1;
    case MAINMSG_PROGRESS:
      AnswerProgress();
      return 1;
    case MAINMSG_QUITTING:
      if (m_State == MAIN_STATE_WAIT) m_State = MAIN_STATE_END;
      return 1;
    default:
      return 0;
  }
}

void BInstallerMainDlg::Request(int32_t id) {
  if (id == 0 || std::find(m_RequestQueue.begin(), m_RequestQueue.end(), id) != m_RequestQueue.end()) return;
  m_RequestPending = 1;
  m_RequestQueue.push_back(id);
  // Before the games are listed the statuses are the updater's: the hand-over marks them later.
  if (m_State >= MAIN_STATE_LIST && m_Games.FindByGameId(id)) MarkRequested(id);
}

// Decided on the file as it stands under the status lock, so the client's own change between
// our read and our write is never lost.
void BInstallerMainDlg::MarkRequested(int32_t id) {
  const GamestxtCFVModule* game = m_Games.FindByGameId(id);
  const char* name = game ? game->GetModName() : nullptr;
  if (!name) return;
  if (m_Status.ChangeFlagIf(name, MODSTATUS_UPDATE_NEEDED, MODSTATUS_UPDATE_ASKED) ||
      m_Status.ChangeFlagIf(name, MODSTATUS_NOT_INSTALLED, MODSTATUS_INSTALL_ASKED))
    SendToClient(MAINMSG_CHANGED, 0);
}

void BInstallerMainDlg::AnswerProgress() {
  SendToClient(MAINMSG_RATE, GetLastRate());
  if (const uint64_t total = m_pInstaller->GetTotalBytes()) SendToClient(MAINMSG_TOTAL, MessageValue(total));
  if (const uint64_t done = m_pInstaller->GetBytesDone()) SendToClient(MAINMSG_DONE, MessageValue(done));
  SendToClient(MAINMSG_CHANGED, 0);
}
