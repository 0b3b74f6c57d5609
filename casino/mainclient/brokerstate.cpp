// State 6: the road to the player's user process for real money. The broker link's blocking
// Connect leaves the info node and the user-process link standing; the client takes both and the
// link's raw texts go to the lobby's hook from then on.
#include "casino/connection/brokerlink.h"
#include "casino/login/loginids.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commtcp.h"

namespace {
// Frames while the player is still in the login dialog (or its new account); false when he left
// the casino from there, which needs no notice.
bool AwaitLoginDialog(const LoginSession& session) {
  while (session.IsInDialog()) {
    if (xDoUserWantToQuit() || xHandler() != 0) return false;
  }
  return session.GetStep() != LOGIN_CANCELLED && !xDoUserWantToQuit();
}
}  // namespace

int32_t CMainClient::StateBroker() {
  if (m_pLoginSession) {
    m_pLoginSession->SetProgressDialogs(IDD_LOGIN_PROGRESS, IDD_LOGIN_BUSY);
    m_pLoginSession->ShowProgressDialog();
  }
  const TProxySetting& server = m_Proxy[PROXY_SERVER];
  const TProxySetting& up = m_Proxy[PROXY_UP];
  BrokerLink broker;
  // The road runs while the player may still be typing his name and password: its failure waits
  // until he is done with the login, so that it never lands under his keys.
  broker.SetFailureMessage([this](const char* title, const char* text) {
    if (m_pLoginSession && !AwaitLoginDialog(*m_pLoginSession)) return;
    ShowClientMessageAndWait(title, text, NOTICE_ICON_ERROR);
  });
  if (!broker.Connect(m_ServerHost.c_str(), m_nServerPort, server.m_Use, server.m_Flag, server.m_Host.c_str(),
                      static_cast<uint32_t>(server.m_Port), up.m_Use, up.m_Flag, up.m_Host.c_str(),
                      static_cast<uint32_t>(up.m_Port), m_bLog)) {
    m_nState = MC_USERQUIT;
    return 1;
  }
  m_pInfoNode = broker.GetInfoNode();
  m_pUserProcessLink = broker.GetLink();
  m_pUserProcessLink->SetPacketCallbackRecv(InfoRawPacketHook);
  m_nState = MC_LOGIN;
  return 1;
}
