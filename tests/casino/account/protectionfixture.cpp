/*
 * Sets up the protection dialog tests: SetUp copies the shipped main script into the test folder,
 * starts the client, and makes a user in the stova store and a fake protection service for that
 * member. A test then stands up a node, either in process (StandInProcess) or through a hosted
 * process (StandOverLoopback). OpenDialog builds the dialog on that node and installs Serve for
 * each autopilot pass. Serve pumps the link and the fake and passes each received packet to the
 * dialog, counting the replies it takes; AfterReplies and the tests wait on that count.
 */
#include "protectionfixture.h"

#include <functional>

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
  // Written into the folder so EditMainScript can rewrite this copy and the client can restart
  // with it.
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
  // The dialog goes first, since it was created with the node; the node goes before the fake and
  // the hosted process stop.
  m_pDialog.reset();
  m_pNode.reset();
  m_Hosted.Stop();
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

void CProtectionTest::StandOverLoopback() {
  ASSERT_NO_FATAL_FAILURE(m_Hosted.Start());
  const SFakeProtectionSettings& s = m_pService->m_Settings;
  // The hosted process gets the store file, the member and every setting of the local fake, so
  // both answer alike.
  ASSERT_TRUE(m_Hosted.Order("protection " + m_Folder.File(STOVA_FILE_NAME) + " " + std::to_string(m_Member) + " " +
                             std::to_string(s.m_PendingDays) + " " + std::to_string(s.m_MinLossPerDay) + " " +
                             std::to_string(s.m_MinLossPerWeek) + " " + std::to_string(s.m_MinLossPerMonth) + " " +
                             std::to_string(s.m_MinSessionTime) + " " + std::to_string(s.m_MaxSelfExclusion)));
  ASSERT_NO_FATAL_FAILURE(m_Hosted.Connect());
  m_pNode = m_Hosted.MakeClientNode();
  ASSERT_NE(m_pNode, nullptr);
}

bool CProtectionTest::OpenDialog() {
  m_pDialog = std::make_unique<CPlayerProtectionDialog>();
  if (!m_pDialog->Create(GetMainResources(), m_pNode.get(), nullptr)) return false;
  Autopilot().EachPass([this](int32_t) { Serve(); });
  return true;
}

void CProtectionTest::Serve() {
  if (m_Hosted.Link()) m_Hosted.Link()->NonBlockedHandler();
  m_Fake.Ticker();
  // Drains every waiting packet on each pass; only the packets xPassProtectionReply accepts count
  // as replies.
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
  // Waits for the replies to the two opening gets, settings and limits, so a step queued after it
  // sees a filled dialog.
  return Autopilot().When([this] { return m_Replies >= 2; }, [] {}, "the first two replies");
}
