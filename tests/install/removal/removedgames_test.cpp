// The games the player unticked, on apply: the questions asked (by dialog, title and text), the
// games handed to the work engine, and the uninstaller started when every game goes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "install/client/clientstart.h"
#include "install/engine/installer.h"
#include "install/engine/installerstate.h"
#include "install/log/installlog.h"
#include "install/removal/removedgames.h"
#include "ostrel/resources/resdata.h"
#include "support/clientfixture.h"
#include "support/spawnedchild.h"

namespace {
namespace fs = std::filesystem;

// The main dialog's part: questions answered from a script, in order.
class CScriptedHost : public IBRemovalHost {
 public:
  // Each question is recorded as "dialog/fallback title | text", so a test compares whole strings.
  // Answers are taken from the front of m_Answers, one per question: with {true, false, true} the
  // first and third questions get OK, the second gets Cancel, and a fourth would get OK.
  int32_t AskModal(int32_t dialog, int32_t fallback, const char* title, const char* text) override {
    m_Asked.push_back(std::to_string(dialog) + "/" + std::to_string(fallback) + " " + title + " | " + text);
    const bool ok = m_Answers.empty() || m_Answers.front();
    if (!m_Answers.empty()) m_Answers.erase(m_Answers.begin());
    return ok ? 1 : 0;
  }
  // Only the last state is kept; 0 means the handling never set one.
  void SetMainState(int32_t state) override { m_State = state; }

  std::vector<bool> m_Answers;  // OK for every question past the end
  std::vector<std::string> m_Asked;
  int32_t m_State = 0;
};

// Five games, a status file and the setup program's files, laid out again for every test by SetUp.
class RemovedGames : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    ASSERT_EQ(m_Resources.Load("xrs/install.xrs"), 1);
    // The removal code reads its titles and texts through these resources; TearDown clears the
    // pointer before m_Resources goes away.
    BSetInstallerResources(&m_Resources);
    // Core (forced), then A, B and C installed, D not.
    for (const char* name : {"Core", "A", "B", "C", "D"}) {
      auto* game = new GamestxtCFVModule;
      game->SetModName(name);
      game->SetShowName((std::string("Game ") + name).c_str());
      // Core is the only forced game.
      game->SetModForcedDownload(std::string(name) == "Core" ? 1 : 0);
      ASSERT_EQ(m_Games.Add(game), 1);
    }
    // Core, A, B and C are marked installed (1) and D is not (0), so removing A, B and C is the
    // case the tests treat as every game gone.
    m_Folder.Write(MODSTATUS_FILE, "modstatus = \"Core\", 1\nmodstatus = \"A\", 1\nmodstatus = \"B\", 1\n"
                                   "modstatus = \"C\", 1\nmodstatus = \"D\", 0\n");
    WriteSetupFiles();
  }
  // What the setup program leaves: its log and the uninstaller.
  void WriteSetupFiles() {
    // The uninstaller question also needs this log and an executable uninstall script;
    // OtherwiseEachGameIsAskedFor removes one of them to show that each game is then asked for
    // instead.
    m_Folder.Write(INSTALL_LOG_FILE, "Source: /media/cd/setup\r\n");
    m_Folder.Write("uninstall", "#!/bin/sh\nexit 0\n");
    chmod(m_Folder.File("uninstall").c_str(), 0755);
  }
  void TearDown() override {
    BSetInstallerResources(nullptr);
    CClientTest::TearDown();
  }
  void Remove(std::initializer_list<const char*> names) {
    // Copies of games from m_Games go into m_Delete; each name must be one of the five, or Find
    // gives nothing to copy.
    for (const char* name : names) m_Delete.Add(new GamestxtCFVModule(*m_Games.Find(name)));
  }
  void Run(int32_t options) {
    BInstaller installer(&m_Handler, 0);
    BHandleRemovedGames(installer, m_Games, m_Download, m_Delete, options, m_Host);
    // The engine refuses a second hand-over of what it holds already.
    for (CNode* n = m_Games.HeadNode(); n; n = n->m_pNext) {
      auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
      if (!installer.AddDeleteModule(game)) m_HandedOver.push_back(game->GetModName());
    }
  }
  // Counts the programs the fixture recorded as started.
  size_t Starts() const { return m_pLaunches->m_Started.size(); }

  CResData m_Resources;
  CFVModuleHandler m_Handler;
  CGames m_Games, m_Download, m_Delete;
  CScriptedHost m_Host;
  std::vector<std::string> m_HandedOver;
};

TEST_F(RemovedGames, NothingHappensWithOption2OrNothingRemoved) {
  // With nothing removed nothing is asked; with A removed, BINSTALLER_KEEP_DELETED_FILES also asks
  // nothing.
  Run(0);
  Remove({"A"});
  Run(BINSTALLER_KEEP_DELETED_FILES);
  EXPECT_TRUE(m_Host.m_Asked.empty());
  EXPECT_TRUE(m_HandedOver.empty());
}

TEST_F(RemovedGames, WhileTheClientRunsNothingIsRemoved) {
  // A child holding the client's instance lock stands for a running client. Closing its input lets
  // it release the lock and end with 0.
  CSpawnedChild client;
  ASSERT_TRUE(client.Start({"mutex-hold", CLIENT_INSTANCE_NAME_FOR_INSTALLER}));
  ASSERT_EQ(client.ReadLine().rfind("held", 0), 0u);
  Remove({"A", "B", "C"});
  Run(0);
  ASSERT_EQ(m_Host.m_Asked.size(), 1u);
  EXPECT_EQ(m_Host.m_Asked[0].rfind("210/234 Vorrin Casino Setup | Please close Vorrin Casino first.", 0), 0u)
      << m_Host.m_Asked[0];
  EXPECT_TRUE(m_HandedOver.empty());
  EXPECT_EQ(Starts(), 0u);
  client.CloseInput();
  EXPECT_EQ(client.Wait(), 0);
}

TEST_F(RemovedGames, EveryGameRemovedAsksToRunTheUninstaller) {
  // The host and m_Delete are reset on each pass, because Run adds to what they already hold.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    m_Host = CScriptedHost{};
    m_Host.m_Answers = {ok};
    m_Delete.KillAll();
    Remove({"A", "B", "C"});
    Run(0);
    EXPECT_EQ(m_Host.m_Asked, std::vector<std::string>{"230/231 Remove Vorrin Casino? | You removed every game. Remove "
                                                        "Vorrin Casino from this computer?"});
    EXPECT_TRUE(m_HandedOver.empty()) << "either answer ends the handling";
    // OK ends the main dialog; after Cancel SetMainState is never called, so the state stays 0.
    EXPECT_EQ(m_Host.m_State, ok ? BINSTALLER_MAIN_STATE_END : 0);
    ASSERT_EQ(Starts(), ok ? 1u : 0u);
    if (ok) {
      EXPECT_EQ(fs::path(m_pLaunches->m_Started[0][0]).filename(), "uninstall");
      EXPECT_EQ(m_pLaunches->m_Started[0].size(), 1u) << "no arguments";
    }
  }
}

TEST_F(RemovedGames, OtherwiseEachGameIsAskedFor) {
  const struct {
    const char* m_What;
    std::vector<const char*> m_Removed;
    bool m_Download;          // a game ticked for download as well
    const char* m_MissingFile;  // the setup program's file that is missing
  } cases[] = {
      {"a game stays", {"A", "B"}, false, nullptr},
      {"a download as well", {"A", "B", "C"}, true, nullptr},
      {"no uninstaller", {"A", "B", "C"}, false, "uninstall"},
      {"no log", {"A", "B", "C"}, false, INSTALL_LOG_FILE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_What);
    // Lays the files out again, since the previous case may have removed one.
    WriteSetupFiles();
    m_Host = CScriptedHost{};
    m_HandedOver.clear();
    m_Delete.KillAll();
    m_Download.KillAll();
    for (const char* name : c.m_Removed) Remove({name});
    if (c.m_Download) m_Download.Add(new GamestxtCFVModule(*m_Games.Find("D")));
    if (c.m_MissingFile) m_Folder.Remove(c.m_MissingFile);
    // The second game asked for is kept.
    m_Host.m_Answers = {true, false, true};
    Run(0);
    std::vector<std::string> asked, handed;
    for (size_t i = 0; i < c.m_Removed.size(); ++i)
      asked.push_back(std::string("230/232 Remove this game? | Game ") + c.m_Removed[i]);
    for (size_t i = 0; i < c.m_Removed.size(); ++i)
      if (i != 1) handed.push_back(c.m_Removed[i]);
    EXPECT_EQ(m_Host.m_Asked, asked);
    EXPECT_EQ(m_HandedOver, handed);
    EXPECT_EQ(Starts(), 0u);
  }
}

// With this option nothing is asked and both games are handed over, although the uninstall script
// is missing.
TEST_F(RemovedGames, Option10HandsEveryGameOverWithoutAsking) {
  Remove({"A", "C"});
  m_Folder.Remove("uninstall");
  Run(BINSTALLER_NO_REMOVE_QUESTION);
  EXPECT_TRUE(m_Host.m_Asked.empty());
  EXPECT_EQ(m_HandedOver, (std::vector<std::string>{"A", "C"}));
}
}  // namespace
