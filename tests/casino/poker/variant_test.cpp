// The second client class: made for TYPEOFCLIENT 1, its operations in place of the base's, the
// state it keeps pending, and the check of the poker game's module with its status dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "support/controlreaders.h"
#include "variantfixture.h"

namespace {

class Variant : public CVariantTest {
 protected:
  void SetUp() override {
    CVariantTest::SetUp();
    ASSERT_TRUE(StartVariant());
  }
};

class ClientType : public CVariantTest {};

// TYPEOFCLIENT 1 of "xrs/common.xrs" makes the variant; 0 (as shipped) and a missing item the
// casino's client.
TEST_F(ClientType, TheTypeOfCommonXrsChoosesTheClass) {
  ASSERT_EQ(StartClient(), 1);
  CMainClient* client = CreateMainClient();
  ASSERT_NE(client, nullptr);
  EXPECT_NE(dynamic_cast<CMainClientVariant*>(client), nullptr);
  EXPECT_EQ(client->IsVariantClient(), 1);
  delete client;
  for (const char* common : {"{ = Data\n    TYPEOFCLIENT = 0\n}\n", "{ = Data\n}\n"}) {
    m_Folder.Write("xrs/common.xrs", common);
    client = CreateMainClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(dynamic_cast<CMainClientVariant*>(client), nullptr) << common;
    EXPECT_EQ(client->IsVariantClient(), 0);
    delete client;
  }
}

// The operations the variant changes: both balance requests, no limits text, the started-with-
// path flag kept (and the flags word's bit 7 from it).
TEST_F(Variant, ItsOperationsInPlaceOfTheBases) {
  m_pClient->RequestBalance();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"BalanceInfo", "GetCompRefundStatus"}));
  char text[GAMELIMITS_TEXT_SIZE] = "untouched";
  EXPECT_EQ(m_pClient->FormatGameLimits(1020000, 1, 1, text), 0);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(m_pClient->IsStartedWithPath(), 0);
  m_pClient->SetStartedWithPath(1);
  EXPECT_EQ(m_pClient->IsStartedWithPath(), 1);
  m_pClient->m_nMoneyMode = MONEY_REAL;
  EXPECT_NE(m_pClient->GameModuleFlags() & 0x80, 0);
  EXPECT_EQ(m_pClient->GetDefaultTableId(), VARIANT_DEFAULT_TABLE);
}

// A state asked for goes through 27 and is kept pending; the next lobby pass takes it, once.
TEST_F(Variant, SetStateGoesThroughJoinCancelAndTheNextLobbyPassTakesThePendingStateOnce) {
  m_pClient->m_nState = MC_LOBBY;
  m_pClient->SetState(MC_INFODESK);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINCANCEL);
  EXPECT_EQ(m_pClient->GetPendingState(), MC_INFODESK);
  m_pClient->m_nState = MC_LOBBY;
  m_pClient->LobbyTicker();
  EXPECT_EQ(m_pClient->m_nState, MC_INFODESK);
  EXPECT_EQ(m_pClient->GetPendingState(), 0);
  m_pClient->m_nState = MC_LOBBY;
  m_pClient->LobbyTicker();
  EXPECT_EQ(m_pClient->m_nState, MC_JOINTABLE) << "the poker tables, the module being installed";
  // With a join view standing the lobby pass gives it back.
  m_pClient->m_nState = MC_LOBBY;
  m_pClient->m_bJoinViewExists = 1;
  m_pClient->LobbyTicker();
  EXPECT_EQ(m_pClient->m_nState, MC_JOINWAIT);
  m_pClient->m_bJoinViewExists = 0;
}

// The module check by the poker game's status: 1 alone passes; 0, 2, 3 and 4 show their dialog
// (made once, replaced when the status changes, gone once installed); a status that is not a
// number, or a game the list does not hold, passes nothing; 9999000 always passes.
TEST_F(Variant, TheModuleCheckByStatusAndItsDialogs) {
  struct SRow {
    const char* m_Status;
    int32_t m_Passes;
    int32_t m_Section;
  };
  const SRow rows[] = {{"0", 0, IDD_MODSTATUS_MISSING},     {"1", 1, 0},
                       {"2", 0, IDD_MODSTATUS_OLD},         {"3", 0, IDD_MODSTATUS_INSTALLING},
                       {"4", 0, IDD_MODSTATUS_UPDATING},    {"4", 0, IDD_MODSTATUS_UPDATING},
                       {"9", 0, IDD_MODSTATUS_UPDATING},    {"soon", 0, IDD_MODSTATUS_UPDATING},
                       {"1", 1, 0}};
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.m_Status);
    SetPokerStatus(row.m_Status);
    EXPECT_EQ(m_pClient->CheckModule(VARIANT_DEFAULT_TABLE, 0), row.m_Passes);
    EXPECT_EQ(m_pClient->CheckModule(VARIANT_DEFAULT_TABLE + 17, 1), row.m_Passes) << "a table's game";
    EXPECT_EQ(m_pClient->GetModuleStatusSection(), row.m_Section);
    for (const int32_t section :
         {IDD_MODSTATUS_MISSING, IDD_MODSTATUS_OLD, IDD_MODSTATUS_INSTALLING, IDD_MODSTATUS_UPDATING})
      EXPECT_EQ(IsSectionShown(section), section == row.m_Section) << section;
  }
  // 9 and a status that is no number show no dialog of their own: the 4's stayed.
  SetPokerStatus("0");
  EXPECT_EQ(m_pClient->CheckModule(1020000, 1), 0) << "a game the list does not hold";
  EXPECT_EQ(m_pClient->GetModuleStatusSection(), IDD_MODSTATUS_MISSING);
  EXPECT_EQ(m_pClient->CheckModule(VARIANT_ALWAYS_INSTALLED_GAME, 1), 1) << "without any entry";
  EXPECT_EQ(m_pClient->GetModuleStatusDialog(), nullptr);
  EXPECT_EQ(m_pClient->ModuleStatusOf(VARIANT_ALWAYS_INSTALLED_GAME + 5), 1);
}

// A repeated status keeps the very dialog it made.
TEST_F(Variant, ARepeatedStatusKeepsItsDialog) {
  SetPokerStatus("3");
  ASSERT_EQ(m_pClient->CheckModule(VARIANT_DEFAULT_TABLE, 1), 0);
  const CDialog* first = m_pClient->GetModuleStatusDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m_pClient->CheckModule(VARIANT_DEFAULT_TABLE, 1), 0);
  EXPECT_EQ(m_pClient->GetModuleStatusDialog(), first);
  m_pClient->OnJoinFinished();
  EXPECT_EQ(m_pClient->GetModuleStatusDialog(), nullptr);
  EXPECT_FALSE(IsSectionShown(IDD_MODSTATUS_INSTALLING));
}

// Not installed: every lobby pass keeps the status dialog up and the client in the lobby, asking
// again; once the installer has put the module in place the next pass goes to the join with the
// default table, any seat and the create flag.
TEST_F(Variant, NotInstalledTheLobbyStaysAndChecksAgainEachPass) {
  SetPokerStatus("0");
  for (int32_t pass = 0; pass < 3; ++pass) {
    m_pClient->m_nState = MC_LOBBY;
    m_pClient->LobbyTicker();
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    EXPECT_TRUE(IsSectionShown(IDD_MODSTATUS_MISSING));
  }
  // The dialog's install button asks the installer for the game the lobby is on.
  EXPECT_EQ(m_pClient->m_nGameId, VARIANT_DEFAULT_TABLE);
  SetPokerStatus("1");
  m_pClient->LobbyTicker();
  EXPECT_EQ(m_pClient->m_nState, MC_JOINTABLE);
  EXPECT_FALSE(IsSectionShown(IDD_MODSTATUS_MISSING));
  EXPECT_EQ(m_pClient->m_nTableId, VARIANT_DEFAULT_TABLE);
  EXPECT_EQ(m_pClient->m_nGameId, VARIANT_DEFAULT_TABLE);
  EXPECT_EQ(m_pClient->m_nJoinMode, -1);
  EXPECT_EQ(m_pClient->m_bCreateTable, 1);
}

// The second button of a server message refuses the seat: "WaitlistRefuse" with the current
// table's id, beside the message's own report.
TEST_F(Variant, TheServerMessagesSecondButtonRefusesTheWaitlistSeat) {
  m_pClient->m_nState = MC_LOBBY;
  m_pClient->m_nTableId = VARIANT_DEFAULT_TABLE + 7;
  ASSERT_EQ(m_pClient->ShowServerMessage("A seat is free", "Take your seat at Aurora?", 1, "AWAITLIST:"), 1);
  Autopilot().Click(IDD_SERVERMSG, IDC_SERVERMSG_SKIP);
  RunPilot();
  ASSERT_TRUE(Autopilot().ScriptDone());
  const std::vector<std::string> requests = Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), "WaitlistRefuse");
  EXPECT_EQ(m_Fake.Received().front(), "WaitlistRefuse = " + std::to_string(VARIANT_DEFAULT_TABLE + 7) + "\n");
}

// The desk's join button (3110) while the desk is open: normal for a chosen player at a poker
// table whose module is installed, else disabled.
TEST_F(Variant, TheDesksJoinButtonOnlyForAnInstalledGamesTableAboveAMillion) {
  m_pClient->m_nState = MC_INFODESK;
  ASSERT_EQ(ClientFrame(), 1);
  ASSERT_EQ(m_pClient->m_nState, MC_INFODESKOPEN);
  struct SRow {
    int32_t m_TableId;
    const char* m_Status;
    int32_t m_State;
  };
  const SRow rows[] = {{VARIANT_DEFAULT_TABLE + 7, "1", XGUI_RELEASED}, {VARIANT_DEFAULT_TABLE + 7, "0", XGUI_DISABLED},
                       {VARIANT_DEFAULT_TABLE + 7, "2", XGUI_DISABLED}, {999999, "1", XGUI_DISABLED},
                       {1000000, "1", XGUI_DISABLED},                   {0, "1", XGUI_DISABLED},
                       {VARIANT_ALWAYS_INSTALLED_GAME + 3, "0", XGUI_RELEASED}};
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.m_TableId);
    SetPokerStatus(row.m_Status);
    m_pClient->m_DeskPlayer.m_TableId = row.m_TableId;
    m_pClient->FillInfoDeskPlayer();
    EXPECT_EQ(m_pClient->GetInfoDeskWindow()->GetCtrl(IDC_INFODESK_JOIN)->GetState(), row.m_State);
  }
}

}  // namespace
