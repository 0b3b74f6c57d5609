// Node records over a loopback link against a plain TCP send/receive pair: the
// throughput of batches of records and the round trip of one record, for 100 B, 4 KiB and 1 MiB.
// Each far end is a child process with its own globals; the raw pair frames its messages with a
// 4-byte length, as little as a stream of records can do with, and batches as the links do: its
// records go through a 64 KiB write buffer (one send for many small ones) and are read through a
// 64 KiB read buffer (one receive for many), as a program that streams records over a socket
// would write them. A second raw pair ("rawtcp_head") carries each record behind the very bytes
// of a node packet's head (the 12-byte header, whose size it reads, and the node header with the
// name), so that what the protocol's bytes cost is told apart from what the code costs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/packet.h"
#include "comm/linkpair.h"
#include "comm/sections.h"

namespace {

constexpr char kCount = 'C';  // a record of a batch
constexpr char kLast = 'L';   // the batch's last record: answer "A"
constexpr char kEcho = 'E';   // send the record back
constexpr uint32_t kNodeId = 1;
constexpr const char* kNodeName = "Bench";
// A node packet's head for that name: header, node header and the name.
constexpr uint32_t kHeadBytes = PACKET_NODE_HEADER_SIZE + 5;

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size) {
    const ssize_t n = recv(fd, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size) {
    const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A socket read and written through buffers of its own, as stdio would: one system call for as many
// records as fit.
class CBufferedSocket {
 public:
  explicit CBufferedSocket(int fd) : m_Fd(fd) {}
  bool Write(const void* data, size_t size) {
    if (m_Out.size() + size > kBuffer && !Flush()) return false;
    if (size >= kBuffer) return WriteAll(m_Fd, data, size);
    const auto* p = static_cast<const char*>(data);
    m_Out.insert(m_Out.end(), p, p + size);
    return true;
  }
  bool Flush() {
    const bool ok = WriteAll(m_Fd, m_Out.data(), m_Out.size());
    m_Out.clear();
    return ok;
  }
  bool Read(void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size) {
      if (m_At == m_In.size()) {
        m_In.resize(kBuffer);
        const ssize_t n = recv(m_Fd, m_In.data(), kBuffer, 0);
        if (n <= 0) return false;
        m_In.resize(static_cast<size_t>(n));
        m_At = 0;
      }
      const size_t take = std::min(size, m_In.size() - m_At);
      std::memcpy(p, m_In.data() + m_At, take);
      m_At += take;
      p += take;
      size -= take;
    }
    return true;
  }

 private:
  static constexpr size_t kBuffer = 64 * 1024;
  int m_Fd;
  std::vector<char> m_Out, m_In;
  size_t m_At = 0;
};

// The raw pair sends without Nagle's delay, as the links do: its throughput of small and middle
// records is the better for it, and its round trips no worse.
void SendWithoutDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// ---- the far ends ----

[[noreturn]] void RawPeer(int listener) {
  const int fd = accept(listener, nullptr, nullptr);
  SendWithoutDelay(fd);
  CBufferedSocket socket(fd);
  std::vector<char> message;
  for (;;) {
    uint32_t length = 0;
    if (fd < 0 || !socket.Read(&length, 4)) _exit(0);
    const uint32_t size = ntohl(length);
    message.resize(4 + size);
    std::memcpy(message.data(), &length, 4);
    if (!socket.Read(message.data() + 4, size)) _exit(0);
    if (message[4] == kEcho) socket.Write(message.data(), message.size());
    if (message[4] == kLast) socket.Write("A", 1);
    if (message[4] != kCount) socket.Flush();
  }
}

// The same far end for records behind a node packet's head: the size from the header, the mode
// byte where the payload starts.
[[noreturn]] void RawHeadPeer(int listener) {
  const int fd = accept(listener, nullptr, nullptr);
  SendWithoutDelay(fd);
  CBufferedSocket socket(fd);
  std::vector<char> message;
  for (;;) {
    message.resize(PACKET_HEADER_SIZE);
    if (fd < 0 || !socket.Read(message.data(), PACKET_HEADER_SIZE)) _exit(0);
    const auto* size = reinterpret_cast<const uint8_t*>(message.data() + 8);
    const uint32_t whole = uint32_t{size[0]} << 24 | uint32_t{size[1]} << 16 | uint32_t{size[2]} << 8 | size[3];
    if (whole < kHeadBytes + 1) _exit(1);
    message.resize(whole);
    if (!socket.Read(message.data() + PACKET_HEADER_SIZE, whole - PACKET_HEADER_SIZE)) _exit(0);
    if (message[kHeadBytes] == kLast) socket.Write("A", 1);
    if (message[kHeadBytes] != kCount) socket.Flush();
  }
}

CCommLocalClient* g_pPeerLink = nullptr;

int32_t AcceptLink(CCommBaseServer* server, void*, int32_t) {
  if (g_pPeerLink) return 0;
  auto* link = new CCommLocalClient;
  link->SetPacketTypes(0, 1);
  link->Startup();
  if (!link->SetConnectFromServer(static_cast<CCommLocalServer*>(server))) {
    delete link;
    return 0;
  }
  g_pPeerLink = link;
  return 1;
}

// Waits on the socket for what the link needs next.
void WaitForLink(CCommLocalClient& link, int extra, int ms) {
  pollfd p[2] = {{link.GetSocket(), static_cast<short>(POLLIN | (link.NeedWrite() ? POLLOUT : 0)), 0}, {extra, POLLIN, 0}};
  poll(p, extra >= 0 ? 2 : 1, ms);
}

[[noreturn]] void LinkPeer(int portPipe) {
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  xCommStartup(glb, sglb);
  CCommNode node;
  node.SetId(kNodeId);
  node.SetName(kNodeName);
  node.SetPrivate(0);
  node.InitCommNode(CNODE_SERVER);
  CCommLocalServer server;
  server.SetPortA(0);
  server.SetBindAddress(COMM_LOCAL_ADDRESS);
  server.SetCallbackFunction(AcceptLink, nullptr, 0);
  server.Startup();
  server.StartListen();
  server.NonBlockedStartListenHandler();
  const uint32_t port = server.GetPortA();
  if (write(portPipe, &port, sizeof port) != sizeof port) _exit(1);
  while (!g_pPeerLink) {
    pollfd p{server.GetListenSocket(), POLLIN, 0};
    poll(&p, 1, 100);
    server.NonBlockedHandler();
  }
  // The records that came are taken a run at a time, as a reader of a stream would.
  SCommLentPayload run[256];
  for (;;) {
    if (!g_pPeerLink->NonBlockedHandler()) _exit(0);
    for (int32_t taken; (taken = node.RecvRunLent(run, 256)) > 0; node.RecvFree())
      for (int32_t i = 0; i < taken; ++i) {
        const auto* data = static_cast<const char*>(run[i].m_pData);
        const char mode = run[i].m_Size ? data[0] : 0;
        if (mode == kEcho && node.SendInit()) node.SendPacket(data, run[i].m_Size);
        if (mode == kLast && node.SendInit()) node.SendPacket("A", 1);
      }
    WaitForLink(*g_pPeerLink, -1, 10);
  }
}

// ---- this end ----

struct SNear {
  int m_RawFd = -1;
  int m_RawHeadFd = -1;
  // The far ends' processes: the raw pair's, the raw+head pair's and the link's.
  pid_t m_RawPid = -1, m_RawHeadPid = -1, m_LinkPid = -1;
  std::unique_ptr<CCommLocalClient> m_pLink;
  std::unique_ptr<CCommNode> m_pNode;
};
SNear* g_pNear = nullptr;

// Services the link until the node has a record; the record's size, or -1 when the link fails.
int64_t AwaitRecord() {
  CCommLocalClient& link = *g_pNear->m_pLink;
  CCommNode& node = *g_pNear->m_pNode;
  for (;;) {
    if (!link.NonBlockedHandler()) return -1;
    if (node.IsDataAvailable()) {
      const void* data = nullptr;
      uint32_t size = 0;
      node.RecvPacketLent(data, size);
      node.RecvFree();
      return size;
    }
    WaitForLink(link, -1, 10);
  }
}

bool SendRecord(std::string& payload, char mode) {
  payload[0] = mode;
  CCommNode& node = *g_pNear->m_pNode;
  return node.SendInit() && node.SendPacket(payload.data(), static_cast<uint32_t>(payload.size()));
}

// The CPU time a far end has taken so far, in seconds; 0 when it cannot be read.
double CpuSeconds(pid_t pid) {
  clockid_t clock;
  timespec t{};
  if (pid <= 0 || clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times the state's loop of once() and reports the far end's CPU time per batch ("far_cpu", us)
// beside the near end's CPU column: under load the wall time is about both sides' CPU together.
template <class Once>
void TimeBatches(benchmark::State& state, pid_t far, Once&& once) {
  once();
  const double before = CpuSeconds(far);
  for (auto _ : state) once();
  state.counters["far_cpu_us"] = (CpuSeconds(far) - before) * 1e6 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

int64_t BatchOf(int64_t size) { return size <= 100 ? 2000 : size <= 4096 ? 400 : 8; }

// Each case first runs once untimed, both sides alike: the memory and the socket buffers that a
// stream of records settles into are in place before the clock starts.
// The batch goes as one run of records, as the raw pair's goes through one buffer.
void LinkThroughput(benchmark::State& state, int64_t size) {
  std::string payload(static_cast<size_t>(size), 'x'), last(payload);
  payload[0] = kCount;
  last[0] = kLast;
  const int64_t batch = BatchOf(size);
  std::vector<SCommLentPayload> run(static_cast<size_t>(batch), SCommLentPayload{payload.data(), static_cast<uint32_t>(size)});
  run.back().m_pData = last.data();
  auto once = [&] {
    if (g_pNear->m_pNode->SendRun(run.data(), static_cast<int32_t>(batch)) != batch) state.SkipWithError("send failed");
    if (AwaitRecord() != 1) state.SkipWithError("no answer");
  };
  TimeBatches(state, g_pNear->m_LinkPid, once);
  state.SetBytesProcessed(state.iterations() * batch * size);
  state.SetItemsProcessed(state.iterations() * batch);
}

// Batches of one message, its mode byte at modeAt, through a buffered socket to a raw far end.
void RawBatches(benchmark::State& state, int fd, pid_t far, std::string message, size_t modeAt, int64_t size) {
  const int64_t batch = BatchOf(size);
  CBufferedSocket socket(fd);
  auto once = [&] {
    for (int64_t i = 0; i < batch; ++i) {
      message[modeAt] = i + 1 == batch ? kLast : kCount;
      if (!socket.Write(message.data(), message.size())) state.SkipWithError("send failed");
    }
    char answer = 0;
    if (!socket.Flush() || !socket.Read(&answer, 1)) state.SkipWithError("no answer");
  };
  TimeBatches(state, far, once);
  state.SetBytesProcessed(state.iterations() * batch * size);
  state.SetItemsProcessed(state.iterations() * batch);
}

void RawThroughput(benchmark::State& state, int64_t size) {
  std::string message(4 + static_cast<size_t>(size), 'x');
  const uint32_t length = htonl(static_cast<uint32_t>(size));
  std::memcpy(message.data(), &length, 4);
  RawBatches(state, g_pNear->m_RawFd, g_pNear->m_RawPid, std::move(message), 4, size);
}

// Each record behind the head a node of this end would give it.
void RawHeadThroughput(benchmark::State& state, int64_t size) {
  SXPacket* head = BuildPacket(PACKET_CNODEDATA, kNodeId, kNodeName, CNODE_CLIENT, 0, nullptr, 0);
  std::string message(reinterpret_cast<const char*>(head), kHeadBytes);
  xFree(head);
  message.append(static_cast<size_t>(size), 'x');
  const uint32_t whole = static_cast<uint32_t>(message.size());
  for (int i = 0; i < 4; ++i) message[8 + i] = static_cast<char>(whole >> (24 - 8 * i));
  RawBatches(state, g_pNear->m_RawHeadFd, g_pNear->m_RawHeadPid, std::move(message), kHeadBytes, size);
}

void LinkRoundTrip(benchmark::State& state, int64_t size) {
  std::string payload(static_cast<size_t>(size), 'e');
  auto once = [&] {
    if (!SendRecord(payload, kEcho)) state.SkipWithError("send failed");
    if (AwaitRecord() != size) state.SkipWithError("no echo");
  };
  once();
  for (auto _ : state) once();
  state.SetBytesProcessed(state.iterations() * size * 2);
}

void RawRoundTrip(benchmark::State& state, int64_t size) {
  std::string message(4 + static_cast<size_t>(size), 'e');
  const uint32_t length = htonl(static_cast<uint32_t>(size));
  std::memcpy(message.data(), &length, 4);
  message[4] = kEcho;
  std::string back(message.size(), 0);
  auto once = [&] {
    if (!WriteAll(g_pNear->m_RawFd, message.data(), message.size()) ||
        !ReadAll(g_pNear->m_RawFd, back.data(), back.size()))
      state.SkipWithError("no echo");
  };
  once();
  for (auto _ : state) once();
  state.SetBytesProcessed(state.iterations() * size * 2);
}

// A connection to the raw far end listening on port; -1 when refused.
int ConnectRaw(uint16_t port) {
  const int fd = ConnectLoopback(port);
  if (fd >= 0) SendWithoutDelay(fd);
  return fd;
}

bool StartPeers(SNear& near, std::vector<pid_t>& children) {
  uint16_t rawPort = 0, headPort = 0;
  const int listener = ListenLoopback(rawPort, 1);
  const int headListener = ListenLoopback(headPort, 1);
  int portPipe[2];
  if (pipe(portPipe) != 0) return false;
  std::fflush(nullptr);
  for (int which = 0; which < 3; ++which) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (which == 0) RawPeer(listener);
      if (which == 1) RawHeadPeer(headListener);
      close(listener);
      close(headListener);
      LinkPeer(portPipe[1]);
    }
    children.push_back(pid);
  }
  close(listener);
  close(headListener);
  near.m_RawPid = children[children.size() - 3];
  near.m_RawHeadPid = children[children.size() - 2];
  near.m_LinkPid = children.back();
  uint32_t linkPort = 0;
  if (read(portPipe[0], &linkPort, sizeof linkPort) != sizeof linkPort) return false;
  near.m_RawFd = ConnectRaw(rawPort);
  near.m_RawHeadFd = ConnectRaw(headPort);
  if (near.m_RawFd < 0 || near.m_RawHeadFd < 0) return false;

  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  xCommStartup(glb, sglb);
  near.m_pNode = std::make_unique<CCommNode>();
  near.m_pNode->SetId(kNodeId);
  near.m_pNode->SetName(kNodeName);
  near.m_pNode->SetPrivate(0);
  near.m_pNode->InitCommNode(CNODE_CLIENT);
  near.m_pLink = std::make_unique<CCommLocalClient>();
  CCommLocalClient& link = *near.m_pLink;
  link.SetPacketTypes(0, 1);
  link.SetPortA(linkPort);
  if (!link.Startup() || !link.Connect()) return false;
  for (int i = 0; i < 100 && !link.IsConnected(); ++i)
    if (!link.BlockedConnectHandler(100)) return false;
  // Ready once the far node is known.
  for (int i = 0; i < 1000 && !link.HasOtherSideNode(kNodeName, 5, kNodeId, CNODE_CLIENT); ++i) {
    link.NonBlockedHandler();
    WaitForLink(link, -1, 10);
  }
  return link.HasOtherSideNode(kNodeName, 5, kNodeId, CNODE_CLIENT) != 0;
}

SNear g_Near;
std::vector<pid_t> g_Children;

}  // namespace

bool BeginLinks() {
  if (!StartPeers(g_Near, g_Children)) {
    std::fprintf(stderr, "commlib: the link peers did not start\n");
    EndLinks();
    return false;
  }
  g_pNear = &g_Near;
  for (const auto& [size, label] : {std::pair<int64_t, const char*>{100, "100B"}, {4096, "4KiB"}, {1 << 20, "1MiB"}}) {
    const std::string tp = std::string("Throughput_") + label;
    const std::string rt = std::string("RoundTrip_") + label;
    // The far ends work in other processes: time by the wall clock.
    benchmark::RegisterBenchmark((tp + "/ostrel").c_str(), LinkThroughput, size)->UseRealTime();
    benchmark::RegisterBenchmark((tp + "/rawtcp").c_str(), RawThroughput, size)->UseRealTime();
    benchmark::RegisterBenchmark((tp + "/rawtcp_head").c_str(), RawHeadThroughput, size)->UseRealTime();
    benchmark::RegisterBenchmark((rt + "/ostrel").c_str(), LinkRoundTrip, size)->UseRealTime();
    benchmark::RegisterBenchmark((rt + "/rawtcp").c_str(), RawRoundTrip, size)->UseRealTime();
  }
  return true;
}

void EndLinks() {
  g_pNear = nullptr;
  g_Near.m_pLink.reset();
  g_Near.m_pNode.reset();
  for (int* fd : {&g_Near.m_RawFd, &g_Near.m_RawHeadFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  for (pid_t pid : g_Children) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  g_Children.clear();
  if (glb) {
    xCommClosedown();
    delete glb;
    delete sglb;
    glb = nullptr;
    sglb = nullptr;
  }
}
