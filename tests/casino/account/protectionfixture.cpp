#include "protectionfixture.h"

#include <chrono>
#include <functional>
#include <thread>

#include "casino/account/protectionreplies.h"
#include "casino/startup/clientresources.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "stova/stovarecords.h"
#include "support/testpaths.h"

std::string ShippedMainScript() { return ReadWholeFile(std::string(VORRIN_DIST_DIR) + "/xrs/mc_main.xrs"); }

void CProtectionTest::SetUp() {
  CCasinoTest::SetUp();
  m_Folder.Write("xrs/mc_main.xrs", ShippedMainScript());
  ASSERT_EQ(StartClient(), 1);
  m_pDb = std::make_unique<CStovaConn>();
  ASSERT_EQ(m_pDb->Init(), 1);
  c2stovaUser user;
  std::snprintf(user.m_UserName, sizeof user.m_UserName, "%s", "careful");
  user.m_Cash = TStovaMoney("500");
  int32_t ok = 0;
  ASSERT_EQ(m_pDb->CreateUser(&user, m_Member, "", "", "", "", "", "EN", "", ok), 1);
  m_pService = std::make_unique<CFakeProtection>(m_Fake, m_Folder.File(STOVA_FILE_NAME), m_Member);
}

void CProtectionTest::TearDown() {
  m_pDialog.reset();
  m_pNode.reset();
  if (m_pLink) m_pLink->Disconnect();
  m_pLink.reset();
  if (m_Peer.Pid() > 0) {
    m_Peer.WriteLine("quit");
    m_Peer.Wait();
  }
  m_Fake.StopNode();
  m_pDb.reset();
  CCasinoTest::TearDown();
}

void CProtectionTest::StandInProcess() {
  ASSERT_TRUE(m_Fake.StartNode(kNodeId));
  m_pNode = std::make_unique<CCommNode>();
  ASSERT_TRUE(m_pNode->SetId(kNodeId) && m_pNode->SetName("InfoNode") && m_pNode->SetObjName("ClientInfoNode") &&
              m_pNode->InitCommNode(CNODE_CLIENT));
}

bool CProtectionTest::OrderPeer(const std::string& line) {
  m_Peer.WriteLine(line);
  const std::string want = "ok " + line.substr(0, line.find(' '));
  for (std::string got; m_Peer.TryReadLine(got, 30000);)
    if (got == want) return true;
  return false;
}

void CProtectionTest::StandOverLoopback() {
  m_pTrust = std::make_unique<CTrustTestAuthority>();
  const STestCertificateFiles& certificate = TestServerCertificate();
  ASSERT_TRUE(certificate.Made());
  ASSERT_TRUE(m_Peer.StartProgram("fakeuserprocess", {certificate.m_Certificate, certificate.m_Key}));
  const std::string listening = m_Peer.ReadLine();
  ASSERT_EQ(listening.rfind("port ", 0), 0u) << listening;
  const uint16_t port = static_cast<uint16_t>(std::stoi(listening.substr(5)));
  const SFakeProtectionSettings& s = m_pService->m_Settings;
  ASSERT_TRUE(OrderPeer("protection " + m_Folder.File(STOVA_FILE_NAME) + " " + std::to_string(m_Member) + " " +
                        std::to_string(s.m_PendingDays) + " " + std::to_string(s.m_MinLossPerDay) + " " +
                        std::to_string(s.m_MinLossPerWeek) + " " + std::to_string(s.m_MinLossPerMonth) + " " +
                        std::to_string(s.m_MinSessionTime) + " " + std::to_string(s.m_MaxSelfExclusion)));
  m_pLink = std::make_unique<CClientCommLink>();
  ASSERT_TRUE(m_pLink->SetRemoteLocation("127.0.0.1", port));
  ASSERT_TRUE(m_pLink->SetObjName("ClientCommToUserProcess"));
  m_pLink->SetPacketTypes(1, 1);
  ASSERT_TRUE(m_pLink->SetEncryption(1) && m_pLink->Startup() && m_pLink->Connect());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!m_pLink->IsConnected() && std::chrono::steady_clock::now() < end) {
    m_pLink->NonBlockedConnectHandler();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(m_pLink->IsConnected()) << "no link to the fake";
  static const char kRequestNode[] = "RequestNode";
  ASSERT_TRUE(m_pLink->SendRawData(kRequestNode, sizeof kRequestNode) && m_pLink->NonBlockedHandler());
  const std::string node = "node " + std::to_string(port);
  bool stands = false;
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (std::string line; !stands && std::chrono::steady_clock::now() < patience;) {
    // The link is served while the fake answers: its handshake and the packet need the passes.
    m_pLink->NonBlockedHandler();
    if (m_Peer.TryReadLine(line, 1)) stands = line == node;
  }
  ASSERT_TRUE(stands) << "the fake made no node";
  m_pNode = std::make_unique<CCommNode>();
  ASSERT_TRUE(m_pNode->SetId(port) && m_pNode->SetName("InfoNode") && m_pNode->SetObjName("ClientInfoNode") &&
              m_pNode->InitCommNode(CNODE_CLIENT));
}

bool CProtectionTest::OpenDialog() {
  m_pDialog = std::make_unique<CPlayerProtectionDialog>();
  if (!m_pDialog->Create(GetMainResources(), m_pNode.get(), nullptr)) return false;
  Autopilot().EachPass([this](int32_t) { Serve(); });
  return true;
}

void CProtectionTest::Serve() {
  if (m_pLink) m_pLink->NonBlockedHandler();
  m_Fake.Ticker();
  while (m_pNode && m_pNode->IsDataAvailable() && m_pNode->RecvKCBLPacket()) {
    if (m_pDialog && xPassProtectionReply(m_pNode->m_RecvKCBL, *m_pDialog)) ++m_Replies;
    m_pNode->RecvKCBLFree();
  }
}

void CProtectionTest::RestartEditing(const std::string& from, const std::string& to) {
  m_pDialog.reset();
  m_pNode.reset();
  m_Fake.StopNode();
  EditMainScript(from, to);
  ASSERT_EQ(RestartClient(), 1);
}

void CProtectionTest::RunDialog() {
  while (m_pDialog->Handler())
    if (xHandler() != 0 || xDoUserWantToQuit()) break;
}

std::vector<std::string> CProtectionTest::SetRequests() const {
  std::vector<std::string> sets;
  for (const std::string& record : m_Fake.Received())
    if (record.rfind("CS_SetPlayerProtectionLimits", 0) == 0) sets.push_back(record.c_str());
  return sets;
}

CAutopilot& CProtectionTest::AfterReplies() {
  return Autopilot().When([this] { return m_Replies >= 2; }, [] {}, "the first two replies");
}
