// The fake user process's table model drives the list: once in process beside the client's node,
// once as its own program over a TLS link on loopback, with the same script: a game of 200 tables
// browsed 8 at a time, an announced table, a seat change, and records of other kinds between.
#include <chrono>
#include <functional>
#include <sstream>

#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commtcp.h"
#include "support/comm/faketables.h"
#include "support/comm/fakeuserprocess.h"
#include "support/spawnedchild.h"
#include "support/tables.h"
#include "support/testca.h"
#include "support/tlstrust.h"
#include "tablelistfixture.h"
#include "support/patience.h"

namespace {

constexpr int32_t kPage = 8;
constexpr int32_t kTables = 200;

// What the script needs of a peer: its orders ("tables ..." as the hosted fake takes them), a
// record of its own, and one pass of the connection.
class CTablePeer {
 public:
  virtual ~CTablePeer() = default;
  virtual bool Tables(const std::string& order) = 0;
  virtual bool Push(const std::string& record) = 0;
  virtual void Pass() = 0;
};

class CInProcessPeer : public CTablePeer {
 public:
  explicit CInProcessPeer(uint32_t id) { EXPECT_TRUE(m_Fake.StartNode(id)); }
  bool Tables(const std::string& order) override {
    std::istringstream in(order);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return m_Tables.Order(m_Fake, words);
  }
  bool Push(const std::string& record) override { return m_Fake.Push(record); }
  void Pass() override { m_Fake.Ticker(); }
  const std::vector<std::string>& Received() const { return m_Fake.Received(); }

 private:
  CFakeTables m_Tables;
  CFakeUserProcess m_Fake;
};

// tests/helpers/fakeuserprocess, reached through a client link as the client reaches a user process.
class CHostedPeer : public CTablePeer {
 public:
  ~CHostedPeer() override {
    if (m_Link.IsConnected()) m_Link.Disconnect();
  }
  bool Start() {
    const STestCertificateFiles& certificate = TestServerCertificate();
    if (!certificate.Made() || !m_Child.StartProgram("fakeuserprocess", {certificate.m_Certificate, certificate.m_Key}))
      return false;
    const std::string line = m_Child.ReadLine();
    if (line.rfind("port ", 0) != 0) return false;
    m_Port = static_cast<uint16_t>(std::stoi(line.substr(5)));
    m_Link.SetPacketTypes(1, 1);
    if (!m_Link.SetRemoteLocation("127.0.0.1", m_Port) || !m_Link.SetEncryption(1) || !m_Link.Startup() ||
        !m_Link.Connect())
      return false;
    return Until([this] { return m_Link.IsConnected() != 0; }, [this] { m_Link.NonBlockedConnectHandler(); }) &&
           m_Link.SendRawData("RequestNode", 12) && m_Link.NonBlockedHandler();
  }
  // Once the client's node stands on the link: the fake's node answers it.
  bool WaitForNode() { return WaitForLine("node " + std::to_string(m_Port)); }
  uint16_t Port() const { return m_Port; }
  bool Tables(const std::string& order) override { return Order("tables " + order); }
  bool Push(const std::string& record) override { return Order("push " + Hex(record)); }
  void Pass() override { m_Link.NonBlockedHandler(); }

 private:
  static bool Until(const std::function<bool()>& done, const std::function<void()>& step) {
    const auto end = std::chrono::steady_clock::now() + kTestPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      step();
    }
    return true;
  }
  bool WaitForLine(const std::string& want) {
    std::string line;
    return Until([&] { return line == want || line.rfind("error", 0) == 0; },
                 [&] {
                   Pass();
                   if (!m_Child.TryReadLine(line, 1)) line.clear();
                 }) &&
           line == want;
  }
  bool Order(const std::string& line) {
    m_Child.WriteLine(line);
    return WaitForLine("ok " + line.substr(0, line.find(' ')));
  }

  CSpawnedChild m_Child;
  CCommRemoteClient m_Link;
  uint16_t m_Port = 0;
};

class TableListPeer : public CTableListTest {
 protected:
  // Passes of 100 ms on the test clock until done (false after half a minute of real time).
  bool RunUntil(CTablePeer& peer, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kTestPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      peer.Pass();
      Frame();
      m_Clock.Advance(100);
    }
    return true;
  }
  std::vector<int32_t> Page(int32_t first) {
    std::vector<int32_t> ids;
    for (int32_t id = first; id < first + kPage && id <= kGameBase + kTables; ++id) ids.push_back(id);
    return ids;
  }
  bool Shows(const std::vector<int32_t>& ids) {
    return m_pList->GetTablesToCome() == 0 && IdsOf(m_pList->CurrentList()) == ids;
  }

  void Script(CTablePeer& peer) {
    ASSERT_TRUE(peer.Tables("game 1020000 200 5"));
    ASSERT_EQ(m_pList->Init(m_pClient.get(), kGameBase, kSeats, 1, 0, kPage, TABLE_KIND_PUBLIC, 0), 1);
    ASSERT_TRUE(RunUntil(peer, [&] { return m_pList->GetDefinedTables() == kTables && Shows(Page(kGameBase + 1)); }));
    for (int32_t first = kGameBase + 1 + kPage; first <= kGameBase + kTables; first += kPage) {
      SCOPED_TRACE(first);
      m_pList->RequestTables(first, kPage);
      // Another kind of record between the pages, for the owner.
      ASSERT_TRUE(peer.Push("BalanceInfo = " + std::to_string(first) + "\n"));
      ASSERT_TRUE(RunUntil(peer, [&] { return Shows(Page(first)); }));
    }
    EXPECT_EQ(m_OwnerGot.size(), static_cast<size_t>(kTables / kPage - 1));
    EXPECT_EQ(m_OwnerGot.back(), "BalanceInfo");
    // The last page, seats as the model fills them.
    const TableListEntry* last = m_pList->FindTable(kGameBase + kTables);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetSeatCount(), kSeats);

    ASSERT_TRUE(peer.Tables("announce 1020500 0 5"));
    ASSERT_TRUE(RunUntil(peer, [&] { return m_pList->FindTable(1020500) != nullptr; }));
    EXPECT_EQ(m_pList->FindTable(1020500)->m_TableState, TABLE_STATE_ANNOUNCED);
    EXPECT_EQ(IdsOf(m_pList->CurrentList()).back(), 1020500);

    ASSERT_TRUE(peer.Tables("seat 1020195 2 5 777 Kim Lee"));
    ASSERT_TRUE(RunUntil(peer, [&] {
      const TableListEntry* e = m_pList->FindTable(1020195);
      return e && e->GetSeatPlayerId(2) == 777;
    }));
    const TableListEntry* changed = m_pList->FindTable(1020195);
    EXPECT_EQ(changed->GetSeatState(2), 5);
    EXPECT_STREQ(changed->GetSeatName(2), "Kim Lee");
  }
};

TEST_F(TableListPeer, TheScriptInProcess) {
  UseNodes(kNodeId, false);
  CInProcessPeer peer(kNodeId);
  Script(peer);
  // The fake's log: the game asked once, then one update per page, each from the page's first id
  // (the first from the game base itself).
  std::vector<std::string> keywords;
  std::vector<int32_t> firsts;
  for (const std::string& record : peer.Received()) {
    CKCBL kcbl;
    ASSERT_EQ(kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())), 1);
    kcbl.MainChunk();
    kcbl.FirstItem();
    keywords.push_back(kcbl.GetKeyword());
    int32_t first = 0;
    if (keywords.back() == "JTUpdate" && kcbl.GetLong(1, &first)) firsts.push_back(first);
  }
  ASSERT_FALSE(keywords.empty());
  EXPECT_EQ(keywords[0], "Navigator");
  std::vector<int32_t> expected{kGameBase};
  for (int32_t first = kGameBase + 1 + kPage; first <= kGameBase + kTables; first += kPage) expected.push_back(first);
  EXPECT_EQ(firsts, expected);
  EXPECT_EQ(keywords.size(), expected.size() + 1);
}

TEST_F(TableListPeer, TheScriptOverATlsLinkOnLoopback) {
  const CTrustTestAuthority trust;
  CHostedPeer peer;
  ASSERT_TRUE(peer.Start());
  UseNodes(peer.Port(), false);
  ASSERT_TRUE(peer.WaitForNode());
  Script(peer);
  m_pList.reset();
  m_pClient.reset();
}

// The demo content: three games of tables in every kind, some full, some empty.
TEST(FakeTables, TheDemoModelHasTheThreeGamesInMixedKindsAndFill) {
  const CFakeTables demo = CFakeTables::Demo();
  EXPECT_EQ(demo.Count(), 60u);
  for (const int32_t base : {1020000, 1021000, 1022000}) {
    int32_t kinds[6] = {}, full = 0, empty = 0;
    for (int32_t n = 1; n <= 20; ++n) {
      const SFakeTable* t = demo.Find(base + n);
      ASSERT_NE(t, nullptr);
      ++kinds[t->m_Kind];
      int32_t taken = 0;
      for (const SFakeSeat& s : t->m_Seats) {
        if (!s.m_State) continue;
        ++taken;
        EXPECT_FALSE(s.m_Name.empty());
        EXPECT_LT(s.m_Name.size(), 30u);
      }
      full += taken == static_cast<int32_t>(t->m_Seats.size());
      empty += taken == 0;
    }
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[3], 0);
    EXPECT_GT(full, 0) << base;
    EXPECT_GT(empty, 0) << base;
  }
}

}  // namespace
