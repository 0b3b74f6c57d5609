// The lobby's chat around a table: the join view opens over an emptied chat; the game takes the
// chat to its table's channel, and the client joins the lobby's channel again once the visit is
// over, as it does after a join the player cancelled. The chat client talks to the fake chat
// server, which reports each join.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "common/chat/chatclient.h"
#include "joinfixture.h"
#include "support/autopilot.h"
#include "support/comm/peerprocesses.h"
#include "support/fakechatserver.h"
#include "support/tables.h"

namespace {

class LobbyChannel : public CJoinTest {
 protected:
  void SetUp() override {
    CJoinTest::SetUp();
    ASSERT_TRUE(m_Chat.Start());
  }
  // The client's chat connected to the fake server and in the lobby's channel.
  void ConnectChat() {
    auto* chat = new CChatClient(nullptr, nullptr);
    m_pClient->m_pChatClient = chat;
    ASSERT_EQ(chat->Startup("127.0.0.1", m_Chat.Port(), 0, 0, nullptr, 0), 1);
    ASSERT_TRUE(m_Chat.WaitFor("accepted"));
    int32_t connected = 0;
    ASSERT_TRUE(RunUntil([&] { return connected == 1; }, [&] { connected = chat->Connect(kPlayerId, "vorrin", "", "", 1, 0, "Lobby"); }));
    ASSERT_TRUE(JoinsReach(1));
  }
  // Every channel the server was asked to join, in order.
  std::vector<std::string> Joins() {
    std::vector<std::string> joins;
    for (const std::string& line : m_Chat.Seen("raw ")) {
      const std::string packet = FromHex(line.substr(0, line.find(' ')));
      for (size_t at = packet.find("/join "); at != std::string::npos; at = packet.find("/join ", at + 1)) {
        size_t end = at + 6;
        while (end < packet.size() && std::isalnum(static_cast<unsigned char>(packet[end]))) ++end;
        joins.push_back(packet.substr(at + 6, end - at - 6));
      }
    }
    return joins;
  }
  // Passes of the program, the server's reports read for 2 ms of real time after each, until it
  // was asked for that many joins (true) or the limit.
  bool JoinsReach(size_t count) {
    for (int32_t n = 0; n < kJoinPasses && Joins().size() < count; ++n) m_Chat.Drain(2, [&] { Pass(); });
    return Joins().size() >= count;
  }
  static constexpr int32_t kJoinPasses = 2000;
  static void JoinTheTablesChannel(void* chat) { static_cast<CChatClient*>(chat)->ChangeChannel("1090001"); }

  CFakeChatServer m_Chat;
};

// The game joins its table's channel; back from it the client is in the lobby's channel again.
// A cancelled join ends there too.
TEST_F(LobbyChannel, AfterTheTableAndAfterACancelTheChatIsInTheLobbysChannel) {
  Autopilot(4 * kJoinPasses);
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  ASSERT_NO_FATAL_FAILURE(ConnectChat());
  PutTables();
  m_Script(GAMERESULT_LOBBY, JoinTheTablesChannel, m_pClient->m_pChatClient);
  AskJoin();
  ASSERT_TRUE(ViewOpen());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 3);
  Road(500, [&] { return m_pClient->m_nState == MC_LOBBY; });
  ASSERT_EQ(StubCalls(), 1);
  ASSERT_TRUE(JoinsReach(3));
  EXPECT_EQ(Joins(), (std::vector<std::string>{"Lobby", "1090001", "Lobby"}));

  AskJoin();
  ASSERT_TRUE(ViewOpen());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CANCEL);
  Road(200, [&] { return m_pClient->m_nState == MC_LOBBY; });
  ASSERT_TRUE(JoinsReach(4));
  EXPECT_EQ(Joins(), (std::vector<std::string>{"Lobby", "1090001", "Lobby", "Lobby"}));
}

// The join view opens over a chat emptied of the lobby's lines and of what was typed there.
TEST_F(LobbyChannel, TheJoinViewOpensOverAnEmptiedChat) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  ASSERT_NO_FATAL_FAILURE(ConnectChat());
  CChatClient& chat = *m_pClient->m_pChatClient;
  ASSERT_EQ(chat.SendText("/listignores", 0), 1);
  const auto held = [&] { return chat.NumDisplayLines() + (chat.GetPrevHistory() ? 1 : 0); };
  ASSERT_GT(held(), 0);
  AskJoin();
  ASSERT_EQ(Pass(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINWAIT);
  EXPECT_EQ(chat.NumDisplayLines(), 0);
  EXPECT_EQ(chat.GetPrevHistory(), nullptr);
}

}  // namespace
