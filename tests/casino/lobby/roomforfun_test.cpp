// The room view for fun: against the local user process over a player database of the test's
// own ("c2user.stova"), which lists no tables. Every place of the room offers a new table; a
// create writes the game's table into the database and starts it; the balance comes from the
// process's "BalanceCheck" answer.
#include <gtest/gtest.h>

#include "casino/connection/clientinfonode.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/lobby/tablecellid.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resflags.h"
#include "ostrelcomm/commnode.h"
#include "stova/stova.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/stovausers.h"
#include "roomviewfixture.h"

namespace {

constexpr uint32_t kLocalNode = 1111;

class RoomForFun : public CRoomViewTest {
 protected:
  void SetUp() override {
    CRoomViewTest::SetUp();
    m_Start.m_LocalTables = 1;
  }
  void TearDown() override {
    m_pView.reset();
    m_pNode.reset();
    if (m_pProcess) m_pProcess->Exit();
    m_pProcess.reset();
    CRoomViewTest::TearDown();
  }
  // The player in a new database, the local user process on it, logged in, and the client's
  // info node beside it.
  bool StartForFun(const char* cash) {
    if (StartClient() != 1) return false;
    {
      CStovaConn db;
      if (!db.Init()) return false;
      c2stovaUser user = MakeUser("vorrin", "Vorrin");
      user.m_Cash = TStovaMoney(cash);
      uint32_t id = 0;
      int32_t ok = 0;
      const bool made = db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) && ok;
      db.Exit();
      if (!made) return false;
    }
    m_pProcess = std::make_unique<CUserProcessNode>();
    if (!m_pProcess->Init(111111, kLocalNode)) return false;
    m_pNode.reset(MakeClientInfoNode(kLocalNode, 0));
    if (!m_pNode || !m_pNode->SendInit()) return false;
    m_pNode->NewItem("Login", KSTRING, "vorrin", KSTRING, "pw-vorrin", KSTRING, "", KSTRING, "EUR", KSTRING, "EN", KEND);
    if (!m_pNode->SendKCBLPacket()) return false;
    m_pProcess->Ticker();
    // The login's answer is the login's to read.
    const bool answered = m_pNode->IsDataAvailable() && m_pNode->RecvKCBLPacket();
    if (answered) m_pNode->RecvKCBLFree();
    return answered && m_pProcess->GetMode() == USERPROC_LOGGEDIN;
  }
  void Frame() override {
    CRoomViewTest::Frame();
    if (m_pProcess) m_pProcess->Ticker();
  }
  std::vector<std::string> Rows(const std::string& query) {
    return RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) + "\n" + query);
  }

  std::unique_ptr<CUserProcessNode> m_pProcess;
};

// For fun the jackpots are not played: the room's list says they are for real money.
TEST_F(RoomForFun, TheJackpotsReadRealMoneyOnly) {
  ASSERT_TRUE(StartForFun("5000.00"));
  ASSERT_EQ(InitView(), 1);
  ASSERT_NE(Room().GetJackpots(), nullptr);
  CDialog* jackpots = Room().GetJackpots()->GetList();
  for (int32_t id = 8170; id <= 8172; ++id) EXPECT_EQ(TextOf(jackpots->GetCtrl(id)), "Real money only") << id;
}

TEST_F(RoomForFun, EveryPlaceOffersATableAndACreateStartsTheGamesOwn) {
  ASSERT_TRUE(StartForFun("5000.00"));
  m_Start.m_Balance = "5000.00";
  ASSERT_EQ(InitView(), 1);
  ASSERT_TRUE(RunUntil([&] { return ControlText(TABLEVIEW_WINDOW, TABLEJOIN_BALANCE) == "$5000.00"; }, 50));
  for (int32_t k = 1; k <= kRoomSize; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TableCellId(k, TABLECELL_PART_CREATE)), XGUI_RELEASED);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TableCellId(k, TABLECELL_PART_JOIN)), XGUI_HIDDEN);
    EXPECT_EQ(Cell(k).ShowsTable(), 0);
  }
  // No tables for fun, so no further room.
  EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_NEXT), XGUI_DISABLED);
  EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_PREVIOUS), XGUI_DISABLED);

  Autopilot().Click(TABLEVIEW_WINDOW, TableCellId(5, TABLECELL_PART_CREATE));
  ASSERT_TRUE(RunToDone(200));
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 1);
  EXPECT_EQ(m_Result.m_Start, 1);
  const auto rows = Rows("SELECT id, owner, table_type FROM tables");
  EXPECT_EQ(rows, std::vector<std::string>{"1020001\t1\t2"});
}

// The local user process answers the balance as "BalanceCheck": the room takes it as the info
// server's "BalanceInfo", however often it is asked.
TEST_F(RoomForFun, TheLocalProcesssBalanceCheckAnswerUpdatesTheBalance) {
  ASSERT_TRUE(StartForFun("1234.56"));
  m_Start.m_Balance = "0";
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEJOIN_BALANCE), "$0.00");
  ASSERT_TRUE(RunUntil([&] { return ControlText(TABLEVIEW_WINDOW, TABLEJOIN_BALANCE) == "$1234.56"; }, 50));
  {
    CStovaConn db;
    ASSERT_TRUE(db.Init());
    uint32_t id = 0;
    int32_t found = 0;
    ASSERT_TRUE(db.GetUserId("vorrin", id, found) && found);
    int32_t ok = 0;
    ASSERT_TRUE(db.SetUserCash(id, TStovaMoney("99.5"), ok) && ok);
    db.Exit();
  }
  ASSERT_TRUE(m_pNode->SendInit());
  m_pNode->NewItem("BalanceInfo", KEND);
  ASSERT_TRUE(m_pNode->SendKCBLPacket());
  ASSERT_TRUE(RunUntil([&] { return ControlText(TABLEVIEW_WINDOW, TABLEJOIN_BALANCE) == "$99.50"; }, 50));
}

}  // namespace
