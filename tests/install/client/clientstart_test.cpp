// The installer's look at the main client: the probe of its single-instance name, and starting
// it and waiting for its window (a window of the tests' helper under the client's title).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "install/client/clientstart.h"
#include "ostrel/system/frameloop.h"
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
// Stubs that hold the client's name while the installer probes it in a loop: each finds the name
// free ("held 1"), and ordered to let go and take it again, the probe follows.
TEST_F(ClientStart, StubClientsStartingWhileProbesRunAreNeverTurnedAway) {
  std::atomic<bool> stop{false};
  std::atomic<int> probes{0};
  std::thread prober([&] {
    while (!stop) {
      BClientRunning();
      ++probes;
    }
  });
  for (int i = 0; i < 4; ++i) {
    CSpawnedChild stub;
    ASSERT_TRUE(stub.StartProgram("sysservices_child", {"window", "Stub", "hold", CLIENT_INSTANCE_NAME_FOR_INSTALLER}));
    EXPECT_EQ(stub.ReadLine(), "held 1");
    EXPECT_EQ(stub.ReadLine(), "ready");
    stub.Kill(SIGTERM);
  }
  stop = true;
  prober.join();
  EXPECT_GT(probes.load(), 0);
  CSpawnedChild stub;
  ASSERT_TRUE(stub.StartProgram("sysservices_child", {"window", "Stub", "hold", CLIENT_INSTANCE_NAME_FOR_INSTALLER}));
  ASSERT_EQ(stub.ReadLine(), "held 1");
  ASSERT_EQ(stub.ReadLine(), "ready");
  EXPECT_EQ(BClientRunning(), 1);
  stub.WriteLine(std::string("release ") + CLIENT_INSTANCE_NAME_FOR_INSTALLER);
  EXPECT_EQ(stub.ReadLine(), std::string("released ") + CLIENT_INSTANCE_NAME_FOR_INSTALLER);
  EXPECT_EQ(BClientRunning(), 0);
  stub.WriteLine(std::string("hold ") + CLIENT_INSTANCE_NAME_FOR_INSTALLER);
  EXPECT_EQ(stub.ReadLine(), "held 1");
  EXPECT_EQ(BClientRunning(), 1);
  stub.Kill(SIGTERM);
}

// The stub's stdin order "send": a message to its peer window, answered by the peer's handler
// (wParam * 100 + lParam), as a test tells a stand-in program to speak.
TEST_F(ClientStart, TheStubSendsToItsPeerOnOrder) {
  CSpawnedChild peer, stub;
  ASSERT_TRUE(peer.StartProgram("sysservices_child", {"window", "Stand-in Peer"}));
  ASSERT_EQ(peer.ReadLine(), "ready");
  ASSERT_TRUE(stub.StartProgram("sysservices_child", {"window", "Stand-in", "Stand-in Peer"}));
  ASSERT_EQ(stub.ReadLine(), "ready");
  stub.WriteLine("send 32769 5 7");
  EXPECT_EQ(stub.ReadLine(), "sent 1 507");
  EXPECT_EQ(peer.ReadLine(), "got 32769 5 7");
  stub.Kill(SIGTERM);
  peer.Kill(SIGTERM);
}

// The real start: the launcher runs the install folder's "casino" script, which becomes the stub
// client; the installer finds its window on the system clock and raises it.
class ClientStartForReal : public ClientStart {
 protected:
  bool UsesRealClock() const override { return true; }
  std::string Output() const {
    std::ifstream in(m_Folder.File("stub.out"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Real time, generously bounded: the stub's lines come when a loaded machine gets to them.
  bool WaitForOutput(const std::string& line) const {
    for (int i = 0; i < 600; ++i) {
      if (Output().find(line + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(ClientStartForReal, TheStubClientIsStartedFoundAndRaised) {
  m_pLaunches.reset();
  // The helper where it was built, beside this program (its libraries are found from there).
  const std::string helper = (fs::read_symlink("/proc/self/exe").parent_path() / "sysservices_child").string();
  m_Folder.Write("casino", "#!/bin/sh\necho $$ > \"" + m_Folder.File("stub.pid") + "\"\nexec \"" + helper +
                               "\" window \"" + kClientTitle + "\" hold " + CLIENT_INSTANCE_NAME_FOR_INSTALLER +
                               " > \"" + m_Folder.File("stub.out") + "\" 2>&1 < /dev/null\n");
  chmod(m_Folder.File("casino").c_str(), 0755);
  EXPECT_EQ(BClientRunning(), 0);
  EXPECT_EQ(BStartClient(), 1);
  EXPECT_TRUE(WaitForOutput("raised")) << Output();
  EXPECT_NE(Output().find("held 1\n"), std::string::npos) << Output();
  EXPECT_EQ(BClientRunning(), 1);
  pid_t pid = 0;
  std::ifstream(m_Folder.File("stub.pid")) >> pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(BClientRunning(), 0);
}
}  // namespace

namespace {
// The children of this process that have ended and not been waited for.
std::vector<pid_t> ZombieChildren() {
  std::vector<pid_t> zombies;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    // "pid (comm) state ppid ...": the command may hold blanks and parentheses.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == getpid()) zombies.push_back(std::stoi(name));
  }
  return zombies;
}

// A client started from the "installed" dialog that ends while the installer still runs is not
// left a zombie: the installer's frames collect it.
TEST_F(ClientStartForReal, AClientThatEndsIsNotLeftAZombie) {
  m_pLaunches.reset();
  StartRuntime();
  m_Folder.Write("casino", "#!/bin/sh\necho $$ > \"" + m_Folder.File("stub.pid") + "\"\nexit 0\n");
  chmod(m_Folder.File("casino").c_str(), 0755);
  BStartClient();
  pid_t pid = 0;
  for (int i = 0; i < 600 && !pid; ++i) {
    std::ifstream(m_Folder.File("stub.pid")) >> pid;
    if (!pid) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(pid, 0);
  // Its end, in real time: the process is gone or a zombie.
  for (int i = 0; i < 600 && kill(pid, 0) == 0 && ZombieChildren().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int frame = 0; frame < 5; ++frame) xHandler();
  EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{});
}
}  // namespace
