/*
 * Makes the login's dialogs and turns the player's clicks into steps. Every dialog is made by
 * MakeDialog with the static DialogCallback and this session as its user pointer; the callback
 * sends each event, by window id, to LoginCommand, NewAccountCommand or ProgressCommand. These
 * handlers set m_Step, which GetStep returns, and switch which dialog is shown: OK hides the login
 * or new-account dialog and shows the progress dialog, and cancel ends the login. The progress
 * text, value and end are kept in members, so a progress dialog made or remade later shows the
 * latest ones through UpdateProgressDialog.
 */
#include "casino/login/loginsession.h"

#include <new>

#include "casino/account/accountdialogs.h"
#include "casino/account/logindialog.h"
#include "casino/connection/loginprogress.h"
#include "casino/login/logintext.h"
#include "casino/login/savedpassword.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/progressbar.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/progress.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/sound/milessample.h"
#include "ostrel/system/sysservices.h"

namespace {
// The login dialog, window 140: the connection's steps send it the progress by window-control
// messages, which a message with a value delivers to the window itself rather than its callback.
class CLoginWindow final : public CDialog {
 public:
  explicit CLoginWindow(LoginSession* session) : m_pSession(session) {}
  // The three progress messages go to DialogCallback under this window's own id, with b as the
  // control id and c as the value, so they reach the same switch as the callback's events; every
  // other message goes to CDialog.
  int32_t GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) override {
    if (msg != LOGIN_PROGRESS_VALUE && msg != LOGIN_PROGRESS_END && msg != LOGIN_PROGRESS_TEXT)
      return CDialog::GuiMsgHandler(msg, a, b, c, d);
    LoginSession::DialogCallback(msg, GetID(), b, c, m_pSession);
    return 1;
  }

 private:
  // The session that owns this window through its m_pLoginDialog.
  LoginSession* m_pSession;
};

// A dialog of the main resources with the login's callback; null when it cannot be made.
std::unique_ptr<CDialog> MakeDialog(CResData* res, int32_t id, int32_t flags, LoginSession* owner) {
  // With nothrow new, a failed allocation gives null, and the function returns null instead of
  // throwing. Only the login dialog gets the subclass that forwards progress messages.
  auto dialog = std::unique_ptr<CDialog>(id == IDD_LOGIN ? new (std::nothrow) CLoginWindow(owner)
                                                         : new (std::nothrow) CDialog);
  // When Create fails, the unique_ptr deletes the half-made dialog.
  if (!dialog || !res || !dialog->Create(res, id, LoginSession::DialogCallback, flags, owner)) return nullptr;
  return dialog;
}

// The windows whose cancel or close button ProgressCommand handles.
bool IsProgressDialog(int32_t id) {
  return id == IDD_LOGIN_MODULES || id == IDD_LOGIN_BUSY || id == IDD_LOGIN_PROGRESS || id == IDD_LOGIN_CHECK;
}

bool IsCancel(int32_t controlId) { return controlId == IDC_LOGIN_CANCEL || controlId == IDC_LOGIN_CLOSE; }
}  // namespace

LoginSession::LoginSession() {
  CResData* res = GetMainResources();
  const char* type = res ? res->GetResString("STR_MEMBERTYPE", "") : "";
  m_MemberType = type ? type : "";
}

LoginSession::~LoginSession() {
  m_pNewAccount.reset();
  m_pProgressDialog.reset();
  m_pBusyDialog.reset();
  m_pLoginDialog.reset();
}

int32_t LoginSession::ShowDialog(COptions* options, CMilesSample* click, CResData* resources, int32_t forFun) {
  m_pOptions = options;
  m_pClick = click;
  m_pResources = resources;
  m_ForFun = forFun;
  m_pLoginDialog = MakeDialog(resources, IDD_LOGIN, forFun ? DIALOG_HIDDEN : 0, this);
  // Without a name field the dialog is no use, so it is dropped and the session keeps no login
  // dialog.
  if (!m_pLoginDialog || !m_pLoginDialog->GetCtrl(IDC_LOGIN_NAME)) {
    m_pLoginDialog.reset();
    return 0;
  }
  // The fields are filled first, so the focus choice below sees a saved name: with a saved name
  // "bob" the focus goes to the password.
  FillFromSavedValues();
  const char* name = m_pLoginDialog->GetTextBuffer(IDC_LOGIN_NAME, 0);
  CControlBase* focus = m_pLoginDialog->GetCtrl(name && *name ? IDC_LOGIN_PASSWORD : IDC_LOGIN_NAME);
  if (focus) m_pLoginDialog->SetFocus(focus);
  return 1;
}

// The ids only take effect at the next OpenProgressDialog; an open progress dialog is not remade.
void LoginSession::SetProgressDialogs(int32_t first, int32_t fallback) {
  m_ProgressFirst = first;
  m_ProgressFallback = fallback;
}

void LoginSession::ShowProgressDialog() {
  if (m_Step != LOGIN_NEWACCOUNT_ACCEPTED && m_Step != LOGIN_ACCEPTED) {
    if (m_pProgressDialog) m_pProgressDialog->HideWindow();
    return;
  }
  if (m_pLoginDialog) m_pLoginDialog->HideWindow();
  OpenProgressDialog();
}

// The fallback is the busy section, so the busy dialog is closed first; otherwise two windows of
// one section could be open. The zeroed text, value and end give the new window an empty text and
// an empty bar instead of an earlier check's.
void LoginSession::ShowCheckDialog(int32_t id) {
  SetProgressDialogs(id, IDD_LOGIN_BUSY);
  CloseBusyDialog();
  m_ProgressTextId = 0;
  m_ProgressValue = 0;
  m_ProgressEnd = 0;
  OpenProgressDialog();
}

void LoginSession::OpenProgressDialog() {
  // Assigning to the unique_ptr destroys any earlier progress dialog, so each call makes a fresh
  // window. When both ids fail, the setters still store their values and the window stays absent.
  m_pProgressDialog = MakeDialog(Resources(), m_ProgressFirst, 0, this);
  if (!m_pProgressDialog) m_pProgressDialog = MakeDialog(Resources(), m_ProgressFallback, 0, this);
  if (!m_pProgressDialog) return;
  UpdateProgressDialog();
  m_pProgressDialog->ShowWindow();
}

// The resources given to ShowDialog, or the main ones before that call.
CResData* LoginSession::Resources() const { return m_pResources ? m_pResources : GetMainResources(); }

void LoginSession::UpdateProgressDialog() {
  if (!m_pProgressDialog) return;
  // Text id 0 stands for an empty text; no string is looked up for it.
  xSetControlText(m_pProgressDialog.get(), IDC_BUSY_TEXT, m_ProgressTextId ? GetMainString(m_ProgressTextId, "") : "");
  if (CProgress* bar = xProgressBar(m_pProgressDialog.get(), IDC_BUSY_BAR)) {
    // The range is set on every update before the value, so a new end reaches the bar together
    // with the current value: an end of 10 and a value of 4 show 4 of 10.
    bar->SetRange(0, m_ProgressEnd);
    m_pProgressDialog->SetValue(IDC_BUSY_BAR, m_ProgressValue);
  }
}

void LoginSession::SetProgressText(int32_t stringId) {
  m_ProgressTextId = stringId;
  UpdateProgressDialog();
}

void LoginSession::SetProgressValue(int32_t value) {
  m_ProgressValue = value;
  UpdateProgressDialog();
}

void LoginSession::SetProgressEnd(int32_t value) {
  m_ProgressEnd = value;
  UpdateProgressDialog();
}

void LoginSession::ShowBusyDialog() {
  // The busy dialog is made once and kept until CloseBusyDialog; its text is written again each
  // time it is shown.
  if (!m_pBusyDialog) m_pBusyDialog = MakeDialog(Resources(), IDD_LOGIN_BUSY, 0, this);
  if (!m_pBusyDialog) return;
  CResData* res = Resources();
  const char* text = res ? res->GetResString(STR_LOGINBUSYTEXT, LOGIN_DEFAULT_BUSYTEXT) : LOGIN_DEFAULT_BUSYTEXT;
  xSetControlText(m_pBusyDialog.get(), IDC_BUSY_TEXT, text);
  m_ReplyWait.SetBarRange(m_pBusyDialog.get(), IDC_BUSY_BAR);
  m_pBusyDialog->ShowWindow();
}

void LoginSession::CloseBusyDialog() {
  if (m_pBusyDialog) m_pBusyDialog->HideWindow();
  // Destroyed, not just hidden, so the next ShowBusyDialog makes it anew.
  m_pBusyDialog.reset();
}

void LoginSession::ShowLoginDialog(int32_t on) {
  if (!m_pLoginDialog) return;
  if (!on) {
    m_pLoginDialog->HideWindow();
    return;
  }
  m_pLoginDialog->ShowWindow();
  m_pLoginDialog->Enable(1);
  // The check box is set again from m_SavePassword, the value the callback keeps in step with its
  // clicks.
  if (CControlBase* box = m_pLoginDialog->GetCtrl(IDC_LOGIN_SAVE))
    box->SetState(m_SavePassword > 0 ? XGUI_CHECKED : XGUI_UNCHECKED);
}

// ---- the dialogs' callback ----

void LoginSession::DialogCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user) {
  // The session given as the owner when the dialog was created.
  auto* self = static_cast<LoginSession*>(user);
  if (!self) return;
  // The login window also receives the progress messages that CLoginWindow forwards; the other
  // windows act only on commands.
  if (windowId == IDD_LOGIN) {
    switch (event) {
      case GUIMSG_COMMAND: self->LoginCommand(controlId); return;
      // The tick is only remembered here; WriteSavedValues stores it when the input is accepted.
      case GUIMSG_CHECKED: if (controlId == IDC_LOGIN_SAVE) self->m_SavePassword = 1; return;
      case GUIMSG_UNCHECKED: if (controlId == IDC_LOGIN_SAVE) self->m_SavePassword = 0; return;
      case LOGIN_PROGRESS_VALUE: self->SetProgressValue(value); return;
      case LOGIN_PROGRESS_END: self->SetProgressEnd(value); return;
      case LOGIN_PROGRESS_TEXT: self->SetProgressText(value); return;
      default: return;
    }
  }
  if (event != GUIMSG_COMMAND) return;
  if (windowId == IDD_NEWACCOUNT) self->NewAccountCommand(controlId);
  else if (IsProgressDialog(windowId)) self->ProgressCommand(controlId);
}

void LoginSession::Click() {
  if (m_pClick) m_pClick->Start(0, 0);
}

void LoginSession::Quit() {
  m_Step = LOGIN_CANCELLED;
  xSetUserWantToQuit(1);
}

void LoginSession::LoginCommand(int32_t controlId) {
  if (controlId == IDC_LOGIN_OK) {
    Click();
    // During Run an OK only records the step, and the input is not taken again.
    if (m_bInRun) {
      m_Step = LOGIN_OK_WHILE_RUNNING;
    } else if (AcceptDialogInput()) {
      m_Step = LOGIN_ACCEPTED;
      ShowProgressDialog();
    }
  } else if (controlId == IDC_LOGIN_NEWACCOUNT) {
    Click();
    if (m_pLoginDialog) m_pLoginDialog->HideWindow();
    m_Step = LOGIN_NEWACCOUNT_CHOSEN;
    OpenNewAccountDialog();
  } else if (IsCancel(controlId)) {
    Click();
    Quit();
  }
}

void LoginSession::OpenNewAccountDialog() {
  m_pNewAccount = xMakeLoginDialog(m_MemberType, m_ForFun);
  if (m_pNewAccount && !m_pNewAccount->Create(this, DialogCallback)) m_pNewAccount.reset();
}

void LoginSession::NewAccountCommand(int32_t controlId) {
  Click();
  if (controlId == IDC_NEWACCOUNT_OK) {
    // Without a new-account dialog there is nothing to check, so the login ends as cancelled.
    if (!m_pNewAccount) {
      m_Step = LOGIN_CANCELLED;
      return;
    }
    // Input the dialog rejects keeps it open, and the step does not change.
    if (!m_pNewAccount->CheckInput()) return;
    m_pNewAccount->SetState(CLoginDialog::STATE_CHECK);
    if (m_pNewAccount->Dialog()) m_pNewAccount->Dialog()->HideWindow();
    // Only the first accepted OK moves the step and shows the progress; a repeated OK does
    // neither.
    if (m_Step == LOGIN_NEWACCOUNT_CHOSEN) {
      m_Step = LOGIN_NEWACCOUNT_ACCEPTED;
      ShowProgressDialog();
    }
  } else if (IsCancel(controlId)) {
    // Cancelling a new account returns the player to the login dialog at LOGIN_DIALOG, instead of
    // quitting as the other cancels do.
    if (m_pNewAccount) {
      m_pNewAccount->SetState(CLoginDialog::STATE_ENDED);
      if (m_pNewAccount->Dialog()) m_pNewAccount->Dialog()->HideWindow();
    }
    ShowLoginDialog(1);
    m_Step = LOGIN_DIALOG;
  }
}

void LoginSession::ProgressCommand(int32_t controlId) {
  // Only cancel or close act; any other button of a progress window is ignored.
  if (!IsCancel(controlId)) return;
  Click();
  m_Step = LOGIN_CANCELLED;
  if (m_pProgressDialog) m_pProgressDialog->HideWindow();
  xSetUserWantToQuit(1);
}

void LoginSession::Notice(int32_t textId) {
  ShowClientMessage(GetMainString(STR_LOGIN_TITLE, ""), GetMainString(textId, ""), NOTICE_ICON_INFORMATION);
}

// ---- the dialog's input ----

int32_t LoginSession::AcceptDialogInput() {
  // The name is checked before the password, so the player hears only about the first missing
  // field.
  const char* name = m_pLoginDialog ? m_pLoginDialog->GetTextBuffer(IDC_LOGIN_NAME, 0) : nullptr;
  const char* password = m_pLoginDialog ? m_pLoginDialog->GetTextBuffer(IDC_LOGIN_PASSWORD, 0) : nullptr;
  if (!name || !*name) {
    Notice(STR_LOGIN_NO_NAME);
    return 0;
  }
  if (!password || !*password) {
    Notice(STR_LOGIN_NO_PASSWORD);
    return 0;
  }
  // Both are cut to 99 characters, and the password is encoded from that cut copy, so the saved
  // value matches m_Password.
  xCopyLoginText(m_UserName, name);
  xCopyLoginText(m_Password, password);
  m_EncodedPassword = xEncodeSavedPassword(m_Password);
  // Playing for fun saves neither the name nor the password.
  if (!m_ForFun) WriteSavedValues();
  return 1;
}
