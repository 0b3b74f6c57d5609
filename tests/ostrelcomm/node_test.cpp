#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/containers/llist.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtext.h"
#include "ostrelcomm/nodeindex.h"
#include "commfixture.h"
#include "support/tempdir.h"
#include "support/typedtexts.h"

namespace {

class NodeTest : public CCommTest {};

// The next waiting payload, taken and released.
std::optional<std::string> Take(CCommNode& node) {
  if (!node.IsDataAvailable()) return std::nullopt;
  void* data;
  uint32_t size;
  if (!node.RecvPacket(data, size)) return std::nullopt;
  std::string text(static_cast<char*>(data), size);
  EXPECT_EQ(static_cast<char*>(data)[size], 0);  // every payload is handed out terminated
  xFree(data);
  node.RecvFree();
  return text;
}

int32_t Registered() {
  CLList* nodes = xCommNodeList(0);
  return nodes ? nodes->GetNumNodes() : 0;
}

const char* TypeName(uint32_t t) { return t == CNODE_ANY ? "ANY" : t == CNODE_SERVER ? "SERVER" : "CLIENT"; }

}  // namespace

// ---- in-process delivery ----

TEST_F(NodeTest, DeliveryMatrix) {
  constexpr uint32_t A = CNODE_ANY, S = CNODE_SERVER, C = CNODE_CLIENT;
  // sender type, sender private, receiver type, receiver private, delivered
  struct {
    uint32_t from;
    int32_t fromPrivate;
    uint32_t to;
    int32_t toPrivate;
    bool delivered;
  } table[] = {
      {C, 0, C, 0, false}, {C, 0, C, 1, false}, {C, 1, C, 0, false}, {C, 1, C, 1, false},
      {C, 0, S, 0, true},  {C, 0, S, 1, true},  {C, 1, S, 0, true},  {C, 1, S, 1, true},
      {C, 0, A, 0, true},  {C, 0, A, 1, true},  {C, 1, A, 0, true},  {C, 1, A, 1, true},
      {S, 0, C, 0, true},  {S, 0, C, 1, true},  {S, 1, C, 0, true},  {S, 1, C, 1, true},
      {S, 0, S, 0, false}, {S, 0, S, 1, false}, {S, 1, S, 0, false}, {S, 1, S, 1, false},
      {S, 0, A, 0, true},  {S, 0, A, 1, true},  {S, 1, A, 0, true},  {S, 1, A, 1, true},
      {A, 0, C, 0, true},  {A, 0, C, 1, true},  {A, 1, C, 0, false}, {A, 1, C, 1, true},
      {A, 0, S, 0, true},  {A, 0, S, 1, true},  {A, 1, S, 0, false}, {A, 1, S, 1, true},
      {A, 0, A, 0, true},  {A, 0, A, 1, true},  {A, 1, A, 0, false}, {A, 1, A, 1, true},
  };
  for (const auto& row : table) {
    SNode from(row.from, "Table", 3, row.fromPrivate);
    SNode to(row.to, "Table", 3, row.toPrivate);
    ASSERT_EQ(Send(from, "hello"), 1);
    const auto got = Take(to);
    EXPECT_EQ(got.has_value(), row.delivered) << TypeName(row.from) << (row.fromPrivate ? " private" : "") << " -> "
                                              << TypeName(row.to) << (row.toPrivate ? " private" : "");
    if (got) {
      EXPECT_EQ(*got, "hello");
    }
    EXPECT_FALSE(Take(from).has_value()) << "a node never receives its own packets";
  }
}

TEST_F(NodeTest, OnlyEqualIdAndExactNameMeet) {
  SNode client(CNODE_CLIENT, "Table", 0);
  SNode server(CNODE_SERVER, "Table", 0);
  SNode otherId(CNODE_SERVER, "Table", 1);
  SNode otherCase(CNODE_SERVER, "table", 0);
  SNode secondClient(CNODE_CLIENT, "Table", 0);
  ASSERT_EQ(Send(client, "q"), 1);
  EXPECT_EQ(Take(server), "q");
  EXPECT_FALSE(Take(otherId));
  EXPECT_FALSE(Take(otherCase));
  EXPECT_FALSE(Take(secondClient));
  ASSERT_EQ(Send(server, "a"), 1);
  EXPECT_EQ(Take(client), "a");
  EXPECT_EQ(Take(secondClient), "a");
}

TEST_F(NodeTest, ManyListenersAllReceive) {
  SNode client(CNODE_CLIENT);
  std::vector<std::unique_ptr<SNode>> servers;
  for (int i = 0; i < 40; ++i) servers.push_back(std::make_unique<SNode>(CNODE_SERVER));
  ASSERT_EQ(Send(client, "all"), 1);
  for (auto& server : servers) EXPECT_EQ(Take(*server), "all");
}

TEST_F(NodeTest, QueueKeepsOrder) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  for (const char* t : {"1", "22", ""}) ASSERT_EQ(Send(client, t), 1);
  EXPECT_EQ(server.NumWaitingPackets(), 3);
  EXPECT_EQ(Take(server), "1");
  EXPECT_EQ(Take(server), "22");
  EXPECT_EQ(Take(server), "");
  EXPECT_FALSE(Take(server));
}

// Sends and takes interleaved in runs that leave the queue part read while it grows past its
// room, drains it after a burst and fills it again: order and count follow a plain deque.
TEST_F(NodeTest, QueueKeepsOrderWhileGrowingPartReadAndAfterBursts) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  std::deque<std::string> expected;
  int next = 0;
  // packets to send, then packets to take
  const std::pair<int, int> runs[] = {{3, 1}, {5, 2}, {40, 7}, {1, 30}, {2000, 1999}, {7, 10}, {3000, 0}, {1, 3008}};
  for (const auto& [sends, takes] : runs) {
    for (int i = 0; i < sends; ++i, ++next) {
      expected.push_back(std::to_string(next));
      ASSERT_EQ(Send(client, expected.back().c_str()), 1);
    }
    for (int i = 0; i < takes; ++i) {
      ASSERT_EQ(Take(server), expected.front()) << "after " << next << " sent";
      expected.pop_front();
    }
    ASSERT_EQ(server.NumWaitingPackets(), static_cast<int32_t>(expected.size()));
  }
  EXPECT_FALSE(Take(server));
}

// Records that grow and shrink, some taken as records (whose blocks the node reuses) and some
// as raw packets (whose blocks the application frees), each two in the queue at once: every one
// arrives whole, as it was sent. The sender edits its record before sending (replaced and killed
// items, a chunk), as programs do.
TEST_F(NodeTest, RecordsOfChangingSizesArriveWholeWhicheverWayTheyAreTaken) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  const size_t sizes[] = {1, 2, 9, 10, 99, 100, 4000, 4095, 4096, 5000, 3, 4090, 1, 60000, 10, 10};
  int round = 0;
  for (const size_t size : sizes)
    for (const bool raw : {false, true}) {
      const std::string value(size, static_cast<char>('a' + round % 26));
      std::vector<std::string> sent;
      for (int copy = 0; copy < 2; ++copy, ++round) {
        ASSERT_EQ(client.SendInit(), 1);
        client.NewItem("Gone", KLONG, round, KEND);
        client.NewItem("Bet", KLONG, 0, KSTRING, "old", KEND);
        client.ReplaceItem("Bet", KLONG, round, KSTRING, value.c_str(), KEND);
        client.FindItem("Gone");
        client.KillItem();
        client.NewChunk(KSTRING, "Seat", KEND);
        client.NewItem("n", KLONG, copy, KEND);
        int32_t length = 0;
        ASSERT_EQ(client.ExportSize(&length), 1);
        std::string text(static_cast<size_t>(length) + 1, '\0');
        ASSERT_EQ(client.Export(text.data(), length + 1, &length, 0), 1);
        text.resize(static_cast<size_t>(length));
        sent.push_back(text);
        ASSERT_EQ(client.SendKCBLPacket(), 1) << size;
      }
      for (const std::string& text : sent) {
        if (raw) {
          EXPECT_EQ(Take(server), text) << size;
          continue;
        }
        ASSERT_EQ(server.RecvKCBLPacket(), 1) << size;
        int32_t number = -1;
        std::string got(size + 1, '\0');
        EXPECT_EQ(server.m_RecvKCBL.GetItem("Bet", KLONG, &number, KSTRING, static_cast<int32_t>(size), got.data(), KEND), 1);
        EXPECT_TRUE(std::string(got.c_str()) == value) << size;
        EXPECT_EQ(server.m_RecvKCBL.FindItem("Gone"), 0) << size;
        server.RecvKCBLFree();
      }
    }
  EXPECT_FALSE(Take(server));
}

TEST_F(NodeTest, HeldRecordHidesTheQueueUntilFreed) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  Send(client, "1");
  Send(client, "2");
  void* data;
  uint32_t size;
  ASSERT_EQ(server.RecvPacket(data, size), 1);
  xFree(data);
  EXPECT_EQ(server.IsDataAvailable(), 0);
  server.RecvFree();
  EXPECT_EQ(server.IsDataAvailable(), 1);
}

// A lent payload stays where it lies, unchanged, whatever comes while it is held: a few small
// payloads, enough of them to outgrow the room of small ones twice, large ones with blocks of
// their own. What came meanwhile is then taken in order, lent again or as a block, each taking
// ending the lend before it.
TEST_F(NodeTest, ALentPayloadStaysPutWhateverComesWhileItIsHeld) {
  struct SCase {
    size_t m_Lent;     // size of the lent payload
    int m_Arrivals;    // payloads sent while it is held
    size_t m_Arrival;  // their size
  };
  const SCase cases[] = {{10, 0, 0},        {10, 1, 10},       {10, 3000, 100}, {100, 2, 60000},
                         {60000, 3000, 100}, {60000, 1, 60000}, {0, 5, 0}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m_Lent << " lent, " << c.m_Arrivals << " of " << c.m_Arrival);
    SNode client(CNODE_CLIENT);
    SNode server(CNODE_SERVER);
    const std::string lent(c.m_Lent, 'L');
    ASSERT_EQ(Send(client, "before"), 1);
    ASSERT_EQ(Send(client, lent), 1);
    ASSERT_EQ(Take(server), "before");
    const void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(server.RecvPacketLent(data, size), 1);
    const auto* bytes = static_cast<const char*>(data);
    EXPECT_EQ(server.IsDataAvailable(), 0);
    std::vector<std::string> came;
    for (int i = 0; i < c.m_Arrivals; ++i) {
      came.push_back(std::to_string(i) + std::string(c.m_Arrival, static_cast<char>('a' + i % 26)));
      ASSERT_EQ(Send(client, came.back()), 1);
    }
    ASSERT_EQ(size, lent.size());
    EXPECT_TRUE(std::string(bytes, size) == lent);
    EXPECT_EQ(bytes[size], 0);
    for (size_t i = 0; i < came.size(); ++i) {
      if (i % 2) {
        void* block = nullptr;
        ASSERT_EQ(server.RecvPacket(block, size), 1) << i;
        EXPECT_TRUE(std::string(static_cast<const char*>(block), size) == came[i]) << i;
        xFree(block);
        continue;
      }
      ASSERT_EQ(server.RecvPacketLent(data, size), 1) << i;
      EXPECT_TRUE(std::string(static_cast<const char*>(data), size) == came[i]) << i;
      EXPECT_EQ(static_cast<const char*>(data)[size], 0);
    }
    server.RecvFree();
    EXPECT_FALSE(Take(server));
    EXPECT_EQ(server.RecvPacketLent(data, size), 0);
  }
}

// Runs taken at once: each case sends payloads of these sizes, takes runs of at most max and
// checks each run against the payloads in order. A run stops behind a payload with a block of its
// own (large ones), never gives more than max, and its bytes stay put while more arrive (enough to
// outgrow the small payloads' room) until RecvFree; then the next run follows in order.
TEST_F(NodeTest, RunsOfPayloadsAreLentWholeAndInOrder) {
  struct SCase {
    const char* m_What;
    std::vector<size_t> m_Sizes;
    int32_t m_Max;
    std::vector<size_t> m_Runs;  // the length of each run taken, in order
  };
  const SCase cases[] = {
      {"nothing waits", {}, 8, {}},
      {"fewer than max", {1, 2, 3}, 8, {3}},
      {"exactly max", {5, 5, 5, 5}, 4, {4}},
      {"cut at max", {5, 5, 5, 5, 5}, 2, {2, 2, 1}},
      {"one at a time", {7, 0, 7}, 1, {1, 1, 1}},
      {"empty payloads", {0, 0, 0}, 8, {3}},
      {"ends behind a large one", {10, 60000, 10, 10}, 8, {2, 2}},
      {"large ones alone", {60000, 60000}, 8, {1, 1}},
      {"a stream of small ones", std::vector<size_t>(3000, 100), 256, std::vector<size_t>{256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 184}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    SNode client(CNODE_CLIENT);
    SNode server(CNODE_SERVER);
    std::deque<std::string> expected;
    for (size_t i = 0; i < c.m_Sizes.size(); ++i) {
      expected.push_back(std::string(c.m_Sizes[i], static_cast<char>('a' + i % 26)));
      ASSERT_EQ(Send(client, expected.back()), 1);
    }
    for (size_t r = 0; r < c.m_Runs.size(); ++r) {
      const size_t length = c.m_Runs[r];
      const bool last = r + 1 == c.m_Runs.size();
      std::vector<SCommLentPayload> run(static_cast<size_t>(c.m_Max));
      const int32_t taken = server.RecvRunLent(run.data(), c.m_Max);
      ASSERT_EQ(taken, static_cast<int32_t>(length));
      EXPECT_EQ(server.IsDataAvailable(), 0) << "a run is held like one record";
      // What arrives while the last run is held leaves the lent bytes as they are.
      for (int i = 0; last && i < 3000; ++i) ASSERT_EQ(Send(client, "late"), 1);
      for (size_t i = 0; i < length; ++i) {
        const auto* bytes = static_cast<const char*>(run[i].m_pData);
        ASSERT_EQ(run[i].m_Size, expected.front().size()) << i;
        EXPECT_TRUE(std::string(bytes, run[i].m_Size) == expected.front()) << i;
        EXPECT_EQ(bytes[run[i].m_Size], 0) << i;
        expected.pop_front();
      }
      server.RecvFree();
      for (int i = 0; last && i < 3000; ++i) ASSERT_EQ(Take(server), "late");
    }
    EXPECT_TRUE(expected.empty());
    EXPECT_EQ(TakeRunLent(server, c.m_Max), std::vector<std::string>{}) << "an empty queue gives an empty run";
    EXPECT_EQ(server.IsDataAvailable(), 0);
  }
}

// What a run does not take: no room (max 0 or below, no array), in-acknowledgement refused, and,
// while snooping, a payload the snooper has not seen yet. Taking a run ends the lend before it.
TEST_F(NodeTest, ARunTakesNothingItMayNotAndStopsBeforeWhatTheSnooperHasNotSeen) {
  struct SAckNode : SNode {
    SAckNode() : SNode(CNODE_SERVER) {}
    void Unack() { m_InAcked = 0; }
  } server;
  SNode client(CNODE_CLIENT);
  for (const char* t : {"1", "2", "3", "4"}) ASSERT_EQ(Send(client, t), 1);
  SCommLentPayload one[1];
  EXPECT_EQ(server.RecvRunLent(one, 0), 0);
  EXPECT_EQ(server.RecvRunLent(one, -1), 0);
  EXPECT_EQ(server.RecvRunLent(nullptr, 4), 0);
  server.Unack();
  EXPECT_EQ(server.RecvRunLent(one, 1), 0) << "not acknowledged";
  EXPECT_EQ(server.NumWaitingPackets(), 4);
  server.AckInData();

  server.SnoopSetSnooping(1);
  EXPECT_EQ(TakeRunLent(server, 4), std::vector<std::string>{}) << "nothing snooped yet";
  void* block = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(server.SnoopRecvPacket(block, size), 1);
  server.SnoopFree();
  EXPECT_EQ(TakeRunLent(server, 4), std::vector<std::string>{"1"}) << "only what was snooped";
  server.SnoopSetSnooping(0);
  EXPECT_EQ(TakeRunLent(server, 4), (std::vector<std::string>{"2", "3", "4"})) << "the previous run ended first";
  server.RecvFree();
  EXPECT_EQ(server.NumWaitingPackets(), 0);
}

// ---- send state ----

TEST_F(NodeTest, SendNeedsAnOpenSendOnAStartedNode) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  EXPECT_EQ(client.SendPacket("x", 1), 0);
  EXPECT_EQ(client.SendInit(), 1);
  EXPECT_EQ(client.SendInit(), 0);
  EXPECT_EQ(client.SendPacket("x", 1), 1);
  EXPECT_EQ(client.SendPacket("x", 1), 0) << "the send closes after one packet";
  EXPECT_EQ(client.SendInit(), 1);

  CCommNode idle;
  EXPECT_EQ(idle.SendInit(), 0);
}

// Sending a size without data sends zeros: nothing left over in the heap reaches a node or the wire.
TEST_F(NodeTest, APayloadWithoutDataIsZeros) {
  SNode client(CNODE_CLIENT, "Table", 0, 0);
  SNode server(CNODE_SERVER, "Table", 0, 0);
  CFakeRemoteLink link;
  ASSERT_EQ(link.Connect(), 1);
  link.TakeSent();
  ASSERT_EQ(client.SendInit(), 1);
  ASSERT_EQ(client.SendPacket(nullptr, 4), 1);
  EXPECT_EQ(Take(server), std::string(4, '\0'));
  const std::vector<std::string> sent = link.TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(sent[0].size() - 8), "00000000");
}

TEST_F(NodeTest, InitNeedsNameIdAndAType) {
  CCommNode node;
  EXPECT_EQ(node.InitCommNode(CNODE_CLIENT), 0);
  node.SetName("X");
  EXPECT_EQ(node.InitCommNode(CNODE_CLIENT), 0);
  node.SetId(1);
  EXPECT_EQ(node.InitCommNode(0), 0);
  EXPECT_EQ(node.InitCommNode(4), 0);
  EXPECT_EQ(Registered(), 0);
  EXPECT_EQ(node.InitCommNode(CNODE_CLIENT), 1);
  EXPECT_EQ(Registered(), 1);
}

TEST_F(NodeTest, ExitForgetsTheNameAndLeavesTheRegistry) {
  SNode server(CNODE_SERVER);
  SNode client(CNODE_CLIENT);
  Send(client, "x");
  server.SetObjName("srv");
  server.ExitCommNode();
  EXPECT_EQ(server.GetName(), nullptr);
  EXPECT_STREQ(server.GetObjName(), "");
  EXPECT_EQ(server.NumWaitingPackets(), 0);
  EXPECT_EQ(Registered(), 1);
  EXPECT_EQ(server.InitCommNode(CNODE_SERVER), 0) << "a new start needs a new name";
  server.SetName("Table");
  EXPECT_EQ(server.InitCommNode(CNODE_SERVER), 1);
  Send(client, "y");
  EXPECT_EQ(Take(server), "y");
}

// A node whose owner ends it while the process has no registry (the globals replaced first, as a
// process or a test that tears down in that order does) leaves the index all the same: a registry
// made later at the same address must not hand its packets to the dead node.
TEST_F(NodeTest, ANodeEndedWhileTheProcessHasNoRegistryLeavesTheIndex) {
  SNode client(CNODE_CLIENT);
  auto ended = std::make_unique<SNode>(CNODE_SERVER);
  const CCommNode* const address = ended.get();
  ASSERT_EQ(Send(client, "x"), 1);
  ASSERT_EQ(Take(*ended), "x");
  CLList* nodes = xCommNodeList(0);
  ASSERT_TRUE(CCommNodeIndex::Of(nodes).Holds(address));
  glb->m_pNodeList = nullptr;
  ended.reset();
  glb->m_pNodeList = nodes;
  nodes->DeleteItem(const_cast<CCommNode*>(address));  // the list cannot know; the index must
  EXPECT_FALSE(CCommNodeIndex::Of(nodes).Holds(address));
  EXPECT_EQ(Send(client, "y"), 1);
  EXPECT_EQ(Registered(), 1);
}

// ---- names ----

TEST_F(NodeTest, NameForms) {
  CCommNode node;
  struct {
    std::function<void()> set;
    const char* name;
  } cases[] = {
      {[&] { node.SetName("Table", 5, 0, 7); }, "Table_5_7"},
      {[&] { node.SetName("Table", 0, 0, 0); }, "Table"},
      {[&] { node.SetName("Black", "jack"); }, "Blackjack"},
      {[&] { node.SetName("Black", "jackClient", 4294967295u, 1, 2); }, "BlackjackClient_4294967295_1_2"},
  };
  for (auto& c : cases) {
    c.set();
    EXPECT_STREQ(node.GetName(), c.name);
  }
  EXPECT_STREQ(node.GetObjName(), "default commnode object name");
  node.SetObjName("Info", "Node");
  EXPECT_STREQ(node.GetObjName(), "InfoNode");
  node.SetObjName("Info", 12u);
  EXPECT_STREQ(node.GetObjName(), "Info12");
  node.SetObjName("Info", "Node", 3u);
  EXPECT_STREQ(node.GetObjName(), "InfoNode3");
}

// ---- session index ----

TEST_F(NodeTest, ServerDropsPacketsOfAnotherSession) {
  SNode server(CNODE_SERVER);
  server.SetUseSessionIndex(1);
  for (int i = 0; i < 8; ++i) server.NewSessionIndex();
  ASSERT_EQ(server.GetSessionIndex(), 9u);
  for (uint32_t session : {8u, 9u, 0u}) {
    SXPacket* p = BuildPacket(PACKET_CNODEDATA, 0, "Table", CNODE_CLIENT, session, "s", 1);
    EXPECT_EQ(server.RecvIncomingFromComm(p), 1);
    xFree(p);
  }
  EXPECT_EQ(server.NumWaitingPackets(), 1) << "only the packet of session 9 stays";
}

TEST_F(NodeTest, ClientAdoptsTheServersSession) {
  SNode client(CNODE_CLIENT);
  for (uint32_t session : {9u, 0u}) {
    SXPacket* p = BuildPacket(PACKET_CNODEDATA, 0, "Table", CNODE_SERVER, session, "s", 1);
    EXPECT_EQ(client.RecvIncomingFromComm(p), 1);
    xFree(p);
    EXPECT_EQ(client.GetSessionIndex(), 9u);
  }
  EXPECT_EQ(client.NumWaitingPackets(), 2);
}

TEST_F(NodeTest, SessionTravelsInProcess) {
  SNode server(CNODE_SERVER);
  SNode client(CNODE_CLIENT);
  server.SetUseSessionIndex(1);
  server.NewSessionIndex();
  Send(server, "hello");
  EXPECT_EQ(client.GetSessionIndex(), 2u);
  server.NewSessionIndex();
  Send(client, "old session");
  EXPECT_FALSE(Take(server));
}

TEST_F(NodeTest, NewSessionIndexWrapsToOneAndDropsTheQueue) {
  // Counting up to the last index would take too long; a derived class sets it.
  struct SServer : SNode {
    SServer() : SNode(CNODE_SERVER) {}
    void Put(uint32_t v) { m_SessionIndex = v; }
  } server;
  SNode client(CNODE_CLIENT);
  Send(client, "x");
  server.Put(0xFFFFFFFFu);
  ASSERT_EQ(server.NumWaitingPackets(), 1);
  server.NewSessionIndex();
  EXPECT_EQ(server.GetSessionIndex(), 1u);
  EXPECT_EQ(server.NumWaitingPackets(), 0);
  server.NewSessionIndex();
  EXPECT_EQ(server.GetSessionIndex(), 2u);
}

TEST_F(NodeTest, NewSessionIndexActsOnlyOnServersThatUseIt) {
  SNode server(CNODE_SERVER);
  SNode client(CNODE_CLIENT);
  client.SetUseSessionIndex(1);
  server.NewSessionIndex();
  client.NewSessionIndex();
  EXPECT_EQ(server.GetSessionIndex(), 0u);
  EXPECT_EQ(client.GetSessionIndex(), 1u);
  client.SetUseSessionIndex(0);
  EXPECT_EQ(client.GetSessionIndex(), 0u);
}

// ---- hooks ----

namespace {
std::string g_Replacement;
int32_t g_HookCalls = 0;
int32_t HookCancel(CCommNode*, const void*&, uint32_t&, int32_t& deliver) {
  ++g_HookCalls;
  deliver = 0;
  return 1;
}
int32_t HookFail(CCommNode*, const void*&, uint32_t&, int32_t&) {
  ++g_HookCalls;
  return 0;
}
int32_t HookReplace(CCommNode*, const void*& data, uint32_t& size, int32_t&) {
  ++g_HookCalls;
  data = g_Replacement.data();
  size = static_cast<uint32_t>(g_Replacement.size());
  return 1;
}
}  // namespace

TEST_F(NodeTest, Hooks) {
  struct {
    const char* what;
    TCommNodeHook send;
    TCommNodeHook recv;
    int32_t sendResult;
    bool sendStaysOpen;
    std::optional<std::string> received;
  } cases[] = {
      {"send hook cancels", HookCancel, nullptr, 1, false, std::nullopt},
      {"send hook fails", HookFail, nullptr, 0, true, std::nullopt},
      {"send hook replaces", HookReplace, nullptr, 1, false, "replaced payload"},
      {"receive hook cancels", nullptr, HookCancel, 1, false, std::nullopt},
      {"receive hook fails", nullptr, HookFail, 1, false, std::nullopt},
      {"receive hook replaces", nullptr, HookReplace, 1, false, "replaced payload"},
  };
  g_Replacement = "replaced payload";
  for (auto& c : cases) {
    SNode client(CNODE_CLIENT);
    SNode server(CNODE_SERVER);
    client.SetPacketCallbackSend(c.send);
    server.SetPacketCallbackRecv(c.recv);
    g_HookCalls = 0;
    EXPECT_EQ(Send(client, "original"), c.sendResult) << c.what;
    EXPECT_EQ(g_HookCalls, 1) << c.what;
    EXPECT_EQ(client.SendInit(), c.sendStaysOpen ? 0 : 1) << c.what;
    EXPECT_EQ(Take(server), c.received) << c.what;
  }
}

// A run reaches every node of the process and every link that the same records sent one by one
// reach, each record once and in order, through whatever hook the node has; a record the hook
// fails ends the run there.
TEST_F(NodeTest, ARunReachesWhatRecordsSentOneByOneReach) {
  const std::vector<std::string> texts = {"a", "bb", "", "dddd"};
  struct Case {
    const char* what;
    TCommNodeHook send;
    bool peer;             // a server node in the process
    int32_t links;         // fake remote links the sender stands on
    int32_t sent;          // of the run
    size_t received;       // by the server node in the process
    int32_t hookCalls;
  };
  const Case cases[] = {
      {"one link alone", nullptr, false, 1, 4, 4, 0},
      {"one link and a node in the process", nullptr, true, 1, 4, 4, 0},
      {"two links", nullptr, true, 2, 4, 4, 0},
      {"no link", nullptr, true, 0, 4, 4, 0},
      {"a send hook", HookReplace, true, 1, 4, 4, 4},
      {"a send hook that cancels", HookCancel, true, 1, 4, 0, 4},
      {"a send hook that fails", HookFail, true, 1, 0, 0, 1},
  };
  g_Replacement = "replaced";
  for (const Case& c : cases) {
    SNode client(CNODE_CLIENT, "Table", 0, 0);
    SNode server(CNODE_SERVER, c.peer ? "Table" : "Elsewhere", 0, 0);
    std::deque<CFakeRemoteLink> links(static_cast<size_t>(c.links));
    for (CFakeRemoteLink& link : links) {
      ASSERT_EQ(link.Connect(), 1) << c.what;
      link.TakeSent();
    }
    client.SetPacketCallbackSend(c.send);
    g_HookCalls = 0;
    std::vector<SCommLentPayload> run;
    for (const std::string& text : texts) run.push_back({text.data(), static_cast<uint32_t>(text.size())});
    EXPECT_EQ(client.SendRun(run.data(), static_cast<int32_t>(run.size())), c.sent) << c.what;
    EXPECT_EQ(g_HookCalls, c.hookCalls) << c.what;
    EXPECT_EQ(client.SendInit(), 1) << c.what << ": no send is left open";
    client.AbandonSend();
    for (size_t i = 0; c.peer && i < c.received; ++i)
      EXPECT_EQ(Take(server), std::optional<std::string>(c.send == HookReplace ? "replaced" : texts[i])) << c.what;
    EXPECT_FALSE(Take(server)) << c.what;
    for (CFakeRemoteLink& link : links) {
      const std::vector<std::string> sent = link.TakeSent();
      ASSERT_EQ(sent.size(), c.received) << c.what;
      for (size_t i = 0; i < sent.size(); ++i) {
        const std::string& payload = c.send == HookReplace ? g_Replacement : texts[i];
        SXPacket* built = BuildPacket(PACKET_CNODEDATA, 0, "Table", CNODE_CLIENT, 0, payload.data(),
                                      static_cast<uint32_t>(payload.size()));
        EXPECT_EQ(sent[i], PacketHex(built)) << c.what << " record " << i;
        xFree(built);
      }
    }
  }
  SNode idle(CNODE_CLIENT);
  const SCommLentPayload one{"x", 1};
  EXPECT_EQ(idle.SendRun(nullptr, 1), 0);
  EXPECT_EQ(idle.SendRun(&one, 0), 0);
  EXPECT_EQ(idle.SendRun(&one, -1), 0);
  CCommNode unstarted;
  EXPECT_EQ(unstarted.SendRun(&one, 1), 0);
}

TEST_F(NodeTest, ReceiveHookResultIsTheEntrysResult) {
  SNode server(CNODE_SERVER);
  SXPacket* p = BuildPacket(PACKET_CNODEDATA, 0, "Table", CNODE_CLIENT, 0, "s", 1);
  server.SetPacketCallbackRecv(HookFail);
  EXPECT_EQ(server.RecvIncomingFromComm(p), 0);
  server.SetPacketCallbackRecv(HookCancel);
  EXPECT_EQ(server.RecvIncomingFromComm(p), 1);
  EXPECT_EQ(server.NumWaitingPackets(), 0);
  xFree(p);
}

// A receive hook that exits another node of the conversation: the walk must not reach it.
namespace {
CCommNode* g_pVictim = nullptr;
int32_t HookKillVictim(CCommNode*, const void*&, uint32_t&, int32_t&) {
  delete g_pVictim;
  g_pVictim = nullptr;
  return 1;
}
}  // namespace

TEST_F(NodeTest, NodeRemovedDuringDeliveryIsNotTouched) {
  SNode client(CNODE_CLIENT);
  SNode first(CNODE_SERVER);
  g_pVictim = new SNode(CNODE_SERVER);
  first.SetPacketCallbackRecv(HookKillVictim);
  ASSERT_EQ(Send(client, "x"), 1);
  EXPECT_EQ(g_pVictim, nullptr);
  EXPECT_EQ(Take(first), "x");
  EXPECT_EQ(Registered(), 2);
}

// The receivers are found by id and name, in the order they entered the registry, whatever else
// stands there; a node that changes its name or id while registered is found under the new ones
// and keeps its place.
namespace {
std::vector<const CCommNode*> g_Reached;
int32_t HookNoteReached(CCommNode* node, const void*&, uint32_t&, int32_t&) {
  g_Reached.push_back(node);
  return 1;
}
}  // namespace

TEST_F(NodeTest, ReceiversInRegistryOrderAndRenamedNodesFoundUnderTheirNewNames) {
  std::vector<std::unique_ptr<SNode>> crowd;
  for (uint32_t id = 1; id <= 300; ++id) crowd.push_back(std::make_unique<SNode>(CNODE_SERVER, "Table", id));
  SNode a(CNODE_SERVER, "Table", 0);
  SNode b(CNODE_SERVER, "Other", 0);
  SNode c(CNODE_SERVER, "Table", 0);
  SNode d(CNODE_SERVER, "Table", 9);
  SNode client(CNODE_CLIENT, "Table", 0);
  for (SNode* n : {&a, &b, &c, &d}) n->SetPacketCallbackRecv(HookNoteReached);
  g_Reached.clear();
  ASSERT_EQ(Send(client, "1"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&a, &c}));
  ASSERT_EQ(b.SetName("Table"), 1);
  ASSERT_EQ(d.SetId(0), 1);
  ASSERT_EQ(a.SetName("Gone"), 1);
  g_Reached.clear();
  ASSERT_EQ(Send(client, "2"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&b, &c, &d}));
  ASSERT_EQ(a.SetName("Table"), 1);
  g_Reached.clear();
  ASSERT_EQ(Send(client, "3"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&a, &b, &c, &d}));
  for (auto& n : crowd) EXPECT_EQ(n->NumWaitingPackets(), 0);
  c.ExitCommNode();
  crowd.clear();
  g_Reached.clear();
  ASSERT_EQ(Send(client, "4"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&a, &b, &d}));
  EXPECT_EQ(Registered(), 4);
}

// A receiver renamed by a receive hook while a send walks its receivers is passed over; later sends
// and a sender that changes its own name find the receivers as they stand.
namespace {
CCommNode* g_pToRename = nullptr;
int32_t HookRenameAnother(CCommNode* node, const void*& data, uint32_t& size, int32_t& deliver) {
  if (g_pToRename) { EXPECT_EQ(std::exchange(g_pToRename, nullptr)->SetName("Elsewhere"), 1); }
  return HookNoteReached(node, data, size, deliver);
}
}  // namespace

TEST_F(NodeTest, ReceiversRenamedDuringASendAndSendersRenamedBetweenSends) {
  SNode client(CNODE_CLIENT, "Table", 0);
  SNode a(CNODE_SERVER, "Table", 0);
  SNode b(CNODE_SERVER, "Table", 0);
  SNode e(CNODE_SERVER, "Elsewhere", 0);
  a.SetPacketCallbackRecv(HookRenameAnother);
  for (SNode* n : {&b, &e}) n->SetPacketCallbackRecv(HookNoteReached);
  g_Reached.clear();
  ASSERT_EQ(Send(client, "0"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&a, &b}));
  g_pToRename = &b;
  g_Reached.clear();
  ASSERT_EQ(Send(client, "1"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&a})) << "renamed before its turn";
  g_Reached.clear();
  ASSERT_EQ(Send(client, "2"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&a}));
  ASSERT_EQ(client.SetName("Elsewhere"), 1);
  g_Reached.clear();
  ASSERT_EQ(Send(client, "3"), 1);
  EXPECT_EQ(g_Reached, (std::vector<const CCommNode*>{&b, &e}));
  ASSERT_EQ(client.SetId(4), 1);
  g_Reached.clear();
  ASSERT_EQ(Send(client, "4"), 1);
  EXPECT_TRUE(g_Reached.empty());
}

// ---- incoming packets ----

TEST_F(NodeTest, IncomingPacketChecks) {
  SNode server(CNODE_SERVER, "Table", 5);
  CCommNode idle;
  SXPacket* good = BuildPacket(PACKET_CNODEDATA, 5, "Table", CNODE_CLIENT, 0, "d", 1);
  SXPacket* otherId = BuildPacket(PACKET_CNODEDATA, 6, "Table", CNODE_CLIENT, 0, "d", 1);
  SXPacket* otherName = BuildPacket(PACKET_CNODEDATA, 5, "Tablo", CNODE_CLIENT, 0, "d", 1);
  SXPacket* registerPacket = BuildPacket(PACKET_REGISTERCNODE, 5, "Table", CNODE_CLIENT, 0, nullptr, 0);
  SXPacket* raw = BuildPacket(PACKET_RAWDATA, 0, nullptr, 0, 0, "d", 1);
  EXPECT_EQ(idle.RecvIncomingFromComm(good), 0);
  EXPECT_EQ(server.RecvIncomingFromComm(otherId), 0);
  EXPECT_EQ(server.RecvIncomingFromComm(otherName), 1);
  EXPECT_EQ(server.RecvIncomingFromComm(registerPacket), 1);
  EXPECT_EQ(server.RecvIncomingFromComm(raw), 1);
  EXPECT_EQ(server.NumWaitingPackets(), 0);
  EXPECT_EQ(server.RecvIncomingFromComm(good), 1);
  EXPECT_EQ(server.NumWaitingPackets(), 1);
  // An unterminated name in a header that otherwise holds.
  reinterpret_cast<uint8_t*>(good)[33] = 'X';
  EXPECT_EQ(server.RecvIncomingFromComm(good), 0);
  for (SXPacket* p : {good, otherId, otherName, registerPacket, raw}) xFree(p);
}

TEST_F(NodeTest, UnterminatedPayloadIsHandedOutTerminated) {
  SNode server(CNODE_SERVER);
  // A payload that ends without a NUL, as a peer may send it.
  SXPacket* p = BuildPacket(PACKET_CNODEDATA, 0, "Table", CNODE_CLIENT, 0, "Name = abc", 10);
  ASSERT_EQ(server.RecvIncomingFromComm(p), 1);
  xFree(p);
  void* data;
  uint32_t size;
  ASSERT_EQ(server.RecvPacket(data, size), 1);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::strlen(static_cast<char*>(data)), 10u);
  xFree(data);
}

TEST_F(NodeTest, InAckModeRefusesUntilAcked) {
  // Nothing in the node clears the flags; a test reaches them through a derived class.
  struct SAckNode : SNode {
    SAckNode() : SNode(CNODE_SERVER) {}
    void Unack() { m_InAcked = 0; m_OutAcked = 0; }
  } server;
  SNode client(CNODE_CLIENT);
  server.Unack();
  SXPacket* p = BuildPacket(PACKET_CNODEDATA, 0, "Table", CNODE_CLIENT, 0, "d", 1);
  EXPECT_EQ(server.RecvIncomingFromComm(p), 0);
  server.SetInAckMode(0);
  EXPECT_EQ(server.RecvIncomingFromComm(p), 1);
  server.SetInAckMode(1);
  void* data;
  uint32_t size;
  EXPECT_EQ(server.RecvPacket(data, size), 0);
  server.AckInData();
  EXPECT_EQ(server.RecvPacket(data, size), 1);
  xFree(data);
  xFree(p);
  ASSERT_EQ(server.SendInit(), 1);
  EXPECT_EQ(server.SendPacket("x", 1), 0);
  server.AckOutData();
  EXPECT_EQ(server.SendPacket("x", 1), 1);
  EXPECT_EQ(Take(client), "x");
}

// ---- snooping ----

TEST_F(NodeTest, SnoopSeesEachPacketFirst) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  void* data;
  uint32_t size;
  EXPECT_EQ(server.SnoopRecvPacket(data, size), 0) << "nothing outside snoop mode";
  EXPECT_EQ(server.SnoopDeletePacket(), 0);
  server.SnoopSetSnooping(1);
  Send(client, "first");
  Send(client, "second");
  EXPECT_EQ(server.SnoopIsDataAvailable(), 1);
  EXPECT_EQ(server.IsDataAvailable(), 0);
  ASSERT_EQ(server.SnoopRecvPacket(data, size), 1);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "first");
  EXPECT_EQ(server.NumWaitingPackets(), 2) << "snooping leaves the packet";
  EXPECT_EQ(server.SnoopIsDataAvailable(), 0);
  EXPECT_EQ(server.IsDataAvailable(), 1);
  server.SnoopFree();
  EXPECT_EQ(Take(server), "first");
  // The second one is taken away by the snooper; the owner never sees it.
  EXPECT_EQ(server.SnoopIsDataAvailable(), 1);
  EXPECT_EQ(server.SnoopDeletePacket(), 1);
  EXPECT_EQ(server.IsDataAvailable(), 0);
  EXPECT_EQ(server.SnoopIsDataAvailable(), 0);
}

// ---- log ----

TEST_F(NodeTest, LogRecordsEventsWhenSwitchedOn) {
  CTempDir dir;
  CWorkingDir cwd(dir.Path());
  SNode client(CNODE_CLIENT);
  CCommNode server;
  server.SetId(0);
  server.SetName("Table");
  server.SetObjName("TheServer");
  server.SetLog(1);
  ASSERT_EQ(server.InitCommNode(CNODE_SERVER), 1);
  Send(client, "payload");
  client.SetLog(1);
  client.SetLogFileName("client.log");
  Send(client, "second");
  server.ExitCommNode();
  const std::string log = ReadWholeFile(dir.File("commnode.log"));
  const std::string sep = "\n---------------------------------------\n";
  EXPECT_EQ(log.rfind(sep + sep + "\n>INIT< " + "  | Object name: TheServer  | Node name: Table  | Node id: 0"
                          "  | Node type: SERVER\n\nTimestamp: ",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("\n>READ< "), std::string::npos);
  EXPECT_NE(log.find("\n-\npayload\n-\n" + sep + sep), std::string::npos);
  EXPECT_NE(log.find("\n>EXIT< "), std::string::npos);
  const std::string clientLog = ReadWholeFile(dir.File("client.log"));
  EXPECT_NE(clientLog.find(">WRITE< "), std::string::npos);
  EXPECT_NE(clientLog.find("\n-\nsecond\n-\n"), std::string::npos);
  EXPECT_EQ(clientLog.find("payload"), std::string::npos) << "the first send was before its log was on";
  EXPECT_NE(clientLog.find("Node type: CLIENT"), std::string::npos);
}

// A log filter rewrites only what is logged: the record goes out and arrives as it was sent.
TEST_F(NodeTest, ALogFilterRewritesTheLoggedCopyOnly) {
  CTempDir dir;
  CWorkingDir cwd(dir.Path());
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  client.SetLog(1);
  xCommSetLogFilter(&client, [](char* bytes, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i)
      if (bytes[i] >= '0' && bytes[i] <= '9') bytes[i] = '#';
  });
  Send(client, "pin 1234 ok");
  EXPECT_EQ(Take(server), "pin 1234 ok");
  const std::string log = ReadWholeFile(dir.File("commnode.log"));
  EXPECT_NE(log.find("\n-\npin #### ok\n-\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("1234"), std::string::npos);
  xCommSetLogFilter(&client, nullptr);
  Send(client, "pin 5678");
  EXPECT_NE(ReadWholeFile(dir.File("commnode.log")).find("\n-\npin 5678\n-\n"), std::string::npos);
  // A node that goes takes its filter with it: the next one at its place has none.
  auto* passing = new SNode(CNODE_CLIENT, "Other");
  xCommSetLogFilter(passing, [](char*, uint32_t) {});
  EXPECT_NE(xCommGetLogFilter(passing), nullptr);
  const void* place = passing;
  delete passing;
  EXPECT_EQ(xCommGetLogFilter(place), nullptr);
}

// ---- KCBL records ----

namespace {
std::string ExportText(CKCBL& record) {
  int32_t length = 0;
  record.ExportSize(&length);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  record.Export(text.data(), length + 1, &length, 0);
  text.resize(static_cast<size_t>(length));
  return text;
}

// A packet for the server node "Table" carrying exactly these payload bytes.
void Deliver(CCommNode& to, const std::string& payload) {
  SXPacket* p = BuildPacket(PACKET_CNODEDATA, 0, "Table", CNODE_CLIENT, 0, payload.data(),
                            static_cast<uint32_t>(payload.size()));
  ASSERT_EQ(to.RecvIncomingFromComm(p), 1);
  xFree(p);
}
}  // namespace

TEST_F(NodeTest, RecordTravelsAsItsExportedTextAndIsFreed) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  EXPECT_EQ(client.SendKCBLPacket(), 0) << "no open send";
  ASSERT_EQ(client.SendInit(), 1);
  client.NewItem("Login", KSTRING, "player one", KLONG, -5, KEND);
  client.NewItem("CIN", KULONG, 4000000000u, KEND);
  CKCBL copy;
  copy.NewItem("Login", KSTRING, "player one", KLONG, -5, KEND);
  copy.NewItem("CIN", KULONG, 4000000000u, KEND);
  const std::string text = ExportText(copy);
  ASSERT_EQ(client.SendKCBLPacket(), 1);
  EXPECT_EQ(client.FirstItem(), 0) << "the outgoing record is cleared";

  void* data;
  uint32_t size;
  ASSERT_EQ(server.IsDataAvailable(), 1);
  ASSERT_EQ(server.RecvPacket(data, size), 1);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), text) << "exactly the text, without its NUL";
  xFree(data);
  server.RecvFree();
}

// The bytes of small records on the wire are fixed here, not taken from the writer: a faster
// writer, reader or delivery must send exactly these, record after record, and read them back.
TEST_F(NodeTest, SmallRecordsGoOutByteForByteAndReadBackWhole) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  struct SCase {
    std::function<void(CCommNode&)> build;
    const char* wire;
  };
  const SCase cases[] = {
      {[](CCommNode& n) { n.NewItem("Bet", KLONG, 1, KSTRING, "player", KEND); }, "Bet = 1, player\n"},
      {[](CCommNode& n) { n.NewItem("Bet", KLONG, -2147483647 - 1, KSTRING, "", KEND); }, "Bet = -2147483648, \"\"\n"},
      {[](CCommNode& n) { n.NewItem("Name", KSTRING, "two words", KULONG, 4000000000u, KBOOL, 1, KEND); }, "Name = \"two words\", 4000000000, TRUE\n"},
      {[](CCommNode& n) { n.NewItem("Say", KSTRING, "a \"quote\", a\ttab; and {braces}=", KEND); },
       "Say = \"a \\\"quote\\\", a\\ttab; and {braces}=\"\n"},
      {[](CCommNode& n) {
         n.NewItem("Seat", KLONG, 3, KEND);
         n.NewItem("Cards", KSTRING, "AS", KSTRING, "KD", KEND);
       },
       "Seat = 3\nCards = AS, KD\n"},
  };
  // Taken as bytes, then as records whose text written again is the same; the kept buffers and
  // blocks serve record after record.
  for (int round = 0; round < 4; ++round)
    for (const SCase& c : cases) {
      ASSERT_EQ(client.SendInit(), 1);
      c.build(client);
      ASSERT_EQ(client.SendKCBLPacket(), 1);
      if (round % 2 == 0) {
        EXPECT_EQ(Take(server), std::optional<std::string>(c.wire));
        continue;
      }
      ASSERT_EQ(server.RecvKCBLPacket(), 1) << c.wire;
      EXPECT_EQ(ExportText(server.m_RecvKCBL), c.wire);
      server.RecvKCBLFree();
    }
  EXPECT_FALSE(Take(server));
}

// A login as the node carries it: every typed text, whatever its first byte, reaches the other
// node in its own place, and the values behind it keep theirs.
TEST_F(NodeTest, TypedTextsArriveAsTyped) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  std::vector<STypedText> texts(std::begin(kTypedTexts), std::end(kTypedTexts));
  texts.insert(texts.end(), std::begin(kRecordOnlyTexts), std::end(kRecordOnlyTexts));
  for (const STypedText& t : texts) {
    ASSERT_EQ(client.SendInit(), 1);
    client.NewItem("Login", KSTRING, t.m_Text.c_str(), KSTRING, t.m_Text.c_str(), KLONG, 1234, KSTRING, "USD", KEND);
    ASSERT_EQ(client.SendKCBLPacket(), 1);
    ASSERT_EQ(server.RecvKCBLPacket(), 1) << t.m_What;
    char name[64] = "?", password[64] = "?", currency[8] = "?";
    int32_t cin = 0;
    EXPECT_EQ(server.m_RecvKCBL.GetItem("Login", KSTRING, 63, name, KSTRING, 63, password, KLONG, &cin, KSTRING, 7,
                                        currency, KEND),
              1)
        << t.m_What;
    EXPECT_EQ(name, t.m_Text) << t.m_What;
    EXPECT_EQ(password, t.m_Text) << t.m_What;
    EXPECT_EQ(cin, 1234) << t.m_What;
    EXPECT_STREQ(currency, "USD") << t.m_What;
    server.RecvKCBLFree();
  }
}

TEST_F(NodeTest, ReceivedRecordIsHeldUntilFreed) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  for (int32_t n : {1, 2}) {
    ASSERT_EQ(client.SendInit(), 1);
    client.NewItem("Seat", KLONG, n, KEND);
    ASSERT_EQ(client.SendKCBLPacket(), 1);
  }
  ASSERT_EQ(server.RecvKCBLPacket(), 1);
  int32_t seat = 0;
  EXPECT_EQ(server.m_RecvKCBL.GetItem(nullptr, KLONG, &seat, KEND), 1) << "the cursor stands on the first item";
  EXPECT_EQ(seat, 1);
  EXPECT_EQ(server.IsDataAvailable(), 0);
  server.RecvKCBLFree();
  EXPECT_EQ(server.m_RecvKCBL.FirstItem(), 0);
  ASSERT_EQ(server.IsDataAvailable(), 1);
  ASSERT_EQ(server.RecvKCBLPacket(), 1);
  EXPECT_EQ(server.m_RecvKCBL.GetItem("Seat", KLONG, &seat, KEND), 1);
  EXPECT_EQ(seat, 2);
  server.RecvKCBLFree();
  EXPECT_EQ(server.RecvKCBLPacket(), 0);
}

TEST_F(NodeTest, SendingAnotherRecordFreesIt) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  CKCBL record;
  record.NewItem("Chat", KSTRING, "hi", KEND);
  EXPECT_EQ(client.SendKCBLPacket(&record), 0);
  ASSERT_EQ(client.SendInit(), 1);
  ASSERT_EQ(client.SendKCBLPacket(&record), 1);
  EXPECT_EQ(record.FirstItem(), 0);
  ASSERT_EQ(server.RecvKCBLPacket(), 1);
  EXPECT_EQ(server.m_RecvKCBL.FindItem("Chat"), 1);
  server.RecvKCBLFree();
}

TEST_F(NodeTest, UnterminatedPayloadImportsSafely) {
  SNode server(CNODE_SERVER);
  // No line end and no NUL: the payload runs to the very end of the packet.
  Deliver(server, "Name = abc");
  ASSERT_EQ(server.RecvKCBLPacket(), 1);
  char* name = nullptr;
  ASSERT_EQ(server.m_RecvKCBL.GetString("Name", &name), 1);
  EXPECT_STREQ(name, "abc");
  xFree(name);
  server.RecvKCBLFree();
  // A NUL inside the payload ends the text there.
  Deliver(server, std::string("A = 1\n\0B = 2\n", 13));
  ASSERT_EQ(server.RecvKCBLPacket(), 1);
  EXPECT_EQ(server.m_RecvKCBL.FindItem("A"), 1);
  EXPECT_EQ(server.m_RecvKCBL.FindItem("B"), 0);
  server.RecvKCBLFree();
}

TEST_F(NodeTest, MalformedRecordIsDroppedAndNothingHeld) {
  SNode server(CNODE_SERVER);
  Deliver(server, "Good = 1\nBad\x01 = 2\n");
  Deliver(server, "Next = 3\n");
  EXPECT_EQ(server.RecvKCBLPacket(), 0);
  EXPECT_EQ(server.m_RecvKCBL.FirstItem(), 0);
  EXPECT_EQ(server.IsDataAvailable(), 1) << "the malformed packet is gone and nothing is held";
  ASSERT_EQ(server.RecvKCBLPacket(), 1);
  EXPECT_EQ(server.m_RecvKCBL.FindItem("Next"), 1);
}

// A reader that takes only its own records looks past the others, which keep their places for
// the node's other reader; a packet that cannot be read is nobody's and is left too.
TEST_F(NodeTest, ARecordTakenByItsTestLeavesTheOthersInOrder) {
  SNode server(CNODE_SERVER);
  // One packet read before the others: the queue does not start at its first slot.
  for (const char* text : {"Read = 0\n", "Lobby = 1\n", "Bad\x01 = 2\n", "Mine = 3\n", "Lobby = 4\n", "Mine = 5\n"})
    Deliver(server, text);
  ASSERT_EQ(Take(server), "Read = 0\n");
  const auto mine = [](CKCBL& record, void*) { return record.FindItem("Mine") != 0; };
  ASSERT_EQ(server.RecvKCBLPacketIf(mine, nullptr), 1);
  int32_t value = 0;
  EXPECT_EQ(server.m_RecvKCBL.GetItem(nullptr, KLONG, &value, KEND), 1) << "the cursor on the first item";
  EXPECT_EQ(value, 3);
  EXPECT_EQ(server.IsDataAvailable(), 0) << "held until freed";
  server.RecvKCBLFree();
  EXPECT_EQ(server.NumWaitingPackets(), 4);
  ASSERT_EQ(server.RecvKCBLPacketIf(mine, nullptr), 1);
  EXPECT_EQ(server.m_RecvKCBL.FindItem("Mine"), 1);
  server.RecvKCBLFree();
  EXPECT_EQ(server.RecvKCBLPacketIf(mine, nullptr), 0);
  EXPECT_EQ(server.m_RecvKCBL.FirstItem(), 0) << "nothing held";
  // The others, as they came.
  std::vector<std::string> left;
  while (server.IsDataAvailable()) left.push_back(Take(server).value_or("?"));
  EXPECT_EQ(left, (std::vector<std::string>{"Lobby = 1\n", "Bad\x01 = 2\n", "Lobby = 4\n"}));
  EXPECT_EQ(server.RecvKCBLPacketIf(nullptr, nullptr), 0);
}

// While snooping, a packet the snooper has not looked at is not handed past it.
TEST_F(NodeTest, ARecordTakenByItsTestWaitsForTheSnooper) {
  SNode server(CNODE_SERVER);
  server.SnoopSetSnooping(1);
  Deliver(server, "Mine = 1\n");
  const auto mine = [](CKCBL& record, void*) { return record.FindItem("Mine") != 0; };
  EXPECT_EQ(server.RecvKCBLPacketIf(mine, nullptr), 0);
  ASSERT_EQ(server.SnoopRecvKCBLPacket(), 1);
  server.SnoopFreeKCBL();
  ASSERT_EQ(server.RecvKCBLPacketIf(mine, nullptr), 1);
  server.RecvKCBLFree();
}

TEST_F(NodeTest, SnoopingRecords) {
  SNode client(CNODE_CLIENT);
  SNode server(CNODE_SERVER);
  server.SnoopSetSnooping(1);
  ASSERT_EQ(client.SendInit(), 1);
  client.NewItem("Bet", KLONG, 10, KEND);
  ASSERT_EQ(client.SendKCBLPacket(), 1);
  EXPECT_EQ(server.SnoopIsDataAvailable(), 1);
  EXPECT_EQ(server.IsDataAvailable(), 0);
  ASSERT_EQ(server.SnoopRecvKCBLPacket(), 1);
  EXPECT_EQ(server.m_RecvKCBL.FindItem("Bet"), 1);
  EXPECT_EQ(server.SnoopIsDataAvailable(), 0);
  EXPECT_EQ(server.IsDataAvailable(), 1);
  server.SnoopFreeKCBL();
  EXPECT_EQ(server.m_RecvKCBL.FirstItem(), 0);
  ASSERT_EQ(server.RecvKCBLPacket(), 1);
  EXPECT_EQ(server.m_RecvKCBL.FindItem("Bet"), 1);
  EXPECT_EQ(server.SnoopRecvKCBLPacket(), 0) << "the owner's record is not overwritten";
  server.RecvKCBLFree();
}
