// States 12 and 13: the lobby chat for real money. The chat client is made and started on the
// chat host, then connected to the lobby's channel; a chat that never connects costs a bounded
// number of passes, one that is refused none, and the lobby opens without it.
#include <new>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/chat/chatclient.h"

namespace {
// Passes the connection may take before the lobby opens without chat.
constexpr int32_t kChatConnectPasses = 2000;
constexpr int32_t kWarningIcon = 1;

enum EChatConnect : int32_t { CHAT_REFUSED = 0, CHAT_CONNECTED = 1, CHAT_CONNECTING = 2 };

void ShowChatFailure(const char* text) {
  ShowClientMessage(GetMainString(STR_MODULE_ERROR, "MainClient Error!"), text, kWarningIcon);
}
}  // namespace

int32_t CMainClient::StateChatStart() {
  if (!m_pLoginSession || m_pLoginSession->IsChatForbidden(m_ChatHost.c_str())) {
    m_nState = MC_SYSINFO;
    return 1;
  }
  delete m_pChatClient;
  m_pChatClient = new (std::nothrow) CChatClient(GetMainString(STR_CHAT_IGNORE_ADDED, nullptr),
                                                 GetMainString(STR_CHAT_IGNORE_REMOVED, nullptr));
  if (!m_pChatClient) {
    ShowChatFailure("Unable to create chatclient");
  } else {
    const TProxySetting& proxy = m_Proxy[PROXY_CHAT];
    if (!m_pChatClient->Startup(m_ChatHost.c_str(), m_nChatPort, proxy.m_Use, proxy.m_Flag, proxy.m_Host.c_str(),
                                proxy.m_Port)) {
      ShowChatFailure(GetMainString(STR_CHAT_START_FAILED, "Unable to start chatclient"));
      // A client without a link would only spend the connect's passes and tell it again.
      delete m_pChatClient;
      m_pChatClient = nullptr;
    }
  }
  m_nChatRetries = 0;
  m_nState = MC_CHATCONNECT;
  return 1;
}

int32_t CMainClient::StateChatConnect() {
  if (!m_pChatClient) {
    m_nState = MC_SYSINFO;
    return 1;
  }
  const int32_t result = ConnectChat(0);
  if (result == CHAT_CONNECTED) {
    m_nState = MC_SYSINFO;
    return 1;
  }
  // Only a connection still under way is waited for: a refused one (0) is the answer already, and
  // is told as such; one that never came is the server's silence.
  if (result == CHAT_CONNECTING && ++m_nChatRetries < kChatConnectPasses) return 1;
  if (result == CHAT_REFUSED)
    ShowChatFailure(GetMainString(STR_CHAT_REFUSED, "Unable to connect to chatserver"));
  else
    ShowChatFailure(GetMainString(STR_CHAT_CONNECT_FAILED, "Unable to connect to chatserver"));
  m_nState = MC_SYSINFO;
  return 1;
}

int32_t CMainClient::ConnectChat(int32_t alreadyConnected) {
  const char* memberText = m_pLoginSession ? m_pLoginSession->m_MemberType.c_str() : "";
  const char* userName = m_pLoginSession ? m_pLoginSession->m_UserName : "";
  const int32_t playerId = m_pLoginSession ? m_pLoginSession->m_PlayerId : 0;
  return m_pChatClient->Connect(playerId, userName, memberText, GetMainString(STR_CHAT_CASINO, ""), 1,
                                alreadyConnected, GetMainString(STR_CHAT_CHANNEL, "Lobby"));
}
