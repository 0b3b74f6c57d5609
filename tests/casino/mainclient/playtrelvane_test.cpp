// The lobby's optional 3-D library around a table's visit: the stand-in plug-in "trelvane" beside
// the test programs records its calls, the stand-in game looks at that record from inside its
// xMain, so the order of the library's end, the game and its new start is seen as it happened.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "casino/mainclient/lobbyids.h"
#include "casino/startup/clientresources.h"
#include "joinfixture.h"
#include "platform/modules/modules.h"

namespace {

class PlayTrelvane : public CJoinTest {
 protected:
  void SetUp() override {
    CJoinTest::SetUp();
    const std::string path = PlatformProgramFolder() + "/trelvane.so";
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_pHandle, nullptr) << dlerror();
    m_pLog = reinterpret_cast<const char* (*)()>(dlsym(m_pHandle, "TrelvaneStubLog"));
    ASSERT_NE(m_pLog, nullptr);
    m_Before = m_pLog();
    ASSERT_NO_FATAL_FAILURE(RestartEditing("LOADTRELVANE = 0", "LOADTRELVANE = 1"));
    ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
    ASSERT_EQ(m_pClient->LoadTrelvaneLibrary(), 1);
    ASSERT_EQ(Log(), InitCall()) << "the library starts with the lobby";
    m_Script(GAMERESULT_LOBBY, &PlayTrelvane::DuringGame, this);
  }
  void TearDown() override {
    CJoinTest::TearDown();
    if (m_pHandle) dlclose(m_pHandle);
  }
  // Its calls since the test's lobby was made; the record goes on across the suite's tests.
  std::string Log() const { return std::string(m_pLog()).substr(m_Before.size()); }
  static std::string InitCall() {
    char line[96];
    snprintf(line, sizeof line, "Init %p %d 0;", static_cast<void*>(GetMainResources()), IDD_LOBBY);
    return line;
  }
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

  void* m_pHandle = nullptr;
  const char* (*m_pLog)() = nullptr;
  std::string m_Before;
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
