// One store for the limits: what the dialog sets through the fake user process over loopback is
// the member's "protection" row, which the tables read and enforce.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "casino/account/accountids.h"
#include "common/tables/tableprotocol.h"
#include "dummyclient.h"
#include "dummygame.h"
#include "ostrel/system/frameloop.h"
#include "protectionfixture.h"
#include "stova/stovarecords.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/tables.h"

namespace {

std::vector<std::pair<std::string, std::string>>& Boxes() {
  static std::vector<std::pair<std::string, std::string>> boxes;
  return boxes;
}
int32_t RecordBox(const char* caption, const char* text) {
  Boxes().emplace_back(caption ? caption : "", text ? text : "");
  return 1;
}

class ProtectionStore : public CProtectionTest {
 protected:
  void SetUp() override {
    CProtectionTest::SetUp();
    m_pService->m_Settings.m_MinSessionTime = 1;
    StandOverLoopback();
    Boxes().clear();
    CClientTableBase::SetMessageBoxFunc(RecordBox);
    CClientTableBase::Protection() = CClientTableBase::SProtection();
  }
  void TearDown() override {
    LeaveTable();
    CClientTableBase::SetMessageBoxFunc(nullptr);
    CClientTableBase::Protection() = CClientTableBase::SProtection();
    CProtectionTest::TearDown();
  }

  // Dialog 800: each entry typed and its button pressed, waiting for the row to show it.
  void SetInDialog(const std::vector<std::pair<int32_t, const char*>>& entries, int32_t button, const char* key,
                   int32_t inForce) {
    m_Replies = 0;
    ASSERT_TRUE(OpenDialog());
    // The peer answers in real time: the pass is held (serving the link) until it has.
    Autopilot().HoldUntil([this] { Serve(); return m_Replies >= 2; }, "the first replies");
    for (const auto& [control, text] : entries) Autopilot().SetText(IDD_PROTECTION, control, text);
    Autopilot()
        .Press(IDD_PROTECTION, button)
        .HoldUntil([this, key, inForce] { Serve(); return m_pService->InForce(key) == inForce && m_Replies >= 3; },
                   std::string("the row's ") + key)
        .Press(IDD_PROTECTION, IDC_PROT_CLOSE);
    RunDialog();
    EXPECT_TRUE(Autopilot().ScriptDone());
    m_pDialog.reset();
  }

  // DummyGame's two halves on the folder's database, the member seated at a real-money table;
  // until done() holds of the client half.
  void SitAtTable(const std::function<bool()>& done) {
    LeaveTable();
    // The table's record, as the local user process writes it (an ended table takes its own away).
    c2stovaTable record;
    record.m_TableId = DUMMY_TABLE;
    record.m_TableType = 1;  // real money
    uint32_t id = 0;
    int32_t ok = 0;
    ASSERT_EQ(m_pDb->CreateTable(&record, 0, id, ok), 1);
    m_pServer = std::make_unique<CDummyGame>();
    m_pServer->SetStovaConnection(new CScriptedStova);
    m_pServer->SetReserveId(static_cast<int32_t>(m_Member));
    m_pServer->SetBetTimeout(10);
    ASSERT_EQ(m_pServer->InitTable(static_cast<int32_t>(DUMMY_TABLE), 0, 0, 0, 0), 1);
    m_pClient = std::make_unique<CDummyClientGame>();
    m_pClient->SetPlayerId(static_cast<int32_t>(m_Member));
    m_pClient->SetUserName("careful");
    ASSERT_EQ(m_pClient->InitTable(static_cast<int32_t>(DUMMY_TABLE), 1, 0, 0, 0), 1);
    m_pClient->SetTableType(1);
    for (int32_t pass = 0; pass < 3000 && !(m_pClient->HaveSlot() && done()); ++pass) {
      xHandler();
      ASSERT_TRUE(m_pServer->ServerHandler());
      ASSERT_TRUE(m_pClient->ClientHandler());
    }
    ASSERT_TRUE(m_pClient->HaveSlot()) << "not seated";
    ASSERT_TRUE(done());
  }
  void LeaveTable() {
    if (!m_pClient && !m_pServer) return;
    if (m_pClient) m_pClient->ExitTable();
    m_pClient.reset();
    if (m_pServer) m_pServer->ExitTable();
    m_pServer.reset();
    // The nodes of the halves leave at the sweep of a later pass.
    for (int32_t pass = 0; pass < 3; ++pass) xHandler();
  }
  int32_t Bet(const char* amount) {
    m_pClient->PlayerProtectionSetBet(CClientTableBase::TMoney(amount));
    char* message = nullptr;
    return m_pClient->PlayerProtectionValidateBet(message);
  }

  std::unique_ptr<CDummyGame> m_pServer;
  std::unique_ptr<CDummyClientGame> m_pClient;
};

TEST_F(ProtectionStore, TheLimitsSetInTheDialogAreTheLimitsTheTablesEnforce) {
  // A limit the row held before shows in the current column.
  ASSERT_TRUE(m_pService->SetInForce("LossPerMonth", 700));
  ASSERT_TRUE(OpenDialog());
  Autopilot()
      .HoldUntil([this] { Serve(); return m_Replies >= 2; }, "the first replies")
      .Do(IDD_PROTECTION, [](CDialog&) { EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_MONTH_CURRENT), "$700"); },
          "read the month's limit")
      .Press(IDD_PROTECTION, IDC_PROT_CLOSE);
  RunDialog();
  m_pDialog.reset();

  SetInDialog({{IDC_PROT_DAY_ENTRY, "100"}}, IDC_PROT_SET_LOSSES, "LossPerDay", 100);
  SetInDialog({{IDC_PROT_SESSION_ENTRY, "1"}}, IDC_PROT_SET_SESSION, "MaxSessionTime", 1);

  // The row, through the database library and through Python's sqlite3.
  SPlayerProtectionLimitStatus status;
  int32_t ok = 0;
  ASSERT_EQ(m_pDb->PlayerProtectionGetLimitStatus(m_Member, status, ok), 1);
  EXPECT_EQ(status.LossPerDay, TStovaMoney("100"));
  EXPECT_EQ(status.LossPerWeek, TStovaMoney("0"));
  EXPECT_EQ(status.MaxSessionTime, 60000);
  EXPECT_EQ(status.SelfExclusion, 0);
  EXPECT_EQ(RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) +
                                               "\nSELECT loss_per_day, max_session_time, self_exclusion FROM "
                                               "protection WHERE user_id = " + std::to_string(m_Member)),
            std::vector<std::string>{Hex("100.0000000000") + "\t60000\t0"});

  // The table reads the row when it seats the player, and its client half holds to it.
  ASSERT_NO_FATAL_FAILURE(
      SitAtTable([] { return CClientTableBase::Protection().LossPerDay == CClientTableBase::TMoney("100"); }));
  EXPECT_EQ(CClientTableBase::Protection().MaxSessionTime, 60000);
  EXPECT_EQ(Bet("101"), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, "Personal Limit - Alert");
  EXPECT_EQ(Bet("100"), 1);
  EXPECT_EQ(Boxes().size(), 1u);
  LeaveTable();

  // A self-exclusion applies at once, and the table refuses play.
  SetInDialog({{IDC_PROT_EXCLUSION_ENTRY, "3"}}, IDC_PROT_SET_EXCLUSION, "SelfExclusion", 3);
  CClientTableBase::Protection() = CClientTableBase::SProtection();
  ASSERT_NO_FATAL_FAILURE(SitAtTable([] { return CClientTableBase::Protection().SelfExclusion != 0; }));
  EXPECT_EQ(m_pClient->PlayerProtectionCheckSelfExclusion(), 0);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().second.rfind("You are still within your self exclusion period", 0), 0u);
}

}  // namespace
