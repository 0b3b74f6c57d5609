/*
 * Stages the variant client's tests and drives the client with the fake beside it. SetUp stages
 * the files before any client starts. StartVariant then makes the client and starts it, reads its
 * games, starts the fake's node, builds the info node and puts the poker service in demo. Each
 * pass serves the fake before the client or the autopilot reads it.
 */
#include "variantfixture.h"

#include "casino/connection/clientinfonode.h"
#include "common/updater/games.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

void CVariantTest::SetUp() {
  CPokerTest::SetUp();
  m_Folder.Write("xrs/mc_main.xrs", ReadWholeFile(std::string(VorrinDistDir()) + "/xrs/mc_main.xrs"));
  MergeStatusDialogs(m_Folder);
  m_Folder.Put("poker/common.xrs", "xrs/common.xrs");
}

void CVariantTest::TearDown() {
  m_pPilot.reset();
  delete m_pClient;
  m_pClient = nullptr;
  CPokerTest::TearDown();
}

void CVariantTest::SetPokerStatus(const std::string& status) {
  m_Folder.Write("modstatus.lst", "modstatus = Poker, " + status + "\n");
}

bool CVariantTest::StartVariant() {
  if (StartClient() != 1) return false;
  // The cast gives null for a non-variant client, so StartVariant fails there.
  m_pClient = dynamic_cast<CMainClientVariant*>(CreateMainClient());
  if (!m_pClient || m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0) != 1 ||
      m_pClient->GetGames()->ReadGames(nullptr, 0) != 1 || !m_Fake.StartNode(kNodeId))
    return false;
  m_pClient->m_pInfoNode = MakeClientInfoNode(kNodeId, 0);
  return m_pClient->m_pInfoNode != nullptr && Poker("demo");
}

std::vector<std::string> CVariantTest::Requests() {
  m_Fake.Ticker();
  std::vector<std::string> keywords;
  // The keyword ends at the first space, '=' or newline: "WaitlistRefuse = 7\n" gives
  // "WaitlistRefuse", and a record with none of these is kept whole.
  for (const std::string& record : m_Fake.Received()) keywords.push_back(record.substr(0, record.find_first_of(" =\n")));
  return keywords;
}

int32_t CVariantTest::ClientFrame() {
  xHandler();
  m_Fake.Ticker();
  return m_pClient->Ticker();
}

void CVariantTest::RunPilot() {
  // The loop also ends on a nonzero handler result or a quit wish.
  while (!Autopilot().ScriptDone())
    if (xHandler() != 0 || xDoUserWantToQuit()) break;
}
