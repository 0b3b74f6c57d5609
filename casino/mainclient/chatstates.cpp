// States 12 and 13: the lobby chat for real money. The chat client is made and started on the
// chat host, connected to the lobby's channel and counted as there once the server answered; the
// connection and the answer are waited for in a window of their own, its bar running to
// NETWORKMAXTIMEOUT frames' time; a refused connection is not waited for. A chat that does not come
// is dropped and the lobby opens without it (told why, unless the player gave the wait up himself).
#include <new>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/chat/chatclient.h"
#include "common/tables/iconcell.h"
#include "common/widgets/waitwindow.h"

namespace {
constexpr int32_t kChatWaitSection = 4045;
constexpr int32_t kChatWaitText = 104;
constexpr int32_t kChatWaitBar = 105;

enum EChatConnect : int32_t { CHAT_REFUSED = 0, CHAT_CONNECTED = 1, CHAT_CONNECTING = 2 };

void ShowChatFailure(const char* text) {
  ShowClientMessage(GetMainString(STR_MODULE_ERROR, "MainClient Error!"), text, TABLE_ICON_WARNING);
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
      DropChat();
    }
  }
  m_bChatAsked = 0;
  m_pChatWait = std::make_unique<CWaitWindow>();
  m_pChatWait->Show(GetMainResData(), SWaitWindowParts{kChatWaitSection, kChatWaitText, kChatWaitBar},
                    xWaitBoundOfFrames(GetClientSettings().m_NetworkMaxTimeout),
                    GetMainString(STR_CHAT_CONNECTING, "Connecting to the chat..."));
  m_nState = MC_CHATCONNECT;
  return 1;
}

int32_t CMainClient::StateChatConnect() {
  if (!m_pChatClient) {
    EndChatWait();
    return 1;
  }
  const EChatReach reach = ReachChat();
  const EWaitState wait = m_pChatWait ? m_pChatWait->Tick() : EWaitState::Expired;
  if (reach == EChatReach::Answered) {
    EndChatWait();
    return 1;
  }
  if (reach == EChatReach::UnderWay && wait == EWaitState::Waiting) return 1;
  // A refused connection is the answer already, and is told as such; a server that took the
  // connection and lost it, or stayed silent to the bound, did not answer; a wait the player gave
  // up is not told.
  if (reach == EChatReach::Refused)
    ShowChatFailure(GetMainString(STR_CHAT_REFUSED, "Unable to connect to chatserver"));
  else if (reach == EChatReach::Lost || wait == EWaitState::Expired)
    ShowChatFailure(GetMainString(STR_CHAT_CONNECT_FAILED, "Unable to connect to chatserver"));
  DropChat();
  EndChatWait();
  return 1;
}

// The connection is made and the connect sent once; then the server's first answer is awaited.
CMainClient::EChatReach CMainClient::ReachChat() {
  if (!m_bChatAsked) {
    const int32_t result = ConnectChat(0);
    if (result == CHAT_CONNECTING) return EChatReach::UnderWay;
    if (result != CHAT_CONNECTED) return EChatReach::Refused;
    m_bChatAsked = 1;
  }
  if (m_pChatClient->HasAnswered()) return EChatReach::Answered;
  return m_pChatClient->IsConnected() ? EChatReach::UnderWay : EChatReach::Lost;
}

void CMainClient::DropChat() {
  delete m_pChatClient;
  m_pChatClient = nullptr;
}

void CMainClient::EndChatWait() {
  m_pChatWait.reset();
  m_bChatAsked = 0;
  m_nState = MC_SYSINFO;
}

int32_t CMainClient::ConnectChat(int32_t alreadyConnected) {
  const char* memberText = m_pLoginSession ? m_pLoginSession->m_MemberType.c_str() : "";
  const char* userName = m_pLoginSession ? m_pLoginSession->m_UserName : "";
  const int32_t playerId = m_pLoginSession ? m_pLoginSession->m_PlayerId : 0;
  return m_pChatClient->Connect(playerId, userName, memberText, GetMainString(STR_CHAT_CASINO, ""), 1,
                                alreadyConnected, GetMainString(STR_CHAT_CHANNEL, "Lobby"));
}
