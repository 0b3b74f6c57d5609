// The poker lobby view against the fake user process's poker service, with its no-windows flag
// and with recording stand-ins of its two windows (the real ones are the list and picture windows
// built on this seam): its start, the window commands, a granted play, the wait's time-out, and
// the records it leaves for the main client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/tableviewbase.h"
#include "casino/poker/pokerlobbyview.h"
#include "casino/startup/clientresources.h"
#include "pokerfixture.h"
#include "support/controlreaders.h"

namespace {

constexpr int32_t kWaitingTable = kPokerBase + 2;  // three players waiting
constexpr int32_t kQuietTable = kPokerBase + 3;    // nobody waiting
constexpr int32_t kTurboTable = kPokerBase + 4;

// What the stand-in windows were asked to do, in order, and what they took from their queues.
struct SWindowLog {
  std::vector<std::string> m_Calls;
  SPokerWindowLinks m_ListLinks;
  SPokerWindowLinks m_TableLinks;
  TPokerTable m_TableRecord;
  std::vector<SPokerMessage> m_ListTaken;
  std::vector<SPokerMessage> m_TableTaken;
  // What the list window does in its next handler: select a table, write a command.
  int32_t m_SelectTable = 0;
  int32_t m_Command = -1;
  int32_t m_CreateResult = 1;
};

class CListStandIn : public CPokerListWindowBase {
 public:
  CListStandIn(SWindowLog& log, const SPokerWindowLinks& links) : m_Log(log), m_Links(links) { m_Log.m_ListLinks = links; }
  ~CListStandIn() override { m_Log.m_Calls.push_back("list deleted"); }
  int32_t Create(GamestxtCFVModule* game) override {
    m_Log.m_Calls.push_back(std::string("list create ") + (game ? game->GetModName() : "none"));
    // As the real window does: the list asked for by its filter.
    m_Links.m_pPoker->SendPokerCommand("PokerList", m_Links.m_GameFilter);
    return m_Log.m_CreateResult;
  }
  int32_t Handler() override {
    for (SPokerMessage m; m_Links.m_pPoker->PopListMessage(m);) m_Log.m_ListTaken.push_back(std::move(m));
    if (m_Log.m_SelectTable) {
      for (const SPokerMessage& m : m_Log.m_ListTaken)
        if (m.Table() && m.Table()->m_TableId == m_Log.m_SelectTable) *m_Links.m_pCurrent = *m.Table();
      m_Log.m_SelectTable = 0;
    }
    if (m_Log.m_Command >= 0) {
      *m_Links.m_pWindowCommand = m_Log.m_Command;
      m_Log.m_Command = -1;
    }
    return 1;
  }
  void Show(int32_t show) override { m_Log.m_Calls.push_back("list show " + std::to_string(show)); }
  void AddForFunGame(int32_t gameId) override { m_Log.m_Calls.push_back("list forfun " + std::to_string(gameId)); }

 private:
  SWindowLog& m_Log;
  SPokerWindowLinks m_Links;
};

class CTableStandIn : public CPokerTableWindowBase {
 public:
  CTableStandIn(SWindowLog& log, const SPokerWindowLinks& links, const TPokerTable& table)
      : m_Log(log), m_Links(links), m_TableId(table.m_TableId) {
    m_Log.m_TableLinks = links;
    m_Log.m_TableRecord = table;
  }
  ~CTableStandIn() override { m_Log.m_Calls.push_back("table deleted"); }
  int32_t Init(int32_t handedValue) override {
    m_Log.m_Calls.push_back("table init " + std::to_string(handedValue));
    m_Links.m_pPoker->SendPokerCommand("PokerDetails", m_TableId);
    return 1;
  }
  int32_t Handler() override {
    for (SPokerMessage m; m_Links.m_pPoker->PopTableMessage(m);) m_Log.m_TableTaken.push_back(std::move(m));
    return 1;
  }
  void Show(int32_t show) override { m_Log.m_Calls.push_back("table show " + std::to_string(show)); }

 private:
  SWindowLog& m_Log;
  SPokerWindowLinks m_Links;
  int32_t m_TableId;
};

class CRecordingPokerView : public CPokerLobbyView {
 public:
  CRecordingPokerView(SWindowLog& log, int32_t tableId) : CPokerLobbyView(tableId), m_Log(log) {}

 protected:
  std::unique_ptr<CPokerListWindowBase> MakeListWindow(const SPokerWindowLinks& links) override {
    m_Log.m_Calls.push_back("list made");
    return std::make_unique<CListStandIn>(m_Log, links);
  }
  std::unique_ptr<CPokerTableWindowBase> MakeTableWindow(const SPokerWindowLinks& links,
                                                         const TPokerTable& table) override {
    m_Log.m_Calls.push_back("table made " + std::to_string(table.m_TableId));
    return std::make_unique<CTableStandIn>(m_Log, links, table);
  }

 private:
  SWindowLog& m_Log;
};

struct SResult {
  int32_t m_Done = 0, m_TableId = -1, m_Start = -1, m_Extra = -1;
};

class PokerView : public CPokerTest {
 protected:
  void SetUp() override {
    CPokerTest::SetUp();
    m_Start.m_pGame = &m_Game;
    m_Start.m_PlayerId = 4711;
    m_Start.m_Balance = "100.00";
    m_Start.m_Game.m_GameBaseId = kPokerBase;
    m_Work = [this] {
      if (m_pView && !m_Result.m_Done) {
        EXPECT_EQ(m_pView->Ticker(&m_Result.m_Done, &m_Result.m_TableId, &m_Result.m_Start, &m_Result.m_Extra), 1);
      }
    };
  }
  void TearDown() override {
    m_Work = nullptr;
    m_pView.reset();
    CPokerTest::TearDown();
  }
  // The fake beside the client and the view made on its node; Init's result.
  int32_t Open(int32_t makeWindow, int32_t tableId = kPokerBase) {
    if (!Node() && !StartPeer(EPokerPeer::Beside)) return -1;
    m_Start.m_pInfoNode = Node();
    m_Start.m_MakeWindow = makeWindow;
    m_pView = std::make_unique<CRecordingPokerView>(m_Log, tableId);
    return m_pView->Init(m_Start);
  }
  // The list window has taken the game's tables; the table selected.
  bool Select(int32_t tableId) {
    if (!RunUntil([&] { return m_Log.m_ListTaken.size() >= 8; })) return false;
    m_Log.m_SelectTable = tableId;
    Frame();
    return m_pView->GetCurrentTable()->m_TableId == tableId;
  }
  void Command(int32_t command) {
    m_Log.m_Command = command;
    Frame();
  }
  bool Called(const std::string& call) const {
    for (const std::string& c : m_Log.m_Calls)
      if (c == call) return true;
    return false;
  }

  STableViewStart m_Start;
  SWindowLog m_Log;
  std::unique_ptr<CRecordingPokerView> m_pView;
  SResult m_Result;
};

// With the no-windows flag the view makes no window, plays the table it is told of, ignores the
// for-fun games and the window command, and leaves the main client's replies on the node (the
// base's drain would eat them). Its slots: the query 1, the table, five seats, the window 1.
TEST_F(PokerView, WithoutWindowsTheViewOnlyPassesTheBaseThrough) {
  ASSERT_EQ(Open(0, kQuietTable), 1);
  EXPECT_EQ(m_pView->HasNoWindows(), 1);
  EXPECT_TRUE(m_Log.m_Calls.empty());
  EXPECT_EQ(m_pView->GetListWindow(), nullptr);
  EXPECT_EQ(m_pView->GetPokerLink()->IsSnooping(), 1);
  EXPECT_EQ(m_pView->GetPokerLink()->IsListQueueOn(), 0);
  EXPECT_EQ(m_pView->GetWindowCommand(), POKERCMD_NONE);
  EXPECT_EQ(m_pView->GetCurrentTable()->m_TableId, kQuietTable);
  EXPECT_EQ(m_pView->GetCurrentTable()->m_GameId, kPokerGame);
  EXPECT_EQ(m_pView->QuerySlot(), 1);
  EXPECT_EQ(m_pView->CreateWindow(), 1);
  m_pView->AddForFunGame(STableViewGame{kPokerBase});
  EXPECT_TRUE(m_pView->GetForFunGames().empty());

  m_pView->SetWindowCommand(POKERCMD_OPEN_TABLE);
  ASSERT_TRUE(Push(PlainRecord("BalanceInfo")));
  ASSERT_TRUE(Push(PlainRecord("CompRefundStatus")));
  for (int32_t pass = 0; pass < 5; ++pass) Frame();
  EXPECT_EQ(m_pView->GetTableWindow(), nullptr);
  EXPECT_EQ(m_pView->GetWindowCommand(), POKERCMD_OPEN_TABLE);
  EXPECT_EQ(Owned(), (std::vector<std::string>{"BalanceInfo", "CompRefundStatus"}));
  EXPECT_EQ(m_Result.m_Done, 0);

  // The table told by the main client (slot 6), its five seats (slot 8).
  EXPECT_EQ(m_pView->JoinTableById(kTurboTable, 0), 1);
  EXPECT_EQ(m_pView->GetCurrentTable()->m_TableId, kTurboTable);
  m_pView->GetPokerLink()->SendPokerCommand("PokerDetails", kTurboTable);
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetPokerLink()->GetNumSeats() != 0; }));
  EXPECT_EQ(m_pView->OperationSlot(), 1);
  m_pView->GetPokerLink()->SendPokerCommand("PokerDetails", kQuietTable);
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetPokerLink()->GetNumSeats() == 10; }));
  EXPECT_EQ(m_pView->IsFiveSeatTable(), 0);
}

// A poker script that cannot be loaded: the link is left without snooping and Init reports the
// base's failure.
TEST_F(PokerView, AScriptThatCannotBeLoadedFailsTheStartAndLeavesTheLinkDeaf) {
  m_Game.SetRespath("xrs/missing.xrs");
  EXPECT_EQ(Open(1), 0);
  EXPECT_EQ(m_pView->GetPokerLink()->IsSnooping(), 0);
}

// With windows: the list window is made with the link, the command, the current record and the
// game's filter, created with the game's entry and shown; queue A fills from then on. The for-fun
// games go to it; for fun its filter lists the for-fun tables.
TEST_F(PokerView, TheListWindowIsMadeShownAndFedFromQueueA) {
  ASSERT_EQ(Open(1), 1);
  EXPECT_EQ(m_Log.m_Calls, (std::vector<std::string>{"list made", "list create Poker", "list show 1"}));
  EXPECT_EQ(m_Log.m_ListLinks.m_pPoker, m_pView->GetPokerLink());
  EXPECT_EQ(m_Log.m_ListLinks.m_pCurrent, m_pView->GetCurrentTable());
  EXPECT_EQ(m_Log.m_ListLinks.m_GameFilter, kPokerGame);
  EXPECT_EQ(m_pView->GetPokerLink()->IsListQueueOn(), 1);
  ASSERT_TRUE(RunUntil([&] { return m_Log.m_ListTaken.size() >= 8; }));
  EXPECT_EQ(m_Log.m_ListTaken.size(), 8u);
  m_pView->AddForFunGame(STableViewGame{kPokerBase});
  EXPECT_TRUE(Called("list forfun 1050000"));
  EXPECT_EQ(m_pView->GetForFunGames(), std::vector<int32_t>{kPokerBase});

  m_pView.reset();
  EXPECT_TRUE(Called("list deleted"));
  m_Log = SWindowLog{};
  m_Start.m_LocalTables = 1;
  ASSERT_EQ(Open(1), 1);
  EXPECT_EQ(m_Log.m_ListLinks.m_GameFilter, POKER_FORFUN_FILTER);
  ASSERT_TRUE(RunUntil([&] { return m_Log.m_ListTaken.size() >= 2; }));
  for (const SPokerMessage& m : m_Log.m_ListTaken) EXPECT_EQ(m.Table()->m_ForFun, 1);
}

// A list window that cannot be created is let go, and queue A stays off.
TEST_F(PokerView, AListWindowThatCannotBeCreatedIsLetGo) {
  m_Log.m_CreateResult = 0;
  ASSERT_EQ(Open(1), 1);
  EXPECT_EQ(m_pView->GetListWindow(), nullptr);
  EXPECT_TRUE(Called("list deleted"));
  EXPECT_EQ(m_pView->GetPokerLink()->IsListQueueOn(), 0);
}

// Command 2 opens the picture of the selected table with the handed value (4 while players wait,
// else 6), a second 2 replaces it; 3 goes back to the list; 0 plays; 1 leaves with table id 0.
TEST_F(PokerView, TheWindowCommandsOpenThePictureGoBackPlayAndLeave) {
  ASSERT_EQ(Open(1), 1);
  m_pView->ValueSlot2(77);
  ASSERT_TRUE(Select(kWaitingTable));
  Command(POKERCMD_OPEN_TABLE);
  ASSERT_NE(m_pView->GetTableWindow(), nullptr);
  EXPECT_TRUE(Called("table made " + std::to_string(kWaitingTable)));
  EXPECT_TRUE(Called("table init 77"));
  EXPECT_TRUE(Called("table show 1"));
  EXPECT_EQ(m_Log.m_TableRecord.m_Waiting, 3);
  EXPECT_EQ(m_pView->GetPokerLink()->IsTableQueueOn(), 1);
  EXPECT_EQ(m_pView->GetWindowCommand(), POKERCMD_TABLE_OPEN);
  ASSERT_TRUE(RunUntil([&] { return !m_Log.m_TableTaken.empty(); }));
  ASSERT_NE(m_Log.m_TableTaken[0].Seats(), nullptr);
  EXPECT_EQ(m_Log.m_TableTaken[0].Seats()->m_TableId, kWaitingTable);

  ASSERT_TRUE(Select(kQuietTable));
  m_Log.m_Calls.clear();
  Command(POKERCMD_OPEN_TABLE);
  EXPECT_EQ(m_Log.m_Calls, (std::vector<std::string>{"table deleted", "table made " + std::to_string(kQuietTable),
                                                     "table init 77", "table show 1"}));
  EXPECT_EQ(m_pView->GetWindowCommand(), POKERCMD_NONE);

  m_Log.m_Calls.clear();
  Command(POKERCMD_BACK_TO_LIST);
  EXPECT_EQ(m_Log.m_Calls, (std::vector<std::string>{"table show 0", "table deleted", "list show 1"}));
  EXPECT_EQ(m_pView->GetTableWindow(), nullptr);
  EXPECT_EQ(m_pView->GetPokerLink()->IsTableQueueOn(), 0);
  EXPECT_EQ(m_pView->GetWindowCommand(), POKERCMD_NONE);

  ASSERT_TRUE(Poker("play silent"));
  Command(POKERCMD_PLAY);
  EXPECT_EQ(m_pView->GetWindowCommand(), POKERCMD_NONE);
  ASSERT_TRUE(SyncFake());
  const std::vector<std::string> plays = Received("PokerPlay");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(CFakePoker::CommandValue(plays[0], "TableId"), kQuietTable);
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_WAIT));
  EXPECT_EQ(ControlText(TABLEVIEW_WAIT, TABLEVIEW_WAIT_TEXT), GetMainString(TABLEVIEW_TEXT_JOINING, "?"));

  m_Log.m_Calls.clear();
  Command(POKERCMD_CLOSE);
  EXPECT_EQ(m_Log.m_Calls, std::vector<std::string>{"list deleted"});
  EXPECT_EQ(m_Result.m_Done, 1);
  EXPECT_EQ(m_Result.m_TableId, 0);
  EXPECT_EQ(m_Result.m_Start, 0);
  EXPECT_EQ(m_pView->GetPokerLink()->IsListQueueOn(), 0);
}

// A granted play reports the current table with start 1 and the grant's third value, closes the
// wait and lets both windows go.
TEST_F(PokerView, AGrantedPlayReportsTheTableAndLetsTheWindowsGo) {
  ASSERT_EQ(Open(1), 1);
  ASSERT_TRUE(Select(kTurboTable));
  Command(POKERCMD_OPEN_TABLE);
  ASSERT_TRUE(Poker("play refuse"));
  ASSERT_TRUE(Poker("play grant 5"));
  m_Log.m_Calls.clear();
  Command(POKERCMD_PLAY);
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_WAIT));
  ASSERT_TRUE(RunUntil([&] { return m_Result.m_Done != 0; }));
  EXPECT_EQ(m_Result.m_TableId, kTurboTable);
  EXPECT_EQ(m_Result.m_Start, 1);
  EXPECT_EQ(m_Result.m_Extra, 5);
  EXPECT_FALSE(IsSectionShown(TABLEVIEW_WAIT));
  EXPECT_EQ(m_Log.m_Calls, (std::vector<std::string>{"table deleted", "list deleted"}));
  EXPECT_EQ(m_pView->GetPokerLink()->IsListQueueOn(), 0);
  EXPECT_EQ(m_pView->GetPokerLink()->IsTableQueueOn(), 0);
  EXPECT_EQ(Received("PokerPlay").size(), 2u);
  EXPECT_EQ(Owned(), (std::vector<std::string>{"RequestAnswer", "RequestAnswer"}));
}

// Nobody answers the play: the wait closes once MAXCREATETICKS frames' time has passed, not before.
TEST_F(PokerView, AWaitNobodyAnswersClosesAfterMaxCreateTicks) {
  EditMainScript("MAXCREATETICKS = 6000", "MAXCREATETICKS = 40");
  ASSERT_EQ(Open(0, kQuietTable), 1);
  ASSERT_EQ(GetClientSettings().m_MaxCreateTicks, 40u);
  ASSERT_TRUE(Poker("play silent"));
  for (int32_t pass = 0; pass < 25; ++pass) Frame();
  ASSERT_EQ(m_pView->Play(), 1);
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_WAIT));
  int32_t passes = 0;
  while (IsSectionShown(TABLEVIEW_WAIT) && passes < 100) {
    Frame();
    ++passes;
  }
  // 800 ms of the clock at 20 ms a frame, and the frame that finds them passed.
  EXPECT_EQ(passes, 41);
  EXPECT_EQ(m_Result.m_Done, 0);
  // A table id that names no table is no play.
  m_pView->JoinTableById(kPokerBase, 0);
  EXPECT_EQ(m_pView->Play(), 0);
}

}  // namespace
