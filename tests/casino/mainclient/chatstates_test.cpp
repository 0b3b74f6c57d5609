// States 12 and 13: the lobby chat of real money against the fake chat server, and the chats that
// do not come: no chat host, a port the client refuses to start on, a refused connection (its
// notice at once), and a server that takes the connection and never answers (its wait).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientstates.h"
#include "common/chat/chatclient.h"
#include "common/widgets/waitwindow.h"
#include "ostrel/controls/guitypes.h"
#include "platform/display/keys.h"
#include "support/autopilot.h"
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
constexpr int32_t kChatWait = 4045, kChatWaitText = 104, kChatWaitBar = 105;
// The chat's wait bound in frames of 20 ms that no test reaches (ten minutes).
constexpr int32_t kUnreachedBoundFrames = 30000;
constexpr int32_t kPilotBudget = 100000;
constexpr const char* kDidNotAnswer = "The chat server did not answer.";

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
  // The client at the chat's wait (its bound that many frames) for a server that took the
  // connection and says nothing unless it is ordered to; the connect and the join went out.
  void AtTheWaitOfASilentChat(CPythonPeer& silent, int32_t boundFrames) {
    EditMainScript("NETWORKMAXTIMEOUT = 2000", "NETWORKMAXTIMEOUT = " + std::to_string(boundFrames));
    ASSERT_TRUE(silent.Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/rawpeer.py"));
    ASSERT_NO_FATAL_FAILURE(LoggedIn("127.0.0.1", silent.Port()));
    ThroughTheChat(3, &silent);
    ASSERT_TRUE(silent.WaitFor("raw ", 2, [&] { Frame(); })) << "the connect and the join went out";
    ASSERT_EQ(m_pClient->m_nState, MC_CHATCONNECT);
    ASSERT_TRUE(IsSectionShown(kChatWait));
  }
};

// The lobby goes on once the server answered the join: its answer is read by then.
TEST_F(ChatStates, TheChatConnectsToTheLobbyChannelAndTheLobbyGoesOnAtTheServersAnswer) {
  CFakeChatServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_NO_FATAL_FAILURE(LoggedIn("127.0.0.1", server.Port()));
  ThroughTheChat(3, &server);
  ASSERT_TRUE(RunUntil([&] { return m_pClient->m_nState != MC_CHATCONNECT; }, [&] { Frame(); }));
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  ASSERT_NE(m_pClient->m_pChatClient, nullptr);
  EXPECT_FALSE(IsSectionShown(kNotice));
  EXPECT_FALSE(IsSectionShown(kChatWait));
  CChatClient& chat = *m_pClient->m_pChatClient;
  const auto talking = [&] {
    for (int32_t i = 0; i < chat.NumDisplayLines(); ++i)
      if (std::string(chat.GetDisplayLine(i)).find("Now talking in Lobby") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(talking()) << "the lobby came before the server's answer";
  // What the server read: the connect with name, member text and the casino's (empty) text, then
  // the join of the lobby's channel.
  ASSERT_TRUE(server.WaitFor("raw ", 2, [&] { Frame(); }));
  const std::string connect = FromHex(server.Seen("raw ")[0].substr(0, server.Seen("raw ")[0].find(' ')));
  EXPECT_NE(connect.find("/connect \x01vera\x01 \x01gold\x01 \x01\x01"), std::string::npos) << connect;
  const std::string join = FromHex(server.Seen("raw ")[1].substr(0, server.Seen("raw ")[1].find(' ')));
  EXPECT_NE(join.find("/join Lobby"), std::string::npos) << join;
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

// A server that takes the connection is not yet a chat: the wait stands, its bar running, through
// an empty packet and until the server's first word; then the lobby goes on with its chat, which
// garbage does not bring down.
TEST_F(ChatStates, AServerThatAcceptsIsWaitedForUntilItsFirstWordAndGarbageLeavesItStanding) {
  CPythonPeer silent;
  ASSERT_NO_FATAL_FAILURE(AtTheWaitOfASilentChat(silent, kUnreachedBoundFrames));
  silent.Order("raw");
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(m_pClient->m_nState, MC_CHATCONNECT) << "no word yet: the wait stands";
  ASSERT_TRUE(IsSectionShown(kChatWait));
  EXPECT_EQ(ControlText(kChatWait, kChatWaitText), "Connecting to the chat...");
  EXPECT_GT(BarValue(kChatWait, kChatWaitBar), 0) << "the bar shows the time passing";
  silent.Order("raw " + Hex(std::string("\x80\x02Now talking in Lobby\0", 23)));
  ASSERT_TRUE(RunUntil([&] { return m_pClient->m_nState != MC_CHATCONNECT; }, [&] { Frame(); }));
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  EXPECT_FALSE(IsSectionShown(kChatWait));
  EXPECT_FALSE(IsSectionShown(kNotice));
  ASSERT_NE(m_pClient->m_pChatClient, nullptr);
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  silent.Order("raw " + Hex(garbage));
  silent.Order("raw " + Hex(std::string("\x82\x05", 2)));
  silent.Order("raw");
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_NE(m_pClient->m_pChatClient, nullptr);
}

// Each way the wait for a server that took the connection and says nothing ends: Cancel, Esc and
// the wait's close box, clicked where they are drawn, give it up at once and without a word; the
// bound (100 frames: 2 s) and a server that closes the connection are told. Every way the lobby
// opens without chat.
enum class EChatWaitEnd { Cancel, Esc, CloseBox, Bound, Closed };
struct SChatWaitCase {
  const char* m_Name;
  EChatWaitEnd m_End;
  const char* m_Told;
};

class ChatWaitEnds : public ChatStates, public testing::WithParamInterface<SChatWaitCase> {};

TEST_P(ChatWaitEnds, EachWayOutOpensTheLobbyWithoutChat) {
  const SChatWaitCase& c = GetParam();
  const bool givenUp = c.m_End != EChatWaitEnd::Bound && c.m_End != EChatWaitEnd::Closed;
  CPythonPeer silent;
  ASSERT_NO_FATAL_FAILURE(AtTheWaitOfASilentChat(silent, c.m_End == EChatWaitEnd::Bound ? 100 : kUnreachedBoundFrames));
  CAutopilot pilot(kPilotBudget);
  switch (c.m_End) {
    case EChatWaitEnd::Cancel: pilot.Click(kChatWait, WAITWINDOW_CANCEL); break;
    case EChatWaitEnd::Esc: pilot.QueueKey(XVK_ESCAPE); break;
    case EChatWaitEnd::CloseBox: pilot.Click(kChatWait, XCNTRL_CLOSE); break;
    case EChatWaitEnd::Closed: silent.Order("close"); break;
    case EChatWaitEnd::Bound: break;
  }
  int32_t passes = 0;
  ASSERT_TRUE(RunUntil([&] { return m_pClient->m_nState != MC_CHATCONNECT; }, [&] { ++passes, Frame(); }));
  EXPECT_EQ(m_pClient->m_nState, MC_SYSINFO);
  EXPECT_FALSE(IsSectionShown(kChatWait));
  EXPECT_EQ(m_pClient->m_pChatClient, nullptr) << "the lobby opens without chat";
  if (givenUp) {
    EXPECT_FALSE(IsSectionShown(kNotice)) << "a wait the player gave up is not told";
    EXPECT_LT(passes, 50) << "given up at once";
  } else {
    EXPECT_EQ(ControlText(kNotice, kNoticeText), c.m_Told);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Silent, ChatWaitEnds,
    testing::Values(SChatWaitCase{"Cancel", EChatWaitEnd::Cancel, ""}, SChatWaitCase{"Esc", EChatWaitEnd::Esc, ""},
                    SChatWaitCase{"CloseBox", EChatWaitEnd::CloseBox, ""},
                    SChatWaitCase{"Bound", EChatWaitEnd::Bound, kDidNotAnswer},
                    SChatWaitCase{"Closed", EChatWaitEnd::Closed, kDidNotAnswer}),
    [](const testing::TestParamInfo<SChatWaitCase>& info) { return std::string(info.param.m_Name); });

}  // namespace
