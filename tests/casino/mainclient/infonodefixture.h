// The main client with an info node to the fake user process beside it (in this process), on the
// shipped main script with a please-wait window 3000 added (the game launch's waiting window,
// which the comp program borrows). The test stands in for the client's reply step: each pass it
// serves the fake and hands what reached the info node to the client's reply readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "casino/mainclient/mainclient.h"
#include "ostrelcomm/commnode.h"
#include "support/casinotest.h"
#include "support/comm/fakeuserprocess.h"

class CInfoNodeClientTest : public CCasinoTest {
 protected:
  static constexpr uint32_t kNodeId = 4711;
  static constexpr int32_t kWaitText = 3001;

  void SetUp() override;
  void TearDown() override;

  // The client started again on the main script with from replaced by to.
  void RestartEditing(const std::string& from, const std::string& to);
  // Once a pass: the fake, then each record at the client's node to the client's readers.
  void Serve();
  // The autopilot serving the fake each pass.
  CAutopilot& Pilot(int32_t budget = CAutopilot::kDefaultBudget);
  // Passes until the script is done, the budget is spent or the program is asked to quit.
  void Run();
  // The first keyword of every record the fake received, in order.
  std::vector<std::string> Requests() const;
  // The notice's caption and text, then the notice closed; empty when none shows.
  std::pair<std::string, std::string> TakeNotice();

  CFakeUserProcess m_Fake;
  CMainClient* m_pClient = nullptr;
  int32_t m_Records = 0;

 private:
  void StandBeside();
};
