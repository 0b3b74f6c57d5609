/*
 * Helpers for poker window tests: StartLink starts the fake beside the client, a poker link on its
 * node and the games list, and bundles them into m_Links; Settle and RunPilot drive frames, Sent
 * reads back what the fake received, and TearDown drops the link before the base fixture stops.
 */
#include "pokerwindowfixture.h"

#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "support/comm/fakepoker.h"

void CPokerWindowTest::TearDown() {
  // The tests' work lambdas use m_pLink, so they are cleared before the link is released.
  m_Work = nullptr;
  m_pLink.reset();
  m_pGames.reset();
  CPokerTest::TearDown();
}

bool CPokerWindowTest::StartLink(int32_t filter) {
  if (!StartPeer(EPokerPeer::Beside)) return false;
  m_pLink = std::make_unique<CPokerProcess>();
  if (!m_pLink->Init(Node(), &m_Game)) return false;
  m_pGames = std::make_unique<CGames>();
  if (m_pGames->ReadGames(nullptr, 0) != 1) return false;
  m_Links = SPokerWindowLinks{m_pLink.get(), &m_Command, &m_Current, filter, m_pGames.get()};
  return true;
}

void CPokerWindowTest::Settle(int32_t passes) {
  for (int32_t round = 0; round < 3; ++round) {
    SyncFake();
    for (int32_t pass = 0; pass < passes; ++pass) Frame();
  }
}

void CPokerWindowTest::RunPilot() {
  while (!Autopilot().ScriptDone() && !xDoUserWantToQuit()) Frame();
}

std::vector<int32_t> CPokerWindowTest::Sent(const std::string& keyword, const char* item) {
  SyncFake();
  std::vector<int32_t> values;
  // Only the keyword followed by a newline or a space counts, so a command whose name merely
  // begins with the keyword is not taken.
  for (const std::string& record : Received(keyword))
    if (record.compare(0, keyword.size() + 1, keyword + "\n") == 0 || record.compare(0, keyword.size() + 1, keyword + " ") == 0)
      values.push_back(CFakePoker::CommandValue(record, item));
  return values;
}
