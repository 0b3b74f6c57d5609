// The states that run the cashier, play-history and system-information modules: the client
// started with a command line's connection on the shipped main script, its lobby window made and
// a login session, its info node beside the fake user process. The modules are the stand-ins built
// beside the test programs; a test reads what they recorded through a handle of its own on the
// same module, taken before the client loads it.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/moduleids.h"
#include "infonodefixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/dynlib.h"
#include "support/controlreaders.h"

class CModuleStatesTest : public CInfoNodeClientTest {
 protected:
  static constexpr int32_t kPlayerId = 4711;
  static constexpr const char* kCashierHost = "cashier.casino.example";
  static constexpr int32_t kCashierPort = 7200;

  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Begin());
  }
  void Begin(const char* proxy = "([ServerProxy=1,0,proxy.casino.example,8080;])") {
    ASSERT_EQ(m_pClient->StartUp("broker.casino.example", 7000, "chat.casino.example", 7100, kCashierHost,
                                 kCashierPort, proxy, 0, 0),
              1);
    ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
    Login(MONEY_REAL, "vorrin", "secret");
  }
  // The main script edited and the client started again.
  void Restart(const std::string& from, const std::string& to, const char* proxy = nullptr) {
    ASSERT_NO_FATAL_FAILURE(RestartEditing(from, to));
    if (proxy)
      ASSERT_NO_FATAL_FAILURE(Begin(proxy));
    else
      ASSERT_NO_FATAL_FAILURE(Begin());
  }
  void Login(int32_t moneyMode, const char* name, const char* password) {
    m_pClient->m_nMoneyMode = moneyMode;
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    LoginSession& login = *m_pClient->m_pLoginSession;
    login.m_ForFun = moneyMode == MONEY_FORFUN;
    login.m_PlayerId = kPlayerId;
    std::snprintf(login.m_UserName, sizeof login.m_UserName, "%s", name);
    std::snprintf(login.m_Password, sizeof login.m_Password, "%s", password);
  }
  // Passes of the client (with the fake served before each) until the state is left or the limit.
  void RunWhile(int32_t state, int32_t limit) {
    for (int32_t n = 0; n < limit && m_pClient->m_nState == state; ++n) {
      m_Fake.Ticker();
      xHandler();
      m_pClient->Ticker();
    }
  }
  bool LobbyShown() {
    CDialog* lobby = m_pClient->GetLobbyWindow();
    return lobby && !lobby->IsHidden();
  }
  // The notice's caption and text, the notice left open.
  std::pair<std::string, std::string> Notice() {
    if (!m_pClient->GetClientMessage().IsOpen()) return {};
    return {ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION), ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT)};
  }
  // An exported text function of a module the test holds.
  static std::string Log(CDynamicLibrary& module, const char* function) {
    auto read = reinterpret_cast<const char* (*)()>(module.GetSymbol(function));
    return read ? read() : "<no " + std::string(function) + ">";
  }
};
