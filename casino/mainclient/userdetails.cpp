// The player's own details: asked for on the info node, read from the reply, and put into the
// refer-a-friend page's address.
#include "casino/login/loginsession.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/usertemplate.h"
#include "casino/startup/clientresources.h"

void CMainClient::GetUserInfo() {
  SendInfoRequest("GetUserInfo");
  m_bUserInfoReceived = 0;
  m_bUserInfoRequested = 1;
}

int32_t CMainClient::ReadUserInfoReply(CKCBL& record) {
  if (!m_bUserInfoRequested || !xReadUserInformation(record, GetMainString(STR_CIN_APPENDIX, ""), m_UserInfo))
    return 0;
  m_bUserInfoReceived = 1;
  m_bUserInfoRequested = 0;
  return 1;
}

void CMainClient::ExpandUserTemplate(const char* source, std::string& result) {
  // The reply does not carry the name: the one the player is logged in with now.
  if (m_pLoginSession) m_UserInfo.m_UserName = m_pLoginSession->m_UserName;
  result = xExpandUserTemplate(source ? source : "", m_UserInfo, GetMainString(STR_REFER_CODE, nullptr));
}
