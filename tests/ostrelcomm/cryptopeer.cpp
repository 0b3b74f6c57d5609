/*
 * Provides test helpers for exercising an encrypted peer: an OpenSSL Blowfish-CBC reference
 * cipher, nonblocking socket pairs with read and write helpers, and discovery of a child process's
 * loopback listening port through /proc. It also has a relay that forwards one TCP connection in
 * fixed-size sends while recording the client's bytes, and wrappers that run the openssl command
 * to make keys. The relay's constructor opens its listener and stop pipe before starting a worker
 * thread. That thread accepts one client, connects to the target and pumps both directions, and
 * the destructor signals the pipe and joins it.
 */
#include "cryptopeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "rawpeer.h"
#include "support/spawnedchild.h"

namespace {

// Adds O_NONBLOCK to the existing status flags, so recv and send return EAGAIN instead of
// blocking.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// ---- reference cipher ----

struct CRefBlowfishCbc::SImpl {
  EVP_CIPHER_CTX* m_pContext = nullptr;
  EVP_CIPHER* m_pCipher = nullptr;
};

// The providers are loaded once per process through function-local statics. Keying takes two init
// calls because the key length must be set on the context before the key itself is given.
CRefBlowfishCbc::CRefBlowfishCbc(const uint8_t* key, size_t keySize, bool encrypt) : m_p(new SImpl) {
  // Blowfish lives in the legacy provider; the default one stays for everything else.
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
  if (!legacy || !deflt) throw std::runtime_error("the legacy provider is missing");
  m_p->m_pCipher = EVP_CIPHER_fetch(nullptr, "BF-CBC", nullptr);
  m_p->m_pContext = EVP_CIPHER_CTX_new();
  // A zero IV means two instances made with the same key start from the same chain state.
  const uint8_t iv[8] = {};
  if (!m_p->m_pCipher || !m_p->m_pContext ||
      EVP_CipherInit_ex2(m_p->m_pContext, m_p->m_pCipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_key_length(m_p->m_pContext, static_cast<int>(keySize)) != 1 ||
      EVP_CipherInit_ex2(m_p->m_pContext, nullptr, key, iv, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(m_p->m_pContext, 0) != 1)
    throw std::runtime_error("BF-CBC cannot be set up");
}

CRefBlowfishCbc::~CRefBlowfishCbc() {
  EVP_CIPHER_CTX_free(m_p->m_pContext);
  EVP_CIPHER_free(m_p->m_pCipher);
}

// The context keeps its chain state, so successive calls continue one CBC stream. The output gets
// eight spare bytes because buffered bytes can complete one extra block. For example, Run on 5
// bytes returns 0 bytes, and a following Run on 11 bytes returns 16.
Bytes CRefBlowfishCbc::Run(const Bytes& data) {
  Bytes out(data.size() + 8);
  int length = 0;
  if (EVP_CipherUpdate(m_p->m_pContext, out.data(), &length, data.data(), static_cast<int>(data.size())) != 1)
    throw std::runtime_error("BF-CBC failed");
  out.resize(static_cast<size_t>(length));
  return out;
}

// ---- sockets ----

SSocketPair::SSocketPair() {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fd) != 0) throw std::runtime_error("socketpair");
  SetNonBlocking(fd[0]);
  SetNonBlocking(fd[1]);
}

SSocketPair::~SSocketPair() {
  Close(0);
  Close(1);
}

// Sets the slot to -1 so a second Close or the destructor does not close the descriptor again.
void SSocketPair::Close(int side) {
  if (fd[side] >= 0) close(fd[side]);
  fd[side] = -1;
}

// Small buffers make writes fill up and block quickly; the kernel may round the requested size.
void SSocketPair::SetSmallBuffers() {
  const int size = 4096;
  for (int s : fd) {
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
}

// Retries until every byte is sent, waiting up to a second for writability after each EAGAIN or
// EINTR, so there is no overall deadline. MSG_NOSIGNAL turns a closed peer into an error and a
// throw instead of SIGPIPE.
void WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size) {
    const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd w{fd, POLLOUT, 0};
      poll(&w, 1, 1000);
    } else {
      throw std::runtime_error("WriteAll failed");
    }
  }
}

void WriteAll(int fd, const Bytes& data) { WriteAll(fd, data.data(), data.size()); }

// Drains whatever is queued without waiting; EAGAIN, end of stream and errors all just end the
// loop, so the result can be empty.
Bytes ReadAvailable(int fd) {
  Bytes out;
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

// Each recv is capped at the bytes still wanted, so nothing past size is consumed. The call
// returns fewer bytes on end of stream or when ms milliseconds pass, and errors other than end of
// stream are retried after a 50 ms poll.
Bytes ReadExactly(int fd, size_t size, int ms) {
  Bytes out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (out.size() < size && std::chrono::steady_clock::now() < end) {
    uint8_t buffer[65536];
    const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, size - out.size()), MSG_DONTWAIT);
    if (n > 0) {
      out.insert(out.end(), buffer, buffer + n);
    } else if (n == 0) {
      break;
    } else {
      pollfd r{fd, POLLIN, 0};
      poll(&r, 1, 50);
    }
  }
  return out;
}

namespace {

// The inodes of the sockets the process holds open.
std::set<std::string> SocketInodes(pid_t pid) {
  std::set<std::string> inodes;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    // Links read as "socket:[4242]"; skipping the 8-character prefix and dropping the closing
    // bracket leaves "4242". A vanished process yields an empty set.
    if (!error && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// The port of a listening socket on 127.0.0.1 with one of those inodes; 0 when there is none.
uint16_t ListeningPortAmong(const std::set<std::string>& inodes) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeouts, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeouts >> inode;
    if (state == "0A" && local.rfind("0100007F:", 0) == 0 && inodes.count(inode))
      return static_cast<uint16_t>(std::stoul(local.substr(9), nullptr, 16));
  }
  return 0;
}

bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // A missing stat file means the process is gone.
  if (!std::getline(stat, line)) return true;
  // The command name in parentheses may itself contain ')' or spaces, so the state letter is found
  // after the last ')'; Z marks a zombie.
  const size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 1, 3, " Z ") == 0;
}

}  // namespace

// Polls every 5 ms and returns 0 if the process ends or 60 seconds pass without a listener.
uint16_t WaitForListeningPort(pid_t pid) {
  // The start ends in a listener or in the end of the process; this only guards against a hang.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Ended(pid) && std::chrono::steady_clock::now() < end) {
    if (const uint16_t port = ListeningPortAmong(SocketInodes(pid))) return port;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

// ---- relay ----

struct CSegmentRelay::SImpl {
  int m_Listener = -1;
  uint16_t m_Target = 0;
  // Upper bound on the bytes handed to each send.
  size_t m_Segment = 1;
  // Pipe whose write end the destructor uses to wake the worker's poll.
  int m_Stop[2] = {-1, -1};
  std::thread m_Thread;
  std::mutex m_Lock;
  // Every byte read from the client, guarded by m_Lock because the worker appends while callers
  // read.
  Bytes m_Upstream;

  void Run();
};

CSegmentRelay::CSegmentRelay(uint16_t target, size_t segment) : m_p(new SImpl) {
  m_p->m_Target = target;
  m_p->m_Segment = segment;
  m_p->m_Listener = RawListen(m_Port);
  if (pipe2(m_p->m_Stop, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // The listener and pipe must already exist because Run uses them at once.
  m_p->m_Thread = std::thread([this] { m_p->Run(); });
}

CSegmentRelay::~CSegmentRelay() {
  const char stop = 1;
  // The stop byte wakes either the accept wait or the pump loop. Joining before closing the
  // descriptors keeps the worker off closed ones.
  if (write(m_p->m_Stop[1], &stop, 1) != 1) std::abort();
  m_p->m_Thread.join();
  close(m_p->m_Stop[0]);
  close(m_p->m_Stop[1]);
  if (m_p->m_Listener >= 0) close(m_p->m_Listener);
}

Bytes CSegmentRelay::Upstream() {
  std::lock_guard<std::mutex> lock(m_p->m_Lock);
  // Returns a snapshot copy, so it can be called while traffic is still flowing.
  return m_p->m_Upstream;
}

void CSegmentRelay::SImpl::Run() {
  pollfd wait[2] = {{m_Listener, POLLIN, 0}, {m_Stop[0], POLLIN, 0}};
  // Serves exactly one client, and a stop request or 60 seconds without one ends the worker
  // without connecting upstream.
  if (poll(wait, 2, 60000) <= 0 || !(wait[0].revents & POLLIN)) return;
  int fd[2] = {accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC), RawConnect(m_Target)};
  if (fd[0] < 0 || fd[1] < 0) {
    for (int f : fd)
      if (f >= 0) close(f);
    return;
  }
  const int on = 1;
  for (int f : fd) {
    setsockopt(f, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    SetNonBlocking(f);
  }
  // Direction d carries bytes read from fd[d] to fd[1 - d].
  Bytes pending[2];
  size_t sent[2] = {0, 0};
  bool ended[2] = {false, false}, passedOn[2] = {false, false};
  // A direction stops reading once 256 KiB sit unsent, so a slow receiver slows its sender.
  constexpr size_t kWindow = 1 << 18;
  bool failed = false;
  for (;;) {
    pollfd p[3] = {{fd[0], 0, 0}, {fd[1], 0, 0}, {m_Stop[0], POLLIN, 0}};
    for (int d = 0; d < 2; ++d) {
      if (!ended[d] && pending[d].size() - sent[d] < kWindow) p[d].events |= POLLIN;
      if (sent[d] < pending[d].size()) p[1 - d].events |= POLLOUT;
    }
    // The one-second timeout only makes the loop recheck, while EINTR is treated as a normal
    // wakeup.
    if (poll(p, 3, 1000) < 0 && errno != EINTR) break;
    if (p[2].revents) break;
    for (int d = 0; d < 2 && !failed; ++d) {
      // POLLHUP and POLLERR are included so recv can report end of stream or the error.
      if (!ended[d] && (p[d].revents & (POLLIN | POLLHUP | POLLERR))) {
        uint8_t buffer[65536];
        const ssize_t n = recv(fd[d], buffer, sizeof buffer, 0);
        if (n > 0) {
          pending[d].insert(pending[d].end(), buffer, buffer + n);
          if (d == 0) {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Upstream.insert(m_Upstream.end(), buffer, buffer + n);
          }
        } else if (n == 0) {
          ended[d] = true;
        } else if (errno != EAGAIN && errno != EINTR) {
          failed = true;
        }
      }
      // One send per segment, so that each goes out as a segment of its own.
      while (!failed && sent[d] < pending[d].size()) {
        // With a segment of 3 and 10 bytes queued, the sends carry 3, 3, 3 and 1 bytes.
        // TCP_NODELAY, set above, keeps them from being merged.
        const size_t size = std::min(m_Segment, pending[d].size() - sent[d]);
        const ssize_t n = send(fd[1 - d], pending[d].data() + sent[d], size, MSG_NOSIGNAL);
        if (n > 0) {
          sent[d] += static_cast<size_t>(n);
        } else {
          if (errno != EAGAIN && errno != EINTR) failed = true;
          break;
        }
      }
      if (sent[d] == pending[d].size()) {
        pending[d].clear();
        sent[d] = 0;
        // The source's end of stream becomes a half-close on the other socket only after every
        // queued byte is delivered, so no data is cut off.
        if (ended[d] && !passedOn[d]) {
          shutdown(fd[1 - d], SHUT_WR);
          passedOn[d] = true;
        }
      }
    }
    if (failed || (passedOn[0] && passedOn[1])) break;
  }
  for (int f : fd) {
    // An error on one side resets the other rather than ending it in order.
    if (failed) {
      // Linger on with zero timeout makes close send a reset.
      const linger reset{1, 0};
      setsockopt(f, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(f);
  }
}
// ---- programs ----

int RunProgram(const std::vector<std::string>& args) {
  CSpawnedChild child;
  if (args.empty() || !child.StartSystemProgram(args[0], std::vector<std::string>(args.begin() + 1, args.end())))
    return -1;
  // Closing the child's input keeps programs that read stdin from waiting forever; the result is
  // the child's Wait value, or -1 when no program could be started.
  child.CloseInput();
  return child.Wait();
}

// ---- certificates ----

CTestCertificate::CTestCertificate() {
  // Made only when the shared test server certificate exists and an extra P-256 key was written to
  // OtherKey().
  m_Made = TestServerCertificate().Made() && RunProgram({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt",
                                                         "ec_paramgen_curve:prime256v1", "-out", OtherKey()}) == 0;
}

std::string CTestCertificate::EncryptedKey(const std::string& passPhrase) {
  // A per-object counter gives each call a fresh file, encrypted1.pem then encrypted2.pem. An
  // empty string reports failure.
  const std::string path = m_Dir.File("encrypted" + std::to_string(++m_Encrypted) + ".pem");
  if (RunProgram({"openssl", "pkey", "-in", Key(), "-aes128", "-passout", "pass:" + passPhrase, "-out", path}) != 0)
    return "";
  return path;
}
