// The lobby's tests: the client started on the shipped main script (its pictures, slide shows and
// data items), its games list read, logged in as the test asks, with its info node beside the fake
// user process in this process. Records the fake pushes reach the client's reply step through
// Reply; what the client sends is in Requests().
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "casino/login/loginsession.h"
#include "casino/mainclient/lobbyids.h"
#include "common/updater/games.h"
#include "infonodefixture.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "support/comm/fakemember.h"
#include "support/testpaths.h"

class CLobbyTest : public CInfoNodeClientTest {
 protected:
  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Begin());
  }
  void Begin() {
    ASSERT_EQ(m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0), 1);
    ASSERT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
  }
  // The main script edited, the client made and started again.
  void Restart(const std::string& from, const std::string& to) {
    ASSERT_NO_FATAL_FAILURE(RestartEditing(from, to));
    ASSERT_NO_FATAL_FAILURE(Begin());
  }
  // The shipped games list and module status, so places, tables and game pages name real games.
  void UseShippedGames() {
    for (const char* file : {"games.xrs", "modstatus.lst", "srvmap.lst"})
      m_Folder.Write(file, ReadWholeFile(std::string(VorrinDistDir()) + "/" + file));
    ASSERT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
  }
  // A login session for real money (1) or for fun (2).
  LoginSession& Login(int32_t moneyMode, const char* name = "Rosalind") {
    m_pClient->m_nMoneyMode = moneyMode;
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    LoginSession& login = *m_pClient->m_pLoginSession;
    login.m_ForFun = moneyMode == MONEY_FORFUN;
    std::snprintf(login.m_UserName, sizeof login.m_UserName, "%s", name);
    return login;
  }
  CControlBase* Lobby(int32_t id) {
    CDialog* lobby = m_pClient->GetLobbyWindow();
    return lobby ? lobby->GetCtrl(id) : nullptr;
  }
  int32_t LobbyState(int32_t id) {
    CControlBase* control = Lobby(id);
    return control ? control->GetState() : -1;
  }
  static std::string TextOf(CControlBase* control) {
    const char* text = control ? control->GetTextBuffer(0) : nullptr;
    return text ? text : "";
  }
  std::string LobbyText(int32_t id) { return TextOf(Lobby(id)); }
  // A record built by build, pushed by the fake and handed to the client's reply step.
  void Reply(const std::function<void(CKCBL&)>& build) { ReplyText(xFakeRecordText(build)); }
  void ReplyText(const std::string& record) {
    ASSERT_TRUE(Push(record));
    m_Fake.Ticker();
    ASSERT_TRUE(m_pClient->m_pInfoNode->IsDataAvailable()) << "the pushed record reached the client";
    m_pClient->HandleInfoNodeReplies();
  }
  // The fake served once: what the client sent is received.
  std::vector<std::string> Sent() {
    m_Fake.Ticker();
    return Requests();
  }
};
