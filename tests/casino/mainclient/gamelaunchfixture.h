// The main client started to its start screen, with what a game launch reads set as the join
// leaves it: a login session (player id and name), the server-message block, and a games list
// read from a "games.xrs" of the test's folder. The game modules named there are the stand-ins
// built beside the test programs (the folder the client loads modules from).
#pragma once

#include <memory>
#include <string>

#include "casino/login/loginsession.h"
#include "common/tables/servermsg.h"
#include "common/updater/games.h"
#include "mainclientfixture.h"
#include "moduleheld.h"

class CGameLaunchTest : public CMainClientTest {
 protected:
  static constexpr int32_t kPlayerId = 4711;

  // The client at its start screen, logged in as "vorrin", for real money or for fun, with the
  // games of the folder's "games.xrs".
  void StartLoggedIn(int32_t moneyMode, const std::string& games) {
    m_Folder.Write("games.xrs", games);
    ASSERT_EQ(StartPlain(), 1);
    m_pClient->m_nMoneyMode = moneyMode;
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    m_pClient->m_pLoginSession->m_PlayerId = kPlayerId;
    std::snprintf(m_pClient->m_pLoginSession->m_UserName, LOGIN_TEXT_SIZE, "%s", "vorrin");
    std::snprintf(m_pClient->m_pLoginSession->m_Password, LOGIN_TEXT_SIZE, "%s", "secret");
    m_pClient->m_pServerMessage = new TServerMsg;
    ASSERT_EQ(m_pClient->GetGames()->AddGameInfo("games.xrs", 0, 0), 1);
  }

  // A "games.xrs" entry.
  static std::string GameEntry(const std::string& name, const std::string& module, int32_t id) {
    return "{ = Game\n    name = " + name + "\n    module = \"" + module + "\"\n    id = " + std::to_string(id) +
           "\n    Showname = \"" + name + "\"\n}\n";
  }
};
