/*
 * Runs a modal dialog for changing the name and password. Run creates the dialog and keeps turning
 * a loop that serves the frame handler, the local user process and the link, reads any answer and
 * then acts on m_State. Callback moves the state to OK_PRESSED or CANCELLED. CheckInput and
 * SendRequest take OK_PRESSED to WAITING, and ReadAnswer takes WAITING to DONE or back to EDITING.
 * Run returns 1 only after a successful answer.
 */
#include "casino/account/namepasschange.h"

#include <cstring>

#include "casino/account/passwordlength.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/checkedformat.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milessample.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"

NamePassChangeDialog::NamePassChangeDialog() = default;
NamePassChangeDialog::~NamePassChangeDialog() = default;

int32_t NamePassChangeDialog::Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local,
                                  CMilesSample* click, const char* currentName, const char* currentPassword) {
  // Without an info node, returns 0 before any dialog is created.
  if (!infoNode) return 0;
  m_pInfoNode = infoNode;
  m_pClick = click;
  m_SessionName = currentName ? currentName : "";
  m_SessionPassword = currentPassword ? currentPassword : "";
  m_MinPasswordLength = xReadMinPasswordLength();
  CResData* res = GetMainResources();
  m_pDialog = std::make_unique<CDialog>();
  if (!res || !m_pDialog->Create(res, IDD_NAMEPASS, Callback, 0, this)) {
    m_pDialog.reset();
    return 0;
  }
  xSetControlText(m_pDialog.get(), IDC_NAMEPASS_NAME, m_SessionName.c_str());
  m_State = EDITING;
  int32_t result = -1;
  // result stays -1 while the dialog runs.
  while (result < 0) {
    xHandler();
    if (local) local->Ticker();
    if (link) link->NonBlockedHandler();
    // The answer is read before the switch, so a reply that arrived during this pass ends WAITING
    // before the time-out is counted.
    ReadAnswer();
    switch (m_State) {
      case OK_PRESSED:
        if (CheckInput()) SendRequest();
        else m_State = EDITING;
        break;
      case WAITING:
        // Counts passes since the request. When the count reaches m_NetworkMaxTimeout exactly, the
        // form is enabled again with no message.
        if (m_WaitCount++ == GetClientSettings().m_NetworkMaxTimeout) {
          m_pDialog->Enable(1);
          m_State = EDITING;
        }
        break;
      case DONE:
        result = 1;
        break;
      case CANCELLED:
        result = 0;
        break;
      default:
        break;
    }
    // A request to quit ends the loop with 0, even while a reply is still awaited.
    if (result < 0 && xDoUserWantToQuit()) result = 0;
  }
  // Every way out of the loop comes here, so the dialog is always hidden and destroyed.
  m_pDialog->HideWindow();
  m_pDialog.reset();
  return result;
}

std::string NamePassChangeDialog::Field(int32_t controlId) const {
  const char* text = m_pDialog->GetTextBuffer(controlId, 0);
  return xTextOrEmpty(text);
}

void NamePassChangeDialog::Refuse(int32_t titleId, const char* text) {
  ShowClientMessage(GetMainString(titleId, ""), text, NOTICE_ICON_INFORMATION);
}

bool NamePassChangeDialog::CheckInput() {
  const std::string name = Field(IDC_NAMEPASS_NAME), password = Field(IDC_NAMEPASS_PASSWORD);
  const std::string newName = Field(IDC_NAMEPASS_NEWNAME), newPassword = Field(IDC_NAMEPASS_NEWPASSWORD);
  const std::string repeat = Field(IDC_NAMEPASS_REPEAT);
  // The checks run in order and the first that fails is the only message shown.
  if (name.empty() || password.empty()) {
    Refuse(STR_NAMEPASS_ERROR, GetMainString(STR_NAMEPASS_CURRENT, ""));
    return false;
  }
  if (!newPassword.empty() && repeat.empty()) {
    Refuse(STR_NAMEPASS_ERROR, GetMainString(STR_NAMEPASS_REPEAT, ""));
    return false;
  }
  // The length applies to the field as it stands: a change of the name alone needs one too.
  if (newPassword.size() < m_MinPasswordLength) {
    char text[256];
    // The minimum length is put into the message's format, for example 6.
    xCheckedFormatInteger(text, GetMainString(STR_NAMEPASS_LENGTH, ""), static_cast<int32_t>(m_MinPasswordLength));
    Refuse(STR_NAMEPASS_ERROR, text);
    return false;
  }
  // Empty new fields fall back to the session's name and password.
  m_NewName = newName.empty() ? m_SessionName : newName;
  m_NewPassword = newPassword.empty() ? m_SessionPassword : newPassword;
  // Both current fields must match the session's values exactly, including case.
  if (name != m_SessionName || password != m_SessionPassword) {
    Refuse(STR_NAMEPASS_ERROR, GetMainString(STR_NAMEPASS_WRONG, ""));
    return false;
  }
  if (newPassword != repeat) {
    Refuse(STR_ACCOUNT_TITLE, GetMainString(STR_PASSWORDS_DIFFER, ""));
    return false;
  }
  return true;
}

void NamePassChangeDialog::SendRequest() {
  m_pDialog->Enable(0);
  // When SendInit fails nothing is sent, but the state still becomes WAITING, so the time-out
  // enables the form again.
  if (m_pInfoNode->SendInit()) {
    m_pInfoNode->NewItem("NamePassChange", KSTRING, m_NewName.c_str(), KSTRING, m_NewPassword.c_str(), KEND);
    m_pInfoNode->SendKCBLPacket();
  }
  m_WaitCount = 0;
  m_State = WAITING;
}

// Any packet is taken; only one with "NamePassChange" answers.
void NamePassChangeDialog::ReadAnswer() {
  if (!m_pInfoNode->IsDataAvailable() || !m_pInfoNode->RecvKCBLPacket()) return;
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  record.RestartMode(1);
  record.MainChunk();
  record.FirstItem();
  if (record.FindItem("NamePassChange")) {
    if (record.FindItem("Success")) {
      m_State = DONE;
    } else {
      if (record.FindItem("Message") && record.GetNumStrings() > 0 && record.GetString(0)) {
        // The server's text is cut at ACCOUNT_MESSAGE_LENGTH; without a message the form returns
        // to editing silently.
        std::string text(record.GetString(0), strnlen(record.GetString(0), ACCOUNT_MESSAGE_LENGTH));
        Refuse(STR_ACCOUNT_TITLE, text.c_str());
      }
      m_State = EDITING;
      m_pDialog->Enable(1);
    }
  }
  // Every received packet is freed, whether or not it held an answer.
  m_pInfoNode->RecvKCBLFree();
}

void NamePassChangeDialog::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<NamePassChangeDialog*>(user);
  if (!self || event != GUIMSG_COMMAND) return;
  // The click plays for every command, including ones that change nothing.
  if (self->m_pClick) self->m_pClick->Start(0, 0);
  if (controlId == IDC_NAMEPASS_OK) self->m_State = OK_PRESSED;
  // Only OK, Cancel and Close change the state.
  if (controlId == IDC_NAMEPASS_CANCEL || controlId == IDC_NAMEPASS_CLOSE) self->m_State = CANCELLED;
}
