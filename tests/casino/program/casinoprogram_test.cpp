// The staged client run as a process from a copy in the test's program folder (headless).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "casino/startup/clientmain.h"
#include "casino/startup/singleinstance.h"
#include "ostrel/system/otherwindows.h"
#include "support/clientfixture.h"
#include "support/nodisplayrun.h"
#include "support/bmpfile.h"
#include "support/programrun.h"
#include "support/spawnedchild.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "out=\"$0.args\"\n"
    ": > \"$out.part\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
    "mv \"$out.part\" \"$out\"\n";
constexpr uint32_t kWindowClose = 16;

// What the test main script names for the lobby (one colour will do), so that the client gets as
// far as its start dialog.
void StageLobbyData(const CProgramFolder& folder) {
  const auto plain = [](int32_t, int32_t) { return TRGBA(32, 64, 96); };
  folder.Write("pictures/test/lobbyback.bmp", "");
  folder.Write("pictures/test/playericons.bmp", "");
  ASSERT_TRUE(WriteBmp24(folder.File("pictures/test/lobbyback.bmp"), 800, 600, plain));
  ASSERT_TRUE(WriteBmp24(folder.File("pictures/test/playericons.bmp"), 4 * 41 + 1, 3 * 49 + 1, plain));
  const std::string wave = ReadWholeFile(folder.File("sounds/click.wav"));
  for (const char* name : {"click2", "greeting", "start", "menu"})
    folder.Write(std::string("sounds/test/") + name + ".wav", wave);
}


class CasinoProgram : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    m_Folder.Put("casino/mc_main.xrs", "xrs/mc_main.xrs");
    m_Client = m_Folder.CopyProgram("casino");
  }
  std::string m_Client;
};

TEST_F(CasinoProgram, ASecondClientSaysSoAndOpensNoWindow) {
  CSpawnedChild holder;
  ASSERT_TRUE(holder.Start({"mutex-hold", CLIENT_INSTANCE_NAME}));
  ASSERT_EQ(holder.ReadLine().rfind("held", 0), 0u);
  CProgramRun client;
  ASSERT_TRUE(client.Start(m_Client, {}));
  EXPECT_EQ(client.Wait(), 1);
  EXPECT_EQ(client.Stderr(), std::string("Error: ") + CLIENT_ALREADY_RUNNING + "\n");
  // No window: the options file that the application's start writes is not there.
  EXPECT_FALSE(fs::exists(m_Folder.File("options.cfg")));
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), 0);
}

// Started where nothing can be seen it would run on hidden and keep every later start out with
// its lock; it ends before it takes any lock or file.
TEST_F(CasinoProgram, WithoutADisplayItSaysSoOnOneLineAndEndsWithoutItsLock) {
  ExpectEndsForWantOfADisplay(m_Client, "casino", CLIENT_INSTANCE_NAME);
  EXPECT_FALSE(fs::exists(m_Folder.File("options.cfg")));
  // Started for real money, with the operator's servers on its command line.
  ExpectEndsForWantOfADisplay(m_Client, "casino", CLIENT_INSTANCE_NAME,
                              {"127.0.0.1", "9", "127.0.0.1", "9", "127.0.0.1", "9", "([ServerProxy=0;ChatProxy=0;])"});
  EXPECT_FALSE(fs::exists(m_Folder.File("options.cfg")));
}

TEST_F(CasinoProgram, ARefusedCommandLineEndsWithZeroBeforeAnyWindow) {
  for (const std::vector<std::string>& words : {std::vector<std::string>{"srv", "1", "\"\"", "2", "cash", "3"},
                                               std::vector<std::string>{"srv 1 \"\" 2 cash 3"},
                                               std::vector<std::string>{"\"/no/closing/quote", "IDB_REAL"}}) {
    CProgramRun client;
    ASSERT_TRUE(client.Start(m_Client, words));
    EXPECT_EQ(client.Wait(), 0) << client.Stderr();
    EXPECT_FALSE(fs::exists(m_Folder.File("options.cfg")));
  }
}

TEST_F(CasinoProgram, ItWorksInItsOwnFolderWhereverItIsStartedFrom) {
  const std::string elsewhere = m_Folder.File("elsewhere");
  fs::create_directories(elsewhere);
  m_Folder.Write("elsewhere/keep.tab", "a table of the player's own");
  m_Folder.Write("old.tab", "left over");
  m_Folder.Write("OTHER.TAB", "left over");
  CProgramRun client;
  ASSERT_TRUE(client.Start(m_Client, {}, elsewhere));
  // The test folder's main script lacks the lobby's pictures: the client ends after the start.
  EXPECT_EQ(client.Wait(), 1) << client.Stderr();
  EXPECT_TRUE(fs::exists(m_Folder.File("elsewhere/keep.tab")));
  EXPECT_FALSE(fs::exists(m_Folder.File("old.tab")));
  EXPECT_FALSE(fs::exists(m_Folder.File("OTHER.TAB")));
  EXPECT_TRUE(fs::exists(m_Folder.File("options.cfg")));
  EXPECT_FALSE(fs::exists(elsewhere + "/options.cfg"));
  EXPECT_TRUE(fs::exists(m_Folder.File("startup.log")));
}

TEST_F(CasinoProgram, WithTheDebugFlagASecondCopyRunsToItsStartDialogAndEndsOnTheWindowsClose) {
  StageLobbyData(m_Folder);
  m_Folder.Write("mainclient_debugoptions.cfg", "debugflag = on\n");
  m_Folder.Write("update", kRecorder);
  fs::permissions(m_Folder.File("update"), fs::perms::owner_all);
  CSpawnedChild holder;
  ASSERT_TRUE(holder.Start({"mutex-hold", CLIENT_INSTANCE_NAME}));
  ASSERT_EQ(holder.ReadLine().rfind("held", 0), 0u);
  CProgramRun client;
  ASSERT_TRUE(client.Start(m_Client, {}));
  bool closed = false;
  for (int attempt = 0; attempt < 300 && !closed; ++attempt) {
    closed = xSendMessageToApplication("Vorrin Casino", kWindowClose, 0, 0) == 1;
    if (!closed && !client.StillRunningAfter(100)) break;
  }
  EXPECT_TRUE(closed) << client.Stderr();
  EXPECT_EQ(client.Wait(), 1) << client.Stderr();
  const std::string log = ReadWholeFile(m_Folder.File("startup.log"));
  EXPECT_NE(log.find("STARTUP DONE"), std::string::npos) << log;
  EXPECT_NE(log.find("EXIT"), std::string::npos) << log;
  EXPECT_EQ(client.Stderr().find(CLIENT_ALREADY_RUNNING), std::string::npos);
  EXPECT_FALSE(fs::exists(m_Folder.File("update.args")));
  // Start-up step 2 ran before the start dialog: no campaign was asked for, none is stored.
  EXPECT_EQ(ReadWholeFile(m_Folder.File("cam.cas")), std::string(100, ' '));
  holder.CloseInput();
}

}  // namespace
