// The poker clients installed beside the casino (the test's registry), offered in a list over the
// lobby: the last installed first, the chosen row's client taken for the relaunch, cancel and an
// empty list back to the lobby, and a script without the list's window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/joinids.h"
#include "casino/startup/pokerclients.h"
#include "casino/startup/relaunch.h"
#include "lobbyfixture.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/registry.h"
#include "platform/modules/modules.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"

namespace {

class PokerStates : public CLobbyTest {
 protected:
  void SetUp() override {
    CLobbyTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(BuildLobby());
  }
  void BuildLobby() {
    m_pClient->m_nStartupStep = MC_STEP_DONE;
    m_pClient->m_nMoneyMode = MONEY_FORFUN;
    ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  }
  // A client in the test's registry.
  static void Install(const std::string& key, const std::string& name, const std::string& path) {
    CRegKey client;
    ASSERT_EQ(client.Create(XREG_CURRENT_USER, (std::string(POKER_CLIENTS_KEY) + key + "\\").c_str()), 1);
    ASSERT_EQ(client.SetString("name", name.c_str()), 1);
    ASSERT_EQ(client.SetString("path", path.c_str()), 1);
  }
  // The clients as the program reads them at its start, handed to the client.
  void ReadClients() {
    m_pClients = ReadInstalledPokerClients(m_Count);
    ASSERT_NE(m_pClients, nullptr);
    m_pClient->SetPokerClients(m_pClients.get(), m_Count);
  }
  int32_t Pass() {
    xHandler();
    return m_pClient->Ticker();
  }
  // State 45's pass: the list open.
  CListbox* OpenList() {
    m_pClient->m_nState = MC_STARTPOKER;
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(m_pClient->m_nState, MC_STARTPOKERWAIT);
    CDialog* dialog = m_pClient->GetLobbyModalDialog();
    return dialog ? dynamic_cast<CListbox*>(dialog->GetCtrl(IDC_POKER_CLIENT_LIST)) : nullptr;
  }
  static std::vector<std::string> Rows(CListbox& list) {
    std::vector<std::string> rows;
    for (int32_t row = 1; row <= list.GetNumRows(); ++row) {
      const char* text = list.GetRow(row)->GetTextBuffer(0);
      rows.push_back(text ? text : "");
    }
    return rows;
  }
  // Passes until the list's answer is taken.
  void Answer() {
    for (int32_t n = 0; n < 50 && m_pClient->m_nState == MC_STARTPOKERWAIT; ++n) Pass();
  }
  bool LobbyShown() {
    CDialog* lobby = m_pClient->GetLobbyWindow();
    return lobby && !lobby->IsHidden();
  }

  std::unique_ptr<PokerClientEntry[]> m_pClients;
  uint32_t m_Count = 0;
};

// The last client installed heads the list and the first row is selected; the second row chosen
// is the second record from the end, and the relaunch starts its path with the casino's own.
TEST_F(PokerStates, TheChosenRowIsTheClientTheRelaunchStarts) {
  const std::string longName(99, 'n');
  Install("A", "Ace Poker", "/opt/ace/poker");
  Install("B", "Table King", "/opt/king/poker");
  Install("C", longName, "/opt/long/poker");
  ASSERT_NO_FATAL_FAILURE(ReadClients());
  ASSERT_EQ(m_Count, 3u);
  CListbox* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsSectionShown(IDD_POKER_CLIENTS));
  EXPECT_FALSE(LobbyShown());
  EXPECT_EQ(Rows(*list), (std::vector<std::string>{longName, "Table King", "Ace Poker"}));
  EXPECT_EQ(list->GetSelected(), 1);
  for (int32_t row = 1; row <= 3; ++row) EXPECT_EQ(m_pClient->PokerClientOfRow(row), 3 - row);
  EXPECT_EQ(m_pClient->PokerClientOfRow(0), -1);
  EXPECT_EQ(m_pClient->PokerClientOfRow(4), -1);

  Autopilot(200)
      .Do(IDD_POKER_CLIENTS, [](CDialog& d) { dynamic_cast<CListbox*>(d.GetCtrl(IDC_POKER_CLIENT_LIST))->SetSelected(2, 1); },
          "pick the second row")
      .Click(IDD_POKER_CLIENTS, 101);
  Answer();
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, 1);
  EXPECT_EQ(m_pClient->m_nDialogResult, LOBBY_DIALOG_OPEN);
  EXPECT_EQ(m_pClient->GetLobbyModalDialog(), nullptr);
  EXPECT_STREQ(m_pClients[1].name, "Table King");

  SExitRequest request;
  request.m_PokerChoice = m_pClient->m_nPokerClientChoice;
  const SRelaunch relaunch = ChooseRelaunch(request, SClientCommandLine{}, m_pClients.get(), m_Count);
  std::string text;
  const std::string own = PlatformProgramPath();
  ASSERT_EQ(BuildRelaunchText(relaunch, own.c_str(), text), 1);
  EXPECT_EQ(text, "updateconf=silent=1,restart=1,restart_app=/opt/king/poker,restart_argument=\"" + own + "\",");
}

// Cancel keeps the player in the lobby with nothing chosen.
TEST_F(PokerStates, CancelReturnsToTheLobby) {
  Install("A", "Ace Poker", "/opt/ace/poker");
  ASSERT_NO_FATAL_FAILURE(ReadClients());
  ASSERT_NE(OpenList(), nullptr);
  Autopilot(200).Click(IDD_POKER_CLIENTS, 106);
  Answer();
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, -1);
  EXPECT_TRUE(LobbyShown());
  EXPECT_FALSE(IsSectionShown(IDD_POKER_CLIENTS));
}

// No client installed: an empty list, and its OK has no row to take.
TEST_F(PokerStates, AnEmptyListOffersNothingToStart) {
  CRegKey root;
  ASSERT_EQ(root.Create(XREG_CURRENT_USER, POKER_CLIENTS_KEY), 1);
  ASSERT_NO_FATAL_FAILURE(ReadClients());
  ASSERT_EQ(m_Count, 0u);
  CListbox* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetNumRows(), 0);
  Autopilot(200).Click(IDD_POKER_CLIENTS, 101);
  Answer();
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, -1);
  EXPECT_TRUE(LobbyShown());
}

// Names that fill their whole field, without an end of their own, are shown to the field's end.
TEST_F(PokerStates, NamesFillingTheirFieldAreShownWhole) {
  PokerClientEntry clients[2];
  std::memset(clients[0].name, 'a', sizeof clients[0].name);
  std::memset(clients[1].name, 'b', sizeof clients[1].name);
  std::strcpy(clients[0].path, "/opt/a");
  std::strcpy(clients[1].path, "/opt/b");
  m_pClient->SetPokerClients(clients, 2);
  CListbox* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Rows(*list), (std::vector<std::string>{std::string(100, 'b'), std::string(100, 'a')}));
  m_pClient->CloseLobbyModalDialog(1);
  m_pClient->SetPokerClients(nullptr, 0);
}

// A script without the list's window: the notice, and the lobby.
TEST_F(PokerStates, WithoutItsWindowTheNoticeAndTheLobby) {
  ASSERT_NO_FATAL_FAILURE(Restart("{ = Window, IDD_POKER_CLIENTS", "{ = Window, IDD_POKER_GONE"));
  ASSERT_NO_FATAL_FAILURE(BuildLobby());
  m_pClient->m_nState = MC_STARTPOKER;
  ASSERT_EQ(Pass(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_TRUE(LobbyShown());
  EXPECT_EQ(TakeNotice(), (std::pair<std::string, std::string>{"Error creating startpoker window", "Resource data is missing!"}));
}

}  // namespace
