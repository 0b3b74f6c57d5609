// States 12 and 13: the lobby chat of real money against the fake chat server, and the chats that
// do not come: no chat host, a port the client refuses to start on, a refused connection (its
// notice at once), and a server that takes the connection and never answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientstates.h"
#include "common/chat/chatclient.h"
#include "mainclientfixture.h"
#include "support/controlreaders.h"
#include "support/comm/peerprocesses.h"
#include "support/fakechatserver.h"
#include "support/httppeers.h"
#include "support/tables.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kNotice = 16, kNoticeText = 12, kNoticeCaption = 14;
constexpr int32_t kConnectPasses = 2000;

class ChatStates : public CMainClientTest {
 protected:
  // A real-money client logged in as "vera" (player 9), its chat at that host and port, in the
  // chat's first state.
  void LoggedIn(const char* chatHost, int32_t chatPort) {
    ASSERT_NE(MakeClient(), nullptr);
    ASSERT_EQ(m_pClient->StartUp("127.0.0.1", 7000, chatHost, chatPort, "127.0.0.1", 7200, nullptr, 0, 0), 1);
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    std::snprintf(m_pClient->m_pLoginSession->m_UserName, LOGIN_TEXT_SIZE, "vera");
    m_pClient->m_pLoginSession->m_PlayerId = 9;
    m_pClient->m_pLoginSession->m_MemberType = "gold";
    m_pClient->m_nState = MC_CHATSTART;
  }
  // Frames until the state is past the chat (or the limit); the passes spent in state 13. Before
  // the first pass that connects, the peer's accept is awaited in real time when asked for.
  int32_t ThroughTheChat(int32_t limit, CPythonPeer* acceptingPeer = nullptr) {
    int32_t inConnect = 0;
    for (int32_t n = 0; n < limit && m_pClient->m_nState != MC_SYSINFO; ++n) {
      if (m_pClient->m_nState == MC_CHATCONNECT) {
        if (acceptingPeer && inConnect == 0) { EXPECT_TRUE(acceptingPeer->WaitFor("accepted")); }
        ++inConnect;
      }
      if (!Frame()) break;
    }
    return inConnect;
  }
};

TEST_F(ChatStates, TheChatConnectsToTheLobbyChannelAndTheLobbyGoesOn) {
  CFakeChatServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_NO_FATAL_FAILURE(LoggedIn("127.0.0.1", server.Port()));
  const int32_t passes = ThroughTheChat(100, &server);
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  EXPECT_LE(passes, 3);
  ASSERT_NE(m_pClient->m_pChatClient, nullptr);
  EXPECT_FALSE(IsSectionShown(kNotice));
  // What the server read: the connect with name, member text and the casino's (empty) text, then
  // the join of the lobby's channel; its answers reach the client's ticker.
  ASSERT_TRUE(server.WaitFor("raw ", 1, [&] { Frame(); }));
  const std::string connect = FromHex(server.Seen("raw ")[0].substr(0, server.Seen("raw ")[0].find(' ')));
  EXPECT_NE(connect.find("/connect \x01vera\x01 \x01gold\x01 \x01\x01"), std::string::npos) << connect;
  ASSERT_TRUE(server.WaitFor("raw ", 2, [&] { Frame(); }));
  const std::string join = FromHex(server.Seen("raw ")[1].substr(0, server.Seen("raw ")[1].find(' ')));
  EXPECT_NE(join.find("/join Lobby"), std::string::npos) << join;
  CChatClient& chat = *m_pClient->m_pChatClient;
  const auto talking = [&] {
    for (int32_t i = 0; i < chat.NumDisplayLines(); ++i)
      if (std::string(chat.GetDisplayLine(i)).find("Now talking in Lobby") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(RunUntil(talking, [&] { Frame(); }));
}

TEST_F(ChatStates, WithoutAChatHostTheLoginForbidsChat) {
  ASSERT_NO_FATAL_FAILURE(LoggedIn("", 0));
  EXPECT_EQ(ThroughTheChat(5), 0);
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  EXPECT_EQ(m_pClient->m_pChatClient, nullptr);
  EXPECT_FALSE(IsSectionShown(kNotice));
}

TEST_F(ChatStates, AChatThatCannotStartIsToldAndTheLobbyOpensWithoutIt) {
  ASSERT_NO_FATAL_FAILURE(LoggedIn("127.0.0.1", 70000));
  EXPECT_EQ(ThroughTheChat(5), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  EXPECT_EQ(m_pClient->m_pChatClient, nullptr);
  EXPECT_EQ(ControlText(kNotice, kNoticeCaption), "MainClient Error!");
  EXPECT_EQ(ControlText(kNotice, kNoticeText), "Unable to start chatclient");
}

// A refused connection is the chat's answer: the notice follows at once, not after the passes a
// connection still under way is given.
TEST_F(ChatStates, ARefusedChatIsToldAtOnceAndTheLobbyOpensWithoutChat) {
  // A port that was free a moment ago: nobody listens there.
  const uint16_t port = FreeLoopbackPort();
  ASSERT_NE(port, 0);
  ASSERT_NO_FATAL_FAILURE(LoggedIn("127.0.0.1", port));
  const int32_t passes = ThroughTheChat(3 * kConnectPasses);
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  EXPECT_LE(passes, 2);
  EXPECT_EQ(ControlText(kNotice, kNoticeCaption), "MainClient Error!");
  EXPECT_EQ(ControlText(kNotice, kNoticeText), "Unable to connect to chatserver");
}

// The same peer then sends what no chat server sends: the lobby goes on with its chat.
TEST_F(ChatStates, AServerThatAcceptsAndNeverAnswersIsASilentChatAndGarbageLeavesItStanding) {
  CPythonPeer silent;
  ASSERT_TRUE(silent.Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/rawpeer.py"));
  ASSERT_NO_FATAL_FAILURE(LoggedIn("127.0.0.1", silent.Port()));
  EXPECT_LE(ThroughTheChat(100, &silent), 3);
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  ASSERT_NE(m_pClient->m_pChatClient, nullptr);
  EXPECT_FALSE(IsSectionShown(kNotice));
  ASSERT_TRUE(silent.WaitFor("raw ", 1, [&] { Frame(); }));
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  silent.Order("raw " + Hex(garbage));
  silent.Order("raw " + Hex(std::string("\x82\x05", 2)));
  silent.Order("raw");
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_NE(m_pClient->m_pChatClient, nullptr);
}

}  // namespace
