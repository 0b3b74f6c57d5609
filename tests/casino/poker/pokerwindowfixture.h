// The poker windows' tests: the poker fixture with the client started, the fake's demo tables
// beside it, and a poker link of the test's own whose queues the window under test takes from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/poker/pokerprocess.h"
#include "casino/poker/pokerwindows.h"
#include "common/updater/games.h"
#include "pokerfixture.h"

class CPokerWindowTest : public CPokerTest {
 protected:
  void TearDown() override;
  // The peer beside the client and the link on its node; false when either is missing.
  bool StartLink(int32_t filter);
  // The frames until the fake has answered all it was asked and the window has taken it.
  void Settle(int32_t passes = 8);
  // Runs frames until the autopilot's script is done (or its budget is used up).
  void RunPilot();
  // The values a command of that keyword carried in its item, in the order sent.
  std::vector<int32_t> Sent(const std::string& keyword, const char* item);

  std::unique_ptr<CPokerProcess> m_pLink;
  std::unique_ptr<CGames> m_pGames;
  SPokerWindowLinks m_Links;
  int32_t m_Command = POKERCMD_NONE;
  TPokerTable m_Current;
};
