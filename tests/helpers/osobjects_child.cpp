// The other process of the operating-system object tests. It reports on stdout, one line per
// step, and takes its orders from stdin; it dies with the test that started it.
//   mutex-hold NAME     create and own the mutex, print "held <status>", wait for stdin's end
//   mutex-hold-write NAME FILE
//                       own the mutex, print "held <status>", then write stdin (to its end) to
//                       FILE, replacing it whole, and release the mutex: a program's change of a
//                       file under its lock
//   folder-lock FOLDER  lock the folder itself as an installer does, print "locked <1/0>", wait
//                       for stdin's end
//   mutex-probe NAME    print "open=<Open> status=<Create status> wait=<Wait(0)>"
//   pipe-serve NAME     serve a channel: "wait" -> ClientReading, "write TEXT", "writen N"
//   pipe-ask NAME N     open a channel as a client and print "got=<answer>" N times
//   rng-service PUBLIC PRIVATE FIRST
//                       a random-number service: PUBLIC answers with PRIVATE, which answers
//                       FIRST, FIRST + 1, ... as 4-byte values
//   as-user UID ORDERS...
//                       drop to the user UID (started as root), then follow the orders: another
//                       user of the machine
//   window-squat TITLE UID RUNTIME
//                       take every name under which a program of the user UID with that runtime
//                       folder could be found as the window TITLE (the socket in the folder, and
//                       the abstract name a predictable scheme would give it); print
//                       "squatted <count of names taken>", wait for stdin's end
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "ostrel/system/mutex.h"
#include "ostrel/system/namedpipe.h"
#include "ostrel/system/waitdeadline.h"
#include "platform/files/resolver.h"
#include "platform/ipc/windowlink.h"
#include "platform/os/folderlock.h"

namespace {

void Say(const std::string& line) {
  std::cout << line << std::endl;
}

int MutexHold(const char* name) {
  CMutex m;
  uint32_t status = 0;
  if (!m.Create(name, status) || !m.Wait(XINFINITE)) return 1;
  Say("held " + std::to_string(status));
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

int FolderLock(const char* folder) {
  int32_t heldElsewhere = 0;
  const int handle = PlatformLockFolder(folder, &heldElsewhere);
  Say("locked " + std::to_string(handle >= 0 ? 1 : 0));
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  PlatformUnlockFolder(handle);
  return 0;
}

int MutexHoldWrite(const char* name, const char* file) {
  CMutex m;
  uint32_t status = 0;
  if (!m.Create(name, status) || !m.Wait(XINFINITE)) return 1;
  Say("held " + std::to_string(status));
  std::string text, line;
  while (std::getline(std::cin, line)) text += line + "\n";
  const int written = PlatformWriteFileReplacing(file, text.data(), static_cast<uint32_t>(text.size()));
  m.Release();
  Say("written " + std::to_string(written));
  return 0;
}

int MutexProbe(const char* name) {
  CMutex m;
  int open = m.Open(name);
  uint32_t status = 0;
  m.Create(name, status);
  int wait = m.Wait(0);
  Say("open=" + std::to_string(open) + " status=" + std::to_string(status) + " wait=" + std::to_string(wait));
  return 0;
}

int PipeServe(const char* name) {
  CNamedPipe pipe;
  if (!pipe.Create(name, XINFINITE)) return 1;
  Say("ready");
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "wait") {
      Say("asked=" + std::to_string(pipe.ClientReading()));
    } else if (line.rfind("write ", 0) == 0) {
      std::string text = line.substr(6);
      Say("write=" + std::to_string(pipe.Write(text.data(), static_cast<uint32_t>(text.size()))));
    } else if (line.rfind("writen ", 0) == 0) {
      std::string text(std::strtoul(line.c_str() + 7, nullptr, 10), 'x');
      for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
      Say("write=" + std::to_string(pipe.Write(text.data(), static_cast<uint32_t>(text.size()))));
    }
  }
  return 0;
}

int PipeAsk(const char* name, int count) {
  CNamedPipe pipe;
  if (!pipe.Open(name, 60000)) {
    Say("open=0");
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    char buf[NAMEDPIPE_MAX_DATA];
    uint32_t got = 0;
    if (!pipe.Read(buf, sizeof buf, got)) {
      Say("read=0");
      return 1;
    }
    Say("got=" + std::string(buf, got));
  }
  return 0;
}

int RngService(const char* publicName, const char* privateName, uint32_t first) {
  CNamedPipe pub, priv;
  if (!pub.Create(publicName, 20) || !priv.Create(privateName, 20)) return 1;
  Say("ready");
  for (uint32_t next = first;;) {
    if (pub.ClientReading()) pub.Write(privateName, static_cast<uint32_t>(std::strlen(privateName)));
    if (priv.ClientReading() && priv.Write(&next, sizeof next)) ++next;
  }
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Binds an abstract name; the socket stays open for the process's life.
bool BindAbstract(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (fd < 0 || name.size() > sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, name.data(), name.size());
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  return bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 4) == 0;
}

int WindowSquat(const std::string& title, const std::string& uid, const std::string& runtime) {
  std::string folded;
  for (char c : title) folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  char session[20];
  std::snprintf(session, sizeof session, "%016llx", static_cast<unsigned long long>(Fnv1a(runtime)));
  int taken = BindAbstract(std::string(1, '\0') + "vorrin-window/" + uid + "/" + session + "/" + folded) ? 1 : 0;
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  if (PlatformWindowListen(title.c_str(), [](const TWindowRequest&) -> int64_t { return 0; })) ++taken;
  Say("squatted " + std::to_string(taken));
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

// The parent-death signal goes with the old user: it is set again.
bool BecomeUser(uid_t uid) {
  return setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0 && prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
}

int Orders(int argc, char** argv);
}  // namespace

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 1;
  return Orders(argc, argv);
}

namespace {
int Orders(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "as-user" && argc > 3) {
    if (!BecomeUser(static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10)))) {
      Say("not-user");
      return 3;
    }
    argv[2] = argv[0];
    return Orders(argc - 2, argv + 2);
  }
  if (mode == "window-squat" && argc == 5) return WindowSquat(argv[2], argv[3], argv[4]);
  if (mode == "mutex-hold" && argc == 3) return MutexHold(argv[2]);
  if (mode == "mutex-hold-write" && argc == 4) return MutexHoldWrite(argv[2], argv[3]);
  if (mode == "mutex-probe" && argc == 3) return MutexProbe(argv[2]);
  if (mode == "folder-lock" && argc == 3) return FolderLock(argv[2]);
  if (mode == "pipe-serve" && argc == 3) return PipeServe(argv[2]);
  if (mode == "pipe-ask" && argc == 4) return PipeAsk(argv[2], std::atoi(argv[3]));
  if (mode == "rng-service" && argc == 5)
    return RngService(argv[2], argv[3], static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 0)));
  std::fprintf(stderr, "osobjects_child: unknown orders\n");
  return 2;
}
}  // namespace
