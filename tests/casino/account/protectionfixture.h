// The player-protection dialog's surroundings: the client started in a program folder with the
// shipped main script, a member in the folder's database, the fake user process beside the
// client's info node with its protection service on that database, and the test standing in for
// the dialog's owner: each pass it serves the fake and hands the replies to the dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "casino/account/playerprotection.h"
#include "ostrelcomm/commnode.h"
#include "stova/stovaconn.h"
#include "support/casino/hosteduserprocess.h"
#include "support/casinotest.h"
#include "support/comm/fakeprotection.h"
#include "support/comm/fakeuserprocess.h"

// The main script as the build stages it.
std::string ShippedMainScript();

class CProtectionTest : public CCasinoTest {
 protected:
  static constexpr uint32_t kNodeId = 4711;

  void SetUp() override;
  void TearDown() override;

  // The fake and the client's node in this process.
  void StandInProcess();
  // The hosted fake (m_Hosted) with its protection service on the folder's database, and the
  // client's node on its link. Its settings are m_pService's.
  void StandOverLoopback();
  // Dialog 800 made on the client's main resources; false when Create failed.
  bool OpenDialog();
  // The client started again on the main script with from replaced by to; the dialog, the node
  // and the fake's node gone.
  void RestartEditing(const std::string& from, const std::string& to);
  // The owner's loop until the dialog closes (Handler 0) or the program is asked to quit.
  void RunDialog();
  // Once a pass: the fake's node, then the replies that reached the client.
  void Serve();
  // The set requests the fake received (the gets left out), as their texts.
  std::vector<std::string> SetRequests() const;
  // The script step that waits until the dialog shows the fake's first limits.
  CAutopilot& AfterReplies();

  std::unique_ptr<CStovaConn> m_pDb;
  uint32_t m_Member = 0;
  CFakeUserProcess m_Fake;
  std::unique_ptr<CFakeProtection> m_pService;
  std::unique_ptr<CCommNode> m_pNode;
  CHostedUserProcess m_Hosted;
  std::unique_ptr<CPlayerProtectionDialog> m_pDialog;
  int32_t m_Replies = 0;
};
