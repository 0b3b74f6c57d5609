// The lobby's build as its state runs it: a table left open by an earlier session is rejoined
// before anything else starts, and, with a link to the user process, the start file the script
// names is opened (or the failure said in the diagnostics).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/updater/games.h"
#include "modulestatesfixture.h"
#include "ostrel/system/debug.h"

namespace {

constexpr const char* kGames = "{ = Game\n    name = Blackjack\n    module = kavo\n    id = 1020000\n}\n";
constexpr const char* kModStatus = "modstatus = Blackjack, 1\n";
// A game the list does not hold: its direct start ends in the lobby at once.
constexpr int32_t kUnlistedGame = 1099000;
// kStartFileLine is the script line that names kStartFile; the second start-file test adds it to
// the script directly after kLobbyMusicLine through Restart.
constexpr const char* kStartFile = "welcome.html";
constexpr const char* kStartFileLine = "    STR_START_FILE = 10060, \"welcome.html\"\n";
constexpr const char* kLobbyMusicLine = "    STR_LOBBY_MUSIC = 10751, \"sounds/lobby/lobby.mid\"\n";
// The program the build is expected to launch, with the start file's path as its one argument;
// Check lists it in m_Missing to make that launch fail.
constexpr const char* kOpener = "xdg-open";

class LobbyBuild : public CModuleStatesTest {
 protected:
  void SetUp() override {
    // The games script and status file are written before the base SetUp so the client it makes
    // reads them at its start; ReadGames must then return 1, or the whole fixture stops there.
    m_Folder.Write("games.xrs", kGames);
    m_Folder.Write("modstatus.lst", kModStatus);
    CModuleStatesTest::SetUp();
    ASSERT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
  }
  void TearDown() override {
    // The link points into the hosted fake, so the client drops it before the base TearDown runs.
    if (m_pClient) m_pClient->m_pUserProcessLink = nullptr;  // the hosted fake's
    CModuleStatesTest::TearDown();
  }
  // One pass in the lobby's build, diagnostics on; what they said.
  std::string BuildTheLobby() {
    // MC_CREATEGUI plus one Ticker runs the build exactly once; diagnostics reach stderr only
    // while switched on, so they are captured for this pass alone and switched off before
    // returning.
    m_pClient->m_nState = MC_CREATEGUI;
    xSetDiagnostics(1);
    testing::internal::CaptureStderr();
    m_pClient->Ticker();
    const std::string said = testing::internal::GetCapturedStderr();
    xSetDiagnostics(0);
    return said;
  }
};

// ---- a table to rejoin ----

struct SRejoinRow {
  const char* m_What;
  int32_t m_JoinAtStart;
  int32_t m_DirectStartGame;
  int32_t m_Next;
  bool m_LobbyShown;
  // For example, a rejoin with a direct start leaves kUnlistedGame pending, while a direct start
  // alone runs and leaves 0.
  int32_t m_DirectStartLeft;  // the direct start's game once the pass is over (0: it ran)
};

TEST_F(LobbyBuild, ATableToRejoinGoesToPlayWithTheLobbyInactiveAndNoDirectStart) {
  const SRejoinRow rows[] = {
      {"nothing to rejoin", 0, 0, MC_LOBBY, true, 0},
      {"a table to rejoin", 1, 0, MC_PLAY, false, 0},
      {"a table to rejoin, the script names a direct start", 1, kUnlistedGame, MC_PLAY, false, kUnlistedGame},
      {"a direct start alone runs and ends in the lobby", 0, kUnlistedGame, MC_LOBBY, true, 0},
  };
  for (const SRejoinRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    Login(MONEY_REAL, "vorrin", "secret");
    m_pClient->m_bJoinAtStart = row.m_JoinAtStart;
    m_pClient->m_nDirectStartGame = row.m_DirectStartGame;
    // Set before the pass so a rejoin row can check the build left this table id untouched.
    m_pClient->m_nTableId = 17;
    // Runs the fake node once so requests from the login are already recorded when `before` is
    // taken.
    m_Fake.Ticker();
    const size_t before = Requests().size();
    BuildTheLobby();
    EXPECT_EQ(m_pClient->m_nState, row.m_Next);
    EXPECT_EQ(LobbyShown(), row.m_LobbyShown);
    EXPECT_EQ(m_pClient->m_nDirectStartGame, row.m_DirectStartLeft);
    if (row.m_JoinAtStart) {
      EXPECT_EQ(m_pClient->m_nTableId, 17) << "the table to rejoin is kept";
      EXPECT_EQ(m_pClient->m_bJoinAtStart, 1);
    }
    // The first requests go out on either road.
    m_Fake.Ticker();
    const std::vector<std::string> all = Requests();
    const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "GetPlayerInfo"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "BalanceInfo"), 1);
  }
}

// ---- the start file ----

struct SStartFileRow {
  const char* m_What;
  bool m_Link;
  bool m_FileThere;
  bool m_OpenerThere;
  bool m_Opened;
  const char* m_Diagnostic;  // nullptr: none
};

class LobbyStartFile : public LobbyBuild {
 protected:
  void Check(const SStartFileRow& row) {
    SCOPED_TRACE(row.m_What);
    if (row.m_FileThere)
      m_Folder.Write(kStartFile, "<html><body>Welcome</body></html>\n");
    else
      std::remove(m_Folder.File(kStartFile).c_str());
    // The launcher's record is reset for each row, so a missing opener or a launch from one row
    // cannot carry into the next.
    m_pLaunches->m_Missing.clear();
    if (!row.m_OpenerThere) m_pLaunches->m_Missing.insert(kOpener);
    m_pLaunches->m_Started.clear();
    Login(MONEY_REAL, "vorrin", "secret");
    // The link exists only for the build pass and is cleared right after it.
    m_pClient->m_pUserProcessLink = row.m_Link ? m_Hosted.Link() : nullptr;
    const std::string said = BuildTheLobby();
    m_pClient->m_pUserProcessLink = nullptr;
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    const std::string failed = "Failed to start browser";
    // The diagnostic is expected as the text followed by the quoted name; with m_Diagnostic ""
    // that is "Failed to start browser ''", as when the script names no file.
    if (row.m_Diagnostic)
      EXPECT_NE(said.find(failed + " '" + row.m_Diagnostic + "'"), std::string::npos) << said;
    else
      EXPECT_EQ(said.find(failed), std::string::npos) << said;
    // Without an expected open, any opener launch seen must not carry the start file's name; rows
    // without the opener skip this check.
    if (!row.m_Opened) {
      for (const std::vector<std::string>& start : m_pLaunches->m_Started) {
        if (start.size() == 2 && start[0] == kOpener && row.m_OpenerThere) {
          EXPECT_EQ(start[1].find(kStartFile), std::string::npos) << "opened";
        }
      }
      return;
    }
    ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
    const std::vector<std::string>& start = m_pLaunches->m_Started[0];
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[0], kOpener);
    // equivalent compares the files themselves, so another spelling of the same path still passes.
    EXPECT_TRUE(std::filesystem::equivalent(start[1], m_Folder.File(kStartFile))) << start[1];
  }
};

TEST_F(LobbyStartFile, TheShippedScriptNamesNoStartFileSoALinkOnlyGetsTheDiagnostic) {
  ASSERT_NO_FATAL_FAILURE(StandOverLoopback());
  const SStartFileRow rows[] = {
      {"no link: nothing", false, true, true, false, nullptr},
      {"a link: the diagnostic with no name", true, true, true, false, ""},
  };
  for (const SStartFileRow& row : rows) Check(row);
}

TEST_F(LobbyStartFile, AStartFileTheScriptNamesIsOpenedWhenItExists) {
  // Restart replaces the music line with itself followed by the start-file line.
  ASSERT_NO_FATAL_FAILURE(Restart(kLobbyMusicLine, std::string(kLobbyMusicLine) + kStartFileLine));
  ASSERT_NO_FATAL_FAILURE(StandOverLoopback());
  const SStartFileRow rows[] = {
      {"there, with a link: opened", true, true, true, true, nullptr},
      {"there, no link: nothing", false, true, true, false, nullptr},
      {"missing, with a link: the diagnostic", true, false, true, false, kStartFile},
      {"there, but nothing opens it: the diagnostic", true, true, false, false, kStartFile},
  };
  for (const SStartFileRow& row : rows) Check(row);
}

}  // namespace
