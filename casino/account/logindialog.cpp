/*
 * Runs the new-account flow as a state machine driven by Run. For fun, STATE_CHECK is set at once;
 * otherwise the state is changed only through SetState, which the header leaves to the owner's
 * callback. Each pass turns the frame handler, the local process and the link, and reads at most
 * one packet. It then acts on m_State: check the input and send UsernameCheck, count passes while
 * the check is out, or run the member details once the name is accepted. The dialog is disabled
 * while the check is out. It is shown and enabled again on a refusal or after
 * NEWACCOUNT_NAMECHECK_PASSES passes without an answer.
 */
#include "casino/account/logindialog.h"

#include <cstring>

#include "casino/account/accountdialogs.h"
#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"
#include "casino/account/namepasschange.h"
#include "casino/account/passwordlength.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/checkedformat.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "ostrel/base/xstring.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"

CLoginDialog::CLoginDialog(int32_t forFun) : m_ForFun(forFun), m_MinPasswordLength(DEFAULT_MINPASSWORDLENGTH) {}

CLoginDialog::~CLoginDialog() {
  m_pMemberInfo.reset();
  if (m_pDialog) m_pDialog->HideWindow();
  m_pDialog.reset();
}

std::unique_ptr<CMemberInfo> CLoginDialog::MakeMemberInfo() { return xMakeMemberDialog(xCasinoCode()); }

int32_t CLoginDialog::Create(void* owner, TWinCallback callback) {
  // Read here, so CheckInput uses the script's minimum only after Create; before that the default
  // stands.
  m_MinPasswordLength = xReadMinPasswordLength();
  CResData* res = GetMainResources();
  m_pDialog = std::make_unique<CDialog>();
  // For fun the dialog is built hidden, since CheckInput then reads no field.
  if (!res || !m_pDialog->Create(res, IDD_NEWACCOUNT, callback, m_ForFun ? DIALOG_HIDDEN : 0, owner)) {
    // A dialog that failed to build is dropped, so Field yields empty text and every
    // m_pDialog-guarded call skips it.
    m_pDialog.reset();
    return 0;
  }
  if (CControlBase* name = m_pDialog->GetCtrl(IDC_NEWACCOUNT_NAME)) m_pDialog->SetFocus(name);
  return 1;
}

std::string CLoginDialog::Field(int32_t controlId) const {
  const char* text = m_pDialog ? m_pDialog->GetTextBuffer(controlId, 0) : nullptr;
  // A missing dialog or control gives an empty string, which CheckInput treats as unfilled.
  return xTextOrEmpty(text);
}

int32_t CLoginDialog::Refuse(const char* text) {
  ShowClientMessage(GetMainString(STR_ACCOUNT_TITLE, ""), text, NOTICE_ICON_INFORMATION);
  // Returns 0 so a check can show its reason and fail in one return.
  return 0;
}

int32_t CLoginDialog::CheckInput() {
  if (m_ForFun) {
    m_UserName = MEMBER_LOCAL_LOGIN;
    m_Password = MEMBER_LOCAL_PASSWORD;
    return 1;
  }
  const std::string name = Field(IDC_NEWACCOUNT_NAME), password = Field(IDC_NEWACCOUNT_PASSWORD);
  const std::string repeat = Field(IDC_NEWACCOUNT_REPEAT);
  // The checks stop at the first failure, so the player sees one reason at a time.
  if (name.empty()) return Refuse(GetMainString(STR_NEWACCOUNT_NO_NAME, ""));
  if (password.empty()) return Refuse(GetMainString(STR_NEWACCOUNT_NO_PASSWORD, ""));
  if (repeat.empty()) return Refuse(GetMainString(STR_NEWACCOUNT_NO_REPEAT, ""));
  // size() counts bytes. With a minimum of 6, a five-byte password is refused with the length
  // message formatted around 6.
  if (password.size() < m_MinPasswordLength) {
    char text[256];
    xCheckedFormatInteger(text, GetMainString(STR_NAMEPASS_LENGTH, ""), static_cast<int32_t>(m_MinPasswordLength));
    return Refuse(text);
  }
  // The passwords are compared after the length check, so a short password gets the length message
  // even when the two differ.
  if (password != repeat) return Refuse(GetMainString(STR_PASSWORDS_DIFFER, ""));
  m_UserName = name;
  m_Password = password;
  return 1;
}

int32_t CLoginDialog::Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local, CMilesSample* click) {
  if (!infoNode) return 0;
  m_pLink = link;
  m_pInfoNode = infoNode;
  m_pLocal = local;
  m_pClick = click;
  if (m_ForFun) m_State = STATE_CHECK;
  for (;;) {
    xHandler();
    if (m_pLocal) m_pLocal->Ticker();
    if (m_pLink) m_pLink->NonBlockedHandler();
    ReceiveStep();
    switch (m_State) {
      case STATE_CHECK:
        // A refusal returns to input, where the state waits until it is set to check again.
        if (CheckInput()) SendNameCheck();
        else m_State = STATE_INPUT;
        break;
      case STATE_NAMECHECK:
        // The wait is counted in passes of this loop, not in time: 2000 passes without an answer
        // give the dialog back.
        if (++m_WaitCount >= NEWACCOUNT_NAMECHECK_PASSES) GiveBack();
        break;
      case STATE_ACCEPTED:
        RunMemberInfo();
        // RunMemberInfo sets STATE_ENDED on failure, so a state still accepted here means the
        // account was made.
        if (m_State == STATE_ACCEPTED) return 1;
        break;
      case STATE_ENDED:
        return 0;
      default:
        break;
    }
    if (xDoUserWantToQuit()) return 0;
  }
}

void CLoginDialog::SendNameCheck() {
  // The dialog stays disabled until an answer or GiveBack enables it again.
  if (m_pDialog) m_pDialog->Enable(0);
  // If SendInit fails nothing is sent, but the state still moves to the name check, so the pass
  // count later gives the dialog back.
  if (m_pInfoNode->SendInit()) {
    // "EN" is the fallback both without resources and as GetResString's default argument.
    const char* language = GetMainResources() ? GetMainResources()->GetResString("STR_LANGUAGE_ISO", "EN") : "EN";
    m_pInfoNode->NewItem("UsernameCheck", KSTRING, m_UserName.c_str(), KSTRING, m_Password.c_str(), KSTRING,
                         language, KEND);
    m_pInfoNode->SendKCBLPacket();
  }
  m_WaitCount = 0;
  m_State = STATE_NAMECHECK;
}

// The owner hid the dialog when the check was asked for: without an answer the player gets it
// back, or he would wait on a hidden dialog that nothing ever shows again.
void CLoginDialog::GiveBack() {
  if (m_pDialog) m_pDialog->Enable(1);
  // For fun there is no input to correct, so an unanswered check ends the attempt.
  if (m_ForFun) {
    m_State = STATE_ENDED;
    return;
  }
  if (m_pDialog) m_pDialog->ShowWindow();
  m_State = STATE_INPUT;
}

// The account is made by the member details; their failure ends the attempt.
void CLoginDialog::RunMemberInfo() {
  m_pMemberInfo = MakeMemberInfo();
  // A null member info counts as failure.
  const int32_t made = m_pMemberInfo && m_pMemberInfo->Run(m_pLink, m_pInfoNode, m_pLocal, m_pClick, m_UserName.c_str(),
                                                           m_Password.c_str(), 1, m_AccountXml.c_str());
  // Freed as soon as Run returns, so MemberInfo is null except while the details run.
  m_pMemberInfo.reset();
  if (!made) m_State = STATE_ENDED;
}

void CLoginDialog::ReceiveStep() {
  if (!m_pInfoNode || !m_pInfoNode->IsDataAvailable() || !m_pInfoNode->RecvKCBLPacket()) return;
  // Every received packet goes to the country list's scan first, whatever it holds.
  CCountryList::ScanNode();
  TakeNameCheck();
  // Freed after TakeNameCheck on every path, including its early returns.
  m_pInfoNode->RecvKCBLFree();
}

void CLoginDialog::TakeNameCheck() {
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  record.RestartMode(1);
  record.MainChunk();
  record.FirstItem();
  // A packet without UsernameCheck leaves the state as it was.
  if (!record.FindItem("UsernameCheck")) return;
  if (record.FindItem("Success")) {
    m_State = STATE_ACCEPTED;
    return;
  }
  if (record.FindItem("Message") && record.GetNumStrings() > 0 && record.GetString(0)) {
    // strnlen bounds the read, so a long or unterminated string is cut to ACCOUNT_MESSAGE_LENGTH
    // bytes.
    const std::string text(record.GetString(0), strnlen(record.GetString(0), ACCOUNT_MESSAGE_LENGTH));
    Refuse(text.c_str());
  }
  // A refusal without a message still returns the player to input.
  m_State = STATE_INPUT;
  if (m_pDialog) {
    m_pDialog->ShowWindow();
    m_pDialog->Enable(1);
  }
}
