// The join road through the table window into the stand-in game and back: the seat the player
// clicks is the seat the game takes, a create's seat is the settings' table position, the view's
// cancel and its requests for the client's services, and a join view that cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablejoinview.h"
#include "casino/mainclient/clientmessage.h"
#include "joinfixture.h"
#include "support/autopilot.h"

namespace {

class JoinStates : public CJoinTest {
 protected:
  bool Asked(const std::vector<std::string>& requests, const std::string& keyword) {
    return std::find(requests.begin(), requests.end(), keyword) != requests.end();
  }
  // The client back in its lobby after a join: the lobby shown, no view left.
  void ExpectLobbyBack() {
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    EXPECT_TRUE(LobbyShown());
    EXPECT_EQ(m_pClient->GetJoinView(), nullptr);
    EXPECT_EQ(m_pClient->m_bJoinViewExists, 0);
    EXPECT_FALSE(IsSectionShown(TABLEVIEW_WINDOW));
  }
};

// Real money: the seat button of a free seat sends "JoinTable" with that seat and the game is
// handed that seat as its join mode; "Any seat" hands -1. The ten arguments are the join's, and
// after the visit the client asks for the balance in its lobby.
TEST_F(JoinStates, TheSeatClickedInTheTableWindowIsTheSeatTheGameTakes) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  PutTables();
  const struct {
    int32_t m_Control, m_Seat;
  } cases[] = {{TABLEVIEW_SEAT_BUTTON + 3, 3}, {TABLEVIEW_JOIN_ANY, -1}};
  int32_t visits = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Control);
    const size_t before = Requests().size();
    AskJoin();
    ASSERT_TRUE(ViewOpen());
    EXPECT_FALSE(LobbyShown());
    EXPECT_EQ(m_pClient->m_bJoinViewExists, 1);
    EXPECT_EQ(m_pClient->m_nJoinMode, -1);
    Autopilot().Click(TABLEVIEW_WINDOW, c.m_Control);
    const std::vector<int32_t> road = Road(500, [&] { return m_pClient->m_nState == MC_LOBBY; });
    EXPECT_EQ(road, (std::vector<int32_t>{MC_JOINWAIT, MC_PLAY, MC_LOBBY}));
    ASSERT_EQ(StubCalls(), ++visits);
    const SGameStubCall& call = Call();
    EXPECT_EQ(call.m_PlayerId, kPlayerId);
    EXPECT_EQ(call.m_TableId, kStubGame + 1);
    EXPECT_STREQ(call.m_UserName, "vorrin");
    EXPECT_EQ(call.m_pMusic, m_pClient->GetMusic());
    EXPECT_EQ(call.m_pServerMsg, m_pClient->GetServerMessage());
    EXPECT_EQ(call.m_JoinMode, c.m_Seat);
    EXPECT_EQ(call.m_JoinFlags, 1) << "the view's start";
    EXPECT_EQ(call.m_Flags, GAMEFLAG_REMOTE) << "a joined table, not a created one";
    ASSERT_FALSE(m_Joins.Joins().empty());
    EXPECT_EQ(m_Joins.Joins().back().m_Keyword, "JoinTable");
    EXPECT_EQ(m_Joins.Joins().back().m_TableId, kStubGame + 1);
    EXPECT_EQ(m_Joins.Joins().back().m_Seat, c.m_Seat);
    ExpectLobbyBack();
    EXPECT_EQ(m_pClient->m_nTableId, kStubGame + 1);
    EXPECT_EQ(m_pClient->m_nMoneyMode, MONEY_REAL);
    m_Fake.Ticker();
    const std::vector<std::string> asked = RequestsFrom(before);
    EXPECT_TRUE(Asked(asked, "BalanceInfo"));
    EXPECT_TRUE(Asked(asked, "Navigator"));
  }
}

// The same in the room of tables: a cell's seat button joins its table at that seat, the cell's
// join button at any seat.
TEST_F(JoinStates, TheSeatClickedInTheRoomIsTheSeatTheGameTakes) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  m_pClient->m_nJoinTableType = JOINVIEW_ROOM;
  PutTables(kStubRoomGame);
  const struct {
    int32_t m_Control, m_Table, m_Seat;
  } cases[] = {{TableCellSeatId(1, 3), kStubRoomGame + 1, 3}, {TableCellId(2, TABLECELL_PART_JOIN), kStubRoomGame + 2, -1}};
  int32_t visits = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Control);
    m_pClient->m_nGameId = kStubRoomGame;
    m_pClient->m_nState = MC_JOINTABLE;
    ASSERT_TRUE(ViewOpen());
    ASSERT_NE(dynamic_cast<CTableJoinView*>(m_pClient->GetJoinView()), nullptr);
    Road(100, [&] { return ControlState(TABLEVIEW_WINDOW, c.m_Control) == XGUI_RELEASED; });
    ASSERT_EQ(ControlState(TABLEVIEW_WINDOW, c.m_Control), XGUI_RELEASED);
    Autopilot().Click(TABLEVIEW_WINDOW, c.m_Control);
    Road(500, [&] { return m_pClient->m_nState == MC_LOBBY; });
    ASSERT_EQ(StubCalls(), ++visits);
    EXPECT_EQ(Call().m_TableId, c.m_Table);
    EXPECT_EQ(Call().m_JoinMode, c.m_Seat);
    ASSERT_FALSE(m_Joins.Joins().empty());
    EXPECT_EQ(m_Joins.Joins().back().m_TableId, c.m_Table);
    EXPECT_EQ(m_Joins.Joins().back().m_Seat, c.m_Seat);
    EXPECT_EQ(m_pClient->m_nRejoinTableId, c.m_Table) << "the room keeps the table for the next join";
    ExpectLobbyBack();
  }
}

// A create of real money: the granted table is the game's, marked created (flags bit 1).
TEST_F(JoinStates, ARealMoneyCreateStartsTheGrantedTableMarkedCreated) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  PutTables();
  m_Joins.OnCreate(CFakeJoins::EReply::Accept, kStubGame + 42);
  AskJoin();
  ASSERT_TRUE(ViewOpen());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CREATE);
  Road(500, [&] { return m_pClient->m_nState == MC_LOBBY; });
  ASSERT_EQ(StubCalls(), 1);
  EXPECT_EQ(Call().m_TableId, kStubGame + 42);
  EXPECT_EQ(Call().m_Flags, GAMEFLAG_REMOTE | GAMEFLAG_CREATE);
  EXPECT_EQ(Call().m_JoinMode, 2) << "the settings' table position (\"Third\")";
  ASSERT_EQ(m_Joins.Creates().size(), 1u);
  EXPECT_EQ(m_Joins.Creates()[0].m_Tbl[1], 2);
  ExpectLobbyBack();
}

// For fun every table is created in the local database: the game's own table (base + 1), at the
// seat of the settings' table position, with the flags word 2, and nothing asked of the node.
TEST_F(JoinStates, ForFunTheCreateOpensTheGamesOwnTableAtTheSettingsSeat) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_FORFUN, "5000.00"));
  // The player chose the second seat in the table settings.
  std::string limits = ReadWholeFile(m_Folder.File("xrs/lobby_limits.xrs"));
  const std::string from = "FALSE, \"Second\", 1, TRUE, \"Third\", 2";
  ASSERT_NE(limits.find(from), std::string::npos);
  limits.replace(limits.find(from), from.size(), "TRUE, \"Second\", 1, FALSE, \"Third\", 2");
  m_Folder.Write("xrs/lobby_limits.xrs", limits);
  const size_t before = Requests().size();
  AskJoin();
  ASSERT_TRUE(ViewOpen());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CREATE);
  Road(500, [&] { return m_pClient->m_nState == MC_LOBBY; });
  ASSERT_EQ(StubCalls(), 1);
  EXPECT_EQ(Call().m_TableId, kStubGame + 1);
  EXPECT_EQ(Call().m_JoinMode, 1);
  EXPECT_EQ(Call().m_Flags, GAMEFLAG_CREATE);
  EXPECT_EQ(Call().m_pLink, nullptr);
  EXPECT_TRUE(m_Joins.Creates().empty());
  EXPECT_TRUE(m_Joins.Joins().empty());
  const std::vector<std::string> asked = RequestsFrom(before);
  EXPECT_FALSE(Asked(asked, "CreateTable"));
  EXPECT_FALSE(Asked(asked, "JoinTable"));
  ExpectLobbyBack();
  EXPECT_EQ(m_pClient->m_nMoneyMode, MONEY_FORFUN);
}

// The view's cancel: 27, then the lobby with the balance asked, the chat and the place back.
TEST_F(JoinStates, CancelInTheViewLeadsThroughTheCancelToTheLobby) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  PutTables();
  AskJoin();
  ASSERT_TRUE(ViewOpen());
  const size_t before = Requests().size();
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CANCEL);
  EXPECT_EQ(Road(200, [&] { return m_pClient->m_nState == MC_LOBBY; }),
            (std::vector<int32_t>{MC_JOINWAIT, MC_JOINCANCEL, MC_LOBBY}));
  EXPECT_EQ(StubCalls(), 0);
  EXPECT_EQ(m_pClient->m_nJoinMode, -1);
  ExpectLobbyBack();
  m_Fake.Ticker();
  const std::vector<std::string> asked = RequestsFrom(before);
  EXPECT_TRUE(Asked(asked, "Navigator"));
  EXPECT_TRUE(Asked(asked, "BalanceInfo"));
  EXPECT_TRUE(m_Joins.Joins().empty());
}

// A game the games list does not hold: the notice, and the lobby through the cancel. A create the
// game asked for does not bring the same failure back for ever.
TEST_F(JoinStates, AnUnknownGameCannotInitTheViewAndReturnsToTheLobbyOnce) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  for (const int32_t create : {0, 1}) {
    SCOPED_TRACE(create);
    m_pClient->m_bCreateTable = create;
    m_pClient->m_nGameId = 1077000;
    m_pClient->m_nState = MC_JOINTABLE;
    EXPECT_EQ(Road(20, [&] { return m_pClient->m_nState == MC_LOBBY; }),
              (std::vector<int32_t>{MC_JOINTABLE, MC_JOINCANCEL, MC_LOBBY}));
    EXPECT_EQ(TakeNotice(), (std::pair<std::string, std::string>{"Vorrin Casino", "Couldn't init jointable"}));
    EXPECT_EQ(m_pClient->m_bCreateTable, 0);
    ExpectLobbyBack();
  }
  EXPECT_EQ(StubCalls(), 0);
}

// The view asks for the client's services: the info desk over the view and back to it, the
// game settings, and the cashier, which ends the view.
TEST_F(JoinStates, TheViewsRequestsLeadToTheInfoDeskTheSettingsAndTheCashier) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  PutTables();
  AskJoin();
  ASSERT_TRUE(ViewOpen());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_INFODESK);
  Road(100, [&] { return m_pClient->m_nState == MC_INFODESKOPEN; });
  ASSERT_EQ(m_pClient->m_nState, MC_INFODESKOPEN);
  EXPECT_FALSE(LobbyShown()) << "the desk leaves the view as it is";
  EXPECT_NE(m_pClient->GetJoinView(), nullptr);
  m_pClient->m_nState = MC_INFODESKCLOSE;
  EXPECT_EQ(Road(3), (std::vector<int32_t>{MC_INFODESKCLOSE, MC_JOINWAIT}));
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_WINDOW));

  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SETTINGS);
  Road(100, [&] { return m_pClient->m_nState != MC_JOINWAIT; });
  EXPECT_EQ(m_pClient->m_nState, MC_GAMESETTINGS);
  EXPECT_NE(m_pClient->GetJoinView(), nullptr);
  m_pClient->m_nState = MC_JOINWAIT;

  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CASHIER);
  Road(100, [&] { return m_pClient->m_nState != MC_JOINWAIT; });
  EXPECT_EQ(m_pClient->m_nState, MC_CASHIER);
  EXPECT_EQ(m_pClient->GetJoinView(), nullptr);
  EXPECT_EQ(m_pClient->m_bJoinViewExists, 0);
  EXPECT_EQ(m_pClient->m_nJoinMode, -1);
  EXPECT_EQ(StubCalls(), 0);
}

// "Another table" from the game: the join view is told to create at once, and the new table is
// visited.
TEST_F(JoinStates, AnotherTableAskedByTheGameIsCreatedThroughTheView) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  PutTables();
  m_Joins.OnCreate(CFakeJoins::EReply::Accept, kStubGame + 7);
  m_Script(GAMERESULT_OTHERTABLE, nullptr, nullptr);
  m_pClient->m_nGameId = kStubGame;
  m_pClient->m_nTableId = kStubGame + 2;
  m_pClient->m_nState = MC_PLAY;
  ASSERT_EQ(Pass(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINTABLE);
  EXPECT_EQ(m_pClient->m_bCreateTable, 1);
  m_Script(GAMERESULT_LOBBY, nullptr, nullptr);
  Road(500, [&] { return m_pClient->m_nState == MC_LOBBY; });
  EXPECT_EQ(m_pClient->m_bCreateTable, 0);
  ASSERT_EQ(m_Joins.Creates().size(), 1u);
  ASSERT_EQ(StubCalls(), 2);
  EXPECT_EQ(Call().m_TableId, kStubGame + 7);
  EXPECT_EQ(Call().m_Flags, GAMEFLAG_REMOTE | GAMEFLAG_CREATE);
}

}  // namespace
