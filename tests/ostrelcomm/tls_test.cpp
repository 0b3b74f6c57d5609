/*
 * Tests the TLS wrapper on both ends of a local socket pair: server contexts built from
 * certificate and key files, pass phrases for encrypted keys, then handshakes, data, pending bytes
 * and closes. The fixture makes the certificate files and clears the stored pass phrase after each
 * test. STlsPair builds one client and one server connection without an explicit handshake, so the
 * handshake only moves forward inside the first xTlsWrite and xTlsRead calls. Send keeps writing
 * on one end and reading on the other until everything has arrived.
 */
#include "ostrelcomm/tls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "commfixture.h"
#include "cryptopeer.h"
#include "support/tlstrust.h"

namespace {

class TlsTest : public CCommTest {
 protected:
  void SetUp() override {
    CCommTest::SetUp();
    // Every test needs the certificate and key files, so a failure to make them stops the test
    // here.
    ASSERT_TRUE(m_Cert.Made());
  }
  void TearDown() override {
    // Cleared before the base teardown so that a pass phrase stored by one test cannot open an
    // encrypted key in the next.
    xClearCertPassword();
    CCommTest::TearDown();
  }
  CTrustTestAuthority m_Trust;
  CTestCertificate m_Cert;
};

// A client and a server connection on the two ends of a socket pair.
struct STlsPair {
  // Only the server context gets a certificate and key, and only the client connection gets a host
  // name. Any of the four pointers may be null, and Ready checks only the two connections.
  STlsPair(const std::string& cert, const std::string& key) {
    clientContext = xTlsCreateContext(0, nullptr, nullptr, "test client");
    serverContext = xTlsCreateContext(1, cert.c_str(), key.c_str(), "test server");
    client = xTlsCreateConnection(clientContext, pair.fd[0], 0, "localhost");
    server = xTlsCreateConnection(serverContext, pair.fd[1], 1);
  }
  ~STlsPair() {
    xTlsFreeConnection(client);
    xTlsFreeConnection(server);
    xTlsFreeContext(clientContext);
    xTlsFreeContext(serverContext);
  }
  bool Ready() const { return client && server; }
  // Moves data from one side to the other, turning both until it has all arrived; what came.
  Bytes Send(bool fromClient, const Bytes& data, uint32_t readSize = 65536) {
    ssl_st* from = fromClient ? client : server;
    ssl_st* to = fromClient ? server : client;
    Bytes got;
    size_t sent = 0;
    // The turn limit ends the loop if data stops flowing. A returned buffer shorter than data then
    // makes the caller's comparison fail.
    for (int turn = 0; turn < 100000 && got.size() < data.size(); ++turn) {
      if (sent < data.size()) {
        // A write may take only part of what is left, or none of it. sent advances by exactly what
        // was taken, so the next turn resumes at the right byte.
        const int32_t n = xTlsWrite(from, data.data() + sent, static_cast<uint32_t>(data.size() - sent));
        if (n < 0) break;
        sent += static_cast<size_t>(n);
      }
      Bytes buffer(readSize);
      // Reading on the receiving end each turn drains the socket and also advances that side of
      // the handshake. A return of 0 means nothing has arrived yet.
      const int32_t n = xTlsRead(to, buffer.data(), readSize);
      if (n < 0) break;
      got.insert(got.end(), buffer.begin(), buffer.begin() + n);
    }
    return got;
  }

  SSocketPair pair;
  ssl_ctx_st* clientContext = nullptr;
  ssl_ctx_st* serverContext = nullptr;
  ssl_st* client = nullptr;
  ssl_st* server = nullptr;
};

// A fixed seed makes the data the same on every run. Each byte is the low 8 bits of one generator
// output.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

}  // namespace

// ---- contexts ----

TEST_F(TlsTest, ContextsNeedNoFilesOnTheClientAndAMatchingPairOnTheServer) {
  ssl_ctx_st* client = xTlsCreateContext(0, nullptr, nullptr, "client");
  EXPECT_NE(client, nullptr);
  xTlsFreeContext(client);

  struct SCase {
    const char* what;
    std::string cert, key;
    bool good;
  };
  // Only the first case, a certificate with its own key, is expected to give a context.
  const SCase cases[] = {
      {"matching pair", m_Cert.Certificate(), m_Cert.Key(), true},
      {"key of another certificate", m_Cert.Certificate(), m_Cert.OtherKey(), false},
      {"missing certificate", m_Cert.Certificate() + ".none", m_Cert.Key(), false},
      {"missing key", m_Cert.Certificate(), m_Cert.Key() + ".none", false},
      {"key in place of the certificate", m_Cert.Key(), m_Cert.Key(), false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ssl_ctx_st* server = xTlsCreateContext(1, c.cert.c_str(), c.key.c_str(), "server");
    EXPECT_EQ(server != nullptr, c.good);
    xTlsFreeContext(server);
  }
  // A server context cannot be made without files.
  EXPECT_EQ(xTlsCreateContext(1, nullptr, nullptr, "server"), nullptr);
}

TEST_F(TlsTest, AnEncryptedKeyOpensWithTheStoredPassPhraseAndNeverWithAPrompt) {
  const std::string phrase79(79, 'p'), phrase80(80, 'q');
  const std::string key = m_Cert.EncryptedKey("secret"), key79 = m_Cert.EncryptedKey(phrase79),
                    key80 = m_Cert.EncryptedKey(phrase80);
  ASSERT_FALSE(key.empty() || key79.empty() || key80.empty());
  const std::string cert = m_Cert.Certificate();

  // Nothing stored: refused, without waiting for anybody to type.
  EXPECT_EQ(xTlsCreateContext(1, cert.c_str(), key.c_str(), "server"), nullptr);

  EXPECT_EQ(xSetCertPassword("secret"), 1);
  ssl_ctx_st* server = xTlsCreateContext(1, cert.c_str(), key.c_str(), "server");
  EXPECT_NE(server, nullptr);
  xTlsFreeContext(server);

  EXPECT_EQ(xSetCertPassword(phrase79.c_str()), 1);
  server = xTlsCreateContext(1, cert.c_str(), key79.c_str(), "server");
  EXPECT_NE(server, nullptr);
  xTlsFreeContext(server);

  // 80 characters are too many: the old pass phrase stays.
  EXPECT_EQ(xSetCertPassword(phrase80.c_str()), 0);
  EXPECT_EQ(xTlsCreateContext(1, cert.c_str(), key80.c_str(), "server"), nullptr);
  // The 79-character phrase set before still opens key79, so the refused call left it in place.
  server = xTlsCreateContext(1, cert.c_str(), key79.c_str(), "server");
  EXPECT_NE(server, nullptr);
  xTlsFreeContext(server);
}

TEST_F(TlsTest, ThePassPhraseCanComeFromStandardInput) {
  const std::string key = m_Cert.EncryptedKey("from stdin");
  ASSERT_FALSE(key.empty());
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const int saved = dup(0);
  dup2(in[0], 0);
  close(in[0]);
  const std::string line = "from stdin\n";
  ASSERT_EQ(write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  // Closing the write end lets a read past the line see end of file instead of blocking.
  close(in[1]);
  EXPECT_EQ(xGetCertPasswordFromStdIn(), 1);
  dup2(saved, 0);
  close(saved);
  ssl_ctx_st* server = xTlsCreateContext(1, m_Cert.Certificate().c_str(), key.c_str(), "server");
  EXPECT_NE(server, nullptr);
  xTlsFreeContext(server);
}

// ---- connections ----

TEST_F(TlsTest, BothEndsHandshakeAndCarryDataBothWays) {
  STlsPair tls(m_Cert.Certificate(), m_Cert.Key());
  ASSERT_TRUE(tls.Ready());
  // Before any traffic no cipher is chosen yet, and a null connection gives the same text.
  EXPECT_STREQ(xTlsCipherName(tls.client), "(NONE)");
  EXPECT_STREQ(xTlsCipherName(nullptr), "(NONE)");
  const Bytes hello = RandomBytes(100, 1);
  EXPECT_EQ(tls.Send(true, hello), hello);
  EXPECT_STRNE(xTlsCipherName(tls.client), "(NONE)");
  // After the first Send, the handshake is complete and both ends report the same cipher.
  EXPECT_STREQ(xTlsCipherName(tls.client), xTlsCipherName(tls.server));
  const Bytes answer = RandomBytes(5000, 2);
  EXPECT_EQ(tls.Send(false, answer), answer);
}

TEST_F(TlsTest, LargeWritesGoOutInPartsAndResumeFromAMovedBuffer) {
  STlsPair tls(m_Cert.Certificate(), m_Cert.Key());
  ASSERT_TRUE(tls.Ready());
  // One byte first completes the handshake, so the loop below carries only data.
  ASSERT_EQ(tls.Send(true, Bytes{1}), Bytes{1});

  // Far more than the socket holds, read slowly.
  const Bytes data = RandomBytes(2000000, 3);
  Bytes got;
  size_t sent = 0;
  bool partial = false, stalled = false;
  // At 4000 bytes per read, 2000000 bytes need at least 500 turns; the turn limit leaves room for
  // stalls.
  for (int turn = 0; turn < 1000000 && got.size() < data.size(); ++turn) {
    if (sent < data.size()) {
      // A fresh copy each time: the retry after a stall comes from another address.
      const Bytes rest(data.begin() + static_cast<long>(sent), data.end());
      const int32_t n = xTlsWrite(tls.client, rest.data(), static_cast<uint32_t>(rest.size()));
      ASSERT_GE(n, 0);
      // A return of 0 means the socket took nothing this turn. The test expects at least one such
      // stall and at least one partial write.
      if (n == 0) stalled = true;
      if (n > 0 && static_cast<size_t>(n) < rest.size()) partial = true;
      sent += static_cast<size_t>(n);
    }
    uint8_t buffer[4000];
    const int32_t n = xTlsRead(tls.server, buffer, sizeof buffer);
    ASSERT_GE(n, 0);
    got.insert(got.end(), buffer, buffer + n);
  }
  EXPECT_TRUE(partial);
  EXPECT_TRUE(stalled);
  EXPECT_EQ(got, data);
}

TEST_F(TlsTest, BytesHeldInsideTheTlsLibraryShowAsPending) {
  STlsPair tls(m_Cert.Certificate(), m_Cert.Key());
  ASSERT_TRUE(tls.Ready());
  ASSERT_EQ(tls.Send(true, Bytes{1}), Bytes{1});
  const Bytes data = RandomBytes(3000, 4);
  // The whole 3000 bytes are accepted by one write.
  ASSERT_EQ(xTlsWrite(tls.server, data.data(), 3000), 3000);
  EXPECT_EQ(xTlsHasPending(tls.client), 0);
  uint8_t buffer[3000];
  int32_t n = 0;
  // The first read may find nothing yet, so it is retried. A 10-byte read leaves the remaining
  // 2990 decrypted bytes inside the library, which xTlsHasPending then reports as 1.
  for (int i = 0; i < 100 && n == 0; ++i) n = xTlsRead(tls.client, buffer, 10);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(xTlsHasPending(tls.client), 1);
  // The held bytes come out in one read, after which nothing is pending.
  EXPECT_EQ(xTlsRead(tls.client, buffer + 10, 2990), 2990);
  EXPECT_EQ(xTlsHasPending(tls.client), 0);
  EXPECT_EQ(Bytes(buffer, buffer + 3000), data);
  EXPECT_EQ(xTlsHasPending(nullptr), 0);
}

TEST_F(TlsTest, ACleanCloseIsTheEndOfTheSessionAndALostConnectionAFailure) {
  {
    STlsPair tls(m_Cert.Certificate(), m_Cert.Key());
    ASSERT_TRUE(tls.Ready());
    ASSERT_EQ(tls.Send(true, Bytes{1}), Bytes{1});
    // A clean shutdown from the server reaches the client as TLS_PEER_CLOSED once its alert
    // arrives.
    xTlsShutdown(tls.server);
    uint8_t buffer[16];
    int32_t n = 0;
    for (int i = 0; i < 100 && n == 0; ++i) n = xTlsRead(tls.client, buffer, sizeof buffer);
    EXPECT_EQ(n, TLS_PEER_CLOSED);
  }
  {
    STlsPair tls(m_Cert.Certificate(), m_Cert.Key());
    ASSERT_TRUE(tls.Ready());
    ASSERT_EQ(tls.Send(true, Bytes{1}), Bytes{1});
    // Closing the server's socket without a TLS shutdown makes the client's next read fail
    // outright.
    tls.pair.Close(1);
    uint8_t buffer[16];
    EXPECT_EQ(xTlsRead(tls.client, buffer, sizeof buffer), TLS_FAILED);
  }
  {
    // Not TLS at all on the other end.
    STlsPair tls(m_Cert.Certificate(), m_Cert.Key());
    ASSERT_TRUE(tls.Ready());
    // Plain bytes where the server's handshake reply should be make the client's read return
    // TLS_FAILED.
    WriteAll(tls.pair.fd[1], Bytes(64, 'x'));
    uint8_t buffer[16];
    int32_t n = 0;
    for (int i = 0; i < 100 && n == 0; ++i) n = xTlsRead(tls.client, buffer, sizeof buffer);
    EXPECT_EQ(n, TLS_FAILED);
  }
  // A session that never started shuts down quietly.
  STlsPair fresh(m_Cert.Certificate(), m_Cert.Key());
  // Neither call is checked for a result; the test only needs both to return.
  xTlsShutdown(fresh.client);
  xTlsShutdown(nullptr);
}
