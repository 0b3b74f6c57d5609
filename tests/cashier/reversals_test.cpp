// The reversible orders: the list the server sends in the reversal window, the commands that
// reverse one order or all, and the combo window refilled after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashierwindow.h"
#include "listsfixture.h"
#include "ostrel/controls/listbox.h"

namespace {

// Two orders, each with four values: a date, a quoted description, an order name and an amount.
// Each value becomes a column of a list line.
const char kTwoOrders[] =
    "{ = ReversalList\n"
    "    Order = 2026-01-05, \"Deposit by card\", ORD-1, 50.00\n"
    "    Order = 2026-01-06, \"Deposit by bank\", ORD-2, 20.00\n"
    "}\n";

// Each test starts with the reversal window open; Lines reads its list box.
class CashierReversals : public CCashierListsTest {
 protected:
  void SetUp() override {
    CCashierListsTest::SetUp();
    ASSERT_NE(Open("IDW_DREVERSE"), nullptr);
  }
  std::vector<std::string> Lines() { return Entries("IDW_DREVERSE", "IDLB_REVERSALS"); }
};

// Each value is followed by two tabs. SelectedLine 0 means no line is chosen, while Choose counts
// lines from 1.
TEST_F(CashierReversals, TheListIsShownWithNoLineSelected) {
  Receive(kTwoOrders);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ReversalListReceived"});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2026-01-05\t\tDeposit by card\t\tORD-1\t\t50.00\t\t",
                                               "2026-01-06\t\tDeposit by bank\t\tORD-2\t\t20.00\t\t"}));
  EXPECT_EQ(SelectedLine("IDW_DREVERSE", "IDLB_REVERSALS"), 0);
}

TEST_F(CashierReversals, RepliesReplaceTheList) {
  struct SCase {
    const char* m_Case;
    std::string m_Reply;
    std::vector<std::string> m_Boxes;
    std::vector<std::string> m_Lines;
  };
  const std::string longer(10240, 'z');
  // In the second case the first order lacks two values and the second lacks all four, so six
  // boxes come before the received one. In the third case the columns are cut to 20, 80, 20 and 20
  // characters.
  const SCase cases[] = {
      {"an empty list empties the box", "{ = ReversalList\n}\n", {"ReversalListReceived"}, {}},
      {"missing values are empty, each said",
       "{ = ReversalList\n    Order = 2026-01-07, Withdrawal\n    Order\n}\n",
       {"Unable to get reversallist.", "Unable to get reversallist.", "Unable to get reversallist.",
        "Unable to get reversallist.", "Unable to get reversallist.", "Unable to get reversallist.",
        "ReversalListReceived"},
       {"2026-01-07\t\tWithdrawal\t\t\t\t\t\t", "\t\t\t\t\t\t\t\t"}},
      {"texts are cut to their fields",
       "{ = ReversalList\n    Order = " + longer + ", " + longer + ", " + longer + ", " + longer + "\n}\n",
       {"ReversalListReceived"},
       {std::string(20, 'z') + "\t\t" + std::string(80, 'z') + "\t\t" + std::string(20, 'z') + "\t\t" +
        std::string(20, 'z') + "\t\t"}},
      {"a reply without the list leaves it", "{ = OtherThings\n}\n", {}, {"kept"}},
  };
  // Each case starts from the full two-order list, so the reply is seen to replace it. The "kept"
  // entry stands for the lines as they were before the reply.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Case);
    Receive(kTwoOrders);
    std::vector<std::string> lines = c.m_Lines;
    if (lines == std::vector<std::string>{"kept"}) lines = Lines();
    RecordedBoxes().clear();
    Receive(c.m_Reply);
    EXPECT_EQ(BoxTexts(), c.m_Boxes);
    EXPECT_EQ(Lines(), lines);
  }
  // Without its window the list is kept, and shown nowhere.
  ASSERT_EQ(RunServer("CloseWindows = IDW_DREVERSE"), 1);
  Receive(kTwoOrders);
  EXPECT_EQ(m_pWindow->GetReversals().size(), 2u);
  EXPECT_EQ(m_pWindow->FillReversalList(), 0);
}

TEST_F(CashierReversals, TheOrderOfTheChosenLineIsReversed) {
  Receive(kTwoOrders);
  RecordedBoxes().clear();
  // No line chosen: the combo window is to be refilled, nothing is sent, the script goes on.
  EXPECT_EQ(RunServer("ReverseOrder\nShowMessage = on"), 1);
  EXPECT_EQ(m_pWindow->GetComboRefill(), 1);
  EXPECT_EQ(Sent(), "<none>");
  // The player's choice runs the script of that name and keeps the chosen line's text.
  Choose("IDW_DREVERSE", "IDLB_REVERSALS", 2);
  EXPECT_EQ(m_pWindow->GetReversalOrder(), Lines()[1]);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"on", "ReverseOrder"}));
  EXPECT_EQ(RunServer("ReverseOrder"), 1);
  EXPECT_EQ(Sent(), CashierPacketText({"ReqReverseOrder = ORD-2"}));
  EXPECT_EQ(m_pWindow->IsRequestWaiting(), 0) << "no request time";
  EXPECT_EQ(RunServer("ReverseAllOrders\nReqReversalList"), 1);
  EXPECT_EQ(Sent(), CashierPacketText({"ReqReverseAllOrders"}));
  EXPECT_EQ(Sent(), CashierPacketText({"ReqReversalList"}));
  // The next record refills the combo window, once.
  Receive("");
  EXPECT_EQ(m_pWindow->GetComboRefill(), 0);
}

// A line without an order name, or a closed window, makes ReverseOrder return 0 with a message
// box. With the "VOR" prefix no packet can be started, so each of the three commands fails and the
// refill flag stays 1.
TEST_F(CashierReversals, ReversalsThatCannotBeSent) {
  Receive(kTwoOrders);
  // A line that names no order.
  auto* list = dynamic_cast<CListbox*>(Control("IDW_DREVERSE", "IDLB_REVERSALS"));
  ASSERT_NE(list, nullptr);
  list->Add("a line of its own");
  list->SetSelected(3, 1);
  RecordedBoxes().clear();
  EXPECT_EQ(RunServer("ReverseOrder\nShowMessage = on"), 0);
  ASSERT_EQ(RunServer("CloseWindows = IDW_DREVERSE"), 1);
  EXPECT_EQ(RunServer("ReverseOrder"), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Reversalorder not found in the GetSelectedWirebank command",
                                                  "Can not get the reversalsListbox control in the GetSelectedWirebank command"}));
  EXPECT_EQ(Sent(), "<none>");
  // Without a node: nothing goes, the flag stays set.
  SetUpWithPrefix("VOR");
  ASSERT_NE(Open("IDW_DREVERSE"), nullptr);
  Receive(kTwoOrders);
  Choose("IDW_DREVERSE", "IDLB_REVERSALS", 1);
  RecordedBoxes().clear();
  EXPECT_EQ(RunServer("ReverseOrder"), 0);
  EXPECT_EQ(RunServer("ReverseAllOrders"), 0);
  EXPECT_EQ(RunServer("ReqReversalList"), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "Unable to init sending of a KCBL packet"));
  EXPECT_EQ(m_pWindow->GetComboRefill(), 1);
}

}  // namespace
