/*
 * Runs test servers as child processes with posix_spawn and waits until each is ready, either by
 * connecting to its port or by reading a complete "port N" first line of its output. A
 * CPeerProcess owns one child pid: Start stops any earlier child first, Running reaps the child
 * without blocking, and Stop ends it. nginx's configuration is generated anew for each attempt,
 * and adds a second server whose log acts as a barrier before the access log is read. TestContent
 * gives seeded pseudo-random bytes to transfer.
 */
#include "support/httppeers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>

#include "support/pythonprogram.h"
#include "support/testca.h"
#include "support/testpaths.h"

extern char** environ;

namespace {

// The pointers point into args, which must outlive the returned vector. The list ends in the null
// pointer that exec needs.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A server's start ends in its being ready or in its end; this only guards against one that
// hangs. A loaded machine can take many seconds to start an interpreter or a server.
constexpr auto kStartGuard = std::chrono::seconds(60);

}  // namespace

bool CPeerProcess::Start(const std::vector<std::string>& args, const std::string& outputFile, int handedSocket) {
  Stop();
  // With SIGPIPE ignored, writing to a peer that has gone gives an error instead of ending the
  // test process.
  signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads from /dev/null. Its output file is truncated, and standard error is a copy of
  // the same descriptor, so both streams go to one file in the order they were written.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // A copy above 3, so that the dup2 onto 3 is a real one and clears close-on-exec.
  const int handed = handedSocket >= 0 ? fcntl(handedSocket, F_DUPFD_CLOEXEC, 10) : -1;
  // If the socket cannot be copied, nothing is spawned and Start returns false.
  if (handedSocket >= 0 && handed < 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  if (handed >= 0) posix_spawn_file_actions_adddup2(&actions, handed, 3);
  std::vector<char*> argv = Argv(args);
  const int r = posix_spawnp(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy after the spawn; the child keeps its own descriptor 3.
  if (handed >= 0) close(handed);
  // After a failed spawn m_Pid is -1, so Running and Stop do nothing.
  if (r != 0) m_Pid = -1;
  return r == 0;
}

bool CPeerProcess::Running() {
  if (m_Pid <= 0) return false;
  int status = 0;
  // A child that has ended is reaped here, and m_Pid becomes -1 so it is never signalled or waited
  // for again.
  if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) m_Pid = -1;
  return m_Pid > 0;
}

void CPeerProcess::Stop() {
  if (m_Pid <= 0) return;
  kill(m_Pid, SIGTERM);
  // 500 checks, 10 ms apart, give the child about five seconds after SIGTERM before SIGKILL.
  for (int i = 0; i < 500; ++i) {
    if (!Running()) return;
    Pause(10);
  }
  kill(m_Pid, SIGKILL);
  int status = 0;
  // This blocking wait reaps the killed child and is repeated whenever a signal interrupts it.
  while (waitpid(m_Pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_Pid = -1;
}

std::string RunForOutput(const std::vector<std::string>& args) {
  int out[2];
  // Both ends of the pipe close on exec, and the dup2 onto 1 gives the child a copy without that
  // flag. The parent closes the write end below, so that read reports end of file once the child
  // has exited.
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> argv = Argv(args);
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (r == 0) {
    char buffer[4096];
    // Reads until end of file and retries on EINTR. Any other error stops reading and keeps what
    // was read so far.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit other than a normal exit with status 0 throws the output away, so callers get "" for
    // a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text.clear();
  }
  close(out[0]);
  return text;
}

uint16_t FreeLoopbackPort() {
  // Binding port 0 lets the system choose a port. The socket is closed at once, so another program
  // may take the port before it is used, which is why callers retry.
  const int fd = BoundSocket(INADDR_LOOPBACK, 0);
  const uint16_t port = SocketPort(fd);
  if (fd >= 0) close(fd);
  return port;
}

int BoundSocket(uint32_t address, uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(address);
  // A socket that could not be made or bound gives -1, and the socket, if made, is closed.
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

uint16_t SocketPort(int fd) {
  sockaddr_in sa{};
  socklen_t length = sizeof sa;
  if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0) return 0;
  return ntohs(sa.sin_port);
}

bool WaitForPort(uint16_t port, CPeerProcess& process) {
  const auto end = std::chrono::steady_clock::now() + kStartGuard;
  // Each try uses a new socket and closes it whether or not it connected, since the server only
  // has to accept. The loop ends when the process ends or the guard passes.
  while (process.Running() && std::chrono::steady_clock::now() < end) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    if (up) return true;
    Pause(10);
  }
  return false;
}

uint16_t WaitForPortLine(const std::string& outputFile, CPeerProcess& process) {
  const auto end = std::chrono::steady_clock::now() + kStartGuard;
  while (process.Running() && std::chrono::steady_clock::now() < end) {
    const std::string first = ReadWholeFile(outputFile);
    // Only a complete first line counts: the output must begin with "port " and contain a newline.
    // For "port 40123\n", stoi reads 40123.
    if (first.rfind("port ", 0) == 0 && first.find('\n') != std::string::npos)
      return static_cast<uint16_t>(std::stoi(first.substr(5)));
    Pause(10);
  }
  return 0;
}

bool CNginxPeer::Start(bool tls) {
  const std::string root = m_Dir.Path();
  const STestCertificateFiles& files = TestServerCertificate();
  const std::string cert = files.m_Certificate, key = files.m_Key;
  // Without the certificate files a TLS start fails at once; the files are looked up even when tls
  // is false.
  if (tls && !files.Made()) return false;
  mkdir(Www().c_str(), 0755);
  mkdir((Www() + "/secret").c_str(), 0755);
  mkdir(m_Dir.File("temp").c_str(), 0755);
  // The Basic authorisation hash comes from openssl; empty output, meaning openssl failed, makes
  // Start return false.
  const std::string hash = RunForOutput({"openssl", "passwd", "-apr1", kPassword});
  if (hash.empty()) return false;
  WriteWholeFile(m_Dir.File("htpasswd"), std::string(kLogin) + ":" + hash);
  // A port taken between the look and nginx's bind makes nginx end; another one is tried then.
  for (int attempt = 0; attempt < 5; ++attempt) {
    m_Port = FreeLoopbackPort();
    m_MarkPort = FreeLoopbackPort();
    // The two ports must differ. An equal pair uses up one of the five attempts.
    if (m_MarkPort == m_Port) continue;
    std::string conf;
    conf += "daemon off;\nmaster_process off;\nworker_processes 1;\n";
    // When running as root, nginx is told to stay root.
    if (geteuid() == 0) conf += "user root root;\n";
    conf += "error_log " + root + "/error.log;\npid " + root + "/nginx.pid;\n";
    conf += "events { worker_connections 64; }\n";
    conf += "http {\n";
    conf += "  log_format conn '$connection $connection_requests $status \"$request\"';\n";
    conf += "  access_log " + root + "/access.log conn;\n";
    conf += "  sendfile on;\n  keepalive_timeout 60;\n  keepalive_requests 1000;\n";
    conf += "  default_type application/octet-stream;\n";
    // Each kind of temporary file gets its own path under temp/ in the prefix.
    for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
      conf += std::string("  ") + t + "_temp_path " + root + "/temp/" + t + ";\n";
    conf += "  server {\n    listen 127.0.0.1:" + std::to_string(m_Port) + (tls ? " ssl" : "") + ";\n";
    if (tls) conf += "    ssl_certificate " + cert + ";\n    ssl_certificate_key " + key + ";\n";
    conf += "    root " + Www() + ";\n";
    if (m_Rate) conf += "    limit_rate " + std::to_string(m_Rate) + ";\n";
    conf += "    location /secret/ {\n      auth_basic \"casino\";\n";
    conf += "      auth_basic_user_file " + root + "/htpasswd;\n    }\n  }\n";
    // The marks' own server and log (AccessLog).
    conf += "  server {\n    listen 127.0.0.1:" + std::to_string(m_MarkPort) + ";\n";
    conf += "    access_log " + root + "/marks.log conn;\n    return 204;\n  }\n}\n";
    WriteWholeFile(m_Dir.File("nginx.conf"), conf);
    if (!m_Process.Start({"nginx", "-p", root, "-c", m_Dir.File("nginx.conf"), "-e", m_Dir.File("error.log")},
                         m_Dir.File("nginx.out")))
      return false;
    // Start succeeds only when both the main server and the marks' server accept connections.
    if (WaitForPort(m_Port, m_Process) && WaitForPort(m_MarkPort, m_Process)) return true;
    m_Process.Stop();
  }
  return false;
}

// nginx logs a request once it has written the reply's last bytes, so a client may have the whole
// reply before its line is in the log. Its one worker serves events in turn: once a later request
// (the mark, on a server of its own) is logged, every reply a client had by then is logged too.
void CNginxPeer::Mark() const {
  // Each mark has its own number, so the wait below finds this mark's log line and not an earlier
  // one's.
  const std::string token = "/mark-" + std::to_string(++m_Marks);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(m_MarkPort);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    if (fd >= 0) close(fd);
    return;
  }
  const std::string request = "GET " + token + " HTTP/1.0\r\n\r\n";
  // The reply is read until nginx closes the HTTP/1.0 connection. Then marks.log is polled every 5
  // ms until the token followed by a space appears, for at most the guard. A failed connect or
  // send returns without waiting.
  const bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  char reply[512];
  while (sent && recv(fd, reply, sizeof reply, 0) > 0) {
  }
  close(fd);
  const auto end = std::chrono::steady_clock::now() + kStartGuard;
  while (sent && ReadWholeFile(m_Dir.File("marks.log")).find(token + " ") == std::string::npos &&
         std::chrono::steady_clock::now() < end)
    Pause(5);
}

std::vector<std::string> CNginxPeer::AccessLog() const {
  // Marking first makes the log read here include every request whose reply a client had already
  // read in full.
  Mark();
  return SplitLines(ReadWholeFile(m_Dir.File("access.log")));
}

bool CFaultServer::Start() {
  mkdir(Files().c_str(), 0755);
  const std::string out = m_Dir.File("server.out");
  if (!m_Process.Start({PythonProgram(), std::string(VORRIN_TEST_TOOLS_DIR) + "/http_fault_server.py", Files()}, out))
    return false;
  // As with the FTP peer, the port comes from the server's first output line; 0 means it failed to
  // start.
  m_Port = WaitForPortLine(out, m_Process);
  return m_Port != 0;
}

std::vector<std::string> CFaultServer::Lines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(ReadWholeFile(m_Dir.File("server.out"))))
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  return lines;
}

std::string TestContent(size_t size, uint32_t seed) {
  std::string data(size, '\0');
  // A 64-bit xorshift with shifts 13, 7 and 17. Its state starts as a fixed constant XOR the seed,
  // and each step yields one byte, bits 32 to 39 of the state.
  uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    data[i] = static_cast<char>(x >> 32);
  }
  return data;
}
