// The cashier log: the columns the server names, the log lines and their overview in the log list
// box, and the chosen line's texts in the controls of its columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashierwindow.h"
#include "listsfixture.h"

namespace {

// Names four columns; the log's other columns stay 0.
const char kIds[] = "CashierLogIds = IDS_LOGDATE, IDS_LOGTEXT, IDS_LOGAMOUNT, IDS_LOGSTATE\n";
// The second line has only a date and a text.
const char kTwoLines[] =
    "{ = CashierLog\n"
    "    Line = 2026-01-05, Deposit, 50.00, done\n"
    "    Line = 2026-01-06, Withdrawal\n"
    "}\n";

class CashierLog : public CCashierListsTest {
 protected:
  // Every test starts with the log window open.
  void SetUp() override {
    CCashierListsTest::SetUp();
    ASSERT_NE(Open("IDW_LOG"), nullptr);
  }
  std::vector<std::string> Lines() { return Entries("IDW_LOG", "IDLB_LOG"); }
  std::vector<std::string> Shown() {
    return {Text("IDW_LOG", "IDS_LOGDATE"), Text("IDW_LOG", "IDS_LOGTEXT"), Text("IDW_LOG", "IDS_LOGAMOUNT"),
            Text("IDW_LOG", "IDS_LOGSTATE")};
  }
  // The window keeps a fixed array of CASHIER_LOG_COLUMNS ids, which is copied out here so it can
  // be compared whole.
  std::vector<int32_t> Columns() {
    return std::vector<int32_t>(m_pWindow->GetLogColumns(), m_pWindow->GetLogColumns() + CASHIER_LOG_COLUMNS);
  }
  // For each overview position, the index of the column it shows, or -1.
  std::vector<int32_t> Overview() {
    return std::vector<int32_t>(m_pWindow->GetLogOverview(), m_pWindow->GetLogOverview() + CASHIER_LOG_COLUMNS);
  }
};

TEST_F(CashierLog, AReplyFillsTheListAndShowsItsFirstLine) {
  Receive(std::string(kIds) + kTwoLines);
  EXPECT_EQ(Columns(), (std::vector<int32_t>{Id("IDS_LOGDATE"), Id("IDS_LOGTEXT"), Id("IDS_LOGAMOUNT"),
                                             Id("IDS_LOGSTATE"), 0, 0, 0, 0, 0, 0}));
  // The overview names date, amount and a name that is no column.
  EXPECT_EQ(Overview(), (std::vector<int32_t>{0, 2, -1, -1, -1, -1, -1, -1, -1, -1}));
  // Each overview value is followed by two spaces. The second line has no amount, which adds
  // nothing, not even the spaces.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2026-01-05  50.00  ", "2026-01-06  "}));
  // After a reply the first line is selected.
  EXPECT_EQ(SelectedLine("IDW_LOG", "IDLB_LOG"), 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"2026-01-05", "Deposit", "50.00", "done"}));
  // A line with fewer values shows only those it has.
  Choose("IDW_LOG", "IDLB_LOG", 2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"2026-01-06", "Withdrawal", "", ""}));
  EXPECT_TRUE(RecordedBoxes().empty()) << BoxTexts().front();
}

TEST_F(CashierLog, ColumnsChangeOnlyWhereTheServerNamesThem) {
  Receive(std::string(kIds) + kTwoLines);
  struct SCase {
    const char* m_Case;
    std::string m_Reply;
    std::vector<int32_t> m_Columns;
    std::vector<std::string> m_Lines;
  };
  const int32_t date = Id("IDS_LOGDATE"), text = Id("IDS_LOGTEXT"), amount = Id("IDS_LOGAMOUNT"),
                state = Id("IDS_LOGSTATE");
  const std::vector<std::string> before = Lines();
  std::string twenty = "CashierLogIds";
  // The first ten names are IDS_LOGTEXT and the last ten IDS_LOGDATE.
  for (int i = 0; i < 20; ++i) twenty += std::string(i ? ", " : " = ") + (i < 10 ? "IDS_LOGTEXT" : "IDS_LOGDATE");
  // In the second case the values stay in place while the columns move. Column 0 is now the amount
  // and holds "2026-01-05", and column 1 is the date and holds "Deposit", so the overview's date
  // then amount gives "Deposit  2026-01-05  ". With only text columns the overview finds neither
  // date nor amount, and each line is empty.
  const SCase cases[] = {
      {"a log without its ids changes nothing, not even the lines", "{ = CashierLog\n    L = x, y, z\n}\n",
       {date, text, amount, state, 0, 0, 0, 0, 0, 0}, before},
      {"three names leave the other columns", "CashierLogIds = IDS_LOGAMOUNT, IDS_LOGDATE, IDS_NOSUCH\n" +
                                                   std::string(kTwoLines),
       {amount, date, 0, state, 0, 0, 0, 0, 0, 0}, {"Deposit  2026-01-05  ", "Withdrawal  2026-01-06  "}},
      {"ids without a log change the columns only", "CashierLogIds = IDS_LOGSTATE\n",
       {state, text, amount, state, 0, 0, 0, 0, 0, 0}, before},
      {"of twenty names ten are taken", twenty + "\n" + kTwoLines,
       {text, text, text, text, text, text, text, text, text, text}, {"", ""}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Case);
    // Each case starts from the same columns and lines.
    Receive(std::string(kIds) + kTwoLines);
    RecordedBoxes().clear();
    Receive(c.m_Reply);
    EXPECT_EQ(Columns(), c.m_Columns);
    EXPECT_EQ(Lines(), c.m_Lines);
    EXPECT_TRUE(RecordedBoxes().empty());
  }
}

TEST_F(CashierLog, LongLinesAndManyLines) {
  // The overview names eleven columns.
  EditScript("logOverview = IDS_LOGDATE, IDS_LOGAMOUNT, IDS_CFM01",
             "logOverview = IDS_LOGDATE, IDS_LOGTEXT, IDS_LOGAMOUNT, IDS_LOGSTATE, IDS_LOGDATE, IDS_LOGTEXT, "
             "IDS_LOGAMOUNT, IDS_LOGSTATE, IDS_LOGDATE, IDS_LOGTEXT, IDS_LOGAMOUNT");
  SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
  ASSERT_NE(Open("IDW_LOG"), nullptr);
  const std::string a(1000, 'a'), b(1000, 'b'), huge(10240, 'h');
  Receive(std::string(kIds) + "{ = CashierLog\n    L = " + a + ", " + b + ", " + huge + ", " + a + "\n}\n");
  // Ten overview positions; the line grows to hold them all, the huge text cut to its field.
  const std::string cut(CASHIER_LOG_TEXT_MAX, 'h');
  std::string line;
  // The eleventh name is dropped. Position by position, the values are date a, text b, amount cut
  // and state a, then around again.
  for (const std::string* t : {&a, &b, &cut, &a, &a, &b, &cut, &a, &a, &b}) line += *t + "  ";
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], line);
  std::string many = std::string(kIds) + "{ = CashierLog\n";
  // One line more than the limit, which the stored list and the box both drop.
  for (size_t i = 0; i <= CASHIER_LIST_MAX; ++i) many += "    L = " + std::to_string(i) + "\n";
  Receive(many + "}\n");
  EXPECT_EQ(m_pWindow->GetLogEntries().size(), CASHIER_LIST_MAX);
  EXPECT_EQ(Lines().size(), CASHIER_LIST_MAX);
}

TEST_F(CashierLog, WithoutTheOverviewOrTheListBox) {
  // Renaming the overview entry leaves the script without one.
  EditScript("logOverview = ", "noOverview = ");
  SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
  ASSERT_NE(Open("IDW_LOG"), nullptr);
  Receive(std::string(kIds) + kTwoLines);
  EXPECT_EQ(RecordedBoxes(), (std::vector<SBox>{{"Cashier setup error", "Unable to get the log overview indexes"}}));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(m_pWindow->GetLogEntries().size(), 2u) << "the lines read so far stay";
  ASSERT_EQ(RunServer("CloseWindows = IDW_LOG"), 1);
  // With the window closed, filling the overview and showing an entry both return 0.
  EXPECT_EQ(m_pWindow->FillLogOverview(), 0);
  EXPECT_EQ(m_pWindow->ShowLogEntry(), 0);
}

// Lines read while the window was open are shown again when it reopens, with the first one
// selected.
TEST_F(CashierLog, TheLogWindowOpensWithTheLinesRead) {
  Receive(std::string(kIds) + kTwoLines);
  ASSERT_EQ(RunServer("CloseWindows = IDW_LOG"), 1);
  ASSERT_NE(Open("IDW_LOG"), nullptr);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2026-01-05  50.00  ", "2026-01-06  "}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"2026-01-05", "Deposit", "50.00", "done"}));
}

}  // namespace
