// The second client class on its whole road, with the fixture's TYPEOFCLIENT 1: from the lobby to
// the poker lobby, a table played there granted by the fake's poker service, the stand-in game
// module run under the poker game's module name "pokerstub", and back to the poker lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/moduleids.h"
#include "casino/poker/pokerlobbyview.h"
#include "common/tables/servermsg.h"
#include "common/updater/games.h"
#include "ostrel/system/dynlib.h"
#include "ostrel/system/sysservices.h"
#include "support/tempdir.h"
#include "variantfixture.h"
#include "../../modules/gamestub.h"

namespace {

constexpr int32_t kTurboTable = kPokerBase + 4;
constexpr int32_t kPlayerId = 4711;
// A second game of the list, its module installed, and a third not installed.
constexpr const char* kMoreGames =
    "{ = Game\n    name = Omaha\n    module = pokerstub\n    id = 1051000\n    respath = xrs/poker.xrs\n}\n"
    "{ = Game\n    name = Stud\n    module = pokerstub\n    id = 1052000\n    respath = xrs/poker.xrs\n}\n";

class VariantRoad : public CVariantTest {
 protected:
  void SetUp() override {
    CVariantTest::SetUp();
    m_Folder.Write("games.xrs", ReadWholeFile(m_Folder.File("games.xrs")) + kMoreGames);
    m_Folder.Write("modstatus.lst", "modstatus = Poker, 1\nmodstatus = Omaha, 1\nmodstatus = Stud, 0\n");
    ASSERT_TRUE(StartVariant());
    ASSERT_EQ(m_Stub.Load("pokerstub.dll", 0), 1);
    m_Script = reinterpret_cast<TGameStubScript>(m_Stub.GetSymbol("GameStubScript"));
    m_LastCall = reinterpret_cast<TGameStubLastCall>(m_Stub.GetSymbol("GameStubLastCall"));
    ASSERT_TRUE(m_Script && m_LastCall);
    m_Script(GAMERESULT_LOBBY, nullptr, nullptr);
    // Logged in for real money.
    m_pClient->m_nMoneyMode = MONEY_REAL;
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    m_pClient->m_pLoginSession->m_PlayerId = kPlayerId;
    std::snprintf(m_pClient->m_pLoginSession->m_UserName, LOGIN_TEXT_SIZE, "%s", "vorrin");
    m_pClient->m_pServerMessage = new TServerMsg;
    m_pClient->m_nState = MC_LOBBY;
  }

  void Pass() {
    ASSERT_EQ(ClientFrame(), 1);
    m_States.push_back(m_pClient->m_nState);
  }
  // Whether the states after the passes ran through these, in this order.
  bool WentThrough(const std::vector<int32_t>& states) const {
    size_t next = 0;
    for (const int32_t state : m_States)
      if (next < states.size() && state == states[next]) ++next;
    return next == states.size();
  }
  // Passes, under the autopilot's budget, until done() holds.
  bool PassUntil(const std::function<bool()>& done) {
    Autopilot(600);
    for (int32_t pass = 0; pass < 600 && !HasFatalFailure(); ++pass) {
      if (done()) return true;
      Pass();
    }
    return done();
  }
  CPokerLobbyView* View() const { return dynamic_cast<CPokerLobbyView*>(m_pClient->GetJoinView()); }

  CDynamicLibrary m_Stub;
  TGameStubScript m_Script = nullptr;
  TGameStubLastCall m_LastCall = nullptr;
  std::vector<int32_t> m_States;
};

// From the lobby to the poker view (told the installed games), a granted play with an extra
// value, the stub module under "pokerstub" with the table and bit 10, and back to the poker view
// of the table played.
TEST_F(VariantRoad, AGrantedTableRunsTheModuleAndTheLobbyGoesBackToThePokerView) {
  ASSERT_TRUE(PassUntil([&] { return m_pClient->m_nState == MC_JOINWAIT; }));
  CPokerLobbyView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->QuerySlot(), 1);
  EXPECT_EQ(view->GetCurrentTable()->m_TableId, VARIANT_DEFAULT_TABLE);
  std::vector<int32_t> told = view->GetForFunGames();
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, (std::vector<int32_t>{kPokerBase, 1051000})) << "the installed games";
  EXPECT_EQ(view->GetPokerLink()->IsSnooping(), 1);

  // The player picks a table and plays it, as the list window's row and play button do.
  ASSERT_TRUE(Poker("play refuse"));
  ASSERT_TRUE(Poker("play grant 9"));
  view->JoinTableById(kTurboTable, 0);
  view->SetWindowCommand(POKERCMD_PLAY);
  ASSERT_TRUE(PassUntil([&] { return m_LastCall()->m_Calls == 1; }));
  const SGameStubCall& call = *m_LastCall();
  EXPECT_EQ(call.m_TableId, kTurboTable);
  EXPECT_EQ(call.m_PlayerId, kPlayerId);
  EXPECT_STREQ(call.m_UserName, "vorrin");
  EXPECT_EQ(call.m_pServerMsg, m_pClient->GetServerMessage());
  EXPECT_EQ(call.m_Flags, GAMEFLAG_REMOTE | GAMEFLAG_VIEWEXTRA);
  EXPECT_EQ(m_pClient->m_nJoinViewExtra, 9);
  EXPECT_EQ(m_pClient->m_nGameId, kPokerBase);
  const std::vector<std::string> requests = Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "PokerPlay"), 2);
  // The lobby's create flag reached the view, whose base never creates or joins a table itself.
  for (const char* blackjack : {"CreateTable", "JoinTable", "RequestJoin"})
    EXPECT_EQ(std::count(requests.begin(), requests.end(), blackjack), 0) << blackjack;

  // The module answered 1: the lobby, and at its pass the poker view again, of the table played.
  ASSERT_TRUE(PassUntil([&] { return m_pClient->m_nState == MC_JOINWAIT; }));
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(View()->GetCurrentTable()->m_TableId, kTurboTable);
  EXPECT_EQ(m_pClient->GetDefaultTableId(), kTurboTable);
  EXPECT_EQ(m_LastCall()->m_Calls, 1);
  // The way there asked for the balance with the comp refund status.
  const std::vector<std::string> after = Requests();
  EXPECT_NE(std::find(after.begin(), after.end(), "GetCompRefundStatus"), after.end());
}

// Without an extra value the flags word carries no bit 10.
TEST_F(VariantRoad, AGrantWithoutAnExtraValueLeavesBitTenClear) {
  ASSERT_TRUE(PassUntil([&] { return m_pClient->m_nState == MC_JOINWAIT; }));
  ASSERT_TRUE(Poker("play grant"));
  View()->JoinTableById(kTurboTable, 0);
  View()->SetWindowCommand(POKERCMD_PLAY);
  ASSERT_TRUE(PassUntil([&] { return m_LastCall()->m_Calls == 1; }));
  EXPECT_EQ(m_LastCall()->m_Flags, GAMEFLAG_REMOTE);
  EXPECT_EQ(m_pClient->m_nJoinViewExtra, 0);
}

// A quit wish while the poker view runs goes to the quit request; the player's leaving the list
// (window command 1) cancels the join and the lobby's pass brings the view back.
TEST_F(VariantRoad, AQuitWishGoesToTheQuitRequestAndLeavingTheListComesBack) {
  ASSERT_TRUE(PassUntil([&] { return m_pClient->m_nState == MC_JOINWAIT; }));
  const size_t before = m_States.size();
  View()->SetWindowCommand(POKERCMD_CLOSE);
  Pass();
  EXPECT_EQ(m_pClient->m_nState, MC_JOINCANCEL);
  ASSERT_TRUE(PassUntil([&] { return m_States.size() > before + 1 && m_pClient->m_nState == MC_JOINWAIT; }));
  EXPECT_TRUE(WentThrough({MC_JOINCANCEL, MC_JOINTABLE, MC_JOINWAIT}));
  ASSERT_NE(View(), nullptr);

  xSetUserWantToQuit(1);
  Pass();
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
  xSetUserWantToQuit(0);
}

// A module that is not installed keeps the client in the lobby with the status dialog, checking
// each pass; a join asked from the info desk opens the chosen player's game; a state asked for
// while the view stands goes through 27 and is taken at the next lobby pass.
TEST_F(VariantRoad, TheLobbyWaitsForTheModuleAndTakesTheDesksGameAndPendingStates) {
  SetPokerStatus("3");
  for (int32_t pass = 0; pass < 5; ++pass) Pass();
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->GetModuleStatusSection(), IDD_MODSTATUS_INSTALLING);
  m_Folder.Write("modstatus.lst", "modstatus = Poker, 1\nmodstatus = Omaha, 1\n");

  // The desk's join: the chosen player sits at table 7 of game 1051.
  m_pClient->m_DeskPlayer.m_TableId = 1051007;
  m_pClient->m_JoinRequest.m_StartFlag = 1;
  ASSERT_TRUE(PassUntil([&] { return m_pClient->m_nState == MC_JOINWAIT; }));
  EXPECT_EQ(m_pClient->GetModuleStatusDialog(), nullptr);
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(View()->GetCurrentTable()->m_TableId, 1051000);
  EXPECT_EQ(m_pClient->m_nGameId, 1051000);

  // Asked for while the view runs (a button of a window over it, a reply).
  for (int32_t pass = 0; pass < 3; ++pass) Pass();
  m_pClient->SetState(MC_OPENFIRSTPAGE);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINCANCEL);
  Pass();
  EXPECT_EQ(m_pClient->GetJoinView(), nullptr);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY) << "27 ends in the lobby";
  Pass();
  EXPECT_EQ(m_pClient->m_nState, MC_OPENFIRSTPAGE) << "the pending state, taken by the lobby's next pass";
  EXPECT_EQ(m_pClient->GetPendingState(), 0);
}

}  // namespace
