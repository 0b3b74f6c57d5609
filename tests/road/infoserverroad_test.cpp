// Real money without a command line, as a player starts the installed casino: the start screen's
// "Real money", the login dialog, then the info server (the info tests' fake, as the folder's
// "xrs/filemap.xrs" names it) gives the connection, whose text points at the fake broker, the
// fake user process behind it and the fake chat server; from there the road is the command line's
// to the lobby and out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "casino/installer/startupvalidation.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "common/info/infofixture.h"
#include "realmoneyfixture.h"

namespace {

constexpr int32_t kStartScreen = 4000;

class InfoServerRoad : public CRealMoneyRoadTest {
 protected:
  void SetUp() override {
    CRealMoneyRoadTest::SetUp();
    ASSERT_TRUE(m_Info.Start());
    CInfoScript().FirstServer("127.0.0.1", m_Info.Port()).Write(m_Folder.File("xrs/filemap.xrs"));
    ASSERT_TRUE(m_Info.Map(m_Folder.File("srvmap.lst")));
    ASSERT_TRUE(m_Info.On("connection", {Wire("Connection = Accepted")}));
    const std::string connection = "Casino = 127.0.0.1," + std::to_string(m_Broker.Port()) +
                                   ";Chat = 127.0.0.1," + std::to_string(m_Chat.Port()) +
                                   ";Cashier = 127.0.0.1,7200([ServerProxy=0;ChatProxy=0;])";
    ASSERT_TRUE(m_Info.On("info", {Wire(connection)}));
    ASSERT_TRUE(m_Info.On("filemap", {"map"}));
  }
  // While the connection waits for an answer, the pass holds (in real time, the client's clock
  // standing still) until the fake has sent it, so no time-out of the test clock can come first.
  void HoldForTheInfoServer() {
    Pilot().EachPass([this](int32_t) {
      CMainClient* client = GetMainClient();
      if (!client || client->m_nState != MC_CONNECTINFO) return;
      const char* kind = nullptr;
      switch (GetValidationConnection().Connection().GetIcState()) {
        case IC_STATE_WAIT_CONNECTION:
          kind = "answered connection";
          break;
        case IC_STATE_WAIT_INFO:
          kind = "answered info";
          break;
        case IC_STATE_WAIT_FILEMAP_SIZE:
        case IC_STATE_WAIT_FILEMAP_DATA:
          kind = "answered filemap";
          break;
        default:
          usleep(1000);
          return;
      }
      EXPECT_TRUE(m_Info.WaitFor(kind)) << kind;
    });
  }

  CFakeInfoServer m_Info;
};

TEST_F(InfoServerRoad, TheInfoServersConnectionLeadsThroughTheBrokerTheLoginAndTheChatToTheLobbyAndOut) {
  ASSERT_TRUE(m_UserProcess.Order("answer XML " + Hex(kQuitAnswer)));
  HoldForTheInfoServer();
  PaceThePeers();
  Pilot().Click(kStartScreen, IDB_REAL);
  ToTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(m_States, (std::vector<int32_t>{MC_STARTUP, MC_CLOSESTARTSCREEN, MC_CAMPAIGN, MC_LOGINDIALOG,
                                             MC_CONNECTINFO, MC_MODULELIST, MC_BROKER, MC_LOGIN, MC_AGREEMENT,
                                             MC_CHATSTART, MC_CHATCONNECT, MC_SYSINFO, MC_OFFLINELOG, MC_PREPAREGUI,
                                             MC_CREATEGUI, MC_LOBBY, MC_QUITREQUEST, MC_QUITCONFIRM, MC_PREEXIT,
                                             MC_USERQUIT}));
  EXPECT_EQ(m_Steps.back(), MC_STEP_REALMONEY);
  // The connection came from the info server, the list's check from its file map.
  for (const char* request : {"request connection", "request info", "request filemap"})
    EXPECT_EQ(m_Info.Seen(request).size(), 1u) << request;
  EXPECT_EQ(m_Name, "vera");
  EXPECT_TRUE(m_ChatAtLobby) << "the lobby has its chat, on the info server's chat port";
  EXPECT_EQ(m_Chat.Seen("accepted").size(), 1u);
  ASSERT_TRUE(m_UserProcess.WaitFor("record " + Hex("UserQuit")));
  const std::vector<std::string> received = Received();
  for (const char* keyword : {"Login", "GetPlayerInfo", "BalanceInfo", "XML", "UserQuit"})
    EXPECT_TRUE(Has(received, keyword)) << keyword;
  EXPECT_TRUE(m_Installer.WaitFor("got 32769 6 0")) << "the installer told of the quit";
}

}  // namespace
