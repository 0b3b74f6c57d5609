// The start dialog: real money, play for fun, the casino's page, or leave; and its bulbs.
#include "casino/connection/lightsequence.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"

// The owner is taken as the main client. Only commands count, and controls other than the four
// below do nothing.
void CMainClient::StartDialogProc(int32_t event, int32_t, int32_t controlId, int32_t, void* owner) {
  auto* client = static_cast<CMainClient*>(owner);
  if (!client || event != GUIMSG_COMMAND) return;
  // The control pressed by itself makes no click.
  if (!client->m_pAutoPress || controlId != client->m_pAutoPress->m_ControlId)
    client->PlayLobbySound(LOBBYSOUND_CLICK, 0);
  // Each button only records its step in m_nStartupStep. Nothing is opened here.
  switch (controlId) {
    case IDB_FORFUN:
      client->m_nStartupStep = MC_STEP_FORFUN;
      break;
    case IDB_REAL:
      client->m_nStartupStep = MC_STEP_REALMONEY;
      break;
    case IDB_ABOUT:
      client->m_nStartupStep = MC_STEP_SECONDPAGE;
      break;
    case XCNTRL_CLOSE:
      client->m_nStartupStep = MC_STEP_QUIT;
      xSetUserWantToQuit(1);
      break;
    default:
      break;
  }
}

void CMainClient::ShowStartDialog(int32_t show) {
  if (!m_pStartDialog) return;
  if (show) {
    m_pStartDialog->ShowWindow();
    return;
  }
  // The dialog stays in the greyed picture it leaves behind.
  if (CScreenBase* screen = xCurrentScreen()) screen->SetScreenToPersistentGrey();
  xHandler();
  m_pStartDialog->HideWindow();
}

void CMainClient::PressStartControl(int32_t controlId) {
  // A press made in code goes through the same procedure as a real one. The sound plays too,
  // unless m_pAutoPress names this control.
  StartDialogProc(GUIMSG_COMMAND, RES_STARTDIALOG, controlId, 0, this);
}

void CMainClient::StopAnimators() {
  // Every animator in m_Animators is stopped; none is removed.
  for (auto& animator : m_Animators) animator->Stop();
}

void CMainClient::ReturnToStartScreen() {
  // Leaving drops the login session and resets the money mode before the start screen returns.
  m_pLoginSession.reset();
  m_nMoneyMode = 0;
  // An existing start dialog is reused. Only when none is held is the screen opened, and a failure
  // there ends the client.
  if (!m_pStartDialog && !OpenStartScreen()) {
    m_nState = MC_USERQUIT;
    return;
  }
  m_nState = MC_STARTUP;
  m_nStartupStep = MC_STEP_SHOWSTART;
}
