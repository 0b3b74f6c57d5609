// The join states against a join view that answers as the test scripts it and records what the
// client tells it, in a client class of the test's whose IsVariantClient answers as the test
// says: the view's start, answers without a game to play, the table to rejoin, a view that
// fails, and the second client class's branches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "joinfixture.h"
#include "ostrel/base/money.h"
#include "ostrel/system/sysservices.h"
#include "support/autopilot.h"

namespace {

struct SViewScript {
  int32_t m_InitResult = 1;
  int32_t m_TickerResult = 1;
  int32_t m_Passes = 0;  // passes before the answer
  int32_t m_TableId = 0;
  int32_t m_Start = 1;
  int32_t m_Extra = 0;
  int32_t m_Seat = -1;
  int32_t m_JoinState = JOINSTATE_IDLE;
  int32_t m_Request = -1;  // a request the view holds from the start
};

struct SViewLog {
  std::vector<int32_t> m_Types;
  int32_t m_Inits = 0;
  STableViewStart m_Start;
  int32_t m_Polls = 0;
  std::vector<int32_t> m_ForFunGames;
  std::vector<int32_t> m_JoinById;
  bool m_RequestLeft = false;
};

class CRecordingView : public CTableViewBase {
 public:
  CRecordingView(const SViewScript& script, SViewLog& log) : m_Script(script), m_Log(log) {
    m_ChosenSeat = script.m_Seat;
    if (script.m_Request >= 0) m_Requests[script.m_Request] = 1;
  }
  ~CRecordingView() override { m_Log.m_RequestLeft = m_Script.m_Request >= 0 && m_Requests[m_Script.m_Request]; }
  int32_t Init(const STableViewStart& start) override {
    ++m_Log.m_Inits;
    m_Log.m_Start = start;
    return m_Script.m_InitResult;
  }
  int32_t Ticker(int32_t* done, int32_t* tableId, int32_t* start, int32_t* extra) override {
    ++m_Log.m_Polls;
    *done = 0;
    if (m_Log.m_Polls <= m_Script.m_Passes) return 1;
    *done = 1;
    *tableId = m_Script.m_TableId;
    *start = m_Script.m_Start;
    *extra = m_Script.m_Extra;
    m_JoinState = m_Script.m_JoinState;
    return m_Script.m_TickerResult;
  }
  void AddForFunGame(const STableViewGame& game) override { m_Log.m_ForFunGames.push_back(game.m_GameId); }
  int32_t JoinTableById(int32_t tableId, int32_t) override {
    m_Log.m_JoinById.push_back(tableId);
    return 1;
  }

 private:
  SViewScript m_Script;
  SViewLog& m_Log;
};

class CRecordingClient : public CMainClient {
 public:
  int32_t IsVariantClient() override { return s_Variant; }
  std::unique_ptr<CTableViewBase> MakeJoinView(int32_t joinType) override {
    s_Log.m_Types.push_back(joinType);
    return std::make_unique<CRecordingView>(s_Script, s_Log);
  }
  static int32_t s_Variant;
  static SViewScript s_Script;
  static SViewLog s_Log;
};
int32_t CRecordingClient::s_Variant = 0;
SViewScript CRecordingClient::s_Script;
SViewLog CRecordingClient::s_Log;

class JoinView : public CJoinTest {
 protected:
  void SetUp() override {
    CRecordingClient::s_Variant = 0;
    CRecordingClient::s_Script = SViewScript{};
    CRecordingClient::s_Log = SViewLog{};
    SetMainClientMaker([]() -> CMainClient* { return new CRecordingClient; });
    CJoinTest::SetUp();
  }
  void TearDown() override {
    xSetUserWantToQuit(0);
    CJoinTest::TearDown();
    SetMainClientMaker(nullptr);
  }
  SViewScript& Script() { return CRecordingClient::s_Script; }
  SViewLog& Log() { return CRecordingClient::s_Log; }
  // A join of the stand-in game from the lobby, run until the lobby or the limit.
  std::vector<int32_t> Join(int32_t limit = 50) {
    AskJoin();
    return Road(limit, [&] { return m_pClient->m_nState == MC_LOBBY; });
  }
};

// The view starts with the join's values: the game, the node, the player, the balance, for fun
// its local tables; the lobby's menu asked for a create at once and the practice tables, and the
// info desk's number for the player's table presets the bet limit. The menu's request is taken.
TEST_F(JoinView, TheViewStartsWithTheJoinsValues) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_FORFUN, "5000.00"));
  m_pClient->m_JoinRequest.m_CreateFlag = 1;
  m_pClient->m_JoinRequest.m_TableType = 3;
  m_pClient->m_nJoinViewSecond = 2;
  AskJoin();
  ASSERT_EQ(Pass(), 1);
  ASSERT_EQ(Log().m_Inits, 1);
  EXPECT_EQ(Log().m_Types, (std::vector<int32_t>{JOINVIEW_TABLE_WINDOW}));
  const STableViewStart& start = Log().m_Start;
  ASSERT_NE(start.m_pGame, nullptr);
  EXPECT_EQ(start.m_pGame->GetGameid(), kStubGame);
  EXPECT_EQ(start.m_pInfoNode, m_pClient->m_pInfoNode);
  EXPECT_EQ(start.m_PlayerId, kPlayerId);
  EXPECT_EQ(start.m_LocalTables, 1);
  EXPECT_EQ(start.m_ViewOnly, 0);
  EXPECT_EQ(TKCBLMoney::Compare(TKCBLMoney(start.m_Balance.c_str()), TKCBLMoney("5000")), 0) << start.m_Balance;
  EXPECT_EQ(start.m_Game.m_GameBaseId, kStubGame);
  EXPECT_EQ(start.m_Game.m_Browse, 0);
  EXPECT_EQ(start.m_Game.m_ListKindFlag, 1);
  EXPECT_EQ(start.m_Game.m_PresetBetLimit, 2);
  EXPECT_EQ(m_pClient->m_JoinRequest.m_CreateFlag, 0);
  EXPECT_EQ(m_pClient->m_nJoinViewSecond, -1);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINWAIT);
  EXPECT_EQ(m_pClient->m_nJoinMode, -1);
  // The next join browses the tables of real money.
  m_pClient->m_nMoneyMode = MONEY_REAL;
  Join();
  EXPECT_EQ(Log().m_Start.m_Game.m_Browse, 1);
  EXPECT_EQ(Log().m_Start.m_Game.m_ListKindFlag, 0);
  EXPECT_EQ(Log().m_Start.m_Game.m_PresetBetLimit, -1);
  EXPECT_EQ(Log().m_Start.m_LocalTables, 0);
}

// The player as the view shows him: the login's name, cut to its twenty characters, and the
// login's icon; once the lobby has the server's card of him, the card's icon.
TEST_F(JoinView, TheViewShowsThePlayerByHisLoginAndThenByHisLobbyCard) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  const struct {
    const char* m_Login;
    int32_t m_Gender, m_Icon;
    const char* m_Card;  // the lobby's card of him, "" for none yet
    int32_t m_CardGender, m_CardIcon;
    const char* m_Name;
    int32_t m_ShownGender, m_ShownIcon;
  } cases[] = {
      {"vorrin", 1, 7, "", 0, 0, "vorrin", 1, 7},
      {"abcdefghijklmnopqrstuvwxy", 0, 2, "", 0, 0, "abcdefghijklmnopqrst", 0, 2},
      {"vorrin", 1, 7, "vorrin", 0, 3, "vorrin", 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Login);
    LoginSession& login = *m_pClient->m_pLoginSession;
    std::snprintf(login.m_UserName, sizeof login.m_UserName, "%s", c.m_Login);
    login.m_Gender = c.m_Gender;
    login.m_IconIndex = c.m_Icon;
    std::snprintf(m_pClient->m_LobbyPlayer.m_Name, sizeof m_pClient->m_LobbyPlayer.m_Name, "%s", c.m_Card);
    m_pClient->m_LobbyPlayer.m_Gender = c.m_CardGender;
    m_pClient->m_LobbyPlayer.m_Icon = c.m_CardIcon;
    Log() = SViewLog{};
    m_pClient->DeleteJoinView();
    AskJoin();
    ASSERT_EQ(Pass(), 1);
    ASSERT_EQ(Log().m_Inits, 1);
    EXPECT_EQ(Log().m_Start.m_PlayerName, c.m_Name);
    EXPECT_EQ(Log().m_Start.m_PlayerGender, c.m_ShownGender);
    EXPECT_EQ(Log().m_Start.m_PlayerIcon, c.m_ShownIcon);
  }
}

// Answers that name no game to play: table id 0 cancels the join; a negative id and a table of
// a game the list does not hold reach the launch, which finds no module: the lobby, no message.
TEST_F(JoinView, AnswersWithoutAGameToPlayEndInTheLobbyWithoutAMessage) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  const struct {
    int32_t m_TableId;
    std::vector<int32_t> m_Road;
  } cases[] = {
      {0, {MC_JOINTABLE, MC_JOINWAIT, MC_JOINCANCEL, MC_LOBBY}},
      {-5, {MC_JOINTABLE, MC_JOINWAIT, MC_PLAY, MC_LOBBY}},
      {1077001, {MC_JOINTABLE, MC_JOINWAIT, MC_PLAY, MC_LOBBY}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_TableId);
    Script().m_TableId = c.m_TableId;
    EXPECT_EQ(Join(), c.m_Road);
    EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
    EXPECT_EQ(m_pClient->GetJoinView(), nullptr);
    EXPECT_TRUE(LobbyShown());
  }
  EXPECT_EQ(StubCalls(), 0);
}

// A view that cannot start: the notice and the lobby.
TEST_F(JoinView, AViewThatCannotStartIsCancelled) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  Script().m_InitResult = 0;
  EXPECT_EQ(Join(), (std::vector<int32_t>{MC_JOINTABLE, MC_JOINCANCEL, MC_LOBBY}));
  EXPECT_EQ(TakeNotice(), (std::pair<std::string, std::string>{"Vorrin Casino", "Couldn't init jointable"}));
  EXPECT_EQ(Log().m_Polls, 0);
}

// A view that reports an error: the notice until the player closes it, then the user quit.
TEST_F(JoinView, AViewErrorShowsTheNoticeAndTheCasinoCloses) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  Script().m_TickerResult = 0;
  Script().m_TableId = kStubGame + 1;
  std::string shown;
  Autopilot(200).When([] { return IsSectionShown(IDD_CLIENTMSG); },
                      [&] { shown = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT); }, "read the notice")
      .Press(IDD_CLIENTMSG, IDC_CLIENTMSG_OK);
  AskJoin();
  Road(5, [&] { return m_pClient->m_nState == MC_USERQUIT; });
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
  EXPECT_EQ(shown, "Jointable returned error! For security reason the casino will be shutdown.");
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(StubCalls(), 0);
}

// The room view keeps the table last joined and is told it at the next join, once; the table
// window keeps none.
TEST_F(JoinView, TheRoomViewIsToldTheTableToRejoinOnce) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  m_pClient->m_nJoinTableType = JOINVIEW_ROOM;
  m_pClient->m_nRejoinTableId = kStubGame + 5;
  Script().m_TableId = kStubGame + 3;
  Script().m_Passes = 2;
  AskJoin();
  ASSERT_EQ(Pass(), 1);
  EXPECT_EQ(Log().m_Types, (std::vector<int32_t>{JOINVIEW_ROOM}));
  EXPECT_EQ(Log().m_JoinById, (std::vector<int32_t>{kStubGame + 5}));
  EXPECT_EQ(m_pClient->m_nRejoinTableId, -1);
  Road(50, [&] { return m_pClient->m_nState == MC_LOBBY; });
  EXPECT_EQ(m_pClient->m_nRejoinTableId, kStubGame + 3);
  EXPECT_EQ(StubCalls(), 1);

  m_pClient->m_nJoinTableType = JOINVIEW_TABLE_WINDOW;
  m_pClient->m_nRejoinTableId = kStubGame + 5;
  Log() = SViewLog{};
  Join();
  EXPECT_TRUE(Log().m_JoinById.empty());
  EXPECT_EQ(m_pClient->m_nRejoinTableId, kStubGame + 5);
}

// The room view shows the jackpots itself: the lobby's jackpot window goes while it is open and
// comes back with the lobby, after a cancel as after a game; the table window leaves it standing.
TEST_F(JoinView, TheLobbysJackpotsStepAsideForTheRoom) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  ASSERT_NE(m_pClient->GetJackpotWindow(), nullptr) << "the shipped lobby shows its jackpots";
  m_pClient->m_nJoinTableType = JOINVIEW_ROOM;
  Script().m_Passes = 3;
  for (const int32_t table : {0, kStubGame + 1}) {
    SCOPED_TRACE(table);
    Script().m_TableId = table;
    Log() = SViewLog{};
    AskJoin();
    Road(2);
    EXPECT_EQ(m_pClient->m_nState, MC_JOINWAIT);
    EXPECT_EQ(m_pClient->GetJackpotWindow(), nullptr);
    Road(50, [&] { return m_pClient->m_nState == MC_LOBBY; });
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    EXPECT_NE(m_pClient->GetJackpotWindow(), nullptr);
  }
  m_pClient->m_nJoinTableType = JOINVIEW_TABLE_WINDOW;
  JackpotWindow* standing = m_pClient->GetJackpotWindow();
  Log() = SViewLog{};
  AskJoin();
  Road(2);
  EXPECT_EQ(m_pClient->GetJackpotWindow(), standing);
}

// After a game in the room the lobby's jackpot window comes back only when the room's join put
// it aside and none stands by then: a lobby that showed none gets none, one made while the table
// ran is kept as it is, and a state the module chose leaves the lobby's return for later.
TEST_F(JoinView, AfterAGameTheJackpotsComeBackOnlyWhereTheRoomPutThemAside) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  struct SDuring {
    CMainClient* m_pClient;
    JackpotWindow* m_pMade;
    int32_t m_X, m_Y;
  } during{m_pClient, nullptr, 0, 0};
  const auto makeOne = [](void* user) {
    auto* d = static_cast<SDuring*>(user);
    d->m_pClient->OpenJackpotView(0);
    d->m_pMade = d->m_pClient->GetJackpotWindow();
    // Moved aside: a window made anew in its place stands where the script puts it.
    if (d->m_pMade) {
      d->m_pMade->GetHeader()->GetPos(d->m_X, d->m_Y);
      d->m_pMade->GetHeader()->SetPos(d->m_X += 7, d->m_Y += 5);
    }
  };
  enum EAfter { kNew, kNone, kMadeDuring };
  const struct {
    const char* m_Name;
    bool m_OpenBefore, m_MadeDuring;
    int32_t m_Result, m_State;
    EAfter m_After;
  } cases[] = {
      {"shown before, none after", true, false, GAMERESULT_LOBBY, MC_LOBBY, kNew},
      {"none shown before", false, false, GAMERESULT_LOBBY, MC_LOBBY, kNone},
      {"one made during the game", true, true, GAMERESULT_LOBBY, MC_LOBBY, kMadeDuring},
      {"the module chose a state", true, false, GAMERESULT_MEMBERINFO, MC_MEMBERINFO, kNone},
  };
  m_pClient->m_nJoinTableType = JOINVIEW_ROOM;
  Script().m_TableId = kStubGame + 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Name);
    if (c.m_OpenBefore)
      ASSERT_EQ(m_pClient->OpenJackpotView(0), 1);
    else
      m_pClient->CloseJackpotView();
    ASSERT_EQ(m_pClient->GetJackpotWindow() != nullptr, c.m_OpenBefore);
    during.m_pMade = nullptr;
    m_Script(c.m_Result, c.m_MadeDuring ? +makeOne : nullptr, &during);
    Log() = SViewLog{};
    const int32_t calls = StubCalls();
    AskJoin();
    Road(50, [&] { return StubCalls() > calls; });
    ASSERT_EQ(StubCalls(), calls + 1);
    EXPECT_EQ(m_pClient->m_nState, c.m_State);
    JackpotWindow* after = m_pClient->GetJackpotWindow();
    switch (c.m_After) {
      case kNew:
        EXPECT_NE(after, nullptr);
        break;
      case kNone:
        EXPECT_EQ(after, nullptr);
        break;
      case kMadeDuring: {
        ASSERT_NE(during.m_pMade, nullptr);
        EXPECT_EQ(after, during.m_pMade);
        int32_t x = 0, y = 0;
        if (after) after->GetHeader()->GetPos(x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(during.m_X, during.m_Y)) << "the window made during the game";
        break;
      }
    }
    m_pClient->m_nState = MC_LOBBY;
  }
}

// The second client class tells its view every game whose module the status file holds as
// installed; a game the file does not list, or lists with a status that is no number, is not told.
TEST_F(JoinView, TheVariantTellsItsViewExactlyTheInstalledGames) {
  m_Folder.Write("modstatus.lst",
                 "modstatus = Casino, 1\nmodstatus = Blackjack, 1\nmodstatus = BlackjackSuperSeven, 2\n"
                 "modstatus = StubGame, x\n");
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_FORFUN, "5000.00"));
  CRecordingClient::s_Variant = 1;
  AskJoin();
  ASSERT_EQ(Pass(), 1);
  EXPECT_EQ(Log().m_ForFunGames, (std::vector<int32_t>{1020000}));
  m_Folder.Write("modstatus.lst", "modstatus = StubGame, 1\nmodstatus = BlackjackOneDeck, 1\n");
  Log() = SViewLog{};
  m_pClient->DeleteJoinView();
  AskJoin();
  ASSERT_EQ(Pass(), 1);
  std::sort(Log().m_ForFunGames.begin(), Log().m_ForFunGames.end());
  EXPECT_EQ(Log().m_ForFunGames, (std::vector<int32_t>{1022000, kStubGame}));
  // The base client tells none.
  CRecordingClient::s_Variant = 0;
  Log() = SViewLog{};
  m_pClient->DeleteJoinView();
  AskJoin();
  ASSERT_EQ(Pass(), 1);
  EXPECT_TRUE(Log().m_ForFunGames.empty());
}

// The variant's view runs on while the player wants to quit no more than it asks: a quit wish
// goes to the quit request without the view's requests asked for; the base client takes them.
TEST_F(JoinView, TheVariantTakesAQuitWishToTheQuitRequestWithoutAskingTheView) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  Script().m_Passes = 1000;
  Script().m_Request = TABLEVIEW_REQUEST_INFODESK;
  CRecordingClient::s_Variant = 1;
  AskJoin();
  Road(5);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINWAIT);
  EXPECT_EQ(Log().m_Polls, 5 - 1) << "polled each pass, its request left alone";
  xSetUserWantToQuit(1);
  ASSERT_EQ(Pass(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
  EXPECT_EQ(Log().m_Polls, 4);
  m_pClient->DeleteJoinView();
  EXPECT_TRUE(Log().m_RequestLeft);

  xSetUserWantToQuit(0);
  CRecordingClient::s_Variant = 0;
  Log() = SViewLog{};
  AskJoin();
  Road(3);
  EXPECT_EQ(m_pClient->m_nState, MC_INFODESKOPEN);
  EXPECT_EQ(Log().m_Polls, 0);
}

// The variant keeps the view's extra value (bit 10 of the flags word for real money) and takes
// the game from the table; the base client keeps neither. A state the module chose survives the
// visit for both.
TEST_F(JoinView, TheVariantKeepsTheViewsExtraValueAndTheTablesGame) {
  ASSERT_NO_FATAL_FAILURE(Begin(MONEY_REAL));
  Script().m_TableId = kStubGame + 5;
  Script().m_Extra = 7;
  Script().m_Seat = 4;
  for (const int32_t variant : {1, 0}) {
    SCOPED_TRACE(variant);
    CRecordingClient::s_Variant = variant;
    m_pClient->m_nJoinViewExtra = 0;
    m_Script(GAMERESULT_MEMBERINFO, nullptr, nullptr);
    // The view was opened for another game than the table it answers with.
    m_pClient->m_nGameId = 1020000;
    m_pClient->m_nState = MC_JOINTABLE;
    Road(10, [&] { return m_pClient->m_nState != MC_JOINTABLE && m_pClient->m_nState != MC_JOINWAIT &&
                          m_pClient->m_nState != MC_PLAY; });
    EXPECT_EQ(m_pClient->m_nState, MC_MEMBERINFO);
    EXPECT_EQ(Call().m_JoinMode, 4);
    EXPECT_EQ(Call().m_TableId, kStubGame + 5);
    EXPECT_EQ(m_pClient->m_nJoinViewExtra, variant ? 7 : 0);
    EXPECT_EQ(Call().m_Flags, variant ? GAMEFLAG_REMOTE | GAMEFLAG_VIEWEXTRA : GAMEFLAG_REMOTE);
    EXPECT_EQ(m_pClient->m_nGameId, variant ? kStubGame : 1020000);
  }
}

}  // namespace
