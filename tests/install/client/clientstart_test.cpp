// The installer's look at the main client: the probe of its single-instance name, and starting
// it and waiting for its window (a window of the tests' helper under the client's title).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "install/client/clientstart.h"
#include "ostrel/system/mutex.h"
#include "support/clientfixture.h"
#include "support/spawnedchild.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kClientTitle = "Vorrin Casino";

class ClientStart : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    // xExecuteFile starts "casino.exe" only when a program of that name is there.
    m_Folder.Write("casino", "#!/bin/sh\nexit 0\n");
    chmod(m_Folder.File("casino").c_str(), 0755);
  }
  static void Hold(CSpawnedChild& child) {
    ASSERT_TRUE(child.Start({"mutex-hold", CLIENT_INSTANCE_NAME_FOR_INSTALLER}));
    ASSERT_EQ(child.ReadLine().rfind("held", 0), 0u);
  }
  static void OpenClientWindow(CSpawnedChild& child) {
    ASSERT_TRUE(child.StartProgram("sysservices_child", {"window", kClientTitle}));
    ASSERT_EQ(child.ReadLine(), "ready");
  }
  size_t Starts() const { return m_pLaunches->m_Started.size(); }
};

TEST_F(ClientStart, TheProbeSeesAHolderAndHoldsNothingItself) {
  EXPECT_EQ(BClientRunning(), 0);
  {
    CSpawnedChild client;
    Hold(client);
    EXPECT_EQ(BClientRunning(), 1);
    client.CloseInput();
    EXPECT_EQ(client.Wait(), 0);
  }
  EXPECT_EQ(BClientRunning(), 0);
  // A client starting now finds its name free.
  CMutex starting;
  uint32_t status = MUTEX_FAILED;
  ASSERT_EQ(starting.Create(CLIENT_INSTANCE_NAME_FOR_INSTALLER, status), 1);
  EXPECT_EQ(status, MUTEX_CREATED);
}

TEST_F(ClientStart, AClientWhoseWindowNeverComesIsGivenUpOn) {
  const uint32_t before = m_pClock->Now();
  EXPECT_EQ(BStartClient(), 0);
  ASSERT_EQ(Starts(), 1u);
  EXPECT_EQ(fs::path(m_pLaunches->m_Started[0][0]).filename(), "casino");
  EXPECT_EQ(m_pLaunches->m_Started[0].size(), 1u);
  // 200 ms, then every 200 ms up to 10 s.
  EXPECT_EQ(m_pClock->Now() - before, CLIENT_START_PAUSE_MS + CLIENT_START_WAIT_MS);
}

TEST_F(ClientStart, TheClientsWindowIsFound) {
  CSpawnedChild window;
  OpenClientWindow(window);
  EXPECT_EQ(BStartClient(), 1);
  EXPECT_EQ(Starts(), 1u);
  // A client that runs already is not started again.
  CSpawnedChild holder;
  Hold(holder);
  m_pLaunches->m_Started.clear();
  EXPECT_EQ(BStartClient(), 1);
  EXPECT_EQ(Starts(), 0u);
}

TEST_F(ClientStart, WithoutTheClientsNameNothingStarts) {
  m_Folder.Write("xrs/common.xrs", "{ = Strings\n    IDS_X = 10000, \"x\"\n}\n");
  EXPECT_EQ(BStartClient(), 0);
  EXPECT_EQ(Starts(), 0u);
}
}  // namespace
