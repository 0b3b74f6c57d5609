// The server-message record that the lobby and a game's table share: a message that arrives while
// a game runs is left by the lobby, shown by the table (DummyGame's client half given the same
// record, as a game module is), closed there with its action, reported to the server by the
// client's next packet, and never shown by the lobby again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/connection/clientinfonode.h"
#include "casino/mainclient/lobbyids.h"
#include "common/tables/servermsg.h"
#include "dummyclient.h"
#include "dummygame.h"
#include "mainclientfixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrelcomm/packet.h"
#include "support/comm/fakeuserprocess.h"
#include "support/controlreaders.h"

namespace {

using namespace std::string_literals;

constexpr uint32_t kNodeId = 4712;

class SharedServerMessage : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    ASSERT_EQ(StartPlain(), 1);
    ASSERT_TRUE(m_Fake.StartNode(kNodeId));
    m_pClient->m_pInfoNode = MakeClientInfoNode(kNodeId, 0);
    ASSERT_NE(m_pClient->m_pInfoNode, nullptr);
    m_pClient->m_pServerMessage = new TServerMsg;
  }
  void TearDown() override {
    if (m_pTable) m_pTable->ExitTable();
    m_pTable.reset();
    DeleteClient();
    m_Fake.StopNode();
    CMainClientTest::TearDown();
  }
  // A raw packet of the user-process link through the client's hook.
  void Raw(const std::string& payload) {
    std::vector<uint8_t> packet = {'P', 'C', 'K', 'T', PACKET_RAWDATA, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t size = static_cast<uint32_t>(PACKET_HEADER_SIZE + payload.size());
    for (int i = 0; i < 4; ++i) packet[8 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    packet.insert(packet.end(), payload.begin(), payload.end());
    int32_t keep = 1;
    m_pClient->OnInfoRawPacket(reinterpret_cast<SXPacket*>(packet.data()), nullptr, keep);
  }
  // The game's table for the player, on the client's record, as the module is handed it.
  void OpenTable() {
    m_pTable = std::make_unique<CDummyClientGame>();
    m_pTable->SetPlayerId(9);
    m_pTable->SetUserName("player");
    ASSERT_EQ(m_pTable->InitTable(static_cast<int32_t>(DUMMY_TABLE), 0, 0, 0, 0), 1);
    m_pTable->SetServerMsgPointer(m_pClient->GetServerMessage());
  }
  std::vector<std::string> Acknowledgements() {
    m_Fake.Ticker();
    std::vector<std::string> found;
    for (const std::string& record : m_Fake.Received())
      if (record.rfind("MsgReceived", 0) == 0) found.push_back(record);
    return found;
  }
  TServerMsg& Msg() { return *m_pClient->GetServerMessage(); }

  CFakeUserProcess m_Fake;
  std::unique_ptr<CDummyClientGame> m_pTable;
};

TEST_F(SharedServerMessage, AMessageOfAGameIsTheTablesAndTheLobbyNeverShowsItAgain) {
  // The lobby shows a message, and so it could this one.
  m_pClient->m_nState = MC_LOBBY;
  Raw("Msg\x01" "87\x01" "Earlier\x01" "Text\x01" "ANONE:\x01\x01"s);
  m_pClient->LobbyTick();
  ASSERT_TRUE(IsSectionShown(IDD_SERVERMSG));
  CMainClient::LobbyDialogProc(GUIMSG_COMMAND, IDD_SERVERMSG, IDC_SERVERMSG_ACTION, 0, m_pClient);
  m_pClient->LobbyTick();
  ASSERT_FALSE(IsSectionShown(IDD_SERVERMSG));
  ASSERT_EQ(Msg().m_State, SERVERMSG_ACKNOWLEDGED);

  // A game runs: the message waits for the table.
  m_pClient->m_nState = MC_PLAY;
  Raw("Msg\x01" "88\x01" "Tonight\x01" "Double points\x01" "AURL:https://www.vorrin.example/\x01\x03"s);
  ASSERT_EQ(Msg().m_State, SERVERMSG_NEW);
  ASSERT_EQ(Msg().m_New, SERVERMSG_NEW);
  m_pClient->LobbyTick();
  EXPECT_FALSE(IsSectionShown(IDD_SERVERMSG));
  EXPECT_EQ(Msg().m_State, SERVERMSG_NEW);

  OpenTable();
  for (int32_t pass = 0; pass < 5 && !m_pTable->ServerMsgShowing(); ++pass) {
    xHandler();
    m_pTable->ClientHandler();
  }
  ASSERT_TRUE(m_pTable->ServerMsgShowing());
  EXPECT_EQ(ShownSection(10), m_pTable->GetServerMsgDlg());
  // The table closes it with its action.
  m_pTable->WantDestroyServerMsg();
  xHandler();
  m_pTable->ClientHandler();
  EXPECT_FALSE(m_pTable->ServerMsgShowing());
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), "https://www.vorrin.example/");
  EXPECT_EQ(Msg().m_State, SERVERMSG_DONE);
  m_pTable->ExitTable();
  m_pTable.reset();

  // Back in the lobby: the next packet reports it, and the lobby never shows it.
  m_pClient->m_nState = MC_LOBBY;
  const size_t before = Acknowledgements().size();
  Raw("Ping\0"s);
  const std::vector<std::string> acks = Acknowledgements();
  ASSERT_EQ(acks.size(), before + 1);
  EXPECT_EQ(acks.back(), "MsgReceived = 88, 1\n");
  for (int32_t pass = 0; pass < 3; ++pass) m_pClient->LobbyTick();
  EXPECT_FALSE(IsSectionShown(IDD_SERVERMSG));
  EXPECT_EQ(Msg().m_State, SERVERMSG_ACKNOWLEDGED);
}

}  // namespace
