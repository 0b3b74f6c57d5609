// The lobby's optional 3-D library around a table's visit: the stand-in plug-in "trelvane" beside
// the test programs records its calls, the stand-in game looks at that record from inside its
// xMain, so the order of the library's end, the game and its new start is seen as it happened.
#include <gtest/gtest.h>

#include <string>

#include "casino/startup/clientresources.h"
#include "joinfixture.h"
#include "trelvanerecord.h"

namespace {

class PlayTrelvane : public CJoinTest {
 protected:
  void SetUp() override {
    CJoinTest::SetUp();
    ASSERT_EQ(m_Record.Open(), "");
    ASSERT_NO_FATAL_FAILURE(RestartEditing("LOADTRELVANE = 0", "LOADTRELVANE = 1"));
    ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
    ASSERT_EQ(m_pClient->LoadTrelvaneLibrary(), 1);
    ASSERT_EQ(Log(), InitCall()) << "the library starts with the lobby";
    m_Script(GAMERESULT_LOBBY, &PlayTrelvane::DuringGame, this);
  }
  // Its calls since the test began; the plug-in's record goes on across the suite's tests.
  std::string Log() const { return m_Record.Calls(); }
  static std::string InitCall() { return CTrelvaneRecord::InitCall(GetMainResources()); }
  static void DuringGame(void* user) {
    auto* test = static_cast<PlayTrelvane*>(user);
    test->m_DuringGame = test->Log();
  }
  // The record as it stood when the game ran, and what came after.
  std::string Before() const { return m_DuringGame.substr(m_Mark); }
  std::string After() const { return Log().substr(m_DuringGame.size()); }
  // One visit of state 23 with the stand-in answering result.
  int32_t Visit(int32_t result) {
    m_Script(result, &PlayTrelvane::DuringGame, this);
    m_Mark = Log().size();
    m_DuringGame.clear();
    m_pClient->m_nTableId = kStubGame + 1;
    m_pClient->m_nState = MC_PLAY;
    return Pass();
  }

  CTrelvaneRecord m_Record;
  std::string m_DuringGame;
  size_t m_Mark = 0;
};

// The library ends before the game starts and starts again once the game is over, for every road
// back that goes on with the client; a lost link or a restart ends the client, and the library
// with it.
TEST_F(PlayTrelvane, TheLibraryEndsBeforeTheGameAndStartsAgainAfterIt) {
  const struct {
    const char* m_Name;
    int32_t m_Result;
    bool m_JoinAtStart;
    int32_t m_Ticker, m_State;
    bool m_StartedAgain;
  } cases[] = {
      {"back to the lobby", GAMERESULT_LOBBY, false, 1, MC_LOBBY, true},
      {"the module's own state", GAMERESULT_MEMBERINFO, false, 1, MC_MEMBERINFO, true},
      {"the cashier", GAMERESULT_CASHIER, false, 1, MC_CASHIER, true},
      {"a table rejoined at the start", GAMERESULT_LOBBY, true, 1, MC_LOBBY, true},
      {"the link lost", GAMERESULT_ENDED, false, 1, MC_WAITRESTART, false},
      {"a restart", GAMERESULT_RESTART, false, 0, MC_PLAY, false},
  };
  bool started = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Name);
    // A client that ended goes no further; the next visit comes from a lobby whose library runs.
    if (!started) m_pClient->TrelvaneInit();
    started = c.m_StartedAgain;
    m_pClient->m_bRestartClient = 0;
    m_pClient->m_bJoinAtStart = c.m_JoinAtStart ? 1 : 0;
    const int32_t calls = StubCalls();
    EXPECT_EQ(Visit(c.m_Result), c.m_Ticker);
    ASSERT_EQ(StubCalls(), calls + 1);
    EXPECT_EQ(m_pClient->m_nState, c.m_State);
    EXPECT_EQ(Before(), "Exit;");
    EXPECT_EQ(After(), c.m_StartedAgain ? InitCall() : "");
  }
}

// One ended for the cashier is started again, and the lobby's passes drive it once more; one ended
// for a game that lost the link is not ended a second time when the client ends.
TEST_F(PlayTrelvane, TheLibraryIsEndedOnceForEachStart) {
  EXPECT_EQ(Visit(GAMERESULT_CASHIER), 1);
  m_pClient->m_nState = MC_LOBBY;
  const size_t mark = Log().size();
  ASSERT_EQ(Pass(), 1);
  EXPECT_EQ(Log().substr(mark), "Handler;") << "the lobby after the cashier";
  EXPECT_EQ(Visit(GAMERESULT_ENDED), 1);
  ASSERT_EQ(m_pClient->m_nState, MC_WAITRESTART);
  delete m_pClient;
  m_pClient = nullptr;
  EXPECT_EQ(Before(), "Exit;");
  EXPECT_EQ(After(), "") << "the client's end after the lost link";
}

}  // namespace
