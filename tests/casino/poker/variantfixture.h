// The second client class's tests: the poker fixture staged with its client type 1 in
// "xrs/common.xrs" and its status dialogs in the shipped main script, the client made as the
// program makes it and started to its start screen with the folder's games list, its info node
// beside the fake user process (with the poker service) in this process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "casino/mainclient/mainclientvariant.h"
#include "pokerfixture.h"

class CVariantTest : public CPokerTest {
 protected:
  static constexpr uint32_t kNodeId = 4716;

  void SetUp() override;
  void TearDown() override;

  // The status of the poker game's module in "modstatus.lst" (as a word: a number or not).
  void SetPokerStatus(const std::string& status);
  // The client made and started; false when it is not the variant or does not start.
  bool StartVariant();
  // The first keyword of every record the fake received, in order.
  std::vector<std::string> Requests();
  // One pass of the client as `main` runs it, the fake beside it served.
  int32_t ClientFrame();
  // Passes until the autopilot's script is done (or its budget is spent).
  void RunPilot();

  CMainClientVariant* m_pClient = nullptr;
};
