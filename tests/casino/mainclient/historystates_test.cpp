// States 42 to 44 on the real-money road: the play-history viewer's stand-in started on the info
// node, its sessions request answered by the fake user process's history server and the reply
// read by the viewer while the client's reply step leaves the node alone, the viewer stepped until
// its window closes and ended once; viewers that cannot start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/playerhistory/playerhistorydll.h"
#include "modulestatesfixture.h"
#include "moduleheld.h"
#include "stova/stovarecords.h"
#include "support/comm/fakeplayerhistory.h"

namespace {

constexpr uint32_t kTable = 1020001;
// The kind of a round's row, as the tables log it.
constexpr int32_t kRoundRow = 5;

class HistoryStates : public CModuleStatesTest {
 protected:
  void SetUp() override {
    CModuleStatesTest::SetUp();
    m_pHistory = std::make_unique<CFakePlayerHistory>(m_Fake, m_Folder.File("userprocess"));
    ASSERT_TRUE(m_pHistory->Ready());
    m_Player = m_pHistory->AddPlayer("vorrin");
    ASSERT_NE(m_Player, 0u);
    ASSERT_TRUE(m_pHistory->AddTable(kTable, STOVA_TABLE_PUBLIC));
    ASSERT_TRUE(m_pHistory->SeedSession(kTable, m_Player, 2, kRoundRow,
                                        [](int32_t round) { return "round " + std::to_string(round); }));
    m_pClient->m_pLoginSession->m_PlayerId = static_cast<int32_t>(m_Player);
    // The stand-in viewer the client loads ("quillet.dll"), held and scripted by the test.
    ASSERT_EQ(m_Viewer.Load("quillet.dll", 0), 1);
    m_Script = reinterpret_cast<void (*)(int32_t, int32_t)>(m_Viewer.GetSymbol("QuilletStubScript"));
    ASSERT_NE(m_Script, nullptr);
  }
  void TearDown() override {
    if (m_Script) m_Script(0, 0);
    m_pHistory.reset();
    CModuleStatesTest::TearDown();
  }
  std::string ViewerLog() { return Log(m_Viewer, "QuilletStubLog"); }

  std::unique_ptr<CFakePlayerHistory> m_pHistory;
  uint32_t m_Player = 0;
  CDynamicLibrary m_Viewer;
  void (*m_Script)(int32_t, int32_t) = nullptr;
};

TEST_F(HistoryStates, TheViewerAsksForTheSessionsOverTheInfoNodeAndRunsUntilItCloses) {
  constexpr int32_t kClosingPass = 12;
  m_Script(kClosingPass, 10);
  m_pClient->m_nState = MC_HISTORY;
  m_pClient->Ticker();
  EXPECT_EQ(m_pClient->m_nState, MC_HISTORYRUN);
  EXPECT_FALSE(LobbyShown());
  char init[96];
  std::snprintf(init, sizeof init, "Init %p %d -1;", static_cast<void*>(m_pClient->GetInfoNode()),
                static_cast<int32_t>(m_Player));
  EXPECT_EQ(ViewerLog().rfind(std::string("contract;") + init + "asked;", 0), 0u) << ViewerLog();

  RunWhile(MC_HISTORYRUN, 100);
  EXPECT_EQ(m_pClient->m_nState, MC_HISTORYEXIT);
  EXPECT_EQ(m_pHistory->Answered(), 1);
  const std::string reply = Log(m_Viewer, "QuilletStubReply");
  EXPECT_NE(reply.find("PrivatePlayerData"), std::string::npos) << reply;
  EXPECT_NE(reply.find("PhSessionList"), std::string::npos) << reply;
  EXPECT_NE(reply.find("Item"), std::string::npos) << "the seeded session: " << reply;

  RunWhile(MC_HISTORYEXIT, 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_TRUE(LobbyShown());
  const std::string log = ViewerLog();
  size_t handlers = 0;
  for (size_t at = log.find("Handler;"); at != std::string::npos; at = log.find("Handler;", at + 1)) ++handlers;
  EXPECT_EQ(handlers, static_cast<size_t>(kClosingPass));
  EXPECT_EQ(log.find("Exit;"), log.rfind("Exit;")) << "Exit once: " << log;
  EXPECT_EQ(log.substr(log.size() - 5), "Exit;");
  EXPECT_EQ(m_pClient->GetPlayerHistory()->Loaded(), 0);
}

// A viewer that refuses the module contract, lacks "Handler" or is missing: the message under
// 13201, the lobby, nothing loaded.
TEST_F(HistoryStates, AViewerThatCannotStartShowsTheMessage) {
  for (const char* module : {"quillet_nocontract.dll", "quillet_nohandler.dll", "quillet_missing.dll"}) {
    SCOPED_TRACE(module);
    m_pClient->SetPlayerHistoryModule(module);
    m_pClient->m_nState = MC_HISTORY;
    m_pClient->Ticker();
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    EXPECT_EQ(Notice(), (std::pair<std::string, std::string>{"Vorrin Casino", "Unable to create playerhistory"}));
    EXPECT_TRUE(LobbyShown());
    EXPECT_EQ(m_pClient->GetPlayerHistory()->Loaded(), 0);
    EXPECT_FALSE(ModuleHeld(module));
    m_pClient->GetClientMessage().Close();
  }
  EXPECT_EQ(m_pHistory->Asked(), 0);
}

}  // namespace
