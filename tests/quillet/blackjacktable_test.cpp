// A blackjack session as the blackjack table logs it: only the framework's rows (entering, a new
// round for the seat, the seat's bet clicks, leaving), no hands. Opened with the table's id, the
// window preselects blackjack, lists the session with its round count and opens it to the
// blackjack view's header alone, naming the game and the table type, without a failure. The rows
// are written once through the table's logger calls, and once by the blackjack server table
// itself, played by the protocol bot on a connection to the history server's database file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "blackjackhistory.h"
#include "common/database/stovaconn.h"
#include "common/playerhistory/playerhistorylogger.h"
#include "common/tables/tableprotocol.h"
#include "historyrow.h"
#include "kavobot.h"
#include "kavoserverkit.h"
#include "ostrel/controls/controlbase.h"
#include "server/servertable.h"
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
    ASSERT_TRUE(m_pHistory->AddTable(kBlackjackTable, STOVA_TABLE_PUBLIC));
  }

  // The window opened with the table's id lists the one session with its rounds and opens it to
  // the blackjack view's header alone; records: the rows the session holds.
  void ExpectTheSessionListedAndOpened(int64_t rounds, int32_t records) {
    ASSERT_EQ(Open(static_cast<int32_t>(kBlackjackTable)), 1);
    EXPECT_EQ(m_pWindow->GetGameFilter(), 1020000) << "blackjack preselected";
    ASSERT_TRUE(Settle());
    ASSERT_EQ(ListedSessions().size(), 1u);
    const CHistoryRow* listed = m_pWindow->GetView()->GetRow(1);
    EXPECT_EQ(listed->GetCell(listed->NumCells() - 1)->m_Text, std::to_string(rounds)) << "the round count";

    ClickRow(1);
    ASSERT_TRUE(Settle());
    auto* view = dynamic_cast<CBlackJackHistory*>(m_pWindow->GetView());
    ASSERT_NE(view, nullptr) << "the blackjack view";
    EXPECT_EQ(m_pWindow->GetRecords().GetNumNodes(), records) << "every row of the session taken";
    EXPECT_EQ(view->GetNumRows(), 1) << "the header alone: no hands were logged";
    EXPECT_EQ(view->GetRoundCounter(), rounds);
    EXPECT_EQ(Status(), "Blackjack (Public)");
    EXPECT_EQ(view->FindControl(IDC_BJHIST_CARDS)->GetState(), XGUI_HIDDEN) << "no hand to show";
  }
};

TEST_F(BlackJackTableRows, ListWithTheirRoundCountAndOpenToTheHeaderAlone) {
  ASSERT_TRUE(m_pHistory->SeedSession(kBlackjackTable, m_Player, 20, PLAYERHISTORY_BET_CLICKS,
                                      [](int32_t round) { return std::to_string(round % 5 + 1) + ",1;5,2;"; }));
  // Entering and leaving, and each round's start and bet clicks.
  ExpectTheSessionListedAndOpened(20, 2 + 2 * 20);
}

// The table, on a connection of its own to the history server's database file, seats the player
// the bot plays for, deals the rounds and lets him leave, writing every row itself.
class BlackJackPlayedRows : public BlackJackTableRows {
 protected:
  void TearDown() override {
    if (m_pTable) m_pTable->ExitTable();
    m_pTable.reset();
    m_pClient.reset();
    BlackJackTableRows::TearDown();
  }

  void StartTable() {
    auto* db = new CServerTableDatabase;  // the table's own
    m_pTable = std::make_unique<CBlackJackServerTable>();
    m_pTable->SetStovaConnection(db);
    {
      CWorkingDir there(m_Dir->File("userprocess"));
      ASSERT_EQ(db->Init(), 1);
    }
    m_pTable->SetBetLimits(KAVO_TEST_BETLIMITS);
    m_pTable->SetTimeLimits(KAVO_TEST_TIMELIMITS);
    ASSERT_EQ(m_pTable->InitTable(static_cast<int32_t>(kBlackjackTable), 0, 0, 0, 0), 1);
    m_pClient = KavoClientNode(m_pTable->GetGameName(), TABLE_NODE_TABLE, kBlackjackTable);
    // The client's table node learns the round's session from the table's first record.
    ASSERT_EQ(m_pTable->SendChangeGameState(KAVO_GS_DEALSTART), 1);
  }

  // A member with money to bet; his id.
  uint32_t AddMember(const char* name) {
    c2stovaUser user;
    std::snprintf(user.m_UserName, sizeof user.m_UserName, "%s", name);
    user.m_Cash = TStovaMoney("100000");
    uint32_t id = 0;
    int32_t ok = 0;
    EXPECT_EQ(m_pHistory->Database().CreateUser(&user, id, "", "", "", "", "", "EN", "", ok), 1);
    EXPECT_EQ(ok, 1);
    return id;
  }

  std::unique_ptr<CBlackJackServerTable> m_pTable;
  std::unique_ptr<CCommNode> m_pClient;
};

TEST_F(BlackJackPlayedRows, ListWithTheirRoundCountAndOpenToTheHeaderAlone) {
  m_Player = AddMember("player");
  ASSERT_NE(m_Player, 0u);
  StartTable();
  ASSERT_FALSE(HasFatalFailure());
  const auto player = static_cast<int32_t>(m_Player);
  CKavoBot bot(*m_pClient, player, {2}, 5);
  m_pTable->SendAllocateSlot(2, player);
  ASSERT_TRUE(m_pTable->GetPlayerConnection(2)->IsHeld()) << "seated";
  constexpr int64_t kRounds = 12;
  KavoPlayRounds(*m_pTable, bot, m_Clock, kRounds, nullptr);
  ASSERT_FALSE(HasFatalFailure());
  // He leaves as the next round opens, before its bets: that round counts, without a bet.
  ASSERT_EQ(m_pTable->LeaveTable(player), 1);
  m_pTable->ExitTable();
  m_pTable.reset();
  ASSERT_EQ(bot.Rounds(), kRounds + 1);
  ASSERT_GE(bot.Settlements(), kRounds) << "every round was played out";

  ExpectTheSessionListedAndOpened(bot.Rounds(), 2 + static_cast<int32_t>(bot.Rounds() + kRounds));
}
}  // namespace
