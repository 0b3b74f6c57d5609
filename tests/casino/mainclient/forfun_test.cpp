// Start-up step 5: "Play for fun" on the start dialog makes the local user process and the info
// node beside it and takes the client to the start screen's close; a database that cannot be
// opened ends the program and stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "mainclientfixture.h"
#include "ostrel/files/filehelpers.h"
#include "ostrelcomm/commnode.h"
#include "support/autopilot.h"
#include "support/pyoracle.h"

namespace {

constexpr int32_t kStartDialog = 4000;
constexpr int32_t kPlayForFun = 4002;

class ForFun : public CMainClientTest {
 protected:
  // The start dialog offered and "Play for fun" pressed by the autopilot; the frames until the
  // machine leaves the start-up state or Ticker ends it.
  int32_t PressPlayForFun() {
    EXPECT_EQ(StartPlain(), 1);
    m_pClient->m_nStartupStep = MC_STEP_SHOWSTART;  // the campaign code passed
    CAutopilot pilot(200);
    pilot.Press(kStartDialog, kPlayForFun);
    int32_t last = 1;
    for (int n = 0; n < 200 && m_pClient->m_nState == MC_STARTUP; ++n) {
      last = Frame();
      if (!last) break;
    }
    return last;
  }
};

TEST_F(ForFun, ThePlayForFunButtonReachesStateTwoWithTheLocalProcessAndTheInfoNode) {
  ASSERT_EQ(PressPlayForFun(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_CLOSESTARTSCREEN);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_DONE);
  EXPECT_EQ(m_pClient->m_nMoneyMode, MONEY_FORFUN);
  EXPECT_TRUE(m_pClient->GetServerHost().empty());
  EXPECT_EQ(m_pClient->GetServerPort(), 0);
  EXPECT_TRUE(m_pClient->GetChatHost().empty());
  EXPECT_TRUE(m_pClient->GetCashierHost().empty());
  ASSERT_NE(m_pClient->m_pLocalUserProcess, nullptr);
  CCommNode* node = m_pClient->GetInfoNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetId(), 1111u);
  EXPECT_STREQ(node->GetName(), "InfoNode");
  EXPECT_STREQ(node->GetObjName(), "ClientInfoNode");
  EXPECT_EQ(node->GetType(), CNODE_CLIENT);
  CCommNode* server = m_pClient->m_pLocalUserProcess->GetNode();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->GetId(), 1111u);
  EXPECT_STREQ(server->GetObjName(), "UserProcessInfoNode");
  EXPECT_EQ(server->GetType(), CNODE_SERVER);
  EXPECT_EQ(m_pClient->m_pLocalUserProcess->DatabaseFileExisted(), 0);
  EXPECT_TRUE(xFileExists(m_Folder.File("c2user.stova").c_str()));

  // The process answers a request on the info node when it is ticked. (The client's pass ticks it,
  // and the pass's reply step then takes the answer off the node: the test ticks it alone.)
  ASSERT_EQ(node->SendInit(), 1);
  node->NewItem("UsernameCheck", KSTRING, "vorrin", KEND);
  ASSERT_EQ(node->SendKCBLPacket(), 1);
  xHandler();
  m_pClient->m_pLocalUserProcess->Ticker();
  ASSERT_EQ(node->IsDataAvailable(), 1);
  ASSERT_EQ(node->RecvKCBLPacket(), 1);
  EXPECT_EQ(node->m_RecvKCBL.FindItem("Success"), 1);
  node->RecvKCBLFree();
}

TEST_F(ForFun, TheMainScriptsCashAndMinimumReachTheProcess) {
  EditMainScript("    INFODESK_NUMLINES = 12", "    FORFUNCASH = 700\n    MINFORFUNCASH = 25\n    INFODESK_NUMLINES = 12");
  ASSERT_EQ(PressPlayForFun(), 1);
  CCommNode* node = m_pClient->GetInfoNode();
  ASSERT_NE(node, nullptr);
  auto ask = [&](const std::function<void(CKCBL&)>& build) {
    EXPECT_EQ(node->SendInit(), 1);
    build(*node);
    EXPECT_EQ(node->SendKCBLPacket(), 1);
    xHandler();
    m_pClient->m_pLocalUserProcess->Ticker();
    EXPECT_EQ(node->RecvKCBLPacket(), 1);
  };
  // A new account starts at 0, below the minimum: the login of this first start adds 700.
  ask([](CKCBL& r) { r.NewItem("SetUserInfo", KSTRING, "vorrin", KSTRING, "pw", KEND); });
  node->RecvKCBLFree();
  ask([](CKCBL& r) { r.NewItem("Login", KSTRING, "vorrin", KSTRING, "pw", KEND); });
  TStovaMoney cash;
  ASSERT_EQ(node->m_RecvKCBL.FindItem("Success"), 1);
  ASSERT_EQ(node->m_RecvKCBL.GetMoney(1, &cash), 1);
  EXPECT_EQ(cash, TStovaMoney("700"));
  node->RecvKCBLFree();
  const auto balance = RunPythonTool("stova_balance.py", m_Folder.File("c2user.stova") + "\nvorrin\n");
  ASSERT_FALSE(balance.empty());
  EXPECT_EQ(balance[0], "700.00");
}

// The program goes on to ask the player what to do with the file (the road suite answers it); until
// then the file stays as it was, and neither process nor node is made over it.
TEST_F(ForFun, ADamagedDatabaseWaitsForThePlayersAnswerAndStaysByteForByte) {
  const std::string damaged = std::string("SQLite format 3") + std::string(1, '\0') + std::string(300, '\x5A');
  m_Folder.Write("c2user.stova", damaged);
  EXPECT_EQ(PressPlayForFun(), 1);
  EXPECT_EQ(m_pClient->m_pLocalUserProcess, nullptr);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_PRACTICEDAMAGED);
  EXPECT_EQ(ReadWholeFile(m_Folder.File("c2user.stova")), damaged);
  EXPECT_EQ(m_pClient->GetInfoNode(), nullptr);
}

}  // namespace
