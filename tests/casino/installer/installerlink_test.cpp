// The client's link to the installer against a real installer process: the test helper in its
// window role (a running installer), or staged as "install" in the program folder (the installer
// the link starts), or neither.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "casino/installer/installerlink.h"
#include "common/info/registrypath.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/otherwindows.h"
#include "platform/display/headless.h"
#include "platform/display/messages.h"
#include "support/clientfixture.h"
#include "support/spawnedchild.h"

namespace {
constexpr int32_t kGameId = 3000;
constexpr const char* kModule = "Roulette";

enum class EInstaller { Running, Startable, Missing };

struct SRequestCase {
  int32_t m_Status;
  EInstaller m_Installer;
};

std::string StatusLine(int32_t status) {
  return std::string("modstatus = \"Other\", 1\nmodstatus = \"") + kModule + "\", " + std::to_string(status) + "\n";
}

// The installer program reads the real clock: the link's waits for its window are real waits.
class InstallerLinkTest : public CClientTest {
 protected:
  bool UsesRealClock() const override { return true; }

  void SetUp() override {
    CClientTest::SetUp();
    StartRuntime();
    CResData common;
    ASSERT_TRUE(common.Load(COMMON_SCRIPT_FILE));
    m_InstallerTitle = common.GetResString(COMMON_STRING_INSTALLER_TITLE);
    m_OwnTitle = common.GetResString(COMMON_STRING_APPLICATION_NAME);
    xSetMainWindowTitle(m_OwnTitle.c_str());
    m_pLink = std::make_unique<InstallerLink>();
    m_pLink->AddGame(Game(kModule, kGameId));
    m_pLink->AddGame(Game("Other", 4000));
    m_pLink->SetProgressCallback([](void* self) { ++static_cast<InstallerLinkTest*>(self)->m_Calls; }, this);
  }
  void TearDown() override {
    if (m_Installer.Pid() > 0 && xFindWindow(m_InstallerTitle.c_str()))
      xSendMessageToApplication(m_InstallerTitle.c_str(), XMSG_CASINO_INSTALLER, INSTALLER_CMD_QUIT, 0);
    m_pLink.reset();
    unsetenv("VORRIN_TEST_INSTALL_DELAY_MS");
    unsetenv("LD_LIBRARY_PATH");
    CClientTest::TearDown();
  }

  static std::unique_ptr<GamestxtCFVModule> Game(const char* module, int32_t id) {
    auto game = std::make_unique<GamestxtCFVModule>();
    game->SetModName(module);
    game->SetGameid(id);
    return game;
  }

  void RunInstaller() {
    ASSERT_TRUE(m_Installer.StartProgram("sysservices_child", {"window", m_InstallerTitle, m_OwnTitle}));
    ASSERT_TRUE(m_Installer.WaitFor("ready"));
  }
  void StageInstaller(int32_t delayMs) {
    const std::string path = m_Folder.CopyProgram("sysservices_child");
    std::filesystem::rename(path, m_Folder.File("install"));
    m_pLaunches.reset();  // the link starts it for real
    setenv("VORRIN_TEST_INSTALL_DELAY_MS", std::to_string(delayMs).c_str(), 1);
    // A copy looks for its libraries beside itself, where the folder links them.
    setenv("LD_LIBRARY_PATH", m_Folder.Path().c_str(), 1);
  }

  int32_t FileStatus(const char* module = kModule) {
    CKCBLModStatus status;
    EXPECT_TRUE(status.LoadFile());
    return status.GetFlagForThisModule(module);
  }
  // What the staged installer was started with, once it wrote it (or after ten seconds).
  std::string StartedWith() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(m_Folder.File("install.args")) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(m_Folder.File("install.args")) ? ReadWholeFile(m_Folder.File("install.args")) : "";
  }

  std::string m_InstallerTitle, m_OwnTitle;
  std::unique_ptr<InstallerLink> m_pLink;
  CSpawnedChild m_Installer;
  int32_t m_Calls = 0;
};

class RequestTable : public InstallerLinkTest, public ::testing::WithParamInterface<SRequestCase> {};

TEST_P(RequestTable, FlagsWrittenAndRestoredAndTheInstallerReached) {
  const SRequestCase c = GetParam();
  m_Folder.Write(MODSTATUS_FILE, StatusLine(c.m_Status));
  if (c.m_Installer == EInstaller::Running) RunInstaller();
  if (c.m_Installer == EInstaller::Startable) StageInstaller(300);
  const bool requestable = c.m_Status == MODSTATUS_NOT_INSTALLED || c.m_Status == MODSTATUS_UPDATE_NEEDED;
  const bool reached = requestable && c.m_Installer != EInstaller::Missing;
  const int32_t asked = c.m_Status == MODSTATUS_NOT_INSTALLED ? MODSTATUS_INSTALL_ASKED : MODSTATUS_UPDATE_ASKED;

  EXPECT_EQ(m_pLink->RequestInstallById(kGameId), reached ? 1 : 0);
  EXPECT_EQ(FileStatus(), reached ? asked : c.m_Status);
  EXPECT_EQ(FileStatus("Other"), MODSTATUS_INSTALLED);
  // Told of the change, and of its undoing when nobody was reached.
  EXPECT_EQ(m_Calls, !requestable ? 0 : reached ? (c.m_Installer == EInstaller::Running ? 2 : 1) : 2);

  if (c.m_Installer == EInstaller::Running) {
    // The installer's answer came as a send from inside its handler while we waited for it.
    if (reached) {
      EXPECT_TRUE(m_Installer.WaitFor("got 32769 1 " + std::to_string(kGameId)));
    }
    EXPECT_EQ(m_pLink->AnnounceQuit(), 1);
    // The next thing it heard (when not asked) is the quit; when asked, it was brought to the front
    // before: what it shows must not lie hidden under the casino.
    bool raised = false;
    std::string line;
    for (line = m_Installer.ReadLine(); line != "<eof>" && line != "got 32769 6 0"; line = m_Installer.ReadLine())
      raised = raised || line == "raised";
    EXPECT_EQ(line, "got 32769 6 0");
    EXPECT_EQ(raised, reached);
    EXPECT_TRUE(m_Installer.WaitFor("bye"));
    EXPECT_EQ(m_Installer.Wait(), 0);
  }
  if (c.m_Installer == EInstaller::Startable) {
    if (reached) {
      EXPECT_EQ(StartedWith(), std::to_string(kGameId) + "\n");
      // The installer is raised over the casino, not the casino over it.
      xHandler();
      EXPECT_EQ(Display().RaiseCount(), 0);
      EXPECT_EQ(m_pLink->AnnounceQuit(), 1);
    } else {
      EXPECT_FALSE(std::filesystem::exists(m_Folder.File("install.args")));
    }
  }
}

std::vector<SRequestCase> AllCases() {
  std::vector<SRequestCase> cases;
  for (int32_t status = 0; status <= 4; ++status)
    for (EInstaller installer : {EInstaller::Running, EInstaller::Startable, EInstaller::Missing})
      cases.push_back({status, installer});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<SRequestCase>& info) {
  static const char* const kNames[] = {"Running", "Startable", "Missing"};
  return "Status" + std::to_string(info.param.m_Status) + kNames[static_cast<int>(info.param.m_Installer)];
}

INSTANTIATE_TEST_SUITE_P(StatusByInstaller, RequestTable, ::testing::ValuesIn(AllCases()), CaseName);

TEST_F(InstallerLinkTest, AStatusWrittenMeanwhileIsNeverOverwrittenByThePutBack) {
  m_Folder.Write(MODSTATUS_FILE, StatusLine(MODSTATUS_NOT_INSTALLED));
  // The installer (another process) finishes the game while the link looks for it.
  m_pLink->SetProgressCallback(
      [](void*) {
        CKCBLModStatus other;
        if (other.LoadFile()) other.SetFlagForThisModule(kModule, MODSTATUS_INSTALLED);
      },
      nullptr);
  EXPECT_EQ(m_pLink->RequestInstallById(kGameId), 0);
  EXPECT_EQ(FileStatus(), MODSTATUS_INSTALLED);
}

TEST_F(InstallerLinkTest, GamesOutsideTheListAndUnknownIdsAreRefused) {
  m_Folder.Write(MODSTATUS_FILE, StatusLine(MODSTATUS_NOT_INSTALLED));
  RunInstaller();
  const auto stranger = Game("Keno", 7000);
  EXPECT_EQ(m_pLink->RequestInstall(stranger.get()), 0);
  EXPECT_EQ(m_pLink->RequestInstall(nullptr), 0);
  EXPECT_EQ(m_pLink->RequestInstallById(7000), 0);
  EXPECT_EQ(m_pLink->FindGame(7000), nullptr);
  ASSERT_NE(m_pLink->FindGame(kGameId), nullptr);
  EXPECT_STREQ(m_pLink->FindGame(kGameId)->GetModName(), kModule);
  // A copy of a listed game is the same game.
  const auto copy = Game(kModule, 0);
  EXPECT_EQ(m_pLink->RequestInstall(copy.get()), 1);
  EXPECT_TRUE(m_Installer.WaitFor("got 32769 1 " + std::to_string(0)));
  EXPECT_EQ(m_Calls, 2);
}

TEST_F(InstallerLinkTest, NoticesKeepTheirValuesAndOnlyTwoCallsBack) {
  EXPECT_EQ(m_pLink->OnWinMsg(XMSG_CASINO_INSTALLER, 3, 11), 0);
  EXPECT_EQ(m_pLink->OnWinMsg(XMSG_CASINO_INSTALLER, 4, 12), 0);
  EXPECT_EQ(m_pLink->OnWinMsg(XMSG_CASINO_INSTALLER, 5, 13), 0);
  EXPECT_EQ(m_Calls, 0);
  EXPECT_EQ(m_pLink->OnWinMsg(XMSG_CASINO_INSTALLER, 2, 0), 0);
  EXPECT_EQ(m_Calls, 1);
  // Other messages and unknown commands change nothing, however many arrive.
  for (int32_t i = 0; i < 10000; ++i) {
    m_pLink->OnWinMsg(XMSG_CASINO_INSTALLER, (i % 2) ? 7 + i : -i, i);
    m_pLink->OnWinMsg(XMSG_CASINO_INSTALLER + 1, 2, i);
  }
  EXPECT_EQ(m_Calls, 1);
  EXPECT_EQ(m_pLink->GetValue3(), 11);
  EXPECT_EQ(m_pLink->GetValue4(), 12);
  EXPECT_EQ(m_pLink->GetValue5(), 13);
  m_pLink->SetProgressCallback(nullptr, nullptr);
  EXPECT_EQ(m_pLink->OnWinMsg(XMSG_CASINO_INSTALLER, 2, 0), 0);
}

TEST_F(InstallerLinkTest, NoticesFromTheInstallerProcessArriveInTheFramePump) {
  RunInstaller();
  m_Installer.WriteLine("send 32769 3 -5");
  m_Installer.WriteLine("send 32769 2 0");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (m_Calls == 0 && std::chrono::steady_clock::now() < end) xHandler();
  EXPECT_EQ(m_Calls, 1);
  EXPECT_EQ(m_pLink->GetValue3(), -5);
  // The link answers every notice with 0.
  EXPECT_TRUE(m_Installer.WaitFor("sent 1 0"));
}

TEST_F(InstallerLinkTest, AnnounceQuitWithoutAnInstallerSendsNothing) { EXPECT_EQ(m_pLink->AnnounceQuit(), 0); }

}  // namespace
