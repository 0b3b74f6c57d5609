// The main client with an info node to the fake user process beside it (in this process) or, after
// StandOverLoopback, hosted as a process of its own behind the client's user-process link; on the
// shipped main script. The test stands in for the client's reply step: each pass it serves the
// fake and hands what reached the info node to the client's reply readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "casino/mainclient/mainclient.h"
#include "ostrelcomm/commnode.h"
#include "support/casino/hosteduserprocess.h"
#include "support/casinotest.h"
#include "support/comm/fakeuserprocess.h"

class CInfoNodeClientTest : public CCasinoTest {
 protected:
  static constexpr uint32_t kNodeId = 4711;

  void SetUp() override;
  void TearDown() override;

  // The client started again on the main script with from replaced by to (in process).
  void RestartEditing(const std::string& from, const std::string& to);
  // The client's info node moved from the fake beside it to the hosted fake.
  void StandOverLoopback();
  // A record of that first keyword is answered by these records (KCBL texts), wherever the fake
  // stands.
  void Answer(const std::string& keyword, const std::vector<std::string>& records);
  // A record from the fake now.
  bool Push(const std::string& record);
  // Once a pass: the fake, then each record at the client's node to the client's readers. Hosted,
  // the pass holds (in real time) until the fake has answered all the client sent before it, as
  // the fake beside the client does within the pass.
  void Serve();
  // The autopilot serving the fake each pass.
  CAutopilot& Pilot(int32_t budget = CAutopilot::kDefaultBudget);
  // Passes until the script is done, the budget is spent or the program is asked to quit.
  void Run();
  // The first keyword of every record the fake received, in order.
  std::vector<std::string> Requests();
  // The notice's caption and text, then the notice closed; empty when none shows.
  std::pair<std::string, std::string> TakeNotice();

  CFakeUserProcess m_Fake;
  CHostedUserProcess m_Hosted;
  CMainClient* m_pClient = nullptr;
  int32_t m_Records = 0;

 private:
  void StandBeside();
  // A record at the client's node to the client's readers.
  void HandRecord(CKCBL& record);
  void HandRecords();
  // Hosted: until the fake has answered all the client sent.
  void Sync();
};
