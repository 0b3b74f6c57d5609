// The join and the table's visit: the client on the shipped main script with its lobby built, its
// info node beside the fake user process, which serves a game of tables and the join exchange.
// The games are the shipped ones and a stand-in game (tests/modules/gamestub.cpp) whose join view
// is the table window of the lobby tests' script; a test reads what the stand-in was handed
// through a handle of its own on the same module.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/tableviewbase.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/joinids.h"
#include "casino/mainclient/moduleids.h"
#include "common/tables/servermsg.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "infonodefixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/dynlib.h"
#include "ostrel/system/frameloop.h"
#include "support/comm/fakejoins.h"
#include "support/comm/faketables.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"
#include "../../modules/gamestub.h"

class CJoinTest : public CInfoNodeClientTest {
 protected:
  static constexpr int32_t kStubGame = 1090000;
  // The stand-in once more, joined through the blackjack games' room.
  static constexpr int32_t kStubRoomGame = 1091000;
  static constexpr int32_t kPlayerId = 4711;
  static constexpr int32_t kSeats = 5;

  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    m_Folder.Put("lobby/tablewindow.xrs", "xrs/lobby_test.xrs");
    m_Folder.Put("lobby/limits.xrs", "xrs/lobby_limits.xrs");
    const std::string dist = VorrinDistDir();
    m_Folder.Write("games.xrs", ReadWholeFile(dist + "/games.xrs") + StubGameEntry());
    m_Folder.Write("modstatus.lst",
                   ReadWholeFile(dist + "/modstatus.lst") + "modstatus = StubGame, 1\nmodstatus = StubRoom, 1\n");
    m_Folder.Write("srvmap.lst", ReadWholeFile(dist + "/srvmap.lst"));
    ASSERT_EQ(m_Stub.Load("gamestub.dll", 0), 1);
    m_Script = reinterpret_cast<TGameStubScript>(m_Stub.GetSymbol("GameStubScript"));
    m_LastCall = reinterpret_cast<TGameStubLastCall>(m_Stub.GetSymbol("GameStubLastCall"));
    ASSERT_TRUE(m_Script && m_LastCall);
    m_Script(GAMERESULT_LOBBY, nullptr, nullptr);
    m_Calls = m_LastCall()->m_Calls;
    m_Tables.Serve(m_Fake);
    m_Joins.Serve(m_Fake);
  }
  void TearDown() override {
    if (m_Script) m_Script(GAMERESULT_LOBBY, nullptr, nullptr);
    CInfoNodeClientTest::TearDown();
  }

  static std::string StubGameEntry() {
    return GameEntry("StubGame", kStubGame, "xrs/lobby_test.xrs", "xrs/lobby_limits.xrs") +
           GameEntry("StubRoom", kStubRoomGame, "xrs/lobby_kavo.xrs", "xrs/kavo_limits.xrs");
  }
  static std::string GameEntry(const char* name, int32_t id, const char* lobby, const char* limits) {
    return std::string("\n{ = Game\n    name = ") + name + "\n    module = gamestub\n    id = " + std::to_string(id) +
           "\n    Showname = \"" + name + "\"\n    respath = " + lobby + "\n    limitpath = " + limits + "\n}\n";
  }

  // The client in its built lobby, logged in for real money (1) or for fun (2) with that
  // balance, the server-message block made, the lobby's join view the table window.
  void Begin(int32_t moneyMode, const char* balance = "250.00") {
    ASSERT_EQ(m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0), 1);
    m_pClient->m_nStartupStep = MC_STEP_DONE;
    ASSERT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
    ASSERT_NE(m_pClient->GetGames()->FindByGameId(kStubGame), nullptr);
    m_pClient->m_nMoneyMode = moneyMode;
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    LoginSession& login = *m_pClient->m_pLoginSession;
    login.m_ForFun = moneyMode == MONEY_FORFUN;
    login.m_PlayerId = kPlayerId;
    login.m_Balance = balance;
    login.m_bBalanceValid = 1;
    std::snprintf(login.m_UserName, sizeof login.m_UserName, "%s", "vorrin");
    m_pClient->m_pServerMessage = new TServerMsg;
    ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
    m_pClient->m_nJoinTableType = JOINVIEW_TABLE_WINDOW;
    m_pClient->m_nState = MC_LOBBY;
  }
  // Three public tables of the stand-in game; seats 0 and 1 of the first taken.
  void PutTables(int32_t game = kStubGame) {
    for (int32_t n = 1; n <= 3; ++n) {
      SFakeTable table;
      table.m_Id = game + n;
      table.m_Settings = {0, 2, 1, 0, 0, 0, 0};
      table.m_Seats.resize(kSeats);
      if (n == 1) {
        table.m_Seats[0] = {1, 101, "Ann"};
        table.m_Seats[1] = {1 + (1 << 8), 104, "Bo"};
      }
      m_Tables.SetTable(table);
    }
  }

  // One pass of the program: the fake, then xHandler and the client's pass; the pass's result.
  int32_t Pass() {
    m_Fake.Ticker();
    xHandler();
    return m_pClient->Ticker();
  }
  // The states the passes go through until done() holds, the client ends the loop (-1 appended)
  // or the limit.
  std::vector<int32_t> Road(int32_t limit, const std::function<bool()>& done = nullptr) {
    std::vector<int32_t> road{m_pClient->m_nState};
    for (int32_t n = 0; n < limit && !(done && done()); ++n) {
      const int32_t more = Pass();
      if (road.back() != m_pClient->m_nState) road.push_back(m_pClient->m_nState);
      if (!more) {
        road.push_back(-1);
        break;
      }
    }
    return road;
  }
  // Passes until the join view's window shows (the view's list in when it has tables to show).
  bool ViewOpen(int32_t limit = 200) {
    Road(limit, [&] {
      CTableViewBase* view = m_pClient->GetJoinView();
      TableList* list = view ? view->GetTableList() : nullptr;
      return view && IsSectionShown(TABLEVIEW_WINDOW) && list &&
             (m_Tables.Count() == 0 || (list->GetCurrentTable() && list->GetTablesToCome() == 0));
    });
    return m_pClient->m_nState == MC_JOINWAIT && IsSectionShown(TABLEVIEW_WINDOW);
  }
  // The join of the stand-in game asked for as the lobby's menu asks: state 25.
  void AskJoin() {
    m_pClient->m_nGameId = kStubGame;
    m_pClient->m_nState = MC_JOINTABLE;
  }

  bool LobbyShown() {
    CDialog* lobby = m_pClient->GetLobbyWindow();
    return lobby && !lobby->IsHidden();
  }
  // The first keyword of every record the fake received, from the n-th on.
  std::vector<std::string> RequestsFrom(size_t n) {
    std::vector<std::string> all = Requests();
    return n < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(n), all.end())
                          : std::vector<std::string>{};
  }
  // Calls of the stand-in since the test began, and its last call.
  int32_t StubCalls() const { return m_LastCall()->m_Calls - m_Calls; }
  const SGameStubCall& Call() const { return *m_LastCall(); }

  CFakeTables m_Tables;
  CFakeJoins m_Joins;
  CDynamicLibrary m_Stub;
  TGameStubScript m_Script = nullptr;
  TGameStubLastCall m_LastCall = nullptr;
  int32_t m_Calls = 0;
};
