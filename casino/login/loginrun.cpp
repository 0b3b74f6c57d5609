// The login's blocking run: the steps from the dialog to the logged-in player, with the program's
// windows, the links and the local user process kept going each pass.
#include "casino/account/idverification.h"
#include "casino/account/logindialog.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/login/loginsession.h"
#include "casino/login/logintext.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commtcp.h"

// m_bInRun is set before Begin, and End is not called when Begin fails.
int32_t LoginSession::Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local) {
  m_bInRun = 1;
  if (!Begin(link, infoNode, local)) return 0;
  FirstStep();
  // The loop ends at any step from LOGIN_DONE on: done, player wait or cancelled.
  while (m_Step < LOGIN_DONE) {
    xHandler();
    // The local process ticks before the reply is read, so for fun a login sent in one pass is
    // answered and read in the next.
    if (m_pLocal) m_pLocal->Ticker();
    if (m_pLink) m_pLink->NonBlockedHandler();
    ReadLoginReply();
    RunStep();
    // A request to quit overrides whatever step this pass reached.
    if (xDoUserWantToQuit()) m_Step = LOGIN_CANCELLED;
  }
  End();
  return m_Step == LOGIN_DONE ? 1 : 0;
}

// Steps 1 to 5 of the entry; 0 when the login cannot run at all.
int32_t LoginSession::Begin(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local) {
  // For fun must run without a remote link; a link given with it refuses the login.
  if (!m_pResources || !infoNode || (m_ForFun && link)) return 0;
  m_pLink = link;
  m_pInfoNode = infoNode;
  m_pLocal = local;
  if (m_pResources->EnterDataChunk()) {
    int32_t show = m_ShowBusy;
    if (m_pResources->GetItem("SHOWLOGINBUSYDIALOG", KBOOL, &show, KEND)) m_ShowBusy = show;
    // A SHOWLOGINBUSYDIALOG item that is absent keeps m_ShowBusy; failing to leave the chunk fails
    // the whole login.
    if (!m_pResources->ExitDataChunk()) return 0;
  }
  CCountryList::LoadFromRes(m_pResources);
  // For fun sends nothing to a server: no country request and no machine address.
  if (!m_ForFun) CCountryList::Request(m_pInfoNode);
  CollectMachineInfo();
  if (!m_ForFun) SendMachineIP();
  CloseBusyDialog();
  return 1;
}

void LoginSession::CollectMachineInfo() {
  m_SystemFacts = m_bFixedFacts ? m_FixedFacts : xReadSystemFacts();
  m_MachineInfo = xMakeMachineInfo(m_SystemFacts);
  m_bMachineInfo = 1;
}

void LoginSession::FirstStep() {
  // For fun skips the dialog and sends the fixed player's name and password at once.
  if (m_ForFun) {
    xCopyLoginText(m_UserName, LOGIN_FORFUN_NAME);
    xCopyLoginText(m_Password, LOGIN_FORFUN_PASSWORD);
    m_Step = LOGIN_SEND;
    return;
  }
  // A new account already chosen or running keeps its step; any step not handled here starts again
  // at the dialog.
  switch (m_Step) {
    case LOGIN_ACCEPTED:
      m_Step = LOGIN_SEND;
      break;
    case LOGIN_NEWACCOUNT_ACCEPTED:
      ShowLoginDialog(1);
      if (m_pNewAccount && m_pNewAccount->Dialog()) {
        m_pNewAccount->Dialog()->ShowWindow();
        m_pNewAccount->Dialog()->Enable(1);
      }
      m_Step = LOGIN_NEWACCOUNT_RUN;
      break;
    case LOGIN_NEWACCOUNT_CHOSEN:
    case LOGIN_NEWACCOUNT_RUN:
      break;
    default:
      m_Step = LOGIN_DIALOG;
      break;
  }
}

void LoginSession::RunStep() {
  switch (m_Step) {
    case LOGIN_NEWACCOUNT_CHOSEN:
      m_Step = LOGIN_NEWACCOUNT_RUN;
      break;
    case LOGIN_OK_WHILE_RUNNING:
      m_Step = AcceptDialogInput() ? LOGIN_SEND : LOGIN_AGAIN;
      break;
    case LOGIN_SEND:
      ShowLoginDialog(0);
      // The wait is bounded by the network timeout counted in frames, and it starts before the
      // packet goes out.
      m_ReplyWait.Start(xWaitBoundOfFrames(GetClientSettings().m_NetworkMaxTimeout));
      if (m_ShowBusy && !m_ForFun) ShowBusyDialog();
      SendLogin();
      m_Step = LOGIN_WAIT;
      break;
    case LOGIN_WAIT:
      StepReplyWait();
      break;
    case LOGIN_NEWACCOUNT_RUN:
      StepNewAccount();
      break;
    case LOGIN_IDVERIFICATION:
      StepIdVerification();
      break;
    case LOGIN_NICKNAME:
      CheckNickname();
      break;
    default:
      break;
  }
}

// The reply's time runs on the busy dialog's bar; once its bound has passed the player is told and
// may try again.
void LoginSession::StepReplyWait() {
  m_ReplyWait.MoveBar(m_pBusyDialog.get(), IDC_BUSY_BAR);
  if (!m_ReplyWait.Expired()) return;
  CloseBusyDialog();
  ShowLoginDialog(1);
  m_Step = LOGIN_AGAIN;
  // For fun the dialog returns with no notice.
  if (!m_ForFun) Notice(STR_LOGIN_NO_ANSWER);
}

void LoginSession::StepNewAccount() {
  // For fun, the dialog is opened here and run on the next pass; otherwise a missing dialog
  // cancels the login.
  if (!m_pNewAccount) {
    if (m_ForFun) OpenNewAccountDialog();
    else m_Step = LOGIN_CANCELLED;
    return;
  }
  if (m_pNewAccount->Run(m_pLink, m_pInfoNode, m_pLocal, m_pClick)) {
    xCopyLoginText(m_UserName, m_pNewAccount->GetUserName().c_str());
    xCopyLoginText(m_Password, m_pNewAccount->GetPassword().c_str());
    m_Step = LOGIN_SEND;
  } else {
    m_Step = m_ForFun ? LOGIN_CANCELLED : LOGIN_AGAIN;
  }
  // The attempt is over either way; a further one starts from a fresh dialog.
  m_pNewAccount.reset();
  ShowLoginDialog(1);
}

void LoginSession::StepIdVerification() {
  // Any outcome other than cancel or confirm goes on to the nickname without sending the identity
  // record.
  switch (RunIdVerification(m_pResources, &m_IdVerification)) {
    case IDVER_CANCELLED:
      m_Step = LOGIN_CANCELLED;
      break;
    case IDVER_CONFIRMED:
      SendIdVer();
      m_Step = LOGIN_NICKNAME;
      break;
    default:
      m_Step = LOGIN_NICKNAME;
      break;
  }
}

// Hides and frees every dialog of the login, whichever step ended it.
void LoginSession::End() {
  if (m_pLoginDialog) m_pLoginDialog->HideWindow();
  m_pLoginDialog.reset();
  m_pNewAccount.reset();
  CloseBusyDialog();
  if (m_pProgressDialog) m_pProgressDialog->HideWindow();
  m_pProgressDialog.reset();
}
