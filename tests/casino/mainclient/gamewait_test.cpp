// The waiting window of the shipped main script as the player sees it while a game module starts:
// over the greyed lobby, its chip stack and its line (docs/lobby/gamewait.png).
#include <gtest/gtest.h>

#include <string>

#include "../../modules/gamestub.h"
#include "common/updater/games.h"
#include "modulestatesfixture.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"
#include "support/screenshot.h"

namespace {

class GameWait : public CModuleStatesTest {};

TEST_F(GameWait, TheWaitingWindowShowsOverTheGreyedLobby) {
  m_Folder.Write("games.xrs", "{ = Game\n    name = Stub\n    module = gamestub\n    id = 1020000\n}\n");
  ASSERT_EQ(m_pClient->GetGames()->AddGameInfo("games.xrs", 0, 0), 1);
  CDynamicLibrary stub;
  ASSERT_EQ(stub.Load("gamestub.dll", 0), 1);
  auto script = reinterpret_cast<TGameStubScript>(stub.GetSymbol("GameStubScript"));
  ASSERT_NE(script, nullptr);
  struct SSeen {
    bool m_Shown = false;
    std::string m_Text;
    bool m_Saved = false;
  } seen;
  script(
      1,
      [](void* user) {
        auto* s = static_cast<SSeen*>(user);
        s->m_Shown = IsSectionShown(IDD_GAME_WAIT);
        s->m_Text = ControlText(IDD_GAME_WAIT, 3001);
        // The module draws itself; the picture shows what the client left behind it.
        glb->m_pCurrentScreen->SetFlipScreen(1);
        xHandler();
        s->m_Saved = SaveShot("gamewait.png");
      },
      &seen);
  // The lobby on show for a moment, then put aside as the join leaves it.
  for (int32_t pass = 0; pass < 5; ++pass) xHandler();
  m_pClient->SetLobbyActive(0);
  m_pClient->m_nMoneyMode = MONEY_FORFUN;
  m_pClient->m_nTableId = 1020001;
  EXPECT_EQ(m_pClient->LaunchGameModule(), 1);
  script(1, nullptr, nullptr);
  EXPECT_TRUE(seen.m_Shown);
  EXPECT_EQ(seen.m_Text, "Please wait, your table is opening\x85");
  EXPECT_TRUE(seen.m_Saved);
}

}  // namespace
