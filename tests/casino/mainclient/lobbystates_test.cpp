// The lobby's states as the built lobby runs them: where the lobby goes once built (the cashier
// at once or the idle lobby), a jackpot's click in the idle lobby (a join by the game's type, the
// game's table offered directly, or nothing for a game that cannot be played), and the account
// asked for again once the player is back from the web cashier.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/lobby/jackpotwindow.h"
#include "common/updater/games.h"
#include "modulestatesfixture.h"
#include "ostrel/system/clock.h"
#include "platform/display/headless.h"

namespace {

// The regular table's game, its module installed; the side-bet table's, its module not installed.
// The shipped jackpot view's first three items pick 1020000, 1021000 and 1022000 (which the list
// does not hold), each with a bet setting.
constexpr const char* kGames =
    "{ = Game\n    name = Blackjack\n    module = kavo\n    id = 1020000\n}\n"
    "{ = Game\n    name = SideBet\n    module = kavo\n    id = 1021000\n}\n";
constexpr const char* kModStatus = "modstatus = Blackjack, 1\nmodstatus = SideBet, 0\n";

class LobbyStates : public CModuleStatesTest {
 protected:
  void SetUp() override {
    m_Folder.Write("games.xrs", kGames);
    m_Folder.Write("modstatus.lst", kModStatus);
    CModuleStatesTest::SetUp();
  }
  // The main script edited, the client started again as the fixture starts it.
  void RestartWith(const std::string& from, const std::string& to) { ASSERT_NO_FATAL_FAILURE(Restart(from, to)); }
  // The lobby built by its state for this login; the state it went on to.
  int32_t BuildTheLobby(int32_t moneyMode) {
    Login(moneyMode, "vorrin", "secret");
    EXPECT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
    m_pClient->m_nState = MC_CREATEGUI;
    m_pClient->Ticker();
    return m_pClient->m_nState;
  }
  // Passes (the fake served first) until the state leaves the idle lobby or the limit.
  void RunLobby(int32_t passes) { RunWhile(MC_LOBBY, passes); }
  // The records the fake received since the first from of them.
  std::vector<std::string> ReceivedSince(size_t from) {
    m_Fake.Ticker();
    const std::vector<std::string>& all = m_Fake.Received();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  }
  static size_t Count(const std::vector<std::string>& records, const std::string& keyword) {
    return static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const std::string& record) {
      return record.rfind(keyword, 0) == 0 && record.find_first_of(" =\n") == keyword.size();
    }));
  }
  bool JackpotsShown() {
    JackpotWindow* jackpots = m_pClient->GetJackpotWindow();
    return jackpots && jackpots->GetHeader() && !jackpots->GetHeader()->IsHidden();
  }
};

// ---- the lobby built: the cashier at once, or the idle lobby ----

struct SBuiltRow {
  const char* m_What;
  bool m_CashierAtStart;  // the script's SHOWCASHIER_AT_STARTUP
  int32_t m_MoneyMode;
  int32_t m_CashierRead;  // the login told whether the cashier is allowed
  uint32_t m_CashierAllowed;
  int32_t m_Next;
};

TEST_F(LobbyStates, TheBuiltLobbyOpensTheCashierOnlyWhenTheScriptAsksItIsAllowedAndTheMoneyIsReal) {
  const SBuiltRow rows[] = {
      {"the script does not ask", false, MONEY_REAL, 1, 1, MC_LOBBY},
      {"asked, allowed by the login, real money", true, MONEY_REAL, 1, 1, MC_CASHIER},
      {"asked, the login silent about the cashier", true, MONEY_REAL, 0, 0, MC_CASHIER},
      {"asked, refused by the login", true, MONEY_REAL, 1, 0, MC_LOBBY},
      {"asked, for fun", true, MONEY_FORFUN, 0, 0, MC_LOBBY},
  };
  bool scriptAsks = false;
  for (const SBuiltRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    if (row.m_CashierAtStart != scriptAsks) {
      RestartWith("    SHOWCASHIER_AT_STARTUP = " + std::to_string(scriptAsks),
                  "    SHOWCASHIER_AT_STARTUP = " + std::to_string(row.m_CashierAtStart));
      scriptAsks = row.m_CashierAtStart;
    }
    Login(row.m_MoneyMode, "vorrin", "secret");
    m_pClient->m_pLoginSession->m_bCashierRead = row.m_CashierRead;
    m_pClient->m_pLoginSession->m_CashierAtStart = row.m_CashierAllowed;
    const size_t before = ReceivedSince(0).size();
    m_pClient->m_nState = MC_CREATEGUI;
    m_pClient->Ticker();
    EXPECT_EQ(m_pClient->m_nState, row.m_Next);
    EXPECT_TRUE(LobbyShown());
    // The built lobby's first requests go out either way.
    const std::vector<std::string> asked = ReceivedSince(before);
    EXPECT_EQ(Count(asked, "GetPlayerInfo"), 1u);
    EXPECT_EQ(Count(asked, "BalanceInfo"), 1u);
  }
}

// ---- a jackpot's click ----

struct SJackpotRow {
  const char* m_What;
  int32_t m_Pick;         // the jackpot list's control clicked
  bool m_JoinOnClick;     // the script's JOINTABLE_ON_JPCLICK
  int32_t m_MoneyMode;
  int32_t m_Next;         // MC_JOINTABLE: a join; MC_LOBBY: nothing but the jackpots shown again
  int32_t m_JoinByType;
};

TEST_F(LobbyStates, AJackpotsClickJoinsByTypeOffersTheTableOrLeavesTheLobbyAsItWas) {
  const SJackpotRow rows[] = {
      {"playable, joined on click, real money", JACKPOT_FIRST_PICK, true, MONEY_REAL, MC_JOINTABLE, 1},
      {"playable, for fun: the table offered", JACKPOT_FIRST_PICK, true, MONEY_FORFUN, MC_JOINTABLE, 0},
      {"playable, the script joins no click: the table offered", JACKPOT_FIRST_PICK, false, MONEY_REAL, MC_JOINTABLE,
       0},
      {"its module not installed", JACKPOT_FIRST_PICK + 1, true, MONEY_REAL, MC_LOBBY, 0},
      {"a game the list does not hold", JACKPOT_FIRST_PICK + 2, true, MONEY_REAL, MC_LOBBY, 0},
  };
  bool joinOnClick = true;
  for (const SJackpotRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    if (row.m_JoinOnClick != joinOnClick) {
      RestartWith("    JOINTABLE_ON_JPCLICK = " + std::to_string(joinOnClick),
                  "    JOINTABLE_ON_JPCLICK = " + std::to_string(row.m_JoinOnClick));
      joinOnClick = row.m_JoinOnClick;
    }
    ASSERT_EQ(BuildTheLobby(row.m_MoneyMode), MC_LOBBY);
    m_pClient->m_nJoinGameIndex = -1;
    m_pClient->m_bJoinByType = 0;
    Autopilot().Press(JACKPOT_LIST, row.m_Pick);
    RunLobby(30);
    EXPECT_TRUE(Autopilot().ScriptDone());
    EXPECT_EQ(m_pClient->m_nState, row.m_Next);
    EXPECT_EQ(m_pClient->m_bJoinByType, row.m_JoinByType);
    const int32_t value = row.m_Pick == JACKPOT_FIRST_PICK ? 1020000 : 1021000;
    if (row.m_Next == MC_JOINTABLE && row.m_JoinByType) {
      EXPECT_EQ(m_pClient->m_nGameId, value);
      EXPECT_EQ(m_pClient->m_nJackpotBetSetting, 2) << "the jackpot's bet setting";
      EXPECT_EQ(m_pClient->m_nJoinGameIndex, -1);
    } else if (row.m_Next == MC_JOINTABLE) {
      // The game's table offered directly: the game's place in the list, its id and bet setting.
      EXPECT_EQ(m_pClient->m_nJoinGameIndex, 0);
      EXPECT_EQ(m_pClient->m_JoinValues[0], value);
      EXPECT_EQ(m_pClient->m_JoinValues[1], 2);
      EXPECT_EQ(m_pClient->m_bCreateTable, 0);
    } else {
      EXPECT_EQ(m_pClient->m_nJoinGameIndex, -1) << "no join";
      EXPECT_TRUE(LobbyShown());
      EXPECT_TRUE(JackpotsShown());
      EXPECT_FALSE(Notice().first.size()) << "no message";
    }
  }
}

// ---- back from the web cashier ----

struct SFocusRow {
  const char* m_MemberType;
  bool m_Asked;
};

TEST_F(LobbyStates, BackFromTheWebCashierTheAccountIsAskedAfterTheDelayForTheCasinoThatKeepsIt) {
  const SFocusRow rows[] = {{"KXV", true}, {"kxv", true}, {"QRN", false}};
  std::string memberType;
  for (const SFocusRow& row : rows) {
    SCOPED_TRACE(row.m_MemberType);
    RestartWith("STR_MEMBERTYPE = 10810, \"" + memberType + "\"",
                "STR_MEMBERTYPE = 10810, \"" + std::string(row.m_MemberType) + "\"");
    memberType = row.m_MemberType;
    ASSERT_EQ(BuildTheLobby(MONEY_REAL), MC_LOBBY);
    const size_t before = ReceivedSince(0).size();
    // The web cashier's page opened: the player still here, then gone, then back.
    m_pClient->m_nFocusStep = 1;
    RunLobby(5);
    EXPECT_EQ(m_pClient->m_nFocusStep, 1) << "still focused";
    Display().QueueActivate(false);
    RunLobby(3);
    EXPECT_EQ(m_pClient->m_nFocusStep, 2);
    Display().QueueActivate(true);
    for (int32_t pass = 0; pass < 3 && m_pClient->m_nFocusStep == 2; ++pass) RunLobby(1);
    ASSERT_EQ(m_pClient->m_nFocusStep, 3);
    // The pass that saw the player back started the wait.
    const uint32_t back = xGetTime();
    while (m_pClient->m_nFocusStep == 3 && m_pClient->m_nState == MC_LOBBY && xGetTime() - back < 10000) RunLobby(1);
    const uint32_t waited = xGetTime() - back;
    EXPECT_EQ(m_pClient->m_nFocusStep, 0);
    // UPDATEDELAYFROMWEBCASHIER of the shipped script, to the pass.
    EXPECT_GT(waited, 3000u);
    EXPECT_LE(waited, 3000u + 20u);
    std::vector<std::string> xml;
    for (const std::string& record : ReceivedSince(before))
      if (Count({record}, "XML")) xml.push_back(record);
    if (!row.m_Asked) {
      EXPECT_TRUE(xml.empty());
      continue;
    }
    ASSERT_EQ(xml.size(), 1u);
    EXPECT_NE(xml[0].find("<integration>"), std::string::npos) << xml[0];
    EXPECT_NE(xml[0].find("<accountupdate"), std::string::npos) << xml[0];
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  }
}

}  // namespace
