#include "support/casino/hosteduserprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "casino/mainclient/clientmessage.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/controlreaders.h"
#include "support/comm/fakemember.h"
#include "support/tables.h"
#include "support/testca.h"
#include "support/patience.h"

namespace {
constexpr auto kPatience = kTestPatience;
// A request the fake answers with its own keyword.
constexpr char kProbe[] = "TestProbe";

bool IsProbe(CKCBL& record) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  const bool probe = record.FindItem(kProbe) != 0;
  record.RestartMode(restart);
  record.MainChunk();
  return probe;
}
}  // namespace

void CHostedUserProcess::Start() {
  m_pTrust = std::make_unique<CTrustTestAuthority>();
  const STestCertificateFiles& certificate = TestServerCertificate();
  ASSERT_TRUE(certificate.Made());
  ASSERT_TRUE(m_Child.StartProgram("fakeuserprocess", {certificate.m_Certificate, certificate.m_Key}));
  const std::string listening = m_Child.ReadLine();
  ASSERT_EQ(listening.rfind("port ", 0), 0u) << listening;
  m_Port = static_cast<uint16_t>(std::stoi(listening.substr(5)));
  ASSERT_TRUE(Order("answer " + std::string(kProbe) + " " +
                    Hex(xFakeRecordText([](CKCBL& r) { r.NewItem(kProbe, KEND); }))));
}

void CHostedUserProcess::Connect() {
  m_pLink = std::make_unique<CClientCommLink>();
  ASSERT_TRUE(m_pLink->SetRemoteLocation("127.0.0.1", m_Port));
  ASSERT_TRUE(m_pLink->SetObjName("ClientCommToUserProcess"));
  m_pLink->SetPacketTypes(1, 1);
  ASSERT_TRUE(m_pLink->SetEncryption(1) && m_pLink->Startup() && m_pLink->Connect());
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!m_pLink->IsConnected() && std::chrono::steady_clock::now() < end) {
    m_pLink->NonBlockedConnectHandler();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(m_pLink->IsConnected()) << "no link to the fake";
  static const char kRequestNode[] = "RequestNode";
  ASSERT_TRUE(m_pLink->SendRawData(kRequestNode, sizeof kRequestNode) && m_pLink->NonBlockedHandler());
  const std::string node = "node " + std::to_string(m_Port);
  const auto patience = std::chrono::steady_clock::now() + kPatience;
  while (!Said(node) && std::chrono::steady_clock::now() < patience) {
    // The link is served while the fake answers: its handshake and the packet need the passes.
    m_pLink->NonBlockedHandler();
    ReadWaiting(1);
  }
  ASSERT_TRUE(Said(node)) << "the fake made no node";
}

std::unique_ptr<CCommNode> CHostedUserProcess::MakeClientNode() const {
  auto node = std::make_unique<CCommNode>();
  if (!node->SetId(m_Port) || !node->SetName("InfoNode") || !node->SetObjName("ClientInfoNode") ||
      !node->InitCommNode(CNODE_CLIENT))
    return nullptr;
  return node;
}

bool CHostedUserProcess::Sync(CCommNode& node, const std::function<void(CKCBL&)>& hand) {
  if (!m_pLink || !node.SendInit()) return false;
  node.NewItem(kProbe, KEND);
  if (!node.SendKCBLPacket()) return false;
  const auto end = std::chrono::steady_clock::now() + kPatience;
  bool back = false;
  while (!back && std::chrono::steady_clock::now() < end) {
    m_pLink->NonBlockedHandler();
    while (node.IsDataAvailable() && node.RecvKCBLPacket()) {
      if (IsProbe(node.m_RecvKCBL))
        back = true;
      else
        hand(node.m_RecvKCBL);
      node.RecvKCBLFree();
    }
    // Room for the fake's process on a busy machine.
    if (!back) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return back;
}

void CHostedUserProcess::Stop() {
  if (m_pLink) m_pLink->Disconnect();
  m_pLink.reset();
  if (m_Child.Pid() > 0) {
    m_Child.WriteLine("quit");
    m_Child.Wait();
  }
  m_pTrust.reset();
}

bool CHostedUserProcess::Order(const std::string& line) {
  const std::string want = "ok " + line.substr(0, line.find(' '));
  const size_t before = m_Events.size();
  m_Child.WriteLine(line);
  const auto end = std::chrono::steady_clock::now() + kPatience;
  for (size_t seen = before; std::chrono::steady_clock::now() < end;) {
    ReadWaiting(20);
    for (; seen < m_Events.size(); ++seen)
      if (m_Events[seen] == want) return true;
  }
  return false;
}

void CHostedUserProcess::ReadWaiting(int ms) {
  if (m_Child.Pid() <= 0) return;
  for (std::string line; m_Child.TryReadLine(line, ms); ms = 0) m_Events.push_back(line);
}

const std::vector<std::string>& CHostedUserProcess::Events() {
  ReadWaiting(0);
  return m_Events;
}

bool CHostedUserProcess::Said(const std::string& line) {
  for (const std::string& got : Events())
    if (got == line) return true;
  return false;
}

size_t CHostedUserProcess::Answered(const std::string& keyword) {
  const std::string line = "answered " + keyword;
  size_t count = 0;
  for (const std::string& got : Events()) count += got == line ? 1 : 0;
  return count;
}

bool CHostedUserProcess::AnswerWaiting(CCommNode& node) {
  if (!m_pLink) return false;
  m_pLink->NonBlockedHandler();
  // Queued at the node, whether or not its reader may take it yet: the client may still hold the
  // record before it, or its snooper not have seen the answer, until its next pass.
  return m_pLink->NumSocketInPackets() > 0 || node.NumWaitingPackets() > 0;
}

bool CHostedUserProcess::AnswerReached(CCommNode& node, const std::string& keyword, size_t count,
                                       const std::function<bool()>& taken) {
  const bool waiting = AnswerWaiting(node);
  // A notice the answer raised runs a loop of its own before the client's step moves on (a refused
  // age, a failed login): the answer was taken then, and holding on would stop the only passes
  // that can close the notice.
  return Answered(keyword) >= count && (waiting || taken() || IsSectionShown(IDD_CLIENTMSG));
}

std::vector<std::string> CHostedUserProcess::Records(const std::string& keyword) {
  std::vector<std::string> records;
  for (const std::string& line : Events())
    if (line.rfind("record ", 0) == 0) {
      const std::string record = FromHex(line.substr(7));
      if (record.rfind(keyword, 0) == 0 && record.rfind(kProbe, 0) != 0) records.push_back(record);
    }
  return records;
}
