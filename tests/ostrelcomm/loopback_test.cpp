// Where servers listen, as the kernel's table of sockets shows it: the product's servers take
// connections on every interface unless told an address, and the tests' peers and fakes listen on
// 127.0.0.1 only, so that no test run opens a server to the network.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commfixture.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/proxyserver/proxyserver.h"
#include "support/listenaddress.h"
#include "support/spawnedchild.h"
#include "support/testca.h"

namespace {

constexpr int kStartMs = 60000;
constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kEverywhere = "0.0.0.0";

class LoopbackTest : public CCommTest {};

TEST_F(LoopbackTest, AServerListensEverywhereUnlessToldAnAddress) {
  struct SCase {
    const char* name;
    bool bind;
    const char* where;
  };
  for (const SCase& c : {SCase{"default", false, kEverywhere}, SCase{"bound", true, kLoopback}}) {
    SCOPED_TRACE(c.name);
    CCommRemoteServer server;
    server.SetPortA(0);
    if (c.bind) { EXPECT_EQ(server.SetBindAddress(COMM_LOCAL_ADDRESS), 1); }
    ASSERT_TRUE(server.Startup() && server.StartListen() && server.NonBlockedStartListenHandler());
    EXPECT_EQ(ListeningAddress(static_cast<uint16_t>(server.GetPortA())), c.where);

    CCommProxyServer proxy;
    if (c.bind) proxy.SetListenAddress(COMM_LOCAL_ADDRESS);
    ASSERT_EQ(proxy.Startup(), 1);
    EXPECT_EQ(ListeningAddress(static_cast<uint16_t>(proxy.GetListenPort())), c.where);
  }
  // The loopback server keeps its own address.
  CCommLocalServer local;
  local.SetPortA(0);
  EXPECT_EQ(local.SetBindAddress(0), 0);
  ASSERT_TRUE(local.Startup() && local.StartListen());
  EXPECT_EQ(ListeningAddress(static_cast<uint16_t>(local.GetPortA())), kLoopback);
}

// The helper programs that serve the tests, each as the tests start it, until it tells its port.
TEST_F(LoopbackTest, TheTestsPeersListenOnLoopbackOnly) {
  const STestCertificateFiles& certificate = TestServerCertificate();
  ASSERT_TRUE(certificate.Made());
  struct SPeer {
    const char* program;
    std::vector<std::string> args;
    const char* order;  // what makes it listen, when starting it does not
  };
  const std::vector<SPeer> peers = {
      {"fakeuserprocess", {certificate.m_Certificate, certificate.m_Key}, nullptr},
      {"commpeer", {}, "serve remote"},
      {"clusterpeer", {"answer"}, nullptr},
      {"proxypeer", {}, nullptr},
  };
  for (const SPeer& p : peers) {
    SCOPED_TRACE(p.program);
    CSpawnedChild peer;
    ASSERT_TRUE(peer.StartProgram(p.program, p.args));
    if (p.order) peer.WriteLine(p.order);
    std::string line;
    while (peer.TryReadLine(line, kStartMs) && line.rfind("port ", 0) != 0) {
    }
    ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
    EXPECT_EQ(ListeningAddress(static_cast<uint16_t>(std::stoi(line.substr(5)))), kLoopback);
    peer.Kill(9);
  }
}

}  // namespace
