// State 16 of the main client against the fake user process over loopback: the client's link and
// info node are the hosted fake's, as the broker state leaves them.
#include <gtest/gtest.h>

#include <string>

#include "casino/installer/installerlink.h"
#include "casino/mainclient/clientstates.h"
#include "casino/reconnect/reconnectsession.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcbltags.h"
#include "support/casino/hosteduserprocess.h"
#include "support/casino/installedlists.h"
#include "support/comm/fakemember.h"
#include "support/tables.h"
#include "mainclientfixture.h"

namespace {
class ResumeState : public CMainClientTest {
 protected:
  bool UsesRealClock() const override { return true; }

  void SetUp() override {
    CMainClientTest::SetUp();
    ASSERT_EQ(StartPlain(), 1);
    m_pClient->m_nStartupStep = MC_STEP_DONE;
    ASSERT_NO_FATAL_FAILURE(m_Hosted.Start());
    ASSERT_NO_FATAL_FAILURE(m_Hosted.Connect());
    m_pClient->m_pInfoNode = m_Hosted.MakeClientNode().release();
    m_pClient->m_pUserProcessLink = m_Hosted.Link();
  }
  void TearDown() override {
    // The link is the fake's; the node goes with the client, before the link.
    if (m_pClient) m_pClient->m_pUserProcessLink = nullptr;
    DeleteClient();
    m_Hosted.Stop();
    CMainClientTest::TearDown();
  }
  void Answer(const char* keyword, const std::string& record) {
    ASSERT_TRUE(m_Hosted.Order(std::string("answer ") + keyword + " " + Hex(record)));
  }
  void RunResume() {
    m_pClient->m_nState = MC_RESUMETABLE;
    xHandler();
    EXPECT_EQ(m_pClient->Ticker(), 1);
  }

  // The games list as the module-list state reads it over a complete installation: one game,
  // "Game" of id 5000, whose status is then set to status.
  void ReadGamesWithStatus(int32_t status) {
    ASSERT_TRUE(WriteCompleteLists(m_Folder));
    m_Folder.Write(GAMES_FILE, "{ = Game\n name = Game\n module = game\n id = 5000\n Showname = \"Table Game\"\n}\n");
    m_pClient->m_nMoneyMode = MONEY_FORFUN;
    m_pClient->m_nState = MC_MODULELIST;
    for (int32_t n = 0; n < 200 && m_pClient->m_nState == MC_MODULELIST; ++n) {
      xHandler();
      m_pClient->Ticker();
    }
    ASSERT_EQ(m_pClient->m_nState, MC_LOGIN);
    ASSERT_NE(m_pClient->GetInstallerLink(), nullptr);
    ASSERT_NE(m_pClient->GetInstallerLink()->FindGame(5000), nullptr);
    m_Folder.Write(MODSTATUS_FILE, "modstatus = \"Game\", " + std::to_string(status) + "\n");
  }
  // A table of game 5000 to restore; going back gives table 5017.
  void RestoreTable() {
    Answer("GetReconnectInfo", xFakeRecordText([](CKCBL& r) {
             CHugeFixedPoint<10, 10> amount("7");
             r.NewItem("ReconnectAnswer", KEND);
             r.NewItem("Success", KMONEY, &amount, KLONG, 5004, KEND);
           }));
    Answer("RestoreReconnect", xFakeRecordText([](CKCBL& r) {
             r.NewItem("ReconnectCreated", KEND);
             r.NewItem("Success", KLONG, 5017, KEND);
           }));
    Autopilot().Press(RECONNECT_DIALOG, RECONNECT_BACK);
  }
  int32_t Status() {
    CKCBLModStatus status;
    EXPECT_TRUE(status.LoadFile());
    return status.GetFlagForThisModule("Game");
  }

  CHostedUserProcess m_Hosted;
};

TEST_F(ResumeState, NoTableToResumeAsksTheBalanceOnTheWayToTheLobby) {
  Answer("GetReconnectInfo", xFakeRecordText([](CKCBL& r) { r.NewItem("DeleteReconnect", KEND); }));
  RunResume();
  EXPECT_EQ(m_pClient->m_nState, MC_PREPAREGUI);
  EXPECT_EQ(m_pClient->m_bJoinAtStart, 0);
  // The balance asked after the session's own request.
  EXPECT_TRUE(m_Hosted.Sync(*m_pClient->GetInfoNode(), [](CKCBL&) {}));
  EXPECT_EQ(m_Hosted.Records("BalanceInfo").size(), 1u);
}

TEST_F(ResumeState, ADroppedTableGoesToTheLobbyWithoutAJoin) {
  Answer("GetReconnectInfo", xFakeRecordText([](CKCBL& r) {
           CHugeFixedPoint<10, 10> amount("7");
           r.NewItem("ReconnectAnswer", KEND);
           r.NewItem("Success", KMONEY, &amount, KLONG, 5004, KEND);
         }));
  Autopilot().Press(RECONNECT_DIALOG, RECONNECT_DROP);
  Answer("DeleteReconnect", xFakeRecordText([](CKCBL& r) { r.NewItem("DeleteReconnect", KEND); }));
  RunResume();
  EXPECT_EQ(m_pClient->m_nState, MC_PREPAREGUI);
  EXPECT_EQ(m_pClient->m_bJoinAtStart, 0);
  EXPECT_TRUE(m_Hosted.Records("RestoreReconnect").empty());
}

TEST_F(ResumeState, ACancelledChoiceEndsTheClient) {
  Answer("GetReconnectInfo", xFakeRecordText([](CKCBL& r) {
           CHugeFixedPoint<10, 10> amount("7");
           r.NewItem("ReconnectAnswer", KEND);
           r.NewItem("Success", KMONEY, &amount, KLONG, 5004, KEND);
         }));
  Autopilot().Press(RECONNECT_DIALOG, RECONNECT_CANCEL);
  RunResume();
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
}

TEST_F(ResumeState, ARestoredTableOfAnInstalledGameIsJoinedAtStart) {
  ASSERT_NO_FATAL_FAILURE(ReadGamesWithStatus(MODSTATUS_INSTALLED));
  RestoreTable();
  RunResume();
  EXPECT_EQ(m_pClient->m_nState, MC_PREPAREGUI);
  EXPECT_EQ(m_pClient->m_bJoinAtStart, 1);
  EXPECT_EQ(m_pClient->m_nTableId, 5017);
  EXPECT_EQ(m_pClient->m_nGameId, 5000);
  EXPECT_EQ(m_Hosted.Records("RestoreReconnect").size(), 1u);
  EXPECT_EQ(Status(), MODSTATUS_INSTALLED);
}

// Nobody installs it here (no installer runs, none can be started): the request is made, its flag
// put back, and the client ends so that the installer can have the files.
TEST_F(ResumeState, ARestoredTableOfAGameNotInstalledAsksForItsInstallAndEnds) {
  ASSERT_NO_FATAL_FAILURE(ReadGamesWithStatus(MODSTATUS_NOT_INSTALLED));
  int32_t notices = 0;
  m_pClient->GetInstallerLink()->SetProgressCallback([](void* n) { ++*static_cast<int32_t*>(n); }, &notices);
  RestoreTable();
  RunResume();
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
  EXPECT_EQ(m_pClient->m_bJoinAtStart, 0);
  EXPECT_EQ(m_pClient->m_nTableId, 5017);
  EXPECT_EQ(m_pClient->m_nGameId, 5000);
  // Flag to 3 and back to 0: the listener heard both.
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(Status(), MODSTATUS_NOT_INSTALLED);
}
}  // namespace
