// State 16 of the main client against the fake user process over loopback: the client's link and
// info node are the hosted fake's, as the broker state leaves them.
#include <gtest/gtest.h>

#include <string>

#include "casino/mainclient/clientstates.h"
#include "casino/reconnect/reconnectsession.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcbltags.h"
#include "support/casino/hosteduserprocess.h"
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
}  // namespace
