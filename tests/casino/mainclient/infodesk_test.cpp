// The info desk over the lobby built from the shipped main script: its rows cloned from the
// template, the user list the fake user process sends drawn a page at a time with country and
// place names, a chosen player's card, and the way from the lobby into the desk and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "common/updater/gamestxtmodule.h"
#include "lobbyfixture.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/sysservices.h"
#include "support/comm/fakemember.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"

namespace {

struct SUser {
  int32_t m_Place;
  int32_t m_Join;
  std::string m_Name;
  std::string m_Country;
};

std::string UserList(const std::vector<SUser>& users) {
  return xFakeRecordText([&](CKCBL& r) {
    r.NewItem("UserList", KEND);
    for (const SUser& u : users)
      r.NewItem("User", KLONG, u.m_Place, KLONG, u.m_Join, KLONG, 0, KSTRING, u.m_Name.c_str(), KSTRING,
                u.m_Country.c_str(), KEND);
  });
}

std::string PlayerInfo(const char* name, int32_t age, const char* country, const char* text) {
  return xFakeRecordText([&](CKCBL& r) {
    r.NewItem("PlayerInfo", KLONG, 1, KLONG, 2, KSTRING, name, KLONG, age, KSTRING, country, KSTRING, text, KEND);
  });
}

std::string UserName(int32_t n) { return "player" + std::to_string(n); }

class InfoDesk : public CLobbyTest {
 protected:
  void SetUp() override {
    CLobbyTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseShippedGames());
    ASSERT_NE(m_pClient->GetGames()->FindByGameId(1021000), nullptr);
    ASSERT_EQ(CCountryList::LoadFromRes(GetMainResources()), 1);
    Login(MONEY_REAL, "Rosalind");
    ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  }
  void TearDown() override {
    CCountryList::DumpList();
    CLobbyTest::TearDown();
  }
  // State 18's pass: the desk open.
  void OpenDesk() {
    m_pClient->m_nState = MC_INFODESK;
    ASSERT_EQ(m_pClient->Ticker(), 1);
    ASSERT_EQ(m_pClient->m_nState, MC_INFODESKOPEN);
    ASSERT_NE(m_pClient->GetInfoDeskWindow(), nullptr);
  }
  // The record pushed by the fake, then two passes of the client: the reply step comes after
  // the state's work, so the desk draws what a reply brought in the pass after.
  void Pass(const std::string& record = "") {
    if (!record.empty()) { ASSERT_TRUE(Push(record)); }
    m_Fake.Ticker();
    ASSERT_EQ(m_pClient->Ticker(), 1);
    ASSERT_EQ(m_pClient->Ticker(), 1);
  }
  void Command(int32_t control) { CMainClient::LobbyDialogProc(GUIMSG_COMMAND, IDD_INFODESK, control, 0, m_pClient); }
  std::string Row(int32_t row, int32_t part) { return TextOf(m_pClient->GetInfoDeskRowControl(row, part)); }
  std::string Desk(int32_t id) {
    CDialog* desk = m_pClient->GetInfoDeskWindow();
    return desk ? TextOf(desk->GetCtrl(id)) : "";
  }
  int32_t Rows() const { return m_pClient->GetInfoDeskRowCount(); }
  // The records the fake received that begin with this keyword.
  std::vector<std::string> SentAs(const std::string& keyword) {
    m_Fake.Ticker();
    std::vector<std::string> found;
    for (const std::string& record : m_Fake.Received())
      if (record.rfind(keyword, 0) == 0) found.push_back(record.c_str());
    return found;
  }
};

TEST_F(InfoDesk, OpeningClonesTheTemplateRowAndAsksForThePlayer) {
  ASSERT_NO_FATAL_FAILURE(OpenDesk());
  EXPECT_TRUE(IsSectionShown(IDD_INFODESK));
  EXPECT_FALSE(IsSectionShown(IDD_LOBBY)) << "the lobby steps back while the desk is open";
  CDialog* desk = m_pClient->GetInfoDeskWindow();
  ASSERT_EQ(Rows(), 12);
  int32_t templateX = 0, templateY = 0;
  desk->GetCtrl(IDC_DESK_ROW_NAME)->GetPos(templateX, templateY);
  EXPECT_EQ(desk->GetCtrl(IDC_DESK_ROW_NAME)->GetState(), XGUI_HIDDEN) << "the template only lends its look";
  for (int32_t row = 0; row < Rows(); ++row) {
    SCOPED_TRACE(row);
    CControlBase* name = m_pClient->GetInfoDeskRowControl(row, 0);
    ASSERT_NE(name, nullptr);
    int32_t x = 0, y = 0;
    name->GetPos(x, y);
    EXPECT_EQ(x, templateX);
    EXPECT_EQ(y, templateY + 22 * row);
    for (int32_t part = 1; part < 4; ++part) EXPECT_NE(m_pClient->GetInfoDeskRowControl(row, part), nullptr);
    EXPECT_EQ(desk->GetCtrl(IDC_INFODESK_FIRSTROW + row), m_pClient->GetInfoDeskRowControl(row, 3))
        << "row k's button answers to 3120 + k";
    EXPECT_EQ(m_pClient->GetInfoDeskRowControl(row, 3)->GetState(), XGUI_HIDDEN) << "no user yet";
  }
  EXPECT_EQ(m_pClient->GetInfoDeskRowControl(Rows(), 0), nullptr);
  EXPECT_EQ(desk->GetCtrl(IDC_INFODESK_JOIN)->GetState(), XGUI_DISABLED);
  EXPECT_EQ(SentAs("Navigator"), std::vector<std::string>{"Navigator = 3\n"});
  EXPECT_EQ(SentAs("GetPlayerInfo"), std::vector<std::string>{"GetPlayerInfo = Rosalind\n"});
}

TEST_F(InfoDesk, WithoutItsWindowTheDeskReportsAndTheLobbyComesBack) {
  ASSERT_NO_FATAL_FAILURE(Restart("{ = Window, IDD_INFODESK", "{ = Window, IDD_INFODESK_GONE"));
  Login(MONEY_REAL);
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  m_pClient->m_nState = MC_INFODESK;
  ASSERT_EQ(m_pClient->Ticker(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->GetInfoDeskWindow(), nullptr);
  EXPECT_EQ(TakeNotice(), (std::pair<std::string, std::string>{"Error creating infodesk window",
                                                               "Resource data is missing!"}));
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
}

TEST_F(InfoDesk, RowsShowNamesCountryNamesAndPlaces) {
  ASSERT_NO_FATAL_FAILURE(OpenDesk());
  const char* blackjack = m_pClient->GetGames()->FindByGameId(1021000)->GetShowName();
  ASSERT_NO_FATAL_FAILURE(Pass(UserList({{1, 0, "Ann", "NO"},
                                         {2, 0, "Bo", "se"},
                                         {3, 0, "Cy", "XX"},
                                         {1021, 0, "Di", "DE"},
                                         {1021000, 0, "An over-long user name", "FR"}})));
  const std::vector<std::vector<std::string>> expected = {
      {"Ann", "Norway", "Lobby"},
      {"Bo", "Sweden", "Cashier"},
      {"Cy", "", "Info desk"},
      {"Di", "Germany", blackjack},
      {"An over-long user na", "France", blackjack},
  };
  for (int32_t row = 0; row < Rows(); ++row) {
    SCOPED_TRACE(row);
    const bool filled = row < static_cast<int32_t>(expected.size());
    for (int32_t part = 0; part < 3; ++part)
      EXPECT_EQ(Row(row, part), filled ? expected[static_cast<size_t>(row)][static_cast<size_t>(part)] : "");
    EXPECT_EQ(m_pClient->GetInfoDeskRowControl(row, 3)->GetState(), filled ? XGUI_RELEASED : XGUI_HIDDEN);
  }
  // A shorter list empties the rows past its end.
  ASSERT_NO_FATAL_FAILURE(Pass(UserList({{1, 0, "Eve", "IT"}})));
  EXPECT_EQ(Row(0, 0), "Eve");
  EXPECT_EQ(Row(1, 0), "");
  EXPECT_EQ(Row(1, 1), "");
  EXPECT_EQ(m_pClient->GetInfoDeskRowControl(1, 3)->GetState(), XGUI_HIDDEN);
}

TEST_F(InfoDesk, TenThousandUsersPageOneEntryAtATimeBothWaysAndBackToTheFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenDesk());
  constexpr int32_t kUsers = 10000;
  std::vector<SUser> users;
  for (int32_t n = 0; n < kUsers; ++n) users.push_back({1, n, UserName(n), "NO"});
  ASSERT_NO_FATAL_FAILURE(Pass(UserList(users)));
  ASSERT_EQ(m_pClient->m_InfoDeskUsers.size(), static_cast<size_t>(kUsers));
  const int32_t last = kUsers - Rows();
  // The rows show entries first .. first + rows - 1.
  auto showsFrom = [&](int32_t first) {
    return Row(0, 0) == UserName(first) && Row(Rows() - 1, 0) == UserName(first + Rows() - 1);
  };
  ASSERT_TRUE(showsFrom(0));
  for (int32_t first = 1; first <= last; ++first) {
    Command(IDC_INFODESK_PAGEON);
    ASSERT_NO_FATAL_FAILURE(Pass());
    ASSERT_TRUE(showsFrom(first)) << "on to " << first << ": " << Row(0, 0);
  }
  Command(IDC_INFODESK_PAGEON);
  ASSERT_NO_FATAL_FAILURE(Pass());
  EXPECT_TRUE(showsFrom(last)) << "the last page still fills every row";
  // A fresh list of the same users keeps the page.
  ASSERT_NO_FATAL_FAILURE(Pass(UserList(users)));
  EXPECT_TRUE(showsFrom(last));
  for (int32_t first = last - 1; first >= 0; --first) {
    Command(IDC_INFODESK_PAGEBACK);
    ASSERT_NO_FATAL_FAILURE(Pass());
    ASSERT_TRUE(showsFrom(first)) << "back to " << first << ": " << Row(0, 0);
  }
  Command(IDC_INFODESK_PAGEBACK);
  ASSERT_NO_FATAL_FAILURE(Pass());
  EXPECT_TRUE(showsFrom(0)) << "the first entry again, and no further";
  // Paged on, then a list shorter than the page: the page moves back to what the list holds.
  for (int32_t n = 0; n < 50; ++n) Command(IDC_INFODESK_PAGEON);
  users.resize(20);
  ASSERT_NO_FATAL_FAILURE(Pass(UserList(users)));
  EXPECT_TRUE(showsFrom(20 - Rows()));
}

TEST_F(InfoDesk, AChosenPlayersCardTheirTableAndTheJoinByModuleStatus) {
  m_Folder.Write("modstatus.lst", "modstatus = \"Blackjack\", 1\nmodstatus = \"BlackjackSuperSeven\", 0\n");
  ASSERT_NO_FATAL_FAILURE(OpenDesk());
  ASSERT_NO_FATAL_FAILURE(Pass(UserList({{1, 0, "Rosalind", "NO"}, {1020, 2, "Ann", "NO"}, {1021, 1, "Bo", "SE"}})));
  // The row's button asks for that user.
  CMainClient::LobbyDialogProc(GUIMSG_COMMAND, IDD_INFODESK, IDC_INFODESK_FIRSTROW + 1, 0, m_pClient);
  EXPECT_EQ(SentAs("GetPlayerInfo").back(), "GetPlayerInfo = Ann\n");

  ASSERT_NO_FATAL_FAILURE(Pass(PlayerInfo("Ann", 29, "NO", "Splits every pair of eights.")));
  EXPECT_EQ(SentAs("GetUserTable"), std::vector<std::string>{"GetUserTable = Ann\n"});
  EXPECT_EQ(m_pClient->m_DeskPlayer.m_JoinValue, 2) << "the list's middle number, for the join view";
  EXPECT_EQ(m_pClient->m_DeskPlayer.m_TableId, 0);
  EXPECT_EQ(Desk(IDC_DESK_PLAYERNAME), "Ann");
  EXPECT_EQ(Desk(IDC_DESK_PLAYERAGE), "29");
  EXPECT_EQ(Desk(IDC_DESK_PLAYERCOUNTRY), "Norway");
  EXPECT_EQ(Desk(IDC_DESK_PLAYERTEXT), "Splits every pair of eights.");
  EXPECT_EQ(Desk(IDC_DESK_PLAYERTABLE), "Blackjack") << "before the table is known: the list's place";
  EXPECT_EQ(m_pClient->GetInfoDeskWindow()->GetCtrl(IDC_DESK_ICON)->GetState(), XGUI_RELEASED);
  EXPECT_EQ(m_pClient->GetInfoDeskWindow()->GetCtrl(IDC_INFODESK_JOIN)->GetState(), XGUI_DISABLED);

  // The table: its game and the limits of the number the list gave; the game is installed.
  ASSERT_NO_FATAL_FAILURE(Pass(xFakeRecordText([](CKCBL& r) { r.NewItem("UserTable", KLONG, 1020005, KEND); })));
  EXPECT_EQ(Desk(IDC_DESK_PLAYERTABLE), "Blackjack, 25 - 2,500");
  EXPECT_EQ(m_pClient->GetInfoDeskWindow()->GetCtrl(IDC_INFODESK_JOIN)->GetState(), XGUI_RELEASED);
  // A table of a game that is not installed cannot be joined from the desk.
  ASSERT_NO_FATAL_FAILURE(Pass(xFakeRecordText([](CKCBL& r) { r.NewItem("UserTable", KLONG, 1021003, KEND); })));
  EXPECT_EQ(m_pClient->GetInfoDeskWindow()->GetCtrl(IDC_INFODESK_JOIN)->GetState(), XGUI_DISABLED);
}

TEST_F(InfoDesk, ClosedTheDeskGivesTheLobbyBack) {
  ASSERT_NO_FATAL_FAILURE(OpenDesk());
  ASSERT_NO_FATAL_FAILURE(Pass(UserList({{1, 0, "Ann", "NO"}})));
  Command(IDC_INFODESK_CLOSE);
  EXPECT_EQ(m_pClient->m_nState, MC_INFODESKCLOSE);
  ASSERT_NO_FATAL_FAILURE(Pass());
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->GetInfoDeskWindow(), nullptr);
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(m_pClient->m_InfoDeskUsers.empty());
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
  EXPECT_FALSE(IsSectionShown(IDD_INFODESK));
  EXPECT_EQ(SentAs("Navigator"), (std::vector<std::string>{"Navigator = 3\n", "Navigator = 1\n"}));
}

TEST_F(InfoDesk, AJoinAskedFromTheDeskGoesToTheGamesJoin) {
  ASSERT_NO_FATAL_FAILURE(OpenDesk());
  m_pClient->m_DeskPlayer.m_TableId = 1021007;
  Command(IDC_INFODESK_JOIN);
  ASSERT_NO_FATAL_FAILURE(Pass());
  // The desk's close (22), then the join (25): the game's view waits for the player (26).
  EXPECT_EQ(m_pClient->m_nState, MC_JOINWAIT);
  EXPECT_NE(m_pClient->GetJoinView(), nullptr);
  EXPECT_EQ(m_pClient->m_nGameId, 1021000);
  EXPECT_EQ(m_pClient->m_bJoinByType, 1);
}

TEST_F(InfoDesk, OverAJoinViewTheLobbyStaysAndTheViewResumes) {
  m_pClient->m_bJoinViewExists = 1;
  ASSERT_NO_FATAL_FAILURE(OpenDesk());
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY)) << "the join view's lobby is left as it is";
  Command(IDC_INFODESK_CLOSE);
  // One pass: the desk's close gives the view back.
  ASSERT_EQ(m_pClient->Ticker(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINWAIT);
  EXPECT_EQ(m_pClient->GetInfoDeskWindow(), nullptr);
}

// The table line of the card: the game's name, the limit the number chooses, the denomination
// unless the limits script hides it, "(Practice)" for fun; nothing for a number below a game's.
TEST_F(InfoDesk, TheTableLineFromTheGamesLimitsScript) {
  auto line = [this](int32_t table, int32_t limit, int32_t denomination, int32_t* result) {
    char text[GAMELIMITS_TEXT_SIZE] = "untouched";
    *result = m_pClient->FormatGameLimits(table, limit, denomination, text);
    return std::string(text);
  };
  int32_t result = 0;
  EXPECT_EQ(line(1020005, 2, -1, &result), "Blackjack, 25 - 2,500");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(line(1022001, 3, -1, &result), "Single Deck Blackjack, 100 - 5,000");
  for (const int32_t table : {0, 999, 1099000}) {
    EXPECT_EQ(line(table, 1, -1, &result), "untouched") << table;
    EXPECT_EQ(result, 0) << table;
  }
  m_pClient->m_nMoneyMode = MONEY_FORFUN;
  EXPECT_EQ(line(1020005, 1, -1, &result), "Blackjack, 5 - 500 (Practice)");
  m_pClient->m_nMoneyMode = MONEY_REAL;

  // A script with chip denominations shows the chosen one, unless it hides them.
  const std::string limits = ReadWholeFile(m_Folder.File("xrs/kavo_limits.xrs"));
  const std::string settings = "{ = GameTableSettings\n";
  const size_t at = limits.find(settings);
  ASSERT_NE(at, std::string::npos);
  const std::string denominations =
      "    CHIPDENOMINATION = \"Chips\", \"<XML></XML>\", TRUE, \"1-5-25\", 1, FALSE, \"5-25-100\", 2\n";
  std::string shown = limits;
  shown.insert(at + settings.size(), denominations);
  m_Folder.Write("xrs/kavo_limits.xrs", shown);
  EXPECT_EQ(line(1020005, 2, 2, &result), "Blackjack, 25 - 2,500, 5-25-100");
  std::string hidden = limits;
  hidden.insert(at + settings.size(), denominations + "    HIDEDENOMINATION = 1\n");
  m_Folder.Write("xrs/kavo_limits.xrs", hidden);
  EXPECT_EQ(line(1020005, 2, 2, &result), "Blackjack, 25 - 2,500");
}

// The player's road through the windows, as the program runs them (a pass of the runtime, then
// the client's pass), the fake answering as the server does: the lobby's info-desk button, the
// list the server sends to a player who enters the desk, a row's player asked for and shown with
// the table they sit at, a page on, and back to the lobby.
TEST_F(InfoDesk, APlayerLooksSomeoneUpThroughTheDeskAndReturnsToTheLobby) {
  m_Fake.Answer("Navigator", {UserList({{1, 0, "Ann", "NO"}, {1020, 2, "Bo", "SE"}, {2, 0, "Cy", "DK"},
                                        {1, 0, "Di", "DE"}, {1, 0, "Ed", "FI"}, {1, 0, "Fay", "IE"},
                                        {1, 0, "Gus", "IS"}, {1, 0, "Hal", "NL"}, {1, 0, "Ida", "BE"},
                                        {1, 0, "Jo", "LU"}, {1, 0, "Kai", "AT"}, {1, 0, "Lu", "CH"},
                                        {1, 0, "Mo", "PL"}})});
  m_Fake.AnswerWith("GetPlayerInfo", [](const std::string& record) -> std::vector<std::string> {
    if (record.find("Bo") == std::string::npos) return {PlayerInfo("Rosalind", 40, "NO", "")};
    return {PlayerInfo("Bo", 31, "SE", "Counts every card.")};
  });
  m_Fake.Answer("GetUserTable", {xFakeRecordText([](CKCBL& r) { r.NewItem("UserTable", KLONG, 1020004, KEND); })});
  // As the lobby's build leaves the screen: the start screen gone.
  m_pClient->ShowStartDialog(0);
  m_pClient->m_nState = MC_LOBBY;
  auto rowName = [this](int32_t row) { return Row(row, 0); };
  Autopilot()
      .EachPass([this](int32_t) { m_Fake.Ticker(); })
      .Click(IDD_LOBBY, IDC_LOBBY_INFODESK)
      .When([&] { return rowName(0) == "Ann"; }, [] {}, "the list on the desk")
      .Click(IDD_INFODESK, IDC_INFODESK_FIRSTROW + 1)
      .When([&] { return Desk(IDC_DESK_PLAYERTABLE) == "Blackjack, 25 - 2,500"; }, [] {}, "Bo's card and table")
      .Click(IDD_INFODESK, IDC_INFODESK_PAGEON)
      .When([&] { return rowName(0) == "Bo" && rowName(Rows() - 1) == "Mo"; }, [] {}, "the page on")
      .Click(IDD_INFODESK, IDC_INFODESK_CLOSE)
      .When([&] { return m_pClient->m_nState == MC_LOBBY && IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby");
  while (!Autopilot().ScriptDone()) {
    if (xHandler() != 0 || xDoUserWantToQuit()) break;
    ASSERT_EQ(m_pClient->Ticker(), 1);
  }
  ASSERT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(Desk(IDC_DESK_PLAYERNAME), "");
  EXPECT_EQ(m_pClient->GetInfoDeskWindow(), nullptr);
  EXPECT_EQ(m_pClient->m_DeskPlayer.m_JoinValue, 2);
  EXPECT_EQ(SentAs("Navigator"), (std::vector<std::string>{"Navigator = 3\n", "Navigator = 1\n"}));
  // The desk opens on the player's own card, then Bo's.
  EXPECT_EQ(SentAs("GetUserTable"), (std::vector<std::string>{"GetUserTable = Rosalind\n", "GetUserTable = Bo\n"}));
}

}  // namespace
