// The application-server client (documents over a socket, plain or TLS) and the cluster lookup
// against a cluster server in another process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "commfixture.h"
#include "cryptopeer.h"
#include "ostrel/base/types.h"
#include "ostrel/containers/objpool.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/timers.h"
#include "ostrelcomm/appserverclient.h"
#include "rawpeer.h"
#include "support/spawnedchild.h"
#include "support/tempdir.h"
#include "support/testclock.h"
#include "support/tlstrust.h"

namespace {

TEST(AppServerDocument, IsCompleteOnceTheRootElementCloses) {
  struct SCase {
    const char* text;
    int32_t complete;
    // A null root means the case expects no root name at all, so the pointer must stay null.
    const char* root;  // null: none found
  };
  const SCase cases[] = {
      {"<?xml version=\"1.0\"?><reply><a>1</a></reply>", 1, "reply"},
      {"<?xml version=\"1.0\"?><reply><a>1</a>", 0, "reply"},
      {"<?xml version=\"1.0\"?><reply><a>1</a></repl", 0, "reply"},
      {"<!-- note --><reply>x</reply>\r\n", 1, "reply"},
      {"<reply id=\"7\">x</reply>", 1, "reply"},
      {"<reply/>", 1, "reply"},
      {"<reply>x</replyx>", 0, "reply"},
      {"<reply>x</reply", 0, "reply"},
      {"<?xml version=\"1.0\"?>", 0, nullptr},
      {"<repl", 0, nullptr},
      {"", 0, nullptr},
  };
  // Each text is checked with its strlen, so "" is tried with length 0. The cases show that a
  // leading processing instruction or comment is skipped and the root name is reported as soon as
  // its opening tag is whole. Completion needs the matching close tag or a self-closing form,
  // which is why "</replyx>" and "</reply" leave the document incomplete.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    char* root = nullptr;
    EXPECT_EQ(xAppServerDocumentComplete(c.text, static_cast<uint32_t>(std::strlen(c.text)), root), c.complete);
    if (c.root) {
      ASSERT_NE(root, nullptr);
      EXPECT_STREQ(root, c.root);
    } else {
      EXPECT_EQ(root, nullptr);
    }
    // The root is freed after every case, whether or not one was returned.
    xFree(root);
  }
}

// Each test gets a listener on m_Port from CCommTest; the accepted socket m_Peer plays the far
// side with raw reads and writes. TearDown exits the client before closing the raw sockets, and -1
// marks a socket that was never opened.
class AppServerTest : public CCommTest {
 protected:
  void SetUp() override {
    CCommTest::SetUp();
    m_Listener = RawListen(m_Port);
    ASSERT_GE(m_Listener, 0);
  }
  void TearDown() override {
    m_Client.Exit();
    if (m_Peer >= 0) close(m_Peer);
    if (m_Listener >= 0) close(m_Listener);
    CCommTest::TearDown();
  }
  void ConnectPlain() {
    ASSERT_EQ(m_Client.Init(1, 0, 20), 1);
    // The third argument 0 asks for a plain link, while the TLS test passes 1. Connect returns
    // before RawAccept runs, so the connection waits in the listener's queue until then.
    ASSERT_EQ(m_Client.Connect("127.0.0.1", m_Port, 0), 1);
    m_Peer = RawAccept(m_Listener);
    ASSERT_GE(m_Peer, 0);
  }
  // ReceiveData until a document is whole, the call fails, or the rounds run out: the last result.
  int32_t ReceiveUntilComplete(int32_t& complete, int rounds = 500) {
    // r starts at 1 so the loop runs at least once. A 0 from ReceiveData is a failure and is
    // returned at once, while 1 with complete still 0 means the rounds ran out.
    int32_t r = 1;
    complete = 0;
    for (int i = 0; i < rounds && r && !complete; ++i) r = m_Client.ReceiveData(complete);
    return r;
  }
  CAppServerCommClient m_Client;
  uint16_t m_Port = 0;
  int m_Listener = -1, m_Peer = -1;
};

TEST_F(AppServerTest, ExchangesDocumentsThatArriveInParts) {
  ConnectPlain();
  const std::string request = "<request><login user=\"a\"/></request>";
  ASSERT_EQ(m_Client.SetSendBuffer(request.data(), static_cast<uint32_t>(request.size())), 1);
  int32_t complete = 0;
  // SendData may send only part of the buffer, so it is repeated until it reports the document
  // complete, and every round must succeed.
  for (int i = 0; i < 100 && !complete; ++i) ASSERT_EQ(m_Client.SendData(complete), 1);
  EXPECT_EQ(RawRead(m_Peer, request.size()), request);

  // A processing instruction, then a root named reply: whole only with its closing tag.
  ASSERT_TRUE(RawWrite(m_Peer, "<?xml version=\"1.0\"?>\n<reply><balance>10</balance></re"));
  // With the close tag cut at "</re", 20 rounds all return 1 but complete stays 0. The root name
  // is already known from the opening tag.
  EXPECT_EQ(ReceiveUntilComplete(complete, 20), 1);
  EXPECT_EQ(complete, 0);
  EXPECT_STREQ(m_Client.GetRootName(), "reply");
  ASSERT_TRUE(RawWrite(m_Peer, "ply>"));
  EXPECT_EQ(ReceiveUntilComplete(complete), 1);
  EXPECT_EQ(complete, 1);
  EXPECT_STREQ(m_Client.GetPacket(), "<?xml version=\"1.0\"?>\n<reply><balance>10</balance></reply>");

  // A document larger than the first buffer grows it.
  ASSERT_EQ(m_Client.PrepareBuffers(), 1);
  const std::string big = "<big>" + std::string(5000, 'x') + "</big>";
  ASSERT_TRUE(RawWrite(m_Peer, big));
  EXPECT_EQ(ReceiveUntilComplete(complete), 1);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(m_Client.GetReceivedSize(), big.size());
  EXPECT_EQ(std::string(m_Client.GetPacket()), big);
}

TEST_F(AppServerTest, AFullBufferWithoutADocumentFailsInsteadOfWaiting) {
  ConnectPlain();
  // The root never closes and the body runs 1000 bytes past the limit. Reception stops at exactly
  // APPSERVER_MAX_DOCUMENT bytes and then returns 0, so the loop ends instead of running all 5000
  // rounds.
  ASSERT_TRUE(RawWrite(m_Peer, "<reply>" + std::string(APPSERVER_MAX_DOCUMENT + 1000, 'x')));
  int32_t complete = 0;
  EXPECT_EQ(ReceiveUntilComplete(complete, 5000), 0);
  EXPECT_EQ(complete, 0);
  EXPECT_EQ(m_Client.GetReceivedSize(), APPSERVER_MAX_DOCUMENT);
}

TEST_F(AppServerTest, RefusesWhatItCannotTake) {
  // With no connection, a null or empty host and a negative socket are refused. The send buffer
  // takes at most APPSERVER_MAX_DOCUMENT - 1 bytes, and ReceiveData fails.
  ASSERT_EQ(m_Client.Init(0, 0, 0), 1);
  EXPECT_EQ(m_Client.Connect(nullptr, m_Port, 0), 0);
  EXPECT_EQ(m_Client.Connect("", m_Port, 0), 0);
  EXPECT_EQ(m_Client.Attach(-1, 0, nullptr), 0);
  const std::string limit(APPSERVER_MAX_DOCUMENT, 'x');
  EXPECT_EQ(m_Client.SetSendBuffer(limit.data(), APPSERVER_MAX_DOCUMENT), 0);
  EXPECT_EQ(m_Client.SetSendBuffer(limit.data(), APPSERVER_MAX_DOCUMENT - 1), 1);
  EXPECT_EQ(m_Client.GetSendSize(), APPSERVER_MAX_DOCUMENT - 1);
  int32_t complete = 0;
  EXPECT_EQ(m_Client.ReceiveData(complete), 0);
  // An encrypted attach needs the key file.
  const int client = RawConnect(m_Port);
  CAppServerCommClient server;
  ASSERT_EQ(server.Init(0, 0, 0), 1);
  EXPECT_EQ(server.Attach(RawAccept(m_Listener), 1, "/nonexistent/key.pem"), 0);
  close(client);
}

TEST_F(AppServerTest, TalksTlsWithAnAttachedServerSocket) {
  // Attach takes a single path, so the certificate and its key are joined into one PEM file.
  const CTrustTestAuthority trust;
  CTestCertificate cert;
  ASSERT_TRUE(cert.Made());
  CTempDir dir;
  const std::string both = dir.File("both.pem");
  WriteWholeFile(both, ReadWholeFile(cert.Certificate()) + ReadWholeFile(cert.Key()));
  ASSERT_EQ(m_Client.Init(0, 0, 2000), 1);
  ASSERT_EQ(m_Client.Connect("127.0.0.1", m_Port, 1), 1);
  CAppServerCommClient server;
  ASSERT_EQ(server.Init(1, 0, 5), 1);
  ASSERT_EQ(server.Attach(RawAccept(m_Listener), 1, both.c_str()), 1);

  const std::string request = "<request>hello</request>";
  ASSERT_EQ(m_Client.SetSendBuffer(request.data(), static_cast<uint32_t>(request.size())), 1);
  int32_t sent = 0, complete = 0;
  // Both ends run in this one thread, so each round moves the client's send and the server's
  // receive on. This lets the TLS handshake progress on both sides, and once sent is 1 the client
  // stops calling SendData.
  for (int i = 0; i < 2000 && !complete; ++i) {
    if (!sent) {
      ASSERT_EQ(m_Client.SendData(sent), 1);
    }
    ASSERT_EQ(server.ReceiveData(complete), 1);
  }
  ASSERT_EQ(complete, 1);
  EXPECT_STREQ(server.GetPacket(), request.c_str());
  // And back.
  const std::string reply = "<reply>ok</reply>";
  ASSERT_EQ(server.SetSendBuffer(reply.data(), static_cast<uint32_t>(reply.size())), 1);
  // A reply this short goes out in one call, so sent is 1 at once.
  ASSERT_EQ(server.SendData(sent), 1);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(ReceiveUntilComplete(complete), 1);
  EXPECT_STREQ(m_Client.GetPacket(), reply.c_str());
}

// ---- cluster lookup ----

class ClusterTest : public CCommTest {
 protected:
  // The peer's first line is "port N". rfind at position 0 tests that prefix before N is parsed
  // from offset 5.
  void Start(const char* mode) {
    ASSERT_TRUE(m_Peer.StartProgram("clusterpeer", {mode}));
    const std::string line = m_Peer.ReadLine();
    ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
    m_Port = static_cast<uint32_t>(std::stoi(line.substr(5)));
  }
  // Links are closed before the peer loses its input and is waited for. Timer lists and frame
  // pools are freed last, since the lookups' waits created them.
  void TearDown() override {
    xClusterSystem_Closedown();
    m_Peer.CloseInput();
    m_Peer.Wait();
    xDeleteTimerEntries(glb->m_pActiveTimers, glb->m_pPendingTimers);
    // The frame loop ran inside the links' waits.
    xFreeFramePools();
    CCommTest::TearDown();
  }
  // The test clock starts at 10000 ms; advancing it decides whether a link is reused.
  CTestClock m_Clock{10000};
  CSpawnedChild m_Peer;
  uint32_t m_Port = 0;
};

TEST_F(ClusterTest, LooksUpServersAndReusesItsLinkWithinTwoMinutes) {
  Start("answer");
  // The count is read first and later checked only as a difference, so connections made before
  // this test do not matter.
  const uint32_t connects = xClusterSystem_ConnectCount();
  CLList variables;
  char* server = nullptr;
  ASSERT_EQ(xClusterSystem_GetServer("127.0.0.1", m_Port, "casino", server, variables), 1);
  EXPECT_STREQ(server, "host-of-casino");
  xFree(server);
  // The answer carries three variables, and FindVariable looks each one up by name.
  ASSERT_EQ(variables.GetNumNodes(), 3);
  EXPECT_STREQ(xClusterSystem_FindVariable(variables, "port"), "4711");
  EXPECT_STREQ(xClusterSystem_FindVariable(variables, "service"), "casino");
  xClusterSystem_FreeVariables(variables);
  EXPECT_TRUE(m_Peer.WaitFor("connection 1"));

  // 60 s later: the same link.
  m_Clock.Advance(60000);
  uint32_t port = 0;
  int32_t crypt = -1;
  ASSERT_EQ(xClusterSystem_GetProxyServer("127.0.0.1", m_Port, "proxy", server, port, crypt), 1);
  EXPECT_STREQ(server, "host-of-proxy");
  xFree(server);
  EXPECT_EQ(port, 4711u);
  EXPECT_EQ(crypt, 1);
  ASSERT_EQ(xClusterSystem_GetProxyServer("127.0.0.1", m_Port, "plain", server, port, crypt), 1);
  xFree(server);
  EXPECT_EQ(crypt, 0);
  int32_t result = 0;
  ASSERT_EQ(xClusterSystem_ExecuteFile("127.0.0.1", m_Port, "ab", "cde", "f", result), 1);
  // 6 is the sum of the three strings' lengths, 2 + 3 + 1.
  EXPECT_EQ(result, 6);
  EXPECT_EQ(xClusterSystem_ConnectCount(), connects + 1);

  // Three minutes later: a new connection.
  m_Clock.Advance(180000);
  // All three lookups ask for "chat". After 180 s the first opens a new link and the next two
  // reuse it, so the count grows by exactly one.
  for (auto lookup : {xClusterSystem_GetCasinoServer, xClusterSystem_GetChatServer, xClusterSystem_GetCashierServer}) {
    ASSERT_EQ(lookup("127.0.0.1", m_Port, "chat", server, port), 1);
    EXPECT_STREQ(server, "host-of-chat");
    xFree(server);
  }
  EXPECT_EQ(xClusterSystem_ConnectCount(), connects + 2);
  EXPECT_TRUE(m_Peer.WaitFor("connection 2"));
}

TEST_F(ClusterTest, FailsCleanlyOnSilence) {
  Start("silent");
  // The minimum frame time applies while the lookup waits in vain, and is set back to 0 so later
  // tests do not inherit it. On failure the server stays null and no variables are added.
  SetMinimumFrameTime(50);
  CLList variables;
  char* server = nullptr;
  EXPECT_EQ(xClusterSystem_GetServer("127.0.0.1", m_Port, "casino", server, variables), 0);
  EXPECT_EQ(server, nullptr);
  EXPECT_EQ(variables.GetNumNodes(), 0);
  SetMinimumFrameTime(0);
}

// A wrong answer, a port with no listener and a null host all return 0.
TEST_F(ClusterTest, FailsOnWrongAnswersAndMissingServers) {
  Start("wrong");
  CLList variables;
  char* server = nullptr;
  EXPECT_EQ(xClusterSystem_GetServer("127.0.0.1", m_Port, "casino", server, variables), 0);
  EXPECT_EQ(server, nullptr);
  EXPECT_EQ(variables.GetNumNodes(), 0);
  // Nobody listening.
  EXPECT_EQ(xClusterSystem_GetServer("127.0.0.1", ClosedPort(), "casino", server, variables), 0);
  EXPECT_EQ(xClusterSystem_GetServer(nullptr, m_Port, "casino", server, variables), 0);
}

}  // namespace
