// Start-up against the info tests' fake server with validation on: while the client holds the
// validation lock, the installer waits for it, then skips its own update for this run and leaves
// the lists and the statuses as they are.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "common/info/infoconnection.h"
#include "install/maindlg/maindlg.h"
#include "install/startup/installersetup.h"
#include "ostrel/system/frameloop.h"
#include "installfolder.h"
#include "support/spawnedchild.h"
#include "support/tempdir.h"
#include "common/info/infofixture.h"

namespace {
struct SFileState {
  std::string m_Text;
  ino_t m_Inode = 0;
  bool operator==(const SFileState& o) const { return m_Text == o.m_Text && m_Inode == o.m_Inode; }
};

SFileState StateOf(const std::string& path) {
  SFileState s;
  s.m_Text = ReadWholeFile(path);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) s.m_Inode = st.st_ino;
  return s;
}

class SelfValidation : public CInstallFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(false);
    ASSERT_TRUE(m_Server.Start());
    CInfoScript().FirstServer("127.0.0.1", m_Server.Port()).Write(m_Home + "/xrs/filemap.xrs");
  }
  void TearDown() override {
    m_pDialog.reset();
    BShutdown();
    CClientTest::TearDown();
  }

  CFakeInfoServer m_Server;
  std::unique_ptr<BInstallerMainDlg> m_pDialog;
};

TEST_F(SelfValidation, WhileTheClientHoldsTheLockNothingOfTheListsIsRewritten) {
  CSpawnedChild holder;
  ASSERT_TRUE(holder.Start({"mutex-hold", MAIN_VALIDATE_MUTEX}));
  ASSERT_EQ(holder.ReadLine().rfind("held", 0), 0u);
  const char* files[] = {"filemap.lst", "srvmap.lst", "modstatus.lst"};
  std::vector<SFileState> before;
  for (const char* f : files) before.push_back(StateOf(m_Home + "/" + f));
  // The server's list is the one here: the file map answer leaves it alone.
  ASSERT_TRUE(m_Server.Map(m_Home + "/srvmap.lst"));
  ASSERT_TRUE(m_Server.On("connection", {Wire("Connection = Accepted")}));
  ASSERT_TRUE(m_Server.On("info", {Wire("Casino = 127.0.0.1,7000;Chat = 127.0.0.1,7001;Cashier = 127.0.0.1,7002")}));
  ASSERT_TRUE(m_Server.On("filemap", {"map"}));
  m_pDialog = std::make_unique<BInstallerMainDlg>();
  EXPECT_EQ(m_pDialog->GetOptions() & (0x200 | 0x400 | 0x800), 0);
  CAutopilot& pilot = Autopilot();
  while (m_pDialog->GetState() != MAIN_STATE_WAIT && pilot.Passes() < CAutopilot::kDefaultBudget) {
    xHandler();
    ASSERT_EQ(m_pDialog->Ticker(), 1);
  }
  EXPECT_EQ(m_pDialog->GetState(), MAIN_STATE_WAIT);
  EXPECT_TRUE(m_Server.WaitFor("request filemap"));
  // Waited its ten seconds for the lock (500 frames), then went on without it.
  EXPECT_GE(pilot.Passes(), static_cast<int32_t>(MAIN_VALIDATE_WAIT_MS / INSTALLER_FRAME_TIME_MS));
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE(StateOf(m_Home + "/" + files[i]) == before[i]) << files[i] << " was rewritten";
}
}  // namespace
