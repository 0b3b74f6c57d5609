// The modal messages and questions, the callback every installer dialog shares, apply and the
// quit question.
#include <functional>

#include "common/updater/modstatus.h"
#include "install/client/clientstart.h"
#include "install/engine/bexception.h"
#include "install/engine/installer.h"
#include "install/engine/installerstate.h"
#include "install/gamelist/gamelistdlg.h"
#include "install/maindlg/controltext.h"
#include "install/maindlg/maindlg.h"
#include "install/tracker/tracker.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/messagebox.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/input/keycodes.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/shell.h"
#include "ostrel/system/sysservices.h"

namespace {
bool IsMessage(int32_t dialog) {
  return dialog == 210 || dialog == QUIT_WORK_DIALOG || (dialog >= 230 && dialog <= 238) ||
         dialog == INSTALLED_AGAIN_DIALOG || dialog == INSTALLED_FIRST_DIALOG;
}

bool IsQuestion(int32_t dialog) { return (dialog >= 230 && dialog <= 233) || dialog == QUIT_WORK_DIALOG; }

bool OffersClient(int32_t dialog) { return dialog == INSTALLED_AGAIN_DIALOG || dialog == INSTALLED_FIRST_DIALOG; }
}  // namespace

int32_t BInstallerMainDlg::OpenModal(const char* title, const char* text, int32_t dialog, int32_t fallback) {
  if (m_pModal) BThrow("Modal dialog already exist");
  m_ModalResult = 0;
  // A key already down when the box comes (the Esc that asked the question) does not answer it.
  m_EscDown = EscapeDown();
  CResData* res = BGetInstallerResources();
  int32_t id = 0;
  if (res && res->GetResName(dialog)) {
    id = dialog;
  } else if (res && fallback && res->GetResName(fallback)) {
    id = fallback;
  } else {
    BThrow("Could not find Resname");
  }
  auto modal = std::make_unique<CDialog>();
  if (!modal->Create(res, id, Callback, 0, this)) {
    xMessageBox(title, text, 0);
    return 0;
  }
  BShowControlText(*modal, MODAL_TEXT, text);
  BShowControlText(*modal, MODAL_TITLE, title);
  // The bar's window is not the main window: hidden with it, or its edge shows above the message.
  // The display timer shows it again once the message has gone, while work still runs.
  if (m_pProgress) BShowControl(*m_pProgress, PROGRESS_BAR, false);
  m_pModal = std::move(modal);
  m_ModalId = id;
  return 1;
}

bool BInstallerMainDlg::EscapeDown() { return glb && glb->m_pKeyboard && glb->m_pKeyboard->IsPressed(XKEY_ESC); }

int32_t BInstallerMainDlg::PollModal() {
  if (!m_pModal) BThrow("Modal dialog didn't exist");
  // Esc answers a box as a message is read and a question declined.
  const bool escape = EscapeDown();
  if (m_ModalResult == 0 && escape && !m_EscDown) m_ModalResult = IsQuestion(m_ModalId) ? MAIN_CANCEL : MAIN_OK;
  m_EscDown = escape;
  if (m_ModalResult == 0) return 1;
  m_pModal.reset();
  m_ModalId = 0;
  return 0;
}

int32_t BInstallerMainDlg::WaitModal(const char* title, const char* text, int32_t dialog, int32_t fallback) {
  if (!OpenModal(title, text, dialog, fallback)) return 0;
  HideAll();
  // The window's close box answers the box it shows, the only thing the player sees: a message is
  // read, a question declined. A request made before the box (the one the quit question asks
  // about) is not its answer.
  const bool closeAsked = xDoUserWantToQuit() != 0;
  while (PollModal()) {
    xHandler();
    if (!closeAsked && m_ModalResult == 0 && xDoUserWantToQuit()) {
      xSetUserWantToQuit(0);
      m_ModalResult = IsQuestion(m_ModalId) ? MAIN_CANCEL : MAIN_OK;
    }
  }
  ShowAll();
  return m_ModalResult;
}

int32_t BInstallerMainDlg::AskModal(int32_t dialog, int32_t fallback, const char* title, const char* text) {
  return WaitModal(title, text, dialog, fallback) == MAIN_OK ? 1 : 0;
}

void BInstallerMainDlg::Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t, void* user) {
  if (event == GUIMSG_COMMAND && user) static_cast<BInstallerMainDlg*>(user)->OnButton(windowId, controlId);
}

void BInstallerMainDlg::OnButton(int32_t dialogId, int32_t controlId) {
  m_RequestPending = 0;
  switch (controlId) {
    case MAIN_OK:
      if (!IsMessage(dialogId)) return;
      m_ModalResult = MAIN_OK;
      if (OffersClient(dialogId) && m_pModal) {
        CControlBase* check = m_pModal->GetCtrl(START_CLIENT_CHECK);
        if (check && check->GetState() == XGUI_CHECKED) BStartClient();
      }
      return;
    case MAIN_CANCEL:
      if (IsQuestion(dialogId)) {
        m_ModalResult = MAIN_CANCEL;
      } else if (!xDoUserWantToQuit()) {
        xSetUserWantToQuit(1);
        RefreshButtons(0);
      }
      return;
    case MAIN_APPLY:
      if (m_State != MAIN_STATE_WAIT) return;
      Apply();
      if (m_pGameList) m_pGameList->CollectMarks();
      GameListWindow(1);
      if (m_pGameList) m_pGameList->RefreshTexts();
      return;
    case QUIT_WEB_LINK:
      if (dialogId == QUIT_WORK_DIALOG) m_ModalResult = QUIT_WEB_LINK;
      return;
    case MAIN_CLOSE_BOX:
      // A message's close box reads it, as its OK does (without the OK's further choice).
      if (m_pModal && IsMessage(dialogId) && !IsQuestion(dialogId)) {
        m_ModalResult = MAIN_OK;
        return;
      }
      if (m_State == MAIN_STATE_WAIT && !m_pModal && !xDoUserWantToQuit()) xSetUserWantToQuit(1);
      return;
    default:
      return;
  }
}

void BInstallerMainDlg::Apply() {
  m_RemovedAtApply = CountStatus(m_DeleteList, MODSTATUS_NOT_INSTALLED);
  BTrackerCall(
      TRACKER_APPLIED, m_Options, BGetInstallerResources(),
      [this] {
        BHandOverGames(*m_pInstaller, m_Games, m_DownloadList, *this);
        BHandleRemovedGames(*m_pInstaller, m_Games, m_DownloadList, m_DeleteList, m_Options, *this);
      },
      [this](int32_t command, intptr_t value) { SendToClient(command, value); });
  if (m_State == MAIN_STATE_WAIT) m_State = MAIN_STATE_PLAYER_WORK;
}

void BInstallerMainDlg::QuitQuestion() {
  const bool idle = !m_pInstaller->IsBusy();
  if (idle && (m_Options & MAIN_OPTION_NO_QUIT_QUESTION)) {
    m_State = MAIN_STATE_END;
    return;
  }
  if (idle) {
    const int32_t answer =
        WaitModal(String(10085, "Quit").c_str(), String(10086, "Quit the setup?").c_str(), QUIT_IDLE_DIALOG,
                   QUIT_IDLE_FALLBACK);
    if (answer == MAIN_OK) {
      m_State = MAIN_STATE_END;
    } else {
      xSetUserWantToQuit(0);
      ShowAll();
    }
    return;
  }
  const int32_t answer =
      WaitModal(String(10087, "Quit").c_str(), String(10088, "Stop the download?").c_str(), QUIT_WORK_DIALOG, 0);
  if (answer == MAIN_OK) {
    BTrackerCall(TRACKER_CANCELLED, m_Options, BGetInstallerResources(), nullptr,
                 [this](int32_t command, intptr_t value) { SendToClient(command, value); });
    xSetUserWantToQuit(0);
    m_pInstaller->Cancel();
    m_RequestQueue.clear();
    m_State = m_State == MAIN_STATE_PLAYER_WORK    ? MAIN_STATE_PLAYER_DONE
              : m_State == MAIN_STATE_REQUEST_WORK ? MAIN_STATE_REQUEST_DONE
                                                   : MAIN_STATE_BACK;
    ShowAll();
  } else if (answer == QUIT_WEB_LINK) {
    // The player leaves for the full installation: the work half done is not processed as if it
    // were through, and the quit request (which stops the updater's reads) gives way to the end
    // the states lead to.
    xSetUserWantToQuit(0);
    m_pInstaller->Cancel();
    m_RequestQueue.clear();
    xShowURL(String(10089, "").c_str());
    m_State = m_State == MAIN_STATE_PLAYER_WORK    ? MAIN_STATE_PLAYER_WORK_THEN_END
              : m_State == MAIN_STATE_REQUEST_WORK ? MAIN_STATE_REQUEST_WORK_THEN_END
                                                   : MAIN_STATE_END;
    HideAll();
  } else {
    xSetUserWantToQuit(0);
    ShowAll();
  }
  RefreshButtons(0);
}
