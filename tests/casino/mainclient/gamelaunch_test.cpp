// The game module's launch against the stand-in game module (tests/modules/gamestub.cpp): what it
// is handed for fun and for real money, how the client stands while it runs, how its answers move
// the client, and the modules that cannot run.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/moduleids.h"
#include "common/chat/chatclient.h"
#include "gamelaunchfixture.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/system/dynlib.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"
#include "ostrelcomm/commtcp.h"
#include "support/controlreaders.h"
#include "../../modules/gamestub.h"

namespace {

constexpr int32_t kStubGame = 1020000;
constexpr int32_t kStubTable = kStubGame + 5;

// How the client stood while the module ran.
struct SDuringCall {
  bool m_WaitShown = false;
  bool m_TimerSet = true;
  int32_t m_Flip = -1;
  int32_t m_MusicState = -1;
  int32_t m_MoneyMode = 0;
};

class GameLaunch : public CGameLaunchTest {
 protected:
  void SetUp() override {
    CGameLaunchTest::SetUp();
    ASSERT_EQ(m_Stub.Load("gamestub.dll", 0), 1);
    m_Script = reinterpret_cast<TGameStubScript>(m_Stub.GetSymbol("GameStubScript"));
    m_LastCall = reinterpret_cast<TGameStubLastCall>(m_Stub.GetSymbol("GameStubLastCall"));
    ASSERT_TRUE(m_Script && m_LastCall);
  }
  void TearDown() override {
    if (m_Script) m_Script(GAMERESULT_LOBBY, nullptr, nullptr);
    CGameLaunchTest::TearDown();
  }

  void Start(int32_t moneyMode, const std::string& moreGames = "") {
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(moneyMode, GameEntry("Stub", "gamestub", kStubGame) + moreGames));
  }
  // The stand-in answers result and notes how the client stands meanwhile; the launch's result.
  int32_t Launch(int32_t result, int32_t tableId = kStubTable) {
    m_Script(result, &GameLaunch::Observe, this);
    m_pClient->m_nTableId = tableId;
    return m_pClient->LaunchGameModule();
  }
  static void Observe(void* user) {
    auto* self = static_cast<GameLaunch*>(user);
    SDuringCall& d = self->m_During;
    d.m_WaitShown = IsSectionShown(IDD_GAME_WAIT);
    d.m_TimerSet = xTimerIsSet(self->m_pClient, CLIENT_TIMER_PERIOD) != 0;
    d.m_Flip = glb->m_pCurrentScreen ? glb->m_pCurrentScreen->GetFlipScreen() : -1;
    d.m_MusicState = self->m_pClient->GetMusic()->GetMusicState();
    d.m_MoneyMode = self->m_pClient->m_nMoneyMode;
  }
  const SGameStubCall& Call() const { return *m_LastCall(); }

  // The lobby as the launch must leave it whatever happened.
  void ExpectLobbyBack(int32_t moneyMode) {
    EXPECT_EQ(m_pClient->m_nMoneyMode, moneyMode);
    EXPECT_EQ(m_pClient->m_nJoinFlags, 0);
    EXPECT_EQ(xTimerIsSet(m_pClient, CLIENT_TIMER_PERIOD), 1);
    EXPECT_EQ(glb->m_pCurrentScreen->GetFlipScreen(), 1);
    EXPECT_FALSE(IsSectionShown(IDD_GAME_WAIT));
    EXPECT_EQ(m_pClient->GetMusic()->GetMusicState(), MUSIC_PLAYING);
    EXPECT_STREQ(m_pClient->m_pLoginSession->m_UserName, "vorrin");
  }

  CDynamicLibrary m_Stub;
  TGameStubScript m_Script = nullptr;
  TGameStubLastCall m_LastCall = nullptr;
  SDuringCall m_During;
};

// For fun the module gets no chat client and no link, whatever the client holds, and the flags
// word 2 (6 with node logs); the waiting window shows, the client's timer and music rest and the
// screen stops drawing while it runs. The stand-in never turns the screen back on: the launch does.
TEST_F(GameLaunch, ForFunTheModuleGetsNoChatNoLinkAndTheFlagsWordTwo) {
  ASSERT_NO_FATAL_FAILURE(Start(MONEY_FORFUN));
  m_pClient->m_pChatClient = new CChatClient(nullptr, nullptr);
  m_pClient->m_nJoinMode = 2;
  m_pClient->m_nJoinFlags = 77;
  for (const int32_t log : {0, 1}) {
    SCOPED_TRACE(log);
    m_pClient->m_bLog = log;
    m_pClient->m_nJoinFlags = 77;
    EXPECT_EQ(Launch(GAMERESULT_LOBBY), 1);
    const SGameStubCall& call = Call();
    EXPECT_EQ(call.m_PlayerId, kPlayerId);
    EXPECT_EQ(call.m_TableId, kStubTable);
    EXPECT_EQ(call.m_pChat, nullptr);
    EXPECT_EQ(call.m_pLink, nullptr);
    EXPECT_STREQ(call.m_UserName, "vorrin");
    EXPECT_EQ(call.m_pMusic, m_pClient->GetMusic());
    EXPECT_EQ(call.m_pServerMsg, m_pClient->GetServerMessage());
    EXPECT_EQ(call.m_JoinMode, 2);
    EXPECT_EQ(call.m_JoinFlags, 77);
    EXPECT_EQ(call.m_Flags, log ? 6 : 2);

    EXPECT_TRUE(m_During.m_WaitShown);
    EXPECT_FALSE(m_During.m_TimerSet);
    EXPECT_EQ(m_During.m_Flip, 0);
    EXPECT_EQ(m_During.m_MusicState, MUSIC_STOPPED);
    EXPECT_EQ(m_During.m_MoneyMode, call.m_Flags);
    ExpectLobbyBack(MONEY_FORFUN);
  }
  EXPECT_EQ(Call().m_Calls, 2);
}

// Real money: the chat client's data cleared, the chat client and the link handed over, and each
// bit of the flags word set exactly when its condition holds.
TEST_F(GameLaunch, ForRealMoneyEachFlagFollowsItsCondition) {
  ASSERT_NO_FATAL_FAILURE(Start(MONEY_REAL));
  auto* chat = new CChatClient(nullptr, nullptr);
  m_pClient->m_pChatClient = chat;
  m_pClient->m_pUserProcessLink = new CCommRemoteClient;
  const struct {
    int32_t m_Created, m_Log, m_JoinAtStart, m_ViewExtra, m_Flags;
  } cases[] = {
      {0, 0, 0, 0, 0x1},   {1, 0, 0, 0, 0x3},   {0, 1, 0, 0, 0x5},   {0, 0, 1, 0, 0x9},
      {0, 0, 0, 7, 0x401}, {1, 1, 1, -3, 0x40F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Flags);
    chat->SendText("/listignores", 0);
    ASSERT_GT(chat->NumDisplayLines(), 0);
    m_pClient->m_bJoinCreatedTable = c.m_Created;
    m_pClient->m_bLog = c.m_Log;
    m_pClient->m_bJoinAtStart = c.m_JoinAtStart;
    m_pClient->m_nJoinViewExtra = c.m_ViewExtra;
    EXPECT_EQ(Launch(GAMERESULT_LOBBY), 1);
    EXPECT_EQ(Call().m_Flags, c.m_Flags);
    EXPECT_EQ(Call().m_pChat, chat);
    EXPECT_EQ(Call().m_pLink, m_pClient->m_pUserProcessLink);
    EXPECT_EQ(chat->NumDisplayLines(), 0);
    EXPECT_EQ(m_During.m_MoneyMode, c.m_Flags);
    ExpectLobbyBack(MONEY_REAL);
  }
}

// Bit 7: a client started by a calling program says so.
TEST_F(GameLaunch, AClientStartedWithAPathSetsBitSeven) {
  class CPathClient : public CMainClient {
   public:
    int32_t IsStartedWithPath() override { return 1; }
  };
  ASSERT_NO_FATAL_FAILURE(Start(MONEY_REAL));
  CPathClient client;
  client.m_nMoneyMode = MONEY_REAL;
  EXPECT_EQ(client.GameModuleFlags(), 0x81);
  client.m_nMoneyMode = MONEY_FORFUN;
  EXPECT_EQ(client.GameModuleFlags(), 0x2) << "for fun only bits 1 and 2";
  EXPECT_EQ(m_pClient->GameModuleFlags(), 0x1);
}

// Every answer of a module, and answers no module gives: the launch's result and where it leaves
// the machine (which is in state 23 while the module runs).
TEST_F(GameLaunch, TheModulesAnswerMovesTheClient) {
  ASSERT_NO_FATAL_FAILURE(Start(MONEY_REAL));
  const struct {
    int32_t m_Answer, m_Result, m_State, m_Restart, m_Cashier, m_Create, m_ReturnToCaller;
  } cases[] = {
      {0, 0, MC_PLAY, 1, 0, 0, 0},          {1, 1, MC_PLAY, 0, 0, 0, 0},
      {2, 1, MC_PLAY, 1, 0, 0, 0},          {3, 1, MC_PLAY, 0, 1, 0, 0},
      {4, 1, MC_JOINTABLE, 0, 0, 1, 0},     {10, 1, MC_MEMBERINFO, 0, 0, 0, 0},
      {11, 1, MC_INFODESK, 0, 0, 0, 0},     {12, 1, MC_QUITREQUEST, 0, 0, 0, 1},
      {13, 1, MC_GAMESETTINGS, 0, 0, 0, 0}, {99, 1, MC_PLAY, 0, 0, 0, 0},
      {-1, 1, MC_PLAY, 0, 0, 0, 0},         {INT32_MAX, 1, MC_PLAY, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Answer);
    m_pClient->m_nState = MC_PLAY;
    m_pClient->m_bRestartClient = m_pClient->m_bCashierRequest = m_pClient->m_bCreateTable = 0;
    m_pClient->m_bReturnToCaller = 0;
    EXPECT_EQ(Launch(c.m_Answer), c.m_Result);
    EXPECT_EQ(m_pClient->m_nState, c.m_State);
    EXPECT_EQ(m_pClient->m_bRestartClient, c.m_Restart);
    EXPECT_EQ(m_pClient->m_bCashierRequest, c.m_Cashier);
    EXPECT_EQ(m_pClient->m_bCreateTable, c.m_Create);
    EXPECT_EQ(m_pClient->m_bReturnToCaller, c.m_ReturnToCaller);
    ExpectLobbyBack(MONEY_REAL);
  }
}

// Modules that cannot run, by their games-list entries: back to the lobby without a message,
// nothing left loaded. A module named with a folder never enters the games list, so nothing
// outside the program folder is loaded (here a copy of the stand-in in the test's folder).
TEST_F(GameLaunch, AModuleThatCannotRunLeavesTheLobbyAsItWasAndNothingLoaded) {
  const std::string copy = m_Folder.File("gamestub.so");
  std::filesystem::copy_file(PlatformModulePath("gamestub.dll"), copy);
  const std::string longName(300, 'k');
  const struct {
    const char* m_What;
    std::string m_Module;
    int32_t m_Game;
    bool m_Listed;
  } cases[] = {
      {"no xMain", "gamestub_nomain", 1030000, true},
      {"refuses the contract", "gamestub_nocontract", 1031000, true},
      {"not a shared library", "notamodule", 1032000, true},
      {"no module name", "", 1033000, true},
      {"no such file", "nosuchgame", 1034000, true},
      {"300 characters", longName, 1035000, true},
      {"a path", m_Folder.File("gamestub"), 1036000, false},
      {"a relative path", "../tests/gamestub", 1037000, false},
  };
  std::string games;
  for (const auto& c : cases) games += GameEntry(std::string("Game") + std::to_string(c.m_Game), c.m_Module, c.m_Game);
  ASSERT_NO_FATAL_FAILURE(Start(MONEY_FORFUN, games));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_What);
    EXPECT_EQ(m_pClient->GetGames()->FindByGameId(c.m_Game) != nullptr, c.m_Listed);
    m_pClient->m_nState = MC_PLAY;
    m_pClient->m_nJoinFlags = 5;
    EXPECT_EQ(Launch(GAMERESULT_OTHERTABLE, c.m_Game + 1), 1);
    EXPECT_EQ(m_pClient->m_nState, MC_PLAY);
    EXPECT_EQ(m_pClient->m_bCreateTable, 0);
    EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
    ExpectLobbyBack(MONEY_FORFUN);
    if (!c.m_Module.empty() && c.m_Module.find('/') == std::string::npos) {
      EXPECT_FALSE(ModuleHeld(c.m_Module + ".dll"));
    }
  }
  EXPECT_FALSE(ModuleHeld(copy));
  EXPECT_EQ(Call().m_Calls, 0);
  EXPECT_EQ(m_pClient->GameModuleFile(), ".dll") << "table 1037001's game is not listed";
}

// Without its waiting window the launch starts nothing and gives the client its timer back.
TEST_F(GameLaunch, WithoutTheWaitingWindowNothingStartsAndTheTimerIsBack) {
  EditMainScript("IDD_GAME_WAIT = 3000", "IDD_GAME_WAIT = 3999");
  ASSERT_NO_FATAL_FAILURE(Start(MONEY_FORFUN));
  m_pClient->m_nState = MC_PLAY;
  EXPECT_EQ(Launch(GAMERESULT_OTHERTABLE), 1);
  EXPECT_EQ(Call().m_Calls, 0);
  EXPECT_EQ(m_pClient->m_nState, MC_PLAY);
  EXPECT_EQ(xTimerIsSet(m_pClient, CLIENT_TIMER_PERIOD), 1);
  EXPECT_EQ(m_pClient->m_nMoneyMode, MONEY_FORFUN);
}

}  // namespace
