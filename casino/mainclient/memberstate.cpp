// State 28: the player's member details from the lobby, in the dialog the casino's code asks for.
// What the player saved is taken into the login; a new name is shown and told to the chat; a
// player the age check turns away leaves.
#include <memory>
#include <string>

#include "casino/account/accountdialogs.h"
#include "casino/account/memberinfo.h"
#include "casino/login/loginsession.h"
#include "casino/login/logintext.h"
#include "casino/mainclient/mainclient.h"
#include "common/chat/chatclient.h"
#include "ostrel/sound/samplecontainer.h"

int32_t CMainClient::StateMemberInfo() {
  StopLobbySound(LOBBYSOUND_MENU);
  SetLobbyActive(0);
  std::unique_ptr<CMemberInfo> member = xMakeMemberDialog(m_MemberType);
  LoginSession* login = m_pLoginSession.get();
  if (member && login) {
    // The lobby shows an existing member's birth date; only the casino changes it.
    member->SetBirthDateEditable(0);
    if (member->Run(m_pUserProcessLink, m_pInfoNode, m_pLocalUserProcess,
                    m_pSamples ? m_pSamples->FindSample(LOBBYSOUND_CLICK) : nullptr, login->m_UserName,
                    login->m_Password, 0, nullptr))
      TakeMemberDetails(*member);
    if (member->AgeChecked() && !member->AgeAccepted()) {
      m_nState = MC_USERQUIT;
      return 1;
    }
  }
  member.reset();
  SendNavigator(PLACE_LOBBY);
  SendPlayerInfoRequest();
  // A waitlist seat the player took while the dialog was open is joined now.
  if (m_JoinRequest.m_WaitlistFlag) {
    m_JoinRequest.m_WaitlistFlag = 0;
    m_nState = MC_JOINTABLE;
    return 1;
  }
  // Opened from the info desk, the details go back to it: it stays over the greyed lobby, and its
  // own close brings the lobby back.
  if (m_pInfoDesk) {
    m_nState = MC_INFODESKOPEN;
    return 1;
  }
  SetLobbyActive(1);
  PlayLobbySound(LOBBYSOUND_MENU, 0);
  m_nState = MC_LOBBY;
  return 1;
}

void CMainClient::TakeMemberDetails(const CMemberInfo& member) {
  LoginSession& login = *m_pLoginSession;
  const SMemberPostal& details = member.GetWindowSet();
  const bool nameChanged = member.GetUserName() != login.m_UserName || member.NicknameChanged();
  login.m_Gender = member.GetGender();
  login.m_IconIndex = member.GetIconIndex();
  xCopyLoginText(login.m_CountryCode, details.m_Country.c_str());
  xCopyLoginText(login.m_UserName, member.GetUserName().c_str());
  xCopyLoginText(login.m_Password, member.GetPassword().c_str());
  if (member.NicknameChanged()) xCopyLoginText(login.m_Nickname, details.m_Nickname.c_str());
  if (!nameChanged) return;
  RefreshBalanceDisplay();
  // The chat of real money knows the player by his name; a chat that is gone stays gone.
  if (!m_pLocalUserProcess && m_pChatClient && m_pChatClient->IsConnected()) ConnectChat(1);
}
