// What the member details take from the info node: the age check's answer, the two replies of
// the hosted player-protection dialog, the answer to a save, and the stored details.
#include <cstring>

#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"
#include "casino/account/memberreplies.h"
#include "casino/account/protectionreplies.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/startup/cinregistry.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/base/xstring.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"

namespace {
// A server's message as text, bounded as a notice can show it.
std::string MessageText(CKCBL& record, int32_t n, const char* fallback) {
  // The index is checked against the value count before reading, so a short reply gives the
  // fallback; a text that is there is copied up to its terminator or 2047 characters, whichever
  // comes first.
  const char* text = n < record.GetNumStrings() ? record.GetString(n) : nullptr;
  return text ? std::string(text, strnlen(text, 2047)) : fallback;
}
}  // namespace

void CMemberInfo::HandleReplies() {
  // Handles at most one packet per call and returns at once when nothing has arrived or the packet
  // cannot be received. The record is freed only after TakeRecord has read it.
  if (!m_pInfoNode->IsDataAvailable() || !m_pInfoNode->RecvKCBLPacket()) return;
  TakeRecord(m_pInfoNode->m_RecvKCBL);
  m_pInfoNode->RecvKCBLFree();
}

void CMemberInfo::TakeRecord(CKCBL& record) {
  record.RestartMode(1);
  record.MainChunk();
  if (record.FindItem("AgeVerification")) TakeAgeVerification(record);
  // Replies for the player-protection dialog are passed on only while that dialog exists.
  if (m_pProtection) xPassProtectionReply(record, *m_pProtection);
  // MainChunk moves the search back to the start of the main chunk, so "SetUserInfo" and
  // "UserInfo" are found wherever they lie in the packet, whatever came before them.
  record.MainChunk();
  if (record.FindItem("SetUserInfo")) TakeSetUserInfo(record);
  record.MainChunk();
  if (record.FindItem(MEMBER_USER_INFO)) {
    // A stored-details reply that arrives without the member dialog ends in STEP_FAILED. With the
    // dialog, the form is filled, enabled again and its controls reset. The reader takes blanks by
    // the server's rule only when there is a link.
    if (!m_pDialog) {
      m_Step = STEP_FAILED;
    } else {
      SUserInfoReply reply;
      xReadUserInfo(record, reply, m_pLink != nullptr);
      FillFromReply(reply);
      m_pDialog->Enable(1);
      SetControlStates(0, 0);
      m_Step = STEP_EDIT;
    }
  }
  // Runs after every packet, whether or not any of the three items was in it.
  RefreshChecks();
}

void CMemberInfo::TakeAgeVerification(CKCBL& record) {
  int32_t checked = 0, accepted = 0;
  record.GetBool(0, &checked);
  record.GetBool(1, &accepted);
  // Any nonzero value is kept as 1.
  m_AgeChecked = checked ? 1 : 0;
  m_AgeAccepted = accepted ? 1 : 0;
  const std::string message = MessageText(record, 2, "Unable to get 'age denied' message.");
  // The denial message is shown only when the age was checked and refused; the step becomes
  // STEP_SAVED in every case.
  if (m_AgeChecked && !m_AgeAccepted) ShowAndWait(GetMainString(STR_MEMBER_TITLE, ""), message.c_str(), IDD_CLIENTMSG);
  m_Step = STEP_SAVED;
}

void CMemberInfo::TakeSetUserInfo(CKCBL& record) {
  record.MainChunk();
  if (record.FindItem("Success")) {
    uint32_t cin = 0;
    // The local user process answers without a number: there is none to keep then.
    if (record.GetNumStrings() > 0 && record.GetULong(0, &cin)) {
      xSetCin(static_cast<int32_t>(cin));
      // A failed registry write is only reported; the save still counts as done.
      if (!WriteCinToRegistry()) ShowClientMessage(GetMainString(STR_MEMBER_TITLE, ""), "Unable to save CIN", NOTICE_ICON_ERROR);
    }
    // Only an existing member is compared with the loaded details. The country is compared without
    // case, the nickname exactly, and both flags change only on success.
    if (!m_NewMember) {
      m_CountryChanged = xStricmp(m_Window.m_Country.c_str(), m_Loaded.m_Country.c_str()) != 0;
      m_NicknameChanged = m_Window.m_Nickname != m_Loaded.m_Nickname;
    }
    // With a link, a successful save goes on to STEP_AGE; without one, it is finished.
    m_Step = m_pLink ? STEP_AGE : STEP_SAVED;
  } else {
    // On failure the text comes from value 0 of "Message", or the fixed text when the item or
    // value is missing, and the form goes back to editing.
    record.MainChunk();
    const bool hasMessage = record.FindItem("Message") != 0;
    const std::string message =
        hasMessage ? MessageText(record, 0, "Unable to get error message") : "Unable to get error message";
    ShowClientMessageEx(GetMainString(STR_MEMBER_TITLE, ""), message.c_str(), 0, IDD_MEMBER_NOTICE);
    m_Step = STEP_EDIT;
    m_pDialog->Enable(1);
    SetControlStates(0, 0);
  }
}
