// A table's visit (state 23) with the stand-in game: where each answer of the module leaves the
// client, the lobby made ready again, a table left open at the start, and a server message on
// show that the player answers before the game starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "casino/mainclient/lobbyids.h"
#include "joinfixture.h"
#include "ostrel/sound/milesmusic.h"
#include "support/autopilot.h"

namespace {

class PlayState : public CJoinTest {
 protected:
  // State 23 for a table of the stand-in that answers result; Ticker's result of the pass.
  int32_t Visit(int32_t result) {
    m_Script(result, nullptr, nullptr);
    m_pClient->m_nTableId = kStubGame + 1;
    m_pClient->m_nState = MC_PLAY;
    return Pass();
  }
  bool AskedSince(size_t before, const std::string& keyword) {
    m_Fake.Ticker();
    const std::vector<std::string> asked = RequestsFrom(before);
    return std::find(asked.begin(), asked.end(), keyword) != asked.end();
  }
};

// The base client keeps the state the module's answer chose; only a plain return goes to the
// lobby. A lost link restarts after the countdown, a restart ends the loop, the cashier follows
// its wish. The lobby is made active in every case that goes on.
TEST_F(PlayState, TheModulesAnswerChoosesTheNextState) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  const struct {
    int32_t m_Answer, m_Ticker, m_State;
  } cases[] = {
      {GAMERESULT_LOBBY, 1, MC_LOBBY},          {GAMERESULT_CASHIER, 1, MC_CASHIER},
      {GAMERESULT_OTHERTABLE, 1, MC_JOINTABLE}, {GAMERESULT_MEMBERINFO, 1, MC_MEMBERINFO},
      {GAMERESULT_INFODESK, 1, MC_INFODESK},    {GAMERESULT_RETURNTOCALLER, 1, MC_QUITREQUEST},
      {GAMERESULT_GAMESETTINGS, 1, MC_GAMESETTINGS}, {99, 1, MC_LOBBY},
      {GAMERESULT_RESTART, 0, MC_PLAY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Answer);
    m_pClient->m_bRestartClient = m_pClient->m_bCashierRequest = m_pClient->m_bCreateTable = 0;
    m_pClient->SetLobbyActive(0);
    const size_t before = Requests().size();
    EXPECT_EQ(Visit(c.m_Answer), c.m_Ticker);
    EXPECT_EQ(m_pClient->m_nState, c.m_State);
    EXPECT_EQ(m_pClient->m_bCashierRequest, 0);
    EXPECT_TRUE(AskedSince(before, "BalanceInfo"));
    EXPECT_TRUE(AskedSince(before, "Navigator"));
    if (c.m_Ticker) {
      EXPECT_TRUE(LobbyShown());
      EXPECT_EQ(m_pClient->GetLobbyStatus(), "sounds/lobby/lobby.mid");
    }
  }
  EXPECT_EQ(StubCalls(), static_cast<int32_t>(std::size(cases)));
}

// Result 0: the link was lost; nothing of the lobby's return runs, the countdown follows.
TEST_F(PlayState, ALostLinkDuringTheGameLeadsToTheRestartsWait) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  const size_t before = Requests().size();
  EXPECT_EQ(Visit(GAMERESULT_ENDED), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_WAITRESTART);
  EXPECT_EQ(m_pClient->m_bRestartClient, 1);
  EXPECT_FALSE(AskedSince(before, "BalanceInfo"));
}

// A table left open by an earlier session, rejoined on the way to the lobby: afterwards the
// lobby, the music back, the mark cleared, whatever the module answered.
TEST_F(PlayState, ATableRejoinedAtTheStartEndsInTheLobby) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  for (const int32_t answer : {GAMERESULT_LOBBY, GAMERESULT_MEMBERINFO}) {
    SCOPED_TRACE(answer);
    m_pClient->m_bJoinAtStart = 1;
    m_pClient->SetLobbyActive(0);
    EXPECT_EQ(Visit(answer), 1);
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    EXPECT_EQ(m_pClient->m_bJoinAtStart, 0);
    EXPECT_TRUE(LobbyShown());
    EXPECT_EQ(m_pClient->GetMusic()->GetMusicState(), MUSIC_PLAYING);
    EXPECT_EQ(Call().m_Flags, GAMEFLAG_REMOTE | GAMEFLAG_RESTORE);
  }
}

// A join by game type of the room view comes back to the room; of the table window, to the lobby.
TEST_F(PlayState, AJoinByTypeReturnsToTheRoomView) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  m_pClient->m_bJoinByType = 1;
  m_pClient->m_nJoinTableType = JOINVIEW_ROOM;
  EXPECT_EQ(Visit(GAMERESULT_LOBBY), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINTABLE);
  m_pClient->m_nJoinTableType = JOINVIEW_TABLE_WINDOW;
  EXPECT_EQ(Visit(GAMERESULT_LOBBY), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
}

// A server message on show over the lobby holds the game until the player answers it; its
// action then runs, and a quit it asks for starts no game.
TEST_F(PlayState, AServerMessageOnShowIsAnsweredBeforeTheGameStarts) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  TServerMsg& msg = *m_pClient->GetServerMessage();
  const struct {
    const char* m_Action;
    int32_t m_Calls, m_State;
  } cases[] = {{"FNONE:", 1, MC_LOBBY}, {"FQUIT:", 0, MC_USERQUIT}};
  int32_t calls = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Action);
    std::snprintf(msg.m_Title, sizeof msg.m_Title, "%s", "News");
    std::snprintf(msg.m_Message, sizeof msg.m_Message, "%s", "Tonight");
    std::snprintf(msg.m_Action, sizeof msg.m_Action, "%s", c.m_Action);
    ASSERT_EQ(m_pClient->ShowServerMessage(msg.m_Title, msg.m_Message, 0, msg.m_Action), 1);
    msg.m_State = SERVERMSG_SHOWN;
    m_pClient->m_nTableId = kStubGame + 1;
    m_pClient->m_nState = MC_PLAY;
    for (int32_t n = 0; n < 5; ++n) ASSERT_EQ(Pass(), 1);
    EXPECT_EQ(m_pClient->m_nState, MC_PLAY);
    EXPECT_EQ(StubCalls(), calls);
    m_pClient->LobbyDialogProc(GUIMSG_COMMAND, 10, 13, 0, m_pClient);
    ASSERT_EQ(Pass(), 1);
    calls += c.m_Calls;
    EXPECT_EQ(StubCalls(), calls);
    EXPECT_EQ(m_pClient->m_nState, c.m_State);
    EXPECT_NE(msg.m_State, SERVERMSG_SHOWN);
  }
}

}  // namespace
