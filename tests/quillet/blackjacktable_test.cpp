// A blackjack session as the blackjack table logs it: only the framework's rows (entering, a new
// round for the seat, the seat's bet clicks, leaving), no hands. Opened with the table's id, the
// window preselects blackjack, lists the session with its round count and opens it to the
// blackjack view's header alone, naming the game and the table type, without a failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "blackjackhistory.h"
#include "common/database/stovaconn.h"
#include "common/playerhistory/playerhistorylogger.h"
#include "historyrow.h"
#include "ostrel/controls/controlbase.h"
#include "support/testpaths.h"
#include "viewfactory.h"
#include "windowfixture.h"

namespace {
class BlackJackTableRows : public CHistoryWindowTest {
 protected:
  void SetUp() override {
    CHistoryWindowTest::SetUp();
    std::string games = ReadWholeFile(m_Dir->File("games.xrs"));
    const std::string from = "historypath = testview.xrs";  // the blackjack entry comes first
    games.replace(games.find(from), from.size(), "historypath = xrs/history/blackjack.xrs");
    WriteWholeFile(m_Dir->File("games.xrs"), games);
    std::filesystem::create_directories(m_Dir->File("xrs/history"));
    std::filesystem::create_directories(m_Dir->File("pictures/history"));
    for (const char* f : {"xrs/history/blackjack.xrs", "pictures/history/cards.bmp"})
      std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/" + f, m_Dir->File(f));
    xSetHistoryViewMaker("CBlackJackHistory", xMakeHistoryView<CBlackJackHistory>);
  }
};

TEST_F(BlackJackTableRows, ListWithTheirRoundCountAndOpenToTheHeaderAlone) {
  ASSERT_TRUE(m_pHistory->AddTable(kBlackjackTable, STOVA_TABLE_PUBLIC));
  ASSERT_TRUE(m_pHistory->SeedSession(kBlackjackTable, m_Player, 20, PLAYERHISTORY_BET_CLICKS,
                                      [](int32_t round) { return std::to_string(round % 5 + 1) + ",1;5,2;"; }));
  ASSERT_EQ(Open(static_cast<int32_t>(kBlackjackTable)), 1);
  EXPECT_EQ(m_pWindow->GetGameFilter(), 1020000) << "blackjack preselected";
  ASSERT_TRUE(Settle());
  ASSERT_EQ(ListedSessions().size(), 1u);
  const CHistoryRow* listed = m_pWindow->GetView()->GetRow(1);
  EXPECT_EQ(listed->GetCell(listed->NumCells() - 1)->m_Text, "20") << "the round count";

  ClickRow(1);
  ASSERT_TRUE(Settle());
  auto* view = dynamic_cast<CBlackJackHistory*>(m_pWindow->GetView());
  ASSERT_NE(view, nullptr) << "the blackjack view";
  EXPECT_EQ(m_pWindow->GetRecords().GetNumNodes(), 2 + 2 * 20) << "every row of the session taken";
  EXPECT_EQ(view->GetNumRows(), 1) << "the header alone: no hands were logged";
  EXPECT_EQ(view->GetRoundCounter(), 20);
  EXPECT_EQ(Status(), "Blackjack (Public)");
  EXPECT_EQ(view->FindControl(IDC_BJHIST_CARDS)->GetState(), XGUI_HIDDEN) << "no hand to show";
}
}  // namespace
