// The cashier opened as the test host opens it (tests/helpers/cashierhost): cashier.so of the
// install folder loaded under the module contract, CashierInit given the client's five words as
// the client's splitter makes them, CashierTicker once a frame until 0, CashierExit; the fake
// broker as the entry server and the fake user process's demonstration player as the cashier
// server. A player deposits, withdraws, reads the history of a month, reverses the withdrawal and
// leaves, the windows driven by the autopilot under its frame budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cashierwindow.h"
#include "hostedfixture.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/dialogs/dialog.h"
#include "scriptfixture.h"
#include "support/casino/cashierhost.h"
#include "support/tables.h"

namespace {

constexpr const char* kCardCode = "7391";

class CashierHostedRoad : public CCashierHostedTest {
 protected:
  // The lines of the open reversals window.
  std::vector<std::string> ReversalLines() {
    CDialog* d = App()->GetCashierWindow()->FindWindow(Id("IDW_DREVERSE"));
    return d ? Lines(*d, Id("IDLB_REVERSALS")) : std::vector<std::string>{};
  }

  // Reads the result window's text into shown, then OK, and waits until it has closed.
  void ReadAndCloseTheResult(std::string& shown) {
    m_pPilot->Do(Id("IDW_RESULT"), [&shown](CDialog& d) { shown = d.GetTextBuffer(Id("IDS_RESULT"), 0); });
    m_pPilot->Press(Id("IDW_RESULT"), Id("IDB_RESULT_OK"));
    m_pPilot->When([this] { return !App()->GetCashierWindow()->FindWindow(Id("IDW_RESULT")); }, [] {},
                   "the result closed");
  }
};

TEST_F(CashierHostedRoad, APlayerDepositsWithdrawsReadsAMonthReversesAndLeaves) {
  StartHosted();
  const int32_t deposit = Id("IDW_DCREDITCARD"), withdraw = Id("IDW_WCREDITCARD"), log = Id("IDW_LOG");
  const int32_t reverse = Id("IDW_DREVERSE"), background = Id("IDW_BGROUND");
  std::vector<std::string> cards, logLines, reversalsBefore, reversalsAfter;
  std::string depositResult, withdrawalResult, logDate;

  // A deposit of 10.00 with the first registered card (after the box's prompt).
  m_pPilot->Do(deposit, [&](CDialog& d) {
    cards = Lines(d, Id("IDC_REGGEDCARDS"));
    if (auto* box = dynamic_cast<CCombobox*>(d.GetCtrl(Id("IDC_REGGEDCARDS")))) box->SetSelected(2);
  });
  m_pPilot->SetText(deposit, Id("IDE_AMOUNT"), "10.00").SetText(deposit, Id("IDE_CVV"), kCardCode);
  m_pPilot->Press(deposit, Id("IDB_DCC_SEND"));
  ReadAndCloseTheResult(depositResult);

  // A withdrawal of 40.00 to the same card.
  m_pPilot->Press(background, Id("IDB_WITHDRAW"));
  m_pPilot->Do(withdraw, [&](CDialog& d) {
    if (auto* box = dynamic_cast<CCombobox*>(d.GetCtrl(Id("IDC_REGGEDCARDS")))) box->SetSelected(2);
  });
  m_pPilot->SetText(withdraw, Id("IDE_AMOUNT"), "40.00").Press(withdraw, Id("IDB_WCC_SEND"));
  ReadAndCloseTheResult(withdrawalResult);

  // The history of the last month ("Last month" is the third entry, after the prompt and a week).
  m_pPilot->Press(background, Id("IDB_SHOWLOG"));
  m_pPilot->Do(log, [&](CDialog& d) {
    if (auto* box = dynamic_cast<CCombobox*>(d.GetCtrl(Id("IDC_TIMEFRAME")))) box->SetSelected(3);
  });
  m_pPilot->When([&] { return !RequestsNamed("ReqLog").empty() && !App()->GetCashierWindow()->IsRequestWaiting(); },
                 [] {}, "the history");
  m_pPilot->Do(log, [&](CDialog& d) {
    logLines = Lines(d, Id("IDLB_LOG"));
    logDate = d.GetTextBuffer(Id("IDS_LOGDATE"), 0);
  });

  // The pending withdrawals; the newest, the one just made, is reversed.
  m_pPilot->Press(log, Id("IDB_LOG_REVERSALS"));
  m_pPilot->When([&] { return !RequestsNamed("ReqReversalList").empty(); }, [] {}, "the reversals asked for");
  m_pPilot->When([&] { return ReversalLines().size() == 2; }, [&] { reversalsBefore = ReversalLines(); },
                 "the reversals");
  m_pPilot->Do(reverse, [&](CDialog& d) {
    if (auto* list = dynamic_cast<CListbox*>(d.GetCtrl(Id("IDLB_REVERSALS")))) list->SetSelected(2, 1);
  });
  m_pPilot->Press(reverse, Id("IDB_REVERSE_SELECTED"));
  m_pPilot->When([&] { return RequestsNamed("ReqReversalList").size() == 2 && RecordedBoxes().size() == 1; }, [] {},
                 "the reversal done and the list asked for again");
  m_pPilot->When([&] { return ReversalLines().size() == 1; }, [&] { reversalsAfter = ReversalLines(); },
                 "the reversals after");

  // Back to the deposits, as a player goes on.
  bool depositAgain = false;
  m_pPilot->Press(background, Id("IDB_DEPOSIT"));
  m_pPilot->When([&] { return App()->GetCashierWindow()->FindWindow(deposit) != nullptr; }, [&] { depositAgain = true; },
                 "the deposit window again");
  m_pPilot->Press(background, Id("IDB_LEAVE"));
  m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON);
  ASSERT_TRUE(RunToTheEnd(8000)) << Describe() << ::testing::PrintToString(m_pPilot->Taken());
  EXPECT_TRUE(m_pPilot->ScriptDone()) << ::testing::PrintToString(m_pPilot->Taken());

  EXPECT_TRUE(depositAgain);
  EXPECT_EQ(cards, (std::vector<std::string>{"Choose one of your cards", "My card 1111", "Travel card 2222"}));
  EXPECT_EQ(depositResult, "Your deposit of 10.00 has been accepted. Your balance is now 260.00.");
  EXPECT_EQ(withdrawalResult,
            "Your withdrawal of 40.00 is pending; you can reverse it from your history until it is paid out. Your "
            "balance is now 220.00.");
  // A month back: the two of today, the pending withdrawal of yesterday, the deposit of two days
  // ago and the withdrawal of twelve days ago; the older ones are not in the frame.
  ASSERT_EQ(logLines.size(), 5u) << ::testing::PrintToString(logLines);
  EXPECT_NE(logLines[0].find("Withdrawal  40.00  Pending"), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[1].find("Deposit  10.00  Accepted"), std::string::npos) << logLines[1];
  EXPECT_NE(logLines[4].find("Withdrawal  20.00  Paid out"), std::string::npos) << logLines[4];
  EXPECT_EQ(logLines[0].rfind(logDate, 0), 0u) << "the first line is shown in the fields below";
  ASSERT_EQ(reversalsBefore.size(), 2u) << ::testing::PrintToString(reversalsBefore);
  EXPECT_NE(reversalsBefore[1].find("40.00"), std::string::npos);
  ASSERT_EQ(reversalsAfter.size(), 1u);
  EXPECT_EQ(reversalsAfter[0], reversalsBefore[0]) << "the older pending withdrawal stays";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The withdrawal was reversed; the amount is back in your account."});

  // Each request once, the amounts as typed.
  const std::vector<SRequest> transfers = RequestsNamed("ReqTransfer");
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0].m_Value, "IDW_DCREDITCARD");
  EXPECT_EQ(transfers[1].m_Value, "IDW_WCREDITCARD");
  for (const auto& [transfer, amount] : {std::pair{transfers[0], "IDE_AMOUNT = 10.00"}, {transfers[1], "IDE_AMOUNT = 40.00"}}) {
    EXPECT_NE(std::find(transfer.m_Items.begin(), transfer.m_Items.end(), amount), transfer.m_Items.end())
        << ::testing::PrintToString(transfer.m_Items);
    EXPECT_NE(std::find(transfer.m_Items.begin(), transfer.m_Items.end(), "IDC_REGGEDCARDS = My card 1111"),
              transfer.m_Items.end());
  }
  const std::vector<SRequest> logs = RequestsNamed("ReqLog");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].m_Value, "0");
  EXPECT_EQ(logs[0].m_Items, std::vector<std::string>{"1"});
  const std::vector<SRequest> reversals = RequestsNamed("ReqReverseOrder");
  ASSERT_EQ(reversals.size(), 1u);
  EXPECT_NE(reversalsBefore[1].find(reversals[0].m_Value), std::string::npos) << "the chosen line's order";
  EXPECT_EQ(RequestsNamed("ReqTextCodes").size(), 1u);
  EXPECT_EQ(RequestsNamed("Login").size(), 1u);
  // The farewell goes out as the cashier ends; the fake may read it a moment later.
  EXPECT_TRUE(RunUntil([&] { return !RequestsNamed("CashierQuit").empty(); }, [] {}));
  EXPECT_EQ(RequestsNamed("CashierQuit").size(), 1u);

  // The logs of the run hold none of the player's secrets.
  for (const char* file : {"cashier.log", "cashiernode.log"}) {
    SCOPED_TRACE(file);
    const std::string text = ReadWholeFile(m_Folder.File(file));
    ASSERT_FALSE(text.empty());
    for (const char* secret : {kPassword, kCardCode, "1111 2222"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
