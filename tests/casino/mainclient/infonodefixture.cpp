/*
 * Runs a main client whose info node talks to a fake user process, and stands in for the client's
 * reply step. The fake is either the in-process one or, after StandOverLoopback, the hosted one.
 * Answer, Push, Serve and Requests each test m_Hosted.Running() to choose a side, so every helper
 * follows wherever the node currently points. Serve ticks the in-process fake and drains the node
 * into the client's two reply readers; on the hosted side, Sync does the same through the hosted
 * fake. StandBeside has to follow every creation of the client, because it gives the new client
 * its node.
 */
#include "infonodefixture.h"


#include "casino/connection/clientinfonode.h"
#include "casino/mainclient/clientmessage.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "support/comm/fakemember.h"
#include "support/controlreaders.h"
#include "support/tables.h"
#include "support/tempdir.h"
#include "support/testpaths.h"


void CInfoNodeClientTest::SetUp() {
  CCasinoTest::SetUp();
  // The shipped main script is copied into the test folder before StartClient, so the client
  // starts on that script rather than on a test one.
  m_Folder.Write("xrs/mc_main.xrs", ReadWholeFile(std::string(VorrinDistDir()) + "/xrs/mc_main.xrs"));
  ASSERT_EQ(StartClient(), 1);
  StandBeside();
}

void CInfoNodeClientTest::StandBeside() {
  m_pClient = CreateMainClient();
  ASSERT_NE(m_pClient, nullptr);
  ASSERT_TRUE(m_Fake.StartNode(kNodeId));
  // The node gets the same id the fake node was started with. The client then holds the node,
  // which StandOverLoopback deletes through the client.
  m_pClient->m_pInfoNode = MakeClientInfoNode(kNodeId, 0);
  ASSERT_NE(m_pClient->m_pInfoNode, nullptr);
}

void CInfoNodeClientTest::TearDown() {
  // Teardown order is pilot, then client, then both fakes. RestartEditing keeps the same order
  // before it edits the script.
  m_pPilot.reset();
  delete m_pClient;
  m_pClient = nullptr;
  m_Hosted.Stop();
  m_Fake.StopNode();
  CCasinoTest::TearDown();
}

void CInfoNodeClientTest::RestartEditing(const std::string& from, const std::string& to) {
  m_pPilot.reset();
  delete m_pClient;
  m_pClient = nullptr;
  m_Fake.StopNode();
  EditMainScript(from, to);
  ASSERT_EQ(RestartClient(), 1);
  StandBeside();
}

void CInfoNodeClientTest::StandOverLoopback() {
  // The old node is deleted and the fake beside it stopped before the hosted fake starts, so only
  // one side serves the client at a time.
  delete m_pClient->m_pInfoNode;
  m_pClient->m_pInfoNode = nullptr;
  m_Fake.StopNode();
  ASSERT_NO_FATAL_FAILURE(m_Hosted.Start());
  ASSERT_NO_FATAL_FAILURE(m_Hosted.Connect());
  m_pClient->m_pInfoNode = m_Hosted.MakeClientNode().release();
  ASSERT_NE(m_pClient->m_pInfoNode, nullptr);
}

void CInfoNodeClientTest::Answer(const std::string& keyword, const std::vector<std::string>& records) {
  if (!m_Hosted.Running()) return m_Fake.Answer(keyword, records);
  std::string order = "answer " + keyword;
  // Each record is appended in hex after a space. For example, two records give "answer Key <hex1>
  // <hex2>" as one order line.
  for (const std::string& record : records) order += " " + Hex(record);
  EXPECT_TRUE(m_Hosted.Order(order)) << keyword;
}

bool CInfoNodeClientTest::Push(const std::string& record) {
  return m_Hosted.Running() ? m_Hosted.Order("push " + Hex(record)) : m_Fake.Push(record);
}

void CInfoNodeClientTest::Serve() {
  if (m_Hosted.Running()) return Sync();
  m_Fake.Ticker();
  HandRecords();
}

void CInfoNodeClientTest::HandRecord(CKCBL& record) {
  ++m_Records;
  m_pClient->ReadUserInfoReply(record);
  m_pClient->HandleCompReplies(record);
}

void CInfoNodeClientTest::HandRecords() {
  CCommNode* node = m_pClient ? m_pClient->m_pInfoNode : nullptr;
  // Reading stops at the first empty node or failed receive, and never starts without a client.
  // Each received packet is freed only after both readers have seen it.
  while (node && node->IsDataAvailable() && node->RecvKCBLPacket()) {
    HandRecord(node->m_RecvKCBL);
    node->RecvKCBLFree();
  }
}

void CInfoNodeClientTest::Sync() {
  ASSERT_TRUE(m_Hosted.Sync(*m_pClient->m_pInfoNode, [this](CKCBL& record) { HandRecord(record); }))
      << "the hosted fake's answer to the probe";
}

CAutopilot& CInfoNodeClientTest::Pilot(int32_t budget) {
  return Autopilot(budget).EachPass([this](int32_t) { Serve(); });
}

void CInfoNodeClientTest::Run() {
  while (!Autopilot().ScriptDone())
    if (xHandler() != 0 || xDoUserWantToQuit()) break;
}

std::vector<std::string> CInfoNodeClientTest::Requests() {
  if (m_Hosted.Running()) Sync();
  std::vector<std::string> keywords;
  for (const std::string& record : m_Hosted.Running() ? m_Hosted.Records() : m_Fake.Received()) {
    // Going through c_str() cuts the record at its first NUL byte.
    const std::string text = record.c_str();
    // The keyword ends at the first space, '=' or newline. For example, "BalanceInfo =..." gives
    // "BalanceInfo"; with none of the three present, npos keeps the whole text.
    const std::string keyword = text.substr(0, text.find_first_of(" =\n"));
    keywords.push_back(keyword);
  }
  return keywords;
}

std::pair<std::string, std::string> CInfoNodeClientTest::TakeNotice() {
  // With no client the result is also the empty pair, so the helper can be called after
  // teardown-like states.
  if (!m_pClient || !m_pClient->GetClientMessage().IsOpen()) return {};
  std::pair<std::string, std::string> notice{ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION),
                                             ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT)};
  m_pClient->GetClientMessage().Close();
  return notice;
}
