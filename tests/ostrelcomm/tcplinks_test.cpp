// TCP links in one process: pairs of real links on 127.0.0.1, and links facing plain peers that
// write the byte stream by hand.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commfixture.h"
#include "ostrel/base/types.h"
#include "ostrel/containers/objpool.h"
#include "ostrel/system/timers.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/proxyrules.h"
#include "ostrelcomm/socketwait.h"
#include "rawpeer.h"
#include "support/testclock.h"

namespace {

// The link's handler called until it answers 0 (or 100 calls): that answer.
template <typename Link>
int32_t HandleUntilItStops(Link& link) {
  int32_t result = 1;
  for (int i = 0; i < 100 && result; ++i) result = link.BlockedHandler(10);
  return result;
}

class TcpLinkTest : public CCommTest {
 protected:
  void TearDown() override {
    // What the frame loop made on its own when the links ran it while waiting.
    xDeleteTimerEntries(glb->m_pActiveTimers, glb->m_pPendingTimers);
    xFreeFramePools();
    CCommTest::TearDown();
  }
};

std::string Bytes(const SXPacket* packet) {
  uint32_t size = 0;
  packet->GetPacketSize(size);
  return std::string(reinterpret_cast<const char*>(packet), size);
}

std::string RawPacket(const std::string& payload) {
  SXPacket* packet = BuildPacket(PACKET_RAWDATA, 0, nullptr, 0, 0, payload.data(), static_cast<uint32_t>(payload.size()));
  std::string bytes = Bytes(packet);
  xFree(packet);
  return bytes;
}

// A header by hand: magic, type, split index, max split index, split id, size.
std::string Header(const char* magic, uint8_t type, uint32_t size, uint8_t splitIndex = 0, uint8_t splitId = 0) {
  std::string h(magic, 4);
  h += static_cast<char>(type);
  h += static_cast<char>(splitIndex);
  h += static_cast<char>(0);
  h += static_cast<char>(splitId);
  for (int shift = 24; shift >= 0; shift -= 8) h += static_cast<char>((size >> shift) & 0xFF);
  return h;
}

std::string TakeRaw(CCommBase& link) {
  void* data = nullptr;
  uint32_t size = 0;
  if (!link.RecvRawData(data, size)) return "<none>";
  std::string text(static_cast<char*>(data), size);
  xFree(data);
  return text;
}

// Two links of one kind on 127.0.0.1: a client, and the server's side adopted in the accept
// callback. Base is CCommLocal... or CCommRemote...
template <class Client, class Server>
struct SLinkPair {
  SLinkPair(int32_t raw, int32_t node) : m_Raw(raw), m_Node(node) {
    m_Client.SetPacketTypes(raw, node);
    m_Server.SetPortA(0);
    m_Server.SetCallbackFunction(Accept, this, 0);
  }

  static int32_t Accept(CCommBaseServer* server, void* user, int32_t) {
    auto* pair = static_cast<SLinkPair*>(user);
    pair->m_pAccepted = std::make_unique<Client>();
    pair->m_pAccepted->SetPacketTypes(pair->m_Raw, pair->m_Node);
    pair->m_pAccepted->Startup();
    return pair->m_pAccepted->SetConnectFromServer(static_cast<Server*>(server));
  }

  bool Connect() {
    m_Server.SetBindAddress(COMM_LOCAL_ADDRESS);
    if (!m_Server.Startup() || !m_Server.StartListen() || !m_Server.NonBlockedStartListenHandler()) return false;
    if constexpr (std::is_same_v<Client, CCommLocalClient>)
      m_Client.SetPortA(m_Server.GetPortA());
    else
      m_Client.SetRemoteLocation("127.0.0.1", m_Server.GetPortA());
    if (!m_Client.Startup() || !m_Client.Connect()) return false;
    for (int i = 0; i < 100 && !(m_Client.IsConnected() && m_pAccepted); ++i) {
      m_Server.BlockedHandler(100);
      if (!m_Client.IsConnected() && !m_Client.BlockedConnectHandler(100)) return false;
    }
    return m_Client.IsConnected() && m_pAccepted && m_pAccepted->IsConnected();
  }

  // Runs both handlers until cond holds (at most a few seconds).
  template <class Cond>
  bool PumpUntil(Cond cond) {
    for (int i = 0; i < 2000 && !cond(); ++i) {
      m_Client.BlockedHandler(1);
      if (m_pAccepted) m_pAccepted->BlockedHandler(1);
    }
    return cond();
  }

  int32_t m_Raw, m_Node;
  Client m_Client;
  Server m_Server;
  std::unique_ptr<Client> m_pAccepted;
};

using SRemotePair = SLinkPair<CCommRemoteClient, CCommRemoteServer>;
using SLocalPair = SLinkPair<CCommLocalClient, CCommLocalServer>;

template <class Pair>
void ExchangeRawBothWays() {
  Pair pair(1, 0);
  ASSERT_TRUE(pair.Connect());
  auto& a = pair.m_Client;
  auto& b = *pair.m_pAccepted;
  const std::string big(1500000, 'q');  // more than one transfer takes
  std::string pattern(big);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 131 + (i >> 9));
  for (const std::string& payload : {std::string(), std::string("hello"), pattern}) {
    ASSERT_EQ(a.SendRawData(payload.data(), static_cast<uint32_t>(payload.size())), 1);
    EXPECT_EQ(a.IsFlushed(), 0);
    ASSERT_TRUE(pair.PumpUntil([&] { return b.NumRecvQuePackets() == 1; }));
    EXPECT_TRUE(TakeRaw(b) == payload) << payload.size();
    EXPECT_EQ(a.IsFlushed(), 1);
    ASSERT_EQ(b.SendRawData(payload.data(), static_cast<uint32_t>(payload.size())), 1);
    ASSERT_TRUE(pair.PumpUntil([&] { return a.NumRecvQuePackets() == 1; }));
    EXPECT_TRUE(TakeRaw(a) == payload) << payload.size();
  }
  // Either side ending the link ends it for the other.
  a.Disconnect();
  EXPECT_EQ(a.IsConnected(), 0);
  EXPECT_TRUE(pair.PumpUntil([&] { return !b.IsConnected(); }));
  EXPECT_EQ(xCommInList(glb->m_pRemoteClientCommList, &b) + xCommInList(glb->m_pLocalClientCommList, &b), 0);
}

}  // namespace

TEST_F(TcpLinkTest, RemoteLinksCarryRawPacketsBothWays) { ExchangeRawBothWays<SRemotePair>(); }
TEST_F(TcpLinkTest, LoopbackLinksCarryRawPacketsBothWays) { ExchangeRawBothWays<SLocalPair>(); }

TEST_F(TcpLinkTest, ConnectedLinksAreRegisteredAndStarted) {
  SRemotePair pair(1, 0);
  ASSERT_TRUE(pair.Connect());
  EXPECT_EQ(xCommInList(glb->m_pRemoteClientCommList, &pair.m_Client), 1);
  EXPECT_EQ(xCommInList(glb->m_pRemoteClientCommList, pair.m_pAccepted.get()), 1);
  EXPECT_EQ(xCommInList(glb->m_pStartedRemoteClientList, &pair.m_Client), 1);
  EXPECT_EQ(xCommInList(glb->m_pRemoteServerCommList, &pair.m_Server), 1);
  EXPECT_EQ(xCommInList(glb->m_pStartedRemoteServerList, &pair.m_Server), 1);
  EXPECT_EQ(pair.m_Server.RemoteServerRunning(), 1);
  EXPECT_STREQ(pair.m_Client.GetClassNameA(), "CCommRemoteClient");
  EXPECT_STREQ(pair.m_Server.GetClassNameA(), "CCommRemoteServer");
  EXPECT_STREQ(pair.m_Server.GetObjName(), "default commserver object");

  pair.m_pAccepted.reset();  // a destroyed link leaves every list
  EXPECT_EQ(xCommInList(glb->m_pRemoteClientCommList, pair.m_pAccepted.get()), 0);
  EXPECT_EQ(glb->m_pRemoteClientCommList->GetNumNodes(), 1);
  EXPECT_EQ(glb->m_pStartedRemoteClientList->GetNumNodes(), 1);
  pair.m_Client.Closedown();
  EXPECT_EQ(glb->m_pRemoteClientCommList->GetNumNodes(), 0);
  EXPECT_EQ(glb->m_pStartedRemoteClientList->GetNumNodes(), 0);
  pair.m_Server.Closedown();
  EXPECT_EQ(glb->m_pRemoteServerCommList->GetNumNodes(), 0);
  EXPECT_EQ(glb->m_pStartedRemoteServerList->GetNumNodes(), 0);
}

namespace {

int NoDelay(int fd) {
  int on = -1;
  socklen_t length = sizeof on;
  if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length) != 0) return -1;
  return on;
}

}  // namespace

// The tail of a partial write must not wait for the far side's acknowledgement.
TEST_F(TcpLinkTest, LinkSocketsSendWithoutDelay) {
  SRemotePair remote(1, 0);
  ASSERT_TRUE(remote.Connect());
  EXPECT_EQ(NoDelay(remote.m_Client.GetSocket()), 1) << "connected";
  EXPECT_EQ(NoDelay(remote.m_pAccepted->GetSocket()), 1) << "accepted";
  SLocalPair local(1, 0);
  ASSERT_TRUE(local.Connect());
  EXPECT_EQ(NoDelay(local.m_Client.GetSocket()), 1) << "connected";
  EXPECT_EQ(NoDelay(local.m_pAccepted->GetSocket()), 1) << "accepted";
}

TEST_F(TcpLinkTest, DestroyedConnectedLinkLeavesItsNodes) {
  SNode node(CNODE_CLIENT, "Lobby");
  SRemotePair pair(0, 1);
  ASSERT_TRUE(pair.Connect());
  ASSERT_EQ(node.HasCommObject(&pair.m_Client), 1);
  CCommRemoteClient* accepted = pair.m_pAccepted.get();
  ASSERT_EQ(node.HasCommObject(accepted), 1);
  pair.m_pAccepted.reset();
  EXPECT_EQ(node.HasCommObject(accepted), 0);
  EXPECT_EQ(xCommInList(glb->m_pRemoteClientCommList, accepted), 0);
}

TEST_F(TcpLinkTest, RefusedConnectionIsClosed) {
  CCommRemoteServer server;
  server.SetPortA(0);
  server.SetBindAddress(COMM_LOCAL_ADDRESS);
  ASSERT_TRUE(server.Startup() && server.StartListen() && server.NonBlockedStartListenHandler());
  int calls = 0;
  for (int32_t callbackResult : {0, 1}) {
    server.SetCallbackFunction([](CCommBaseServer*, void* user, int32_t value) -> int32_t {
      ++*static_cast<int*>(user);
      return value;
    }, &calls, callbackResult);
    int peer = RawConnect(static_cast<uint16_t>(server.GetPortA()));
    ASSERT_GE(peer, 0);
    ASSERT_EQ(server.BlockedHandler(5000), 1);
    EXPECT_EQ(server.GetConnectedSocket(), -1);
    // Refused, or taken by no link: either way the peer sees the end.
    EXPECT_EQ(RawRead(peer, 1), "");
    close(peer);
  }
  EXPECT_EQ(calls, 2);
}

TEST_F(TcpLinkTest, PortLimits) {
  CCommRemoteClient link;
  link.SetRemoteLocation("127.0.0.1", 70000);
  ASSERT_EQ(link.Startup(), 1);
  EXPECT_EQ(link.Connect(), 0);
  link.SetRemoteLocation("127.0.0.1", 65530);
  EXPECT_EQ(link.Connect(), 1);
  EXPECT_EQ(link.Disconnect(), 1);

  EXPECT_EQ(link.SetProxy("127.0.0.1", 70000), 0);

  CCommRemoteServer server;
  server.SetPortA(70000);
  ASSERT_EQ(server.Startup(), 1);
  EXPECT_EQ(server.StartListen(), 0);
}

TEST_F(TcpLinkTest, HandlersOfLinksNeverConnected) {
  CCommRemoteClient remote;
  CCommLocalClient local;
  EXPECT_EQ(remote.NonBlockedHandler(), 0);
  EXPECT_EQ(remote.Connect(), 0) << "not started";
  EXPECT_EQ(remote.NonBlockedConnectHandler(), 0);
  ASSERT_EQ(remote.Startup(), 1);
  EXPECT_EQ(remote.NonBlockedHandler(), 0);
  EXPECT_EQ(remote.NonBlockedConnectHandler(), 0) << "no socket";
  EXPECT_EQ(remote.GetSocket(), -1);
  EXPECT_EQ(remote.IsFlushed(), 1);
  EXPECT_EQ(local.NonBlockedHandler(), 0);
  EXPECT_EQ(local.IsFlushed(), 1);
  EXPECT_EQ(local.NeedProcessing(), 0);
  EXPECT_EQ(local.NeedWrite(), 0);
}

TEST_F(TcpLinkTest, ConnectingToAClosedPortEndsNotConnected) {
  CCommLocalClient link;
  link.SetPortA(ClosedPort());
  ASSERT_EQ(link.Startup(), 1);
  int32_t result = link.Connect();
  for (int i = 0; i < 100 && result && !link.IsConnected(); ++i) result = link.BlockedConnectHandler(100);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(link.IsConnected(), 0);
  EXPECT_EQ(glb->m_pLocalClientCommList->GetNumNodes(), 0);
}

// ---- the byte stream, written by hand ----

namespace {

// A remote link connected to a plain peer that the test writes to and reads from.
struct SRawFacing {
  explicit SRawFacing(int32_t raw = 1, int32_t node = 0) {
    uint16_t port = 0;
    m_Listener = RawListen(port);
    m_Link.SetPacketTypes(raw, node);
    m_Link.SetRemoteLocation("127.0.0.1", port);
    EXPECT_EQ(m_Link.Startup(), 1);
    EXPECT_EQ(m_Link.Connect(), 1);
    m_Peer = RawAccept(m_Listener);
    for (int i = 0; i < 100 && !m_Link.IsConnected(); ++i) m_Link.BlockedConnectHandler(100);
    EXPECT_EQ(m_Link.IsConnected(), 1);
  }
  ~SRawFacing() {
    if (m_Peer >= 0) close(m_Peer);
    close(m_Listener);
  }
  // Writes the bytes and runs the link until it has read them all (or has ended).
  int32_t Feed(const std::string& bytes) {
    EXPECT_TRUE(RawWrite(m_Peer, bytes));
    int32_t result = 1;
    for (int i = 0; i < 1000 && m_Link.IsConnected(); ++i) {
      result = m_Link.BlockedHandler(1);
      if (!m_Link.IsConnected() || Pending(m_Link.GetSocket()) == 0) break;
    }
    return result;
  }

  int m_Listener = -1;
  int m_Peer = -1;
  CCommRemoteClient m_Link;
};

}  // namespace

TEST_F(TcpLinkTest, SmallestPacketReachesTheReceiveQueue) {
  SRawFacing facing;
  EXPECT_EQ(facing.Feed(Header("PCKT", PACKET_RAWDATA, 12)), 1);
  EXPECT_EQ(TakeRaw(facing.m_Link), "");
  EXPECT_EQ(facing.m_Link.NumRecvQuePackets(), 0);
}

TEST_F(TcpLinkTest, PacketsSurviveOneByteSegments) {
  SRawFacing facing;
  const std::string stream = RawPacket("first") + RawPacket("") + RawPacket("third one");
  for (char c : stream) ASSERT_EQ(facing.Feed(std::string(1, c)), 1);
  EXPECT_EQ(TakeRaw(facing.m_Link), "first");
  EXPECT_EQ(TakeRaw(facing.m_Link), "");
  EXPECT_EQ(TakeRaw(facing.m_Link), "third one");
  EXPECT_EQ(TakeRaw(facing.m_Link), "<none>");
}

TEST_F(TcpLinkTest, HeaderSplitAtEveryOffset) {
  SRawFacing facing;
  const std::string packet = RawPacket("split here");
  for (size_t at = 1; at <= 12; ++at) {
    ASSERT_EQ(facing.Feed(packet.substr(0, at)), 1) << at;
    EXPECT_EQ(facing.m_Link.NumRecvQuePackets(), 0) << at;
    ASSERT_EQ(facing.Feed(packet.substr(at)), 1) << at;
    EXPECT_EQ(TakeRaw(facing.m_Link), "split here") << at;
  }
}

TEST_F(TcpLinkTest, BadStreamsEndTheLink) {
  const std::string valid = RawPacket("payload");
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"wrong magic", Header("PCKX", PACKET_RAWDATA, 12)},
      {"unknown type", Header("PCKT", 7, 12)},
      {"type zero", Header("PCKT", 0, 12)},
      {"size below the header", Header("PCKT", PACKET_RAWDATA, 11)},
      {"size above the limit", Header("PCKT", PACKET_RAWDATA, PACKET_DEFAULT_MAX_SIZE + 1)},
      {"size of four gigabytes", Header("PCKT", PACKET_RAWDATA, 0xFFFFFFFFu)},
  };
  for (const Case& c : cases) {
    SRawFacing facing;
    // Eleven bytes of a bad header are not yet judged.
    EXPECT_EQ(facing.Feed(c.bytes.substr(0, 11)), 1) << c.what;
    EXPECT_EQ(facing.m_Link.IsConnected(), 1) << c.what;
    EXPECT_EQ(facing.Feed(c.bytes.substr(11)), 0) << c.what;
    EXPECT_EQ(facing.m_Link.IsConnected(), 0) << c.what;
    EXPECT_EQ(facing.m_Link.GetSocket(), -1) << c.what;
    EXPECT_EQ(glb->m_pRemoteClientCommList->GetNumNodes(), 0) << c.what;
    EXPECT_EQ(RawRead(facing.m_Peer, 1), "") << c.what << ": the peer sees the end";
  }
  // The peer leaving in the middle of a packet.
  SRawFacing facing;
  EXPECT_EQ(facing.Feed(valid.substr(0, 15)), 1);
  close(facing.m_Peer);
  facing.m_Peer = -1;
  int32_t result = 1;
  for (int i = 0; i < 100 && facing.m_Link.IsConnected(); ++i) result = facing.m_Link.BlockedHandler(10);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(facing.m_Link.IsConnected(), 0);
  EXPECT_EQ(facing.m_Link.GetReadState(), COMM_READ_IDLE);
  EXPECT_EQ(glb->m_pRemoteClientCommList->GetNumNodes(), 0);
}

// Small packets and the start of a large one in one segment: the small ones are cut out of what
// was read ahead, the large one is read on.
TEST_F(TcpLinkTest, SmallPacketsAndALargeOneInOneSegment) {
  SRawFacing facing;
  std::string big(700000, 'B');
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i);
  std::string stream;
  for (int i = 0; i < 50; ++i) stream += RawPacket("s" + std::to_string(i));
  stream += RawPacket(big) + RawPacket("after");
  EXPECT_EQ(facing.Feed(stream), 1);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(TakeRaw(facing.m_Link), "s" + std::to_string(i));
  EXPECT_TRUE(TakeRaw(facing.m_Link) == big);
  EXPECT_EQ(TakeRaw(facing.m_Link), "after");
}

namespace {

std::string Unhex(const std::string& hex) {
  const std::vector<uint8_t> bytes = FromHex(hex);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// The bytes on the wire are what peers of other makes read and write: written out here by hand, a
// node's register packet and its records of three sizes going out (gathered into one write), and
// a far side's announcement and records coming in together in one segment.
TEST_F(TcpLinkTest, NodeRecordsCrossTheWireAsTheseBytes) {
  SRawFacing facing(0, 1);
  SNode node(CNODE_CLIENT, "Bench", 7);
  const std::string name = "42656e636800";  // "Bench" and its NUL
  const std::string registerPacket = "50434b54" "03000000" "00000022" "00000007" "00000000" "00000003" "00000005" + name;
  const std::string hundred(100, 'x'), page(4096, 'p');
  for (const std::string& payload : {std::string("abc"), hundred, page}) ASSERT_EQ(Send(node, payload), 1);
  const std::string out = Unhex(registerPacket) +
                          Unhex("50434b54" "02000000" "00000025" "00000007" "00000000" "00000003" "00000005" + name) +
                          "abc" +
                          Unhex("50434b54" "02000000" "00000086" "00000007" "00000000" "00000003" "00000005" + name) +
                          hundred +
                          Unhex("50434b54" "02000000" "00001022" "00000007" "00000000" "00000003" "00000005" + name) +
                          page;
  std::string got;
  for (int i = 0; i < 1000 && got.size() < out.size(); ++i) {
    facing.m_Link.BlockedHandler(1);
    if (Pending(facing.m_Peer) > 0) got += RawRead(facing.m_Peer, static_cast<size_t>(Pending(facing.m_Peer)));
  }
  EXPECT_EQ(ToHex(got), ToHex(out));

  // The far side's server node, its session 9, then two records, all in one write.
  const std::string in =
      Unhex("50434b54" "03000000" "00000022" "00000007" "00000000" "00000002" "00000005" + name) +
      Unhex("50434b54" "02000000" "00000027" "00000007" "00000009" "00000002" "00000005" + name) + "hello" +
      Unhex("50434b54" "02000000" "00000022" "00000007" "00000009" "00000002" "00000005" + name);
  ASSERT_EQ(facing.Feed(in), 1);
  EXPECT_EQ(node.GetSessionIndex(), 9u);
  for (const std::string expected : {"hello", ""}) {
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(node.RecvPacket(data, size), 1) << expected;
    EXPECT_EQ(std::string(static_cast<char*>(data), size), expected);
    xFree(data);
    node.RecvFree();
  }
  EXPECT_EQ(node.IsDataAvailable(), 0);
}

namespace {

std::string NodePacket(uint8_t type, uint32_t id, const std::string& name, uint32_t nodeType, const std::string& data) {
  SXPacket* packet = BuildPacket(type, id, name.c_str(), nodeType, 0, data.data(), static_cast<uint32_t>(data.size()));
  std::string bytes = Bytes(packet);
  xFree(packet);
  return bytes;
}

}  // namespace

namespace {

// One step of a sender: a node record of that size (a pattern of bytes, or zeros sent without
// data), a raw packet (queued as a block of its own), a handler call, or 4 KiB records sent without
// a handler call until the socket takes no more and records queue again.
struct SSendStep {
  enum EKind { kRecord, kZeros, kRaw, kHandler, kFill } m_Kind;
  uint32_t m_Size = 0;
};

// The bytes one step puts on the wire in the form every packet had when each was built in a block
// of its own and queued; false when a send failed.
bool SendStep(SRawFacing& facing, SNode& node, const SSendStep& step, uint32_t serial, std::string& expected) {
  CCommRemoteClient& link = facing.m_Link;
  std::string payload(step.m_Size, 0);
  for (uint32_t i = 0; step.m_Kind != SSendStep::kZeros && i < step.m_Size; ++i)
    payload[i] = static_cast<char>(serial * 7 + i * 13 + (i >> 8));
  switch (step.m_Kind) {
    case SSendStep::kHandler: link.NonBlockedHandler(); return true;
    case SSendStep::kRaw:
      expected += RawPacket(payload);
      return link.SendRawData(payload.data(), step.m_Size) == 1;
    case SSendStep::kFill:
      // Bound: far more than loopback socket buffers hold.
      for (int i = 0; i < 16384 && link.NumSendQuePackets() == 0; ++i)
        if (!SendStep(facing, node, {SSendStep::kRecord, 4096}, serial + i, expected)) return false;
      return link.NumSendQuePackets() > 0;
    default: break;
  }
  SXPacket* old = BuildPacket(PACKET_CNODEDATA, node.GetId(), node.GetName(), node.GetType(), 0,
                              step.m_Kind == SSendStep::kZeros ? nullptr : payload.data(), step.m_Size);
  expected += Bytes(old);
  xFree(old);
  if (!node.SendInit()) return false;
  return node.SendPacket(step.m_Kind == SSendStep::kZeros ? nullptr : payload.data(), step.m_Size) == 1;
}

// What the plain peer reads while the link's handler runs, until it has size bytes (or a bound).
std::string ReadFromLink(SRawFacing& facing, size_t size) {
  std::string got;
  for (int idle = 0; idle < 10000 && got.size() < size;) {
    facing.m_Link.BlockedHandler(1);
    const int pending = Pending(facing.m_Peer);
    if (pending <= 0) {
      ++idle;
      continue;
    }
    got += RawRead(facing.m_Peer, static_cast<size_t>(pending));
    idle = 0;
  }
  return got;
}

size_t FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// The head of the records of the node "Bench", and the largest payload whose record still gathers.
constexpr uint32_t kBenchHead = PACKET_NODE_HEADER_SIZE + 5;
constexpr uint32_t kLargestGathered = COMM_GATHER_BELOW - 1 - kBenchHead;

// The node "Bench" of id 7, a client, as the link announced it first.
bool ReadsBenchRegister(SRawFacing& facing) {
  const std::string registerPacket = NodePacket(PACKET_REGISTERCNODE, 7, "Bench", CNODE_CLIENT, "");
  return ReadFromLink(facing, registerPacket.size()) == registerPacket;
}

}  // namespace

// Small node records sent while nothing waits in the link's queues are built straight into the
// bytes the socket is given next; the wire carries exactly what the records built each in a block
// of its own and queued carried, in the order sent, across the gathering block's end, around the
// size that still gathers, among packets that are queued, and while the socket takes no more.
TEST_F(TcpLinkTest, NodeRecordsBuiltWhereTheyGoOutKeepTheirBytesAndOrder) {
  const uint32_t largestGathered = kLargestGathered;
  using K = SSendStep;
  struct Case {
    const char* what;
    std::vector<SSendStep> steps;
  };
  std::vector<SSendStep> thousand(1000, SSendStep{K::kRecord, 100});
  const Case cases[] = {
      {"a thousand small records", thousand},
      {"sizes around the gathering bound", {{K::kRecord, 0}, {K::kRecord, 1}, {K::kRecord, largestGathered},
                                            {K::kRecord, largestGathered + 1}, {K::kRecord, 3}, {K::kRecord, 100000},
                                            {K::kZeros, 50}, {K::kRecord, largestGathered}, {K::kZeros, 0}}},
      {"a queued packet between records", {{K::kRecord, 100}, {K::kRecord, 200}, {K::kRaw, 10}, {K::kRecord, 300},
                                           {K::kHandler}, {K::kRecord, 400}, {K::kRaw, 20000}, {K::kRecord, 5}}},
      {"handler calls between records", {{K::kRecord, 100}, {K::kHandler}, {K::kRecord, 4096}, {K::kHandler},
                                         {K::kHandler}, {K::kRecord, 1}, {K::kRecord, 2}}},
      {"a socket that takes no more", {{K::kRecord, 100}, {K::kFill}, {K::kRecord, 100}, {K::kRecord, 60000},
                                       {K::kRecord, 7}}},
  };
  for (const Case& c : cases) {
    SRawFacing facing(1, 1);
    SNode node(CNODE_CLIENT, "Bench", 7);
    ASSERT_TRUE(ReadsBenchRegister(facing)) << c.what;
    std::string expected;
    uint32_t serial = 0;
    for (const SSendStep& step : c.steps) {
      const bool queuedBefore = facing.m_Link.NumSendQuePackets() > 0;
      ASSERT_TRUE(SendStep(facing, node, step, ++serial, expected)) << c.what << " step " << serial;
      // A small record sent while nothing was queued is not queued either.
      if (step.m_Kind == K::kRecord && step.m_Size <= largestGathered && !queuedBefore) {
        EXPECT_EQ(facing.m_Link.NumSendQuePackets(), 0) << c.what << " step " << serial;
      }
    }
    const std::string got = ReadFromLink(facing, expected.size());
    EXPECT_EQ(got.size(), expected.size()) << c.what;
    EXPECT_TRUE(got == expected) << c.what << ": first difference at byte " << FirstDifference(got, expected);
    EXPECT_EQ(facing.m_Link.IsFlushed(), 1) << c.what;
  }
}

namespace {

// A record of a run: its size, a pattern of bytes or (zeros) no data.
struct SRunRecord {
  uint32_t m_Size;
  bool m_Zeros = false;
};

// The way a run is sent: by SendRun, or record by record as SendInit and SendPacket send each.
enum class ERunWay { kByRun, kRecordByRecord };

// Sends the run's records (payloads[i] the bytes of records[i]) the one way; the number sent.
int32_t SendRunWay(CCommNode& node, const std::vector<SRunRecord>& records, const std::vector<std::string>& payloads,
                   ERunWay way) {
  std::vector<SCommLentPayload> run;
  for (size_t i = 0; i < records.size(); ++i)
    run.push_back({records[i].m_Zeros ? nullptr : payloads[i].data(), records[i].m_Size});
  if (way == ERunWay::kByRun) return node.SendRun(run.data(), static_cast<int32_t>(run.size()));
  int32_t sent = 0;
  for (const SCommLentPayload& payload : run) {
    if (!node.SendInit()) break;
    if (!node.SendPacket(payload.m_pData, payload.m_Size)) {
      node.AbandonSend();
      break;
    }
    ++sent;
  }
  return sent;
}

std::vector<std::string> RunPayloads(const std::vector<SRunRecord>& records) {
  std::vector<std::string> payloads;
  for (size_t r = 0; r < records.size(); ++r) {
    std::string payload(records[r].m_Size, 0);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(r * 11 + i * 5 + (i >> 7));
    payloads.push_back(std::move(payload));
  }
  return payloads;
}

// The node packets of the run's first count records, each built in a block of its own.
std::string BuiltRun(const CCommNode& node, const std::vector<SRunRecord>& records,
                     const std::vector<std::string>& payloads, size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) {
    SXPacket* packet = BuildPacket(PACKET_CNODEDATA, node.GetId(), node.GetName(), node.GetType(), 0,
                                   records[i].m_Zeros ? nullptr : payloads[i].data(), records[i].m_Size);
    bytes += Bytes(packet);
    xFree(packet);
  }
  return bytes;
}

}  // namespace

// A run of records sent at once puts on the wire what the same records sent one by one put there,
// byte for byte: runs larger than the room the link gathers in, around the size that still
// gathers, behind queued packets, and into a socket that takes no more.
TEST_F(TcpLinkTest, RunsOfRecordsPutTheBytesOfRecordsSentOneByOne) {
  struct Case {
    const char* what;
    std::vector<SSendStep> before;  // sent one by one
    std::vector<SRunRecord> run;
  };
  const Case cases[] = {
      {"two thousand small records, several rooms", {}, std::vector<SRunRecord>(2000, {100})},
      {"records that fill rooms to their ends", {}, std::vector<SRunRecord>(40, {4096 - kBenchHead})},
      {"sizes around the gathering bound",
       {},
       {{0}, {1}, {kLargestGathered}, {kLargestGathered + 1}, {3}, {100000}, {50, true}, {kLargestGathered}, {0, true},
        {100}}},
      {"behind a queued packet", {{SSendStep::kRecord, 100}, {SSendStep::kRaw, 10}}, std::vector<SRunRecord>(50, {100})},
      {"behind records sent one by one",
       {{SSendStep::kRecord, 100}, {SSendStep::kHandler}, {SSendStep::kRecord, 200}},
       std::vector<SRunRecord>(700, {100})},
      {"into a socket that takes no more", {{SSendStep::kFill}}, std::vector<SRunRecord>(300, {100})},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> payloads = RunPayloads(c.run);
    std::string wire[2];
    for (ERunWay way : {ERunWay::kRecordByRecord, ERunWay::kByRun}) {
      const std::string label = std::string(c.what) + (way == ERunWay::kByRun ? " (run)" : " (one by one)");
      SRawFacing facing(1, 1);
      SNode node(CNODE_CLIENT, "Bench", 7);
      ASSERT_TRUE(ReadsBenchRegister(facing)) << label;
      std::string expected;
      uint32_t serial = 0;
      for (const SSendStep& step : c.before) ASSERT_TRUE(SendStep(facing, node, step, ++serial, expected)) << label;
      const bool queuedBefore = facing.m_Link.NumSendQuePackets() > 0;
      ASSERT_EQ(SendRunWay(node, c.run, payloads, way), static_cast<int32_t>(c.run.size())) << label;
      const std::string built = BuiltRun(node, c.run, payloads, c.run.size());
      expected += built;
      if (!queuedBefore && c.run.front().m_Size == 100) {
        EXPECT_EQ(facing.m_Link.NumSendQuePackets(), 0) << label << ": small records are not queued";
      }
      EXPECT_EQ(node.SendInit(), 1) << label << ": no send is left open";
      node.AbandonSend();
      const std::string got = ReadFromLink(facing, expected.size());
      EXPECT_EQ(got.size(), expected.size()) << label;
      EXPECT_TRUE(got == expected) << label << ": first difference at byte " << FirstDifference(got, expected);
      EXPECT_EQ(facing.m_Link.IsFlushed(), 1) << label;
      // The run's own bytes (a socket filled before differs from run to run in how much it took).
      wire[static_cast<int>(way)] = got.substr(got.size() - std::min(got.size(), built.size()));
    }
    EXPECT_TRUE(wire[0] == wire[1]) << c.what << ": first difference at byte " << FirstDifference(wire[0], wire[1]);
  }
}

namespace {

CCommRemoteClient* g_pLinkToEnd = nullptr;
int32_t g_PacketsBeforeEnd = 0;
// A link's send hook that ends the link as it sees its packet of that number.
int32_t EndLinkAtPacket(SXPacket*, SXPacketCNode*, int32_t&) {
  if (--g_PacketsBeforeEnd == 0 && g_pLinkToEnd) g_pLinkToEnd->Disconnect();
  return 1;
}

}  // namespace

// Where a run stops, it stops as the same records sent one by one stop, and sends nothing it did
// not count: at a record too large to be sent, at a link its hook ends on the way, at a far end
// that is gone; and a run nobody may send sends nothing.
TEST_F(TcpLinkTest, RunsOfRecordsStopWhereRecordsSentOneByOneStop) {
  struct Case {
    const char* what;
    std::vector<SRunRecord> run;
    uint32_t maxPacket;  // 0: the default
    void (*arrange)(SRawFacing& facing, CCommNode& node);
    int32_t sent;         // by either way
    bool connectedAfter;  // once the link's handler ran
  };
  const Case cases[] = {
      {"a record too large", {{100}, {100}, {5000}, {100}}, 5000, nullptr, 2, true},
      {"a record too large first", {{6000}, {100}}, 5000, nullptr, 0, true},
      // The rest of the run goes nowhere, as every record of a node that stands on no link.
      {"the link ended by its hook at the fifth record", std::vector<SRunRecord>(20, {100}), 0,
       [](SRawFacing& facing, CCommNode&) {
         g_pLinkToEnd = &facing.m_Link;
         g_PacketsBeforeEnd = 5;
         facing.m_Link.SetPacketCallbackSend(EndLinkAtPacket);
       },
       20, false},
      {"the far end gone", std::vector<SRunRecord>(2000, {100}), 0,
       [](SRawFacing& facing, CCommNode&) {
         const linger reset{1, 0};
         setsockopt(facing.m_Peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         close(facing.m_Peer);
         facing.m_Peer = -1;
       },
       2000, false},
      {"a send left open", std::vector<SRunRecord>(3, {100}), 0, [](SRawFacing&, CCommNode& node) { node.SendInit(); },
       0, true},
      {"an empty run", {}, 0, nullptr, 0, true},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> payloads = RunPayloads(c.run);
    for (ERunWay way : {ERunWay::kRecordByRecord, ERunWay::kByRun}) {
      const std::string label = std::string(c.what) + (way == ERunWay::kByRun ? " (run)" : " (one by one)");
      SRawFacing facing(1, 1);
      SNode node(CNODE_CLIENT, "Bench", 7);
      ASSERT_TRUE(ReadsBenchRegister(facing)) << label;
      xSetMaxPacketSize(c.maxPacket);
      if (c.arrange) c.arrange(facing, node);
      const int32_t sent = SendRunWay(node, c.run, payloads, way);
      xSetMaxPacketSize(0);
      g_pLinkToEnd = nullptr;
      EXPECT_EQ(sent, c.sent) << label;
      if (c.connectedAfter) {
        const std::string expected = BuiltRun(node, c.run, payloads, static_cast<size_t>(c.sent));
        const std::string got = ReadFromLink(facing, expected.size());
        EXPECT_TRUE(got == expected) << label << ": " << got.size() << " bytes, first difference at byte "
                                     << FirstDifference(got, expected);
        EXPECT_EQ(facing.m_Link.IsFlushed(), 1) << label;
        EXPECT_EQ(Pending(facing.m_Peer), 0) << label << ": nothing more";
      } else {
        HandleUntilItStops(facing.m_Link);
      }
      EXPECT_EQ(facing.m_Link.IsConnected(), c.connectedAfter ? 1 : 0) << label;
      if (!c.connectedAfter) {
        const SCommLentPayload one{"x", 1};
        EXPECT_EQ(node.SendRun(&one, 1), 1) << label << ": a node whose link ended still sends in the process";
      }
    }
  }
}

// Large node records are read with their payload apart from their header: the record arrives
// whole however the stream is cut around its header, and so does one whose name is too long to
// be read apart or that is just too small to be.
TEST_F(TcpLinkTest, LargeNodeRecordsArriveWholeHoweverTheStreamIsCut) {
  const std::string longName(COMM_APART_HEAD, 'n');
  struct Case {
    const char* what;
    std::string name;
    uint32_t payload;
    std::vector<size_t> pieces;  // the first bytes, written one piece at a time
  };
  const Case cases[] = {
      {"at once", "Big", COMM_APART_FROM, {}},
      {"the header alone first", "Big", 300000, {12}},
      {"the first bytes one by one", "Big", 200000, std::vector<size_t>(40, 1)},
      {"the name cut", "Big", 100000, {26, 4}},
      {"the node header exactly", "Big", 100000, {32}},
      {"just too small to go apart", "Big", COMM_APART_FROM - 33, {12}},
      {"a name too long to go apart", longName, 150000, {12, 30}},
  };
  for (const Case& c : cases) {
    SRawFacing facing(0, 1);
    SNode node(CNODE_CLIENT, c.name.c_str(), 9);
    ASSERT_EQ(facing.Feed(NodePacket(PACKET_REGISTERCNODE, 9, c.name, CNODE_SERVER, "")), 1) << c.what;
    std::string payload(c.payload, 'p');
    for (size_t i = 0; i < payload.size(); i += 501) payload[i] = static_cast<char>(i >> 3);
    const std::string stream = NodePacket(PACKET_CNODEDATA, 9, c.name, CNODE_SERVER, payload);
    size_t at = 0;
    for (size_t piece : c.pieces) {
      ASSERT_EQ(facing.Feed(stream.substr(at, piece)), 1) << c.what;
      at += piece;
    }
    ASSERT_EQ(facing.Feed(stream.substr(at)), 1) << c.what;
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(node.RecvPacket(data, size), 1) << c.what;
    EXPECT_EQ(size, payload.size()) << c.what;
    EXPECT_TRUE(std::string(static_cast<char*>(data), size) == payload) << c.what;
    EXPECT_EQ(static_cast<char*>(data)[size], 0) << c.what;
    xFree(data);
    node.RecvFree();
  }
}

namespace {

int32_t g_HookCalls = 0;
int32_t CountNodeHook(CCommNode*, const void*&, uint32_t&, int32_t&) { return ++g_HookCalls > 0; }
int32_t CountLinkHook(SXPacket*, SXPacketCNode*, int32_t&) { return ++g_HookCalls > 0; }

// The payloads the node has waiting, taken.
std::vector<std::string> TakeAll(CCommNode& node) {
  std::vector<std::string> got;
  void* data = nullptr;
  uint32_t size = 0;
  while (node.RecvPacket(data, size)) {
    got.emplace_back(static_cast<char*>(data), size);
    xFree(data);
    node.RecvFree();
  }
  return got;
}

}  // namespace

// Small records that come whole in one read are handed on from where they were read when nothing
// can run on their way, and through the in-list otherwise: either way every record arrives once,
// in order, and what only the in-list's walk would do is done.
TEST_F(TcpLinkTest, SmallRecordsInOneReadArriveInOrderWhateverStandsOnTheirWay) {
  const std::string ping = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_PING);
  struct Case {
    const char* what;
    int32_t raw;
    std::string before;      // the stream's bytes in front of the records
    std::string between;     // between the 20th and the 21st record
    void (*arrange)(CCommRemoteClient& link, CCommNode& node);
  };
  const Case cases[] = {
      {"nothing", 0, "", "", nullptr},
      {"a node's receive hook", 0, "", "",
       [](CCommRemoteClient&, CCommNode& node) { node.SetPacketCallbackRecv(CountNodeHook); }},
      {"the link's receive hook", 0, "", "",
       [](CCommRemoteClient& link, CCommNode&) { link.SetPacketCallbackRecv(CountLinkHook); }},
      {"a ping kept for the ping step", 0, ping, "",
       [](CCommRemoteClient& link, CCommNode&) { link.SetPingClient(1); }},
      {"a raw packet among them", 1, "", RawPacket("raw"), nullptr},
      {"in-acknowledgement on the link", 0, "", "", [](CCommRemoteClient& link, CCommNode&) {
         link.SetInAckMode(1);
         link.AckInData();
       }},
  };
  for (const Case& c : cases) {
    g_HookCalls = 0;
    SRawFacing facing(c.raw, 1);
    SNode node(CNODE_CLIENT, "Bench", 7);
    if (c.arrange) c.arrange(facing.m_Link, node);
    ASSERT_EQ(facing.Feed(NodePacket(PACKET_REGISTERCNODE, 7, "Bench", CNODE_SERVER, "")), 1) << c.what;
    std::string stream = c.before;
    std::vector<std::string> sent;
    for (int i = 0; i < 50; ++i) {
      sent.push_back("record " + std::to_string(i));
      stream += NodePacket(PACKET_CNODEDATA, 7, "Bench", CNODE_SERVER, sent.back());
      if (i == 19) stream += c.between;
    }
    const int32_t fed = facing.Feed(stream);
    const std::vector<std::string> got = TakeAll(node);
    if (std::string(c.what) == "in-acknowledgement on the link") {
      // One record per acknowledgement: the second refused ends the link, as in the in-list.
      EXPECT_EQ(fed, 0) << c.what;
      EXPECT_EQ(got, std::vector<std::string>(sent.begin(), sent.begin() + 1)) << c.what;
      continue;
    }
    EXPECT_EQ(fed, 1) << c.what;
    EXPECT_EQ(got, sent) << c.what;
    EXPECT_EQ(facing.m_Link.IsConnected(), 1) << c.what;
    if (c.arrange == cases[1].arrange || c.arrange == cases[2].arrange) {
      EXPECT_GE(g_HookCalls, 50) << c.what;
    }
    if (!c.before.empty()) {
      EXPECT_EQ(facing.m_Link.NumSocketInPackets(), 1) << c.what << ": the ping waits";
    }
    if (c.raw) {
      EXPECT_EQ(TakeRaw(facing.m_Link), "raw") << c.what;
    }
  }
}

namespace {

// A link facing a plain peer, with a node ("Bench", 7) that the peer's side has announced.
struct SNodeFacing : SRawFacing {
  SNodeFacing() : SRawFacing(0, 1), m_Node(CNODE_CLIENT, "Bench", 7) {
    EXPECT_EQ(Feed(Record("", PACKET_REGISTERCNODE)), 1);
  }
  static std::string Record(const std::string& payload, uint8_t type = PACKET_CNODEDATA) {
    return NodePacket(type, 7, "Bench", CNODE_SERVER, payload);
  }
  static std::string Records(const std::vector<std::string>& payloads) {
    std::string stream;
    for (const std::string& payload : payloads) stream += Record(payload);
    return stream;
  }
  SNode m_Node;
};

std::vector<std::string> Numbered(const char* prefix, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_string(i));
  return texts;
}

}  // namespace

// Records read off the wire are taken a run at a time: a run gives the records that came whole
// and ends where one is cut, wherever the cut falls in it; the rest of that record, once it
// comes, heads the next run.
TEST_F(TcpLinkTest, ARunOfRecordsEndsWhereTheStreamCutsARecord) {
  const std::string cut = SNodeFacing::Record(std::string(100, 'c'));
  for (const size_t at : {size_t{1}, size_t{5}, size_t{12}, size_t{30}, size_t{60}, cut.size() - 1}) {
    SCOPED_TRACE(at);
    SNodeFacing facing;
    const std::vector<std::string> sent = Numbered("record ", 10);
    ASSERT_EQ(facing.Feed(SNodeFacing::Records(sent) + cut.substr(0, at)), 1);
    EXPECT_EQ(TakeRunLent(facing.m_Node, 64), sent);
    facing.m_Node.RecvFree();
    EXPECT_EQ(TakeRunLent(facing.m_Node, 64), std::vector<std::string>{}) << "the cut record is not there yet";
    ASSERT_EQ(facing.Feed(cut.substr(at) + SNodeFacing::Record("after")), 1);
    EXPECT_EQ(TakeRunLent(facing.m_Node, 64), (std::vector<std::string>{std::string(100, 'c'), "after"}));
    facing.m_Node.RecvFree();
    EXPECT_EQ(facing.m_Link.IsConnected(), 1);
  }
}

// A link that the peer closes while a run is held: the lent records stay as they came, the
// records that came whole before the close are all still taken, and the one cut by the close
// never arrives.
TEST_F(TcpLinkTest, RecordsThatCameBeforeTheLinkClosedAreTakenInRunsAfterIt) {
  SNodeFacing facing;
  const std::vector<std::string> sent = Numbered("came before the close ", 10);
  const std::string cut = SNodeFacing::Record("never whole");
  ASSERT_EQ(facing.Feed(SNodeFacing::Records(sent) + cut.substr(0, cut.size() / 2)), 1);
  std::vector<SCommLentPayload> run(4);
  ASSERT_EQ(facing.m_Node.RecvRunLent(run.data(), 4), 4);
  close(facing.m_Peer);
  facing.m_Peer = -1;
  EXPECT_EQ(HandleUntilItStops(facing.m_Link), 0);
  EXPECT_EQ(facing.m_Link.IsConnected(), 0);
  for (size_t i = 0; i < run.size(); ++i)
    EXPECT_EQ(std::string(static_cast<const char*>(run[i].m_pData), run[i].m_Size), sent[i]) << i;
  facing.m_Node.RecvFree();
  EXPECT_EQ(TakeRunLent(facing.m_Node, 64), std::vector<std::string>(sent.begin() + 4, sent.end()));
  facing.m_Node.RecvFree();
  EXPECT_EQ(TakeRunLent(facing.m_Node, 64), std::vector<std::string>{});
}

// The session rule holds for records read in one run as for records one by one: a server node
// with a session index drops the records of a client of another index, a client node adopts the
// index of each server record that carries one.
TEST_F(TcpLinkTest, RecordsOfARunKeepTheSessionRule) {
  struct SRecord {
    uint32_t m_SenderType;
    uint32_t m_Session;
    const char* m_Payload;
  };
  struct SCase {
    const char* m_What;
    uint32_t m_NodeType;
    uint32_t m_PeerType;  // as the peer announces its node
    std::vector<SRecord> m_Records;
    std::vector<std::string> m_Kept;
    uint32_t m_SessionAfter;
  };
  const SCase cases[] = {
      {"server of index 1", CNODE_SERVER, CNODE_CLIENT,
       {{CNODE_CLIENT, 1, "a"}, {CNODE_CLIENT, 2, "b"}, {CNODE_CLIENT, 1, "c"}, {CNODE_CLIENT, 0, "d"}},
       {"a", "c"}, 1},
      {"client", CNODE_CLIENT, CNODE_SERVER,
       {{CNODE_SERVER, 5, "a"}, {CNODE_SERVER, 0, "b"}, {CNODE_SERVER, 6, "c"}}, {"a", "b", "c"}, 6},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    SRawFacing facing(0, 1);
    SNode node(c.m_NodeType, "Bench", 7);
    node.SetUseSessionIndex(c.m_NodeType == CNODE_SERVER);
    ASSERT_EQ(facing.Feed(NodePacket(PACKET_REGISTERCNODE, 7, "Bench", c.m_PeerType, "")), 1);
    std::string stream;
    for (const SRecord& r : c.m_Records) {
      SXPacket* packet = BuildPacket(PACKET_CNODEDATA, 7, "Bench", r.m_SenderType, r.m_Session, r.m_Payload,
                                     static_cast<uint32_t>(std::strlen(r.m_Payload)));
      stream += Bytes(packet);
      xFree(packet);
    }
    ASSERT_EQ(facing.Feed(stream), 1);
    EXPECT_EQ(TakeRunLent(node, 64), c.m_Kept);
    node.RecvFree();
    EXPECT_EQ(node.GetSessionIndex(), c.m_SessionAfter);
  }
}

// Records of several ids, names and sender kinds, taken turn about in one read, each reach every
// node of their id and name and no other, in order: also where more nodes share a name than a
// read remembers between its records.
TEST_F(TcpLinkTest, InterleavedRecordsInOneReadReachEachOfTheirNodes) {
  SRawFacing facing(0, 1);
  struct Target {
    uint32_t id;
    const char* name;
    int nodes;
  };
  const Target targets[] = {{7, "Bench", 6}, {7, "Bencx", 1}, {8, "Bench", 1}, {7, "Ben", 1}};
  std::vector<std::unique_ptr<SNode>> nodes;
  std::vector<size_t> targetOf;
  std::string registers;
  for (size_t t = 0; t < std::size(targets); ++t) {
    for (int n = 0; n < targets[t].nodes; ++n) {
      nodes.push_back(std::make_unique<SNode>(CNODE_CLIENT, targets[t].name, targets[t].id));
      targetOf.push_back(t);
    }
    registers += NodePacket(PACKET_REGISTERCNODE, targets[t].id, targets[t].name, CNODE_SERVER, "");
  }
  ASSERT_EQ(facing.Feed(registers), 1);
  std::string stream;
  std::vector<std::vector<std::string>> sent(std::size(targets));
  for (int i = 0; i < 60; ++i) {
    // Runs of one target of varying length, and the sender's kind changing within a run.
    const size_t t = (i / 3 + i % 2) % std::size(targets);
    const uint32_t kind = i % 5 == 0 ? CNODE_CLIENT : CNODE_SERVER;
    sent[t].push_back(std::to_string(i));
    stream += NodePacket(PACKET_CNODEDATA, targets[t].id, targets[t].name, kind, sent[t].back());
  }
  ASSERT_EQ(facing.Feed(stream), 1);
  for (size_t n = 0; n < nodes.size(); ++n)
    EXPECT_EQ(TakeAll(*nodes[n]), sent[targetOf[n]]) << targets[targetOf[n]].name << " " << targets[targetOf[n]].id;
}

// A record refused where it was read (no node of its id and name) fails the handler call at that
// record, as a refusal in the in-list does: a loopback link stays up, and the records behind the
// refused one arrive at the next call, in order.
TEST_F(TcpLinkTest, RecordsBehindARefusedOneArriveAtTheNextCall) {
  uint16_t port = 0;
  const int listener = RawListen(port);
  CCommLocalClient local;
  local.SetPacketTypes(0, 1);
  local.SetPortA(port);
  ASSERT_EQ(local.Startup(), 1);
  ASSERT_EQ(local.Connect(), 1);
  const int peer = RawAccept(listener);
  for (int i = 0; i < 100 && !local.IsConnected(); ++i) local.BlockedConnectHandler(100);
  ASSERT_EQ(local.IsConnected(), 1);
  SNode node(CNODE_CLIENT, "Bench", 7, 0);
  ASSERT_TRUE(RawWrite(peer, NodePacket(PACKET_REGISTERCNODE, 7, "Bench", CNODE_SERVER, "")));
  for (int i = 0; i < 10000 && !local.HasOtherSideNode("Bench", 5, 7, CNODE_CLIENT); ++i) local.BlockedHandler(1);
  ASSERT_EQ(local.HasOtherSideNode("Bench", 5, 7, CNODE_CLIENT), 1);
  std::string stream;
  for (const char* payload : {"one", "two", "three"}) stream += NodePacket(PACKET_CNODEDATA, 7, "Bench", CNODE_SERVER, payload);
  stream += NodePacket(PACKET_CNODEDATA, 8, "Nobody", CNODE_SERVER, "refused");
  for (const char* payload : {"four", "five"}) stream += NodePacket(PACKET_CNODEDATA, 7, "Bench", CNODE_SERVER, payload);
  ASSERT_TRUE(RawWrite(peer, stream));
  // The peer's write stands whole on the socket once it returned (loopback).
  for (int i = 0; i < 10000 && Pending(local.GetSocket()) < static_cast<int>(stream.size()); ++i) usleep(1000);
  EXPECT_EQ(local.BlockedHandler(10), 0);
  EXPECT_EQ(local.IsConnected(), 1);
  EXPECT_EQ(TakeAll(node), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(local.NumSocketInPackets(), 2);
  EXPECT_EQ(local.BlockedHandler(10), 1);
  EXPECT_EQ(TakeAll(node), (std::vector<std::string>{"four", "five"}));
  close(peer);
  close(listener);
}

// A packet of which a quarter or more has come (read, or waiting on the socket) gets its whole room
// at once: nothing read is copied again to make room.
TEST_F(TcpLinkTest, APacketMostlyThereGetsItsWholeRoomAtOnce) {
  SRawFacing facing;
  // Small enough that what the peer wrote waits on the link's socket whole.
  const std::string packet = RawPacket(std::string(100000, 'w'));
  const size_t quarter = packet.size() / 4 + 1;
  ASSERT_TRUE(RawWrite(facing.m_Peer, packet.substr(0, quarter)));
  for (int i = 0; i < 100 && Pending(facing.m_Link.GetSocket()) < static_cast<int>(quarter); ++i) usleep(1000);
  ASSERT_EQ(facing.Feed(""), 1);
  EXPECT_EQ(facing.m_Link.GetReadState(), COMM_READ_PACKET);
  EXPECT_EQ(facing.m_Link.GetReadCapacity(), packet.size());
  ASSERT_EQ(facing.Feed(packet.substr(quarter)), 1);
  EXPECT_EQ(TakeRaw(facing.m_Link).size(), 100000u);
}

// A node-data header claiming 64 MiB holds a small multiple of what came, its payload apart too.
TEST_F(TcpLinkTest, ANodeRecordClaimingSixtyFourMiBHoldsOnlyWhatCame) {
  SRawFacing facing(0, 1);
  SNode node(CNODE_CLIENT, "Big", 9);
  ASSERT_EQ(facing.Feed(NodePacket(PACKET_REGISTERCNODE, 9, "Big", CNODE_SERVER, "")), 1);
  std::string start = NodePacket(PACKET_CNODEDATA, 9, "Big", CNODE_SERVER, "");
  const uint32_t claimed = PACKET_DEFAULT_MAX_SIZE;
  for (int i = 0; i < 4; ++i) start[8 + i] = static_cast<char>(claimed >> (24 - 8 * i));
  start += std::string(5000, 'x');
  ASSERT_EQ(facing.Feed(start), 1);
  EXPECT_EQ(facing.m_Link.GetReadState(), COMM_READ_PACKET);
  EXPECT_GE(facing.m_Link.GetReadCapacity(), start.size());
  EXPECT_LE(facing.m_Link.GetReadCapacity(), COMM_READ_GROWTH * start.size());
  ASSERT_EQ(facing.Feed(std::string(20000, 'y')), 1);
  EXPECT_LE(facing.m_Link.GetReadCapacity(), COMM_READ_GROWTH * (start.size() + 20000));
}

// A peer that resets the connection (an error pending on the socket, not an orderly end) ends the
// link at its next handler call, with nothing to read or write.
TEST_F(TcpLinkTest, AResetFromThePeerEndsTheLink) {
  SRawFacing facing;
  ASSERT_EQ(facing.Feed(RawPacket("before")), 1);
  const linger abort{1, 0};
  setsockopt(facing.m_Peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(facing.m_Peer);
  facing.m_Peer = -1;
  EXPECT_EQ(HandleUntilItStops(facing.m_Link), 0);
  EXPECT_EQ(facing.m_Link.IsConnected(), 0);
  EXPECT_EQ(facing.m_Link.GetSocket(), -1);
  EXPECT_EQ(TakeRaw(facing.m_Link), "before");
}

TEST_F(TcpLinkTest, SplitPiecesAreDroppedAndWhatFollowsArrives) {
  SRawFacing facing;
  std::string stream;
  stream += Header("PCKT", PACKET_SPLIT, 14, 1, 9) + "ab";  // a first piece out of order
  stream += Header("PCKT", PACKET_SPLIT, 13, 0, 4) + "c";
  stream += RawPacket("after the pieces");
  EXPECT_EQ(facing.Feed(stream), 1);
  EXPECT_EQ(facing.m_Link.IsConnected(), 1);
  EXPECT_EQ(TakeRaw(facing.m_Link), "after the pieces");
  EXPECT_EQ(facing.m_Link.NumSocketInPackets(), 0);
}

TEST_F(TcpLinkTest, ProtocolPacketsNoPingStepTakesAreDropped) {
  SRawFacing facing;
  const std::string ping = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_PING);
  const std::string answer = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_PINGANSWER);
  const std::string uid = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_GETUID);
  std::string flood;
  for (int i = 0; i < 200; ++i) flood += ping + answer + uid;
  EXPECT_EQ(facing.Feed(flood + RawPacket("still here")), 1);
  EXPECT_EQ(facing.m_Link.NumSocketInPackets(), 0);
  EXPECT_EQ(TakeRaw(facing.m_Link), "still here");
}

TEST_F(TcpLinkTest, UnknownNodeDataEndsARemoteLinkButNotALoopbackOne) {
  SXPacket* data = BuildPacket(PACKET_CNODEDATA, 4, "Nobody", CNODE_CLIENT, 0, "x", 1);
  const std::string bytes = Bytes(data);
  xFree(data);
  {
    SRawFacing facing(0, 1);
    EXPECT_EQ(facing.Feed(bytes), 0);
    EXPECT_EQ(facing.m_Link.IsConnected(), 0);
  }
  uint16_t port = 0;
  int listener = RawListen(port);
  CCommLocalClient local;
  local.SetPacketTypes(0, 1);
  local.SetPortA(port);
  ASSERT_EQ(local.Startup(), 1);
  ASSERT_EQ(local.Connect(), 1);
  int peer = RawAccept(listener);
  for (int i = 0; i < 100 && !local.IsConnected(); ++i) local.BlockedConnectHandler(100);
  ASSERT_TRUE(RawWrite(peer, bytes));
  EXPECT_EQ(HandleUntilItStops(local), 0);
  EXPECT_EQ(local.IsConnected(), 1) << "the loopback link stays up";
  EXPECT_EQ(xCommInList(glb->m_pLocalClientCommList, &local), 1);
  close(peer);
  close(listener);
}

TEST_F(TcpLinkTest, WritesGoOutWholeAndInOrder) {
  SRawFacing facing;
  const std::string big(300000, 'b');
  ASSERT_EQ(facing.m_Link.SendRawData("one", 3), 1);
  ASSERT_EQ(facing.m_Link.SendRawData(big.data(), static_cast<uint32_t>(big.size())), 1);
  ASSERT_EQ(facing.m_Link.SendRawData("three", 5), 1);
  EXPECT_EQ(facing.m_Link.NeedWrite(), 1);
  const std::string expected = RawPacket("one") + RawPacket(big) + RawPacket("three");
  std::string got;
  for (int i = 0; i < 1000 && got.size() < expected.size(); ++i) {
    facing.m_Link.BlockedHandler(1);
    if (Pending(facing.m_Peer) > 0) got += RawRead(facing.m_Peer, static_cast<size_t>(Pending(facing.m_Peer)));
  }
  EXPECT_TRUE(got == expected);
  EXPECT_EQ(facing.m_Link.IsFlushed(), 1);
  EXPECT_EQ(facing.m_Link.NeedWrite(), 0);
}

// Small packets waiting one behind the other leave in gathered writes; the stream is the same
// bytes in the same order as one packet at a time, whatever sizes meet at the gathering limits.
TEST_F(TcpLinkTest, GatheredWritesKeepEveryByteInOrder) {
  SRawFacing facing;
  std::vector<std::string> payloads;
  for (uint32_t size : {0u, 1u, 100u, 4096u, COMM_GATHER_BELOW - 13, COMM_GATHER_BELOW - 12, COMM_GATHER_BELOW,
                        7u, 300000u, 5u, COMM_GATHER_BYTES - 12, 3u})
    payloads.emplace_back(size, static_cast<char>('a' + payloads.size()));
  for (int i = 0; i < 300; ++i) payloads.push_back("small " + std::to_string(i));  // many gathers
  std::string expected;
  for (const std::string& p : payloads) {
    ASSERT_EQ(facing.m_Link.SendRawData(p.data(), static_cast<uint32_t>(p.size())), 1);
    expected += RawPacket(p);
  }
  std::string got;
  for (int i = 0; i < 2000 && got.size() < expected.size(); ++i) {
    facing.m_Link.BlockedHandler(1);
    if (Pending(facing.m_Peer) > 0) got += RawRead(facing.m_Peer, static_cast<size_t>(Pending(facing.m_Peer)));
  }
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  EXPECT_EQ(facing.m_Link.IsFlushed(), 1);
}

// A burst of small packets starts leaving while it is still being sent, a gathered write at a
// time, before the handler runs; a large packet waits for the handler, as every packet did, and
// so does one that does not validate, which then ends the link after what came before it.
TEST_F(TcpLinkTest, ABurstOfSmallPacketsLeavesWhileItIsSent) {
  SRawFacing facing;
  std::string expected;
  int sent = 0;
  for (; sent < 3000 && Pending(facing.m_Peer) <= 0; ++sent) {
    const std::string payload = "record " + std::to_string(sent) + std::string(90, 'r');
    ASSERT_EQ(facing.m_Link.SendRawData(payload.data(), static_cast<uint32_t>(payload.size())), 1);
    expected += RawPacket(payload);
  }
  EXPECT_GT(Pending(facing.m_Peer), 0) << "bytes left before the handler ran";
  EXPECT_GE(expected.size(), COMM_GATHER_BYTES) << "not before a gathering's worth was queued";
  const std::string big(300000, 'b');
  ASSERT_EQ(facing.m_Link.SendRawData(big.data(), static_cast<uint32_t>(big.size())), 1);
  expected += RawPacket(big);
  auto* bad = static_cast<SXPacket*>(::operator new(PACKET_HEADER_SIZE));
  std::memcpy(bad, Header("PCKX", PACKET_RAWDATA, 12).data(), PACKET_HEADER_SIZE);
  ASSERT_EQ(facing.m_Link.SendPacket(bad), 1);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(facing.m_Link.SendRawData("after", 5), 1);
  std::string got = RawRead(facing.m_Peer, static_cast<size_t>(Pending(facing.m_Peer)));
  EXPECT_LT(got.size(), expected.size() - big.size()) << "the large packet waited for the handler";
  int32_t result = 1;
  for (int i = 0; i < 2000 && result; ++i) {
    result = facing.m_Link.BlockedHandler(1);
    if (Pending(facing.m_Peer) > 0) got += RawRead(facing.m_Peer, static_cast<size_t>(Pending(facing.m_Peer)));
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(facing.m_Link.IsConnected(), 0);
  got += RawRead(facing.m_Peer, expected.size() + 1 - got.size());
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

// A packet that does not validate, queued among small ones, ends the link where it stands: what
// was queued before it goes out whole, nothing after it.
TEST_F(TcpLinkTest, InvalidPacketAmongGatheredOnesEndsTheLink) {
  SRawFacing facing;
  ASSERT_EQ(facing.m_Link.SendRawData("first", 5), 1);
  ASSERT_EQ(facing.m_Link.SendRawData("second", 6), 1);
  auto* bad = static_cast<SXPacket*>(::operator new(PACKET_HEADER_SIZE));
  std::memcpy(bad, Header("PCKX", PACKET_RAWDATA, 12).data(), PACKET_HEADER_SIZE);
  ASSERT_EQ(facing.m_Link.SendPacket(bad), 1);
  ASSERT_EQ(facing.m_Link.SendRawData("third", 5), 1);
  int32_t result = 1;
  for (int i = 0; i < 10 && result; ++i) result = facing.m_Link.BlockedHandler(1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(facing.m_Link.IsConnected(), 0);
  const std::string before = RawPacket("first") + RawPacket("second");
  EXPECT_EQ(RawRead(facing.m_Peer, before.size() + 1), before);
}

// ---- ping on the test clock ----

TEST_F(TcpLinkTest, PingsAreAnsweredAcrossALinkPair) {
  CTestClock clock(5000);
  SRemotePair pair(1, 0);
  ASSERT_TRUE(pair.Connect());
  pair.m_Client.SetPingServer(0x100);  // any non-zero value switches the role on
  EXPECT_EQ(pair.m_Client.GetPingServer(), 1);
  pair.m_pAccepted->SetPingClient(1);
  xUpdateObjTimers();
  clock.Advance(1000);
  xUpdateObjTimers();  // the first ping goes out
  ASSERT_TRUE(pair.PumpUntil([&] { return pair.m_pAccepted->NumSocketInPackets() == 1; }));
  clock.Advance(1000);
  xUpdateObjTimers();  // answered
  ASSERT_TRUE(pair.PumpUntil([&] { return pair.m_Client.NumSocketInPackets() == 1; }));
  clock.Advance(1000);
  xUpdateObjTimers();  // the answer is taken
  EXPECT_EQ(pair.m_Client.NumSocketInPackets(), 0);
  int32_t timedOut = 1;
  clock.Advance(40000);
  ASSERT_EQ(pair.m_Client.PingHandler(timedOut), 1);
  EXPECT_EQ(timedOut, 0) << "the answer came";
  EXPECT_EQ(pair.m_Client.PingTimerActive(), 1);
  EXPECT_EQ(pair.m_pAccepted->PingTimerActive(), 1);
}

TEST_F(TcpLinkTest, UnansweredPingTimesOutWithoutASecondPing) {
  CTestClock clock(5000);
  SRawFacing facing;
  const std::string ping = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_PING);
  facing.m_Link.SetPingServer(1);
  xUpdateObjTimers();
  clock.Advance(1000);
  xUpdateObjTimers();
  EXPECT_EQ(RawRead(facing.m_Peer, 13), ping);
  int32_t timedOut = 1;
  clock.Advance(29999);
  ASSERT_EQ(facing.m_Link.PingHandler(timedOut), 1);
  EXPECT_EQ(timedOut, 0);
  clock.Advance(1);
  ASSERT_EQ(facing.m_Link.PingHandler(timedOut), 1);
  EXPECT_EQ(timedOut, 1);
  for (int i = 0; i < 20; ++i) {
    clock.Advance(1000);
    xUpdateObjTimers();
  }
  EXPECT_EQ(Pending(facing.m_Peer), 0) << "no second ping while the answer is awaited";
  EXPECT_EQ(facing.m_Link.IsConnected(), 1);

  // The answer: pinging goes on at the interval.
  const std::string answer = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_PINGANSWER);
  facing.Feed(answer);
  clock.Advance(1000);
  xUpdateObjTimers();
  EXPECT_EQ(RawRead(facing.m_Peer, 13), ping);
}

TEST_F(TcpLinkTest, PingClientAnswersEveryPing) {
  CTestClock clock(5000);
  SRawFacing facing;
  facing.m_Link.SetPingClient(1);
  xUpdateObjTimers();
  const std::string ping = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_PING);
  const std::string answer = Header("PCKT", PACKET_PROTOCOL, 13) + std::string(1, PROTOCOL_PINGANSWER);
  facing.Feed(ping + ping + RawPacket("between"));
  EXPECT_EQ(facing.m_Link.NumSocketInPackets(), 2) << "waiting for the ping step";
  clock.Advance(1000);
  xUpdateObjTimers();
  EXPECT_EQ(RawRead(facing.m_Peer, 26), answer + answer);
  EXPECT_EQ(TakeRaw(facing.m_Link), "between");
}

TEST_F(TcpLinkTest, PingServerSetBeforeConnectingNeverPings) {
  CTestClock clock(5000);
  CCommRemoteClient link;
  link.SetPingServer(1);
  xUpdateObjTimers();
  clock.Advance(1000);
  xUpdateObjTimers();
  EXPECT_EQ(link.PingTimerActive(), 0);
  int32_t timedOut = 0;
  EXPECT_EQ(link.PingHandler(timedOut), 0);
}

// ---- the proxy's location header ----

TEST_F(TcpLinkTest, LinkThroughAProxySendsTheLocationFirst) {
  uint16_t port = 0;
  int listener = RawListen(port);
  CCommRemoteClient link;
  link.SetPacketTypes(1, 0);
  link.SetRemoteLocation("games.example", 7000);
  ASSERT_EQ(link.SetProxy("127.0.0.1", port), 1);
  ASSERT_EQ(link.Startup(), 1);
  ASSERT_EQ(link.Connect(), 1);
  int peer = RawAccept(listener);
  for (int i = 0; i < 100 && !link.IsConnected(); ++i) link.BlockedConnectHandler(100);
  ASSERT_EQ(link.IsConnected(), 1);
  CProxyLocation expected;
  expected.SetLocation("games.example", 7000);
  EXPECT_EQ(RawRead(peer, PROXY_LOCATION_SIZE),
            std::string(reinterpret_cast<const char*>(expected.GetData()), PROXY_LOCATION_SIZE));
  ASSERT_EQ(link.SendRawData("after", 5), 1);
  link.BlockedHandler(10);
  EXPECT_EQ(RawRead(peer, 17), RawPacket("after"));
  close(peer);
  close(listener);
}

namespace {

// A server whose adopted links learn their client's location from the proxy.
struct SLocationServer {
  SLocationServer() {
    m_Server.SetPortA(0);
    m_Server.SetBindAddress(COMM_LOCAL_ADDRESS);
    m_Server.SetClientLocationFromProxy(1);
    m_Server.SetCallbackFunction(Accept, this, 0);
    EXPECT_TRUE(m_Server.Startup() && m_Server.StartListen() && m_Server.NonBlockedStartListenHandler());
  }
  static int32_t Accept(CCommBaseServer* server, void* user, int32_t) {
    auto* self = static_cast<SLocationServer*>(user);
    self->m_pLink = std::make_unique<CCommRemoteClient>();
    self->m_pLink->SetPacketTypes(1, 0);
    self->m_pLink->Startup();
    self->m_Adopted = self->m_pLink->SetConnectFromServer(static_cast<CCommRemoteServer*>(server));
    return self->m_Adopted;
  }
  CCommRemoteServer m_Server;
  std::unique_ptr<CCommRemoteClient> m_pLink;
  int32_t m_Adopted = -1;
};

}  // namespace

TEST_F(TcpLinkTest, AdoptedLinkLearnsWhereTheProxysClientIs) {
  CTestClock clock(5000);
  struct Case {
    const char* what;
    std::string header;
    int32_t adopted;
  };
  CProxyLocation good;
  good.SetLocation("10.1.2.3", 4567);
  std::string bad(reinterpret_cast<const char*>(good.GetData()), PROXY_LOCATION_SIZE);
  bad[0] = 'X';
  std::string noPort(reinterpret_cast<const char*>(good.GetData()), PROXY_LOCATION_SIZE);
  noPort[42] = 0;
  const Case cases[] = {
      {"valid", std::string(reinterpret_cast<const char*>(good.GetData()), PROXY_LOCATION_SIZE), 1},
      {"bad magic", bad, 0},
      {"no port", noPort, 0},
      {"silent", "", 0},
      {"short then gone", "PLOC", 0},
  };
  for (const Case& c : cases) {
    SLocationServer server;
    int peer = RawConnect(static_cast<uint16_t>(server.m_Server.GetPortA()));
    ASSERT_GE(peer, 0);
    if (!c.header.empty()) {
      ASSERT_TRUE(RawWrite(peer, c.header));
    }
    if (std::string(c.what) == "short then gone") shutdown(peer, SHUT_WR);
    ASSERT_EQ(server.m_Server.BlockedHandler(5000), 1) << c.what;
    EXPECT_EQ(server.m_Adopted, c.adopted) << c.what;
    ASSERT_TRUE(server.m_pLink) << c.what;
    EXPECT_EQ(server.m_pLink->IsConnected(), c.adopted) << c.what;
    const char* host = nullptr;
    uint16_t port = 0;
    EXPECT_EQ(server.m_pLink->GetClientLocationFromProxy(host, port), c.adopted) << c.what;
    EXPECT_EQ(server.m_pLink->GetClientLocationFromProxyFlag(), c.adopted) << c.what;
    EXPECT_STREQ(host, c.adopted ? "10.1.2.3" : "") << c.what;
    EXPECT_EQ(port, c.adopted ? 4567 : 0) << c.what;
    close(peer);
  }
}

// ---- the socket wait ----

TEST_F(TcpLinkTest, SocketWaitSleepsWithoutLinks) {
  CTestClock clock(5000);
  xWaitTimeOrSockets(20);
  EXPECT_EQ(clock.Slept(), 20u);
  EXPECT_EQ(glb->m_pWaitOrSocketsCallback, xWaitTimeOrSockets) << "installed by the start-up";
}

TEST_F(TcpLinkTest, SocketWaitReturnsOnDataAndServicesTheLink) {
  // More than 1024 descriptors open, so the link's socket lies beyond what select could watch.
  std::vector<int> filler;
  while (filler.size() < 1100) {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "cannot open enough descriptors";
    filler.push_back(fd);
  }
  SRawFacing facing;
  EXPECT_GT(facing.m_Link.GetSocket(), 1024);
  CCommRemoteServer idle;  // a running server takes part in the wait too
  idle.SetPortA(0);
  idle.SetBindAddress(COMM_LOCAL_ADDRESS);
  ASSERT_TRUE(idle.Startup() && idle.StartListen() && idle.NonBlockedStartListenHandler());
  ASSERT_TRUE(RawWrite(facing.m_Peer, RawPacket("wake up")));
  // With a limit of ten minutes only the data can end the wait.
  xWaitTimeOrSockets(600000);
  EXPECT_EQ(TakeRaw(facing.m_Link), "wake up");
  for (int fd : filler) close(fd);
}

namespace {
std::unique_ptr<SRawFacing> g_Doomed;
int32_t EndTheOtherLink(SXPacket*, SXPacketCNode*, int32_t& deliver) {
  deliver = 1;
  g_Doomed.reset();
  return 1;
}
}  // namespace

TEST_F(TcpLinkTest, SocketWaitSkipsALinkThatAnotherLinksHandlerEnded) {
  // Both links are due; the first one's handler deletes the second mid-wait (a use after free
  // under ASan if the wait still handled it).
  SRawFacing first;
  g_Doomed = std::make_unique<SRawFacing>();
  first.m_Link.SetPacketCallbackRecv(EndTheOtherLink);
  ASSERT_TRUE(RawWrite(g_Doomed->m_Peer, RawPacket("never read")));
  ASSERT_TRUE(RawWrite(first.m_Peer, RawPacket("goodbye")));
  for (int i = 0; i < 100 && g_Doomed; ++i) xWaitTimeOrSockets(100);
  EXPECT_EQ(g_Doomed, nullptr);
  EXPECT_EQ(TakeRaw(first.m_Link), "goodbye");
}

TEST_F(TcpLinkTest, SocketWaitEntriesComeFromThePoolWhenPoolsAreOn) {
  glb->m_PoolFlag = 1;
  SRawFacing facing;
  ASSERT_TRUE(RawWrite(facing.m_Peer, RawPacket("pooled")));
  xWaitTimeOrSockets(600000);
  EXPECT_EQ(TakeRaw(facing.m_Link), "pooled");
  ASSERT_NE(glb->m_pSockWaitPool, nullptr);
  EXPECT_EQ(glb->m_pSockWaitPool->GetNumObjects(), 0) << "the entry stays in use while the link is connected";
  facing.m_Link.Disconnect();
  xWaitTimeOrSockets(0);
  EXPECT_EQ(glb->m_pSockWaitPool->GetNumObjects(), 1) << "the entry went back to the pool";
}

// The kept wait set follows links that come and go, also when a new socket gets an old number.
TEST_F(TcpLinkTest, SocketWaitFollowsALinkThatReconnectsOnTheSameSocketNumber) {
  auto idle = std::make_unique<SRawFacing>();
  SRawFacing busy;
  xWaitTimeOrSockets(0);
  // The idle link's socket number goes to a new connection of the same link.
  const int number = idle->m_Link.GetSocket();
  idle->m_Link.Disconnect();
  ASSERT_EQ(idle->m_Link.Connect(), 1);
  ASSERT_EQ(idle->m_Link.GetSocket(), number);
  const int peer = RawAccept(idle->m_Listener);
  for (int i = 0; i < 100 && !idle->m_Link.IsConnected(); ++i) idle->m_Link.BlockedConnectHandler(100);
  ASSERT_EQ(idle->m_Link.IsConnected(), 1);
  ASSERT_TRUE(RawWrite(peer, RawPacket("again")));
  for (int i = 0; i < 20 && !idle->m_Link.NumRecvQuePackets(); ++i) xWaitTimeOrSockets(100);
  EXPECT_EQ(TakeRaw(idle->m_Link), "again") << "the new socket was registered and serviced";
  // The other link's data ends the wait just as well.
  ASSERT_TRUE(RawWrite(busy.m_Peer, RawPacket("busy")));
  xWaitTimeOrSockets(600000);
  EXPECT_EQ(TakeRaw(busy.m_Link), "busy");
  close(peer);
}

namespace {
// Closes the link down, then starts and connects it again to a new peer.
void StartAgain(SRawFacing& r) {
  r.m_Link.Closedown();
  close(r.m_Peer);
  EXPECT_EQ(r.m_Link.Startup(), 1);
  EXPECT_EQ(r.m_Link.Connect(), 1);
  r.m_Peer = RawAccept(r.m_Listener);
  for (int i = 0; i < 100 && !r.m_Link.IsConnected(); ++i) r.m_Link.BlockedConnectHandler(100);
  EXPECT_EQ(r.m_Link.IsConnected(), 1);
}
}  // namespace

// The wait set keeps what each link wants and the link tells it when that changes: a link that
// changes after the set was made is served by the wait alone, with no handler called by hand.
TEST_F(TcpLinkTest, SocketWaitServesALinkWhoseWantsChangedAfterItWasIdle) {
  struct SCase {
    const char* what;
    // Changes the link (made and seen idle by a wait first); the facing to check afterwards.
    std::function<SRawFacing*(std::unique_ptr<SRawFacing>& facing)> change;
    bool linkWrites;  // the link writes "news" (else the peer does, and the link must read it)
  };
  const SCase cases[] = {
      {"a packet queued on an idle link", [](auto& f) {
         EXPECT_EQ(f->m_Link.SendRawData("news", 4), 1);
         return f.get();
       }, true},
      {"a link connected after the set was made", [](auto& f) {
         f = std::make_unique<SRawFacing>();
         return f.get();
       }, false},
      {"a link closed down and started again", [](auto& f) {
         StartAgain(*f);
         return f.get();
       }, false},
      {"a link started again, seen idle, that queues a packet", [](auto& f) {
         StartAgain(*f);
         xWaitTimeOrSockets(0);
         EXPECT_EQ(f->m_Link.SendRawData("news", 4), 1);
         return f.get();
       }, true},
  };
  for (const SCase& c : cases) {
    auto facing = std::make_unique<SRawFacing>();
    SRawFacing other;  // an idle link beside it
    xWaitTimeOrSockets(0);
    xWaitTimeOrSockets(0);
    SRawFacing* changed = c.change(facing);
    ASSERT_TRUE(changed && changed->m_Link.IsConnected()) << c.what;
    const std::string packet = RawPacket("news");
    if (c.linkWrites) {
      // Only the wait can hand the queued packet to the socket here: waking it for writing.
      for (int i = 0; i < 50 && Pending(changed->m_Peer) < static_cast<int>(packet.size()); ++i) xWaitTimeOrSockets(100);
      EXPECT_EQ(Pending(changed->m_Peer), static_cast<int>(packet.size())) << c.what;
      EXPECT_EQ(RawRead(changed->m_Peer, packet.size()), packet) << c.what;
    } else {
      ASSERT_TRUE(RawWrite(changed->m_Peer, packet)) << c.what;
      for (int i = 0; i < 50 && !changed->m_Link.NumRecvQuePackets(); ++i) xWaitTimeOrSockets(100);
      EXPECT_EQ(TakeRaw(changed->m_Link), "news") << c.what;
    }
  }
}
