// The other program of the system-service tests. The first argument picks the part it plays:
//   window <title> [hold <name>]... [peer title] [send <message> <wParam> <lParam>]
//       opens its main window and runs frames until asked to quit; message 32769 with wParam 1
//       answers the peer with a send from inside the handler; "send" sends once at the start.
//       Each "hold" makes and owns that named mutex before the window opens ("held <status>")
//       and keeps it until the end. While it runs, stdin lines order more:
//         hold <name>      the same ("held <status>")
//         release <name>   lets go of it ("released <name>")
//         send <message> <wParam> <lParam>
//                          sends to the peer ("sent <ok> <answer>")
//   hang <title>               opens its main window and never runs a frame
// Started under the name "install" with a game id as its only word it plays the installer that
// the client starts: it writes the id into "install.args" of the working folder, waits
// $VORRIN_TEST_INSTALL_DELAY_MS, and opens its window under string 10000 of its own folder's
// "xrs/common.xrs" (its peer: string 10001), as "window" does, until asked to quit or a minute
// has passed.
//   args <file> [words...]     writes the words it was started with into file, one a line
//   find <title>               prints "found" when another program's window has the title, else
//                              "missing"
//   regset <key> <name> <text> sets a string value of the user's registry
//   regget <key> <name>        prints a string value of the user's registry, or "missing"
//   regbig <key> <name> <size> <file size limit>
//                              writes a value too big for the limit, so the system kills it
//                              in the middle of writing the registry
//   regmany <key> <prefix> <count>
//                              sets count number values <prefix>0, <prefix>1, ...
// It says "ready" when it is and one line per event; a test reads them.
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/mutex.h"
#include "ostrel/system/otherwindows.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/registry.h"
#include "ostrel/system/sysservices.h"
#include "ostrel/system/winmsg.h"
#include "platform/display/headless.h"

namespace {
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Tells the test what other programs did to its window.
class CWatchedDisplay : public CHeadlessDisplay {
 public:
  void RaiseWindow() override {
    CHeadlessDisplay::RaiseWindow();
    Say("raised");
  }
  void MinimizeWindow() override {
    CHeadlessDisplay::MinimizeWindow();
    Say("minimised");
  }
};

class CInstallerSide : public CWinMsg {
 public:
  explicit CInstallerSide(std::string peer) : m_Peer(std::move(peer)) {}
  intptr_t WinMsgHandler(TWindowHandle, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    Say("got " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    if (wParam == 1) {  // asked to install: report progress at once, while the asker still waits
      intptr_t answer = 0;
      const int32_t ok = xSendMessageToApplication(m_Peer.c_str(), message, 2, static_cast<int32_t>(lParam), &answer);
      Say("nested " + std::to_string(ok) + " " + std::to_string(answer));
      return 1000 + lParam;
    }
    if (wParam == 6) xSetUserWantToQuit(1);
    return static_cast<intptr_t>(wParam) * 100 + lParam;
  }

 private:
  std::string m_Peer;
};

CWatchedDisplay g_Display;

void OpenWindow(const char* title) {
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  std::snprintf(glb->m_ApplicationName, APPLICATION_NAME_SIZE, "%s", title);
  PlatformSetDisplay(&g_Display);
  xCreateGlobals();
  if (!xInit()) std::exit(3);
  SetMinimumFrameTime(2);
}

// Named mutexes made and owned on order; ownership belongs to this (the main) thread.
class CHeldNames {
 public:
  void Hold(const std::string& name) {
    auto mutex = std::make_unique<CMutex>();
    uint32_t status = MUTEX_FAILED;
    if (!mutex->Create(name.c_str(), status) || !mutex->Wait(0xFFFFFFFF)) status = MUTEX_FAILED;
    Say("held " + std::to_string(status));
    if (status != MUTEX_FAILED) m_Held[name] = std::move(mutex);
  }
  void Release(const std::string& name) {
    if (auto it = m_Held.find(name); it != m_Held.end()) {
      it->second->Release();
      m_Held.erase(it);
    }
    Say("released " + name);
  }

 private:
  std::map<std::string, std::unique_ptr<CMutex>> m_Held;
};

void SendToPeer(const std::string& peer, uint32_t message, int32_t wParam, int32_t lParam) {
  intptr_t answer = 0;
  const int32_t ok = xSendMessageToApplication(peer.c_str(), message, wParam, lParam, &answer);
  Say("sent " + std::to_string(ok) + " " + std::to_string(answer));
}

// The orders of stdin that arrived since the last frame, without waiting for more.
class CStdinOrders {
 public:
  CStdinOrders(CHeldNames& held, std::string peer) : m_Held(held), m_Peer(std::move(peer)) {}
  void Poll() {
    pollfd in{0, POLLIN, 0};
    while (m_Open && poll(&in, 1, 0) > 0) {
      char chunk[256];
      const ssize_t got = read(0, chunk, sizeof chunk);
      if (got <= 0) {
        m_Open = false;
        return;
      }
      m_Pending.append(chunk, static_cast<size_t>(got));
      for (size_t end; (end = m_Pending.find('\n')) != std::string::npos; m_Pending.erase(0, end + 1))
        Run(m_Pending.substr(0, end));
    }
  }

 private:
  void Run(const std::string& line) {
    std::istringstream words(line);
    std::string order, name;
    words >> order;
    if (order == "hold" && words >> name) {
      m_Held.Hold(name);
    } else if (order == "release" && words >> name) {
      m_Held.Release(name);
    } else if (order == "send") {
      long message = 0, wParam = 0, lParam = 0;
      if (words >> message >> wParam >> lParam)
        SendToPeer(m_Peer, static_cast<uint32_t>(message), static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    }
  }

  CHeldNames& m_Held;
  std::string m_Peer;
  std::string m_Pending;
  bool m_Open = true;
};

// The frames of a window role until it is asked to quit, or, with a limit, until that many
// seconds have passed.
void RunFrames(CStdinOrders* orders, int32_t limitSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  while (!xDoUserWantToQuit() && (limitSeconds <= 0 || std::chrono::steady_clock::now() < end)) {
    xHandler();
    if (orders) orders->Poll();
  }
}

void CloseWindow(CWinMsg& receiver) {
  UnRegisterWinMsgAll(&receiver);
  xExit();
  xFreeGlobals();
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
  Say("bye");
}

int RunWindow(int argc, char** argv) {
  CHeldNames held;
  int next = 3;
  for (; next + 1 < argc && std::strcmp(argv[next], "hold") == 0; next += 2) held.Hold(argv[next + 1]);
  const std::string peer = next < argc ? argv[next] : "";
  OpenWindow(argv[2]);
  CInstallerSide receiver(peer);
  RegisterWinMsg(&receiver, XMSG_CASINO_INSTALLER);
  Say("ready");
  if (next + 4 < argc && std::strcmp(argv[next + 1], "send") == 0)
    SendToPeer(peer, static_cast<uint32_t>(std::atol(argv[next + 2])), std::atoi(argv[next + 3]),
               std::atoi(argv[next + 4]));
  CStdinOrders orders(held, peer);
  RunFrames(&orders, 0);
  CloseWindow(receiver);
  return 0;
}

bool StartedAsInstaller(int argc, char** argv) {
  const std::string self = argv[0];
  return argc == 2 && self.substr(self.rfind('/') + 1) == "install";
}

std::string OwnFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

int RunStartedInstaller(char** argv) {
  {
    std::ofstream out("install.args.part", std::ios::binary);
    out << argv[1] << '\n';
  }
  std::rename("install.args.part", "install.args");
  CResData common;
  if (!common.Load((OwnFolder() + "/xrs/common.xrs").c_str())) return 4;
  const char* title = common.GetResString(10000);
  const char* peer = common.GetResString(10001);
  if (!title) return 4;
  const std::string ownTitle = title, peerTitle = peer ? peer : "";
  if (const char* delay = std::getenv("VORRIN_TEST_INSTALL_DELAY_MS")) usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000u);
  OpenWindow(ownTitle.c_str());
  CInstallerSide receiver(peerTitle);
  RegisterWinMsg(&receiver, XMSG_CASINO_INSTALLER);
  Say("ready");
  RunFrames(nullptr, 60);
  CloseWindow(receiver);
  return 0;
}

int RunArgs(int argc, char** argv) {
  const std::string file = argv[2], temp = file + ".part";
  {
    std::ofstream out(temp, std::ios::binary);
    for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
  }
  return std::rename(temp.c_str(), file.c_str()) == 0 ? 0 : 1;
}

int RunRegistry(const std::string& mode, int argc, char** argv) {
  CRegKey key;
  if (!key.Create(XREG_CURRENT_USER, argv[2])) return 2;
  if (mode == "regset" && argc > 4) {
    Say(key.SetString(argv[3], argv[4]) ? "done" : "failed");
  } else if (mode == "regget" && argc > 3) {
    char text[256];
    Say(key.GetString(argv[3], text, sizeof text) ? text : "missing");
  } else if (mode == "regbig" && argc > 5) {
    const rlimit limit{static_cast<rlim_t>(std::atol(argv[5])), static_cast<rlim_t>(std::atol(argv[5]))};
    setrlimit(RLIMIT_FSIZE, &limit);
    Say("writing");
    const std::string big(static_cast<size_t>(std::atol(argv[4])), 'x');
    key.SetString(argv[3], big.c_str());
    Say("survived");
  } else if (mode == "regmany" && argc > 4) {
    for (int i = 0; i < std::atoi(argv[4]); ++i)
      if (!key.SetNumber((std::string(argv[3]) + std::to_string(i)).c_str(), static_cast<uint32_t>(i))) return 4;
    Say("done");
  } else {
    return 2;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (StartedAsInstaller(argc, argv)) return RunStartedInstaller(argv);
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  if (mode == "window") return RunWindow(argc, argv);
  if (mode == "hang") {
    OpenWindow(argv[2]);
    Say("ready");
    for (;;) pause();
  }
  if (mode == "args") return RunArgs(argc, argv);
  if (mode == "find") {
    Say(xFindWindow(argv[2]) ? "found" : "missing");
    return 0;
  }
  if (mode.starts_with("reg")) return RunRegistry(mode, argc, argv);
  return 2;
}
