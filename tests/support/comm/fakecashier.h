// The cashier server process's model on the fake user process: the cashier's packets (a chunk
// "{" with "PrivatePlayerData", "Cashier", the login value and 0) answered by a table of the items
// inside the chunk. The fake's responders go by a record's first keyword, which for every cashier
// packet is the chunk's "{"; this table looks inside.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/comm/fakeuserprocess.h"

class CFakeCashierTable {
 public:
  // A cashier packet that holds this item is answered by these records (KCBL texts), in order,
  // every time it comes; a packet with several known items gets the answers of each, in the
  // packet's order.
  void Answer(const std::string& item, const std::vector<std::string>& records);
  // The keywords of the items inside the record's cashier chunk, in order (none without one); with
  // chunksByName a chunk ("ReqTransfer" of a transfer) counts by its name instead of its "{".
  static std::vector<std::string> ItemsInside(const std::string& record, bool chunksByName = false);
  // The fake answers cashier packets by this table from now on (the table must outlive it).
  void Install(CFakeUserProcess& fake);

 private:
  std::vector<std::string> Respond(const std::string& record) const;
  std::map<std::string, std::vector<std::string>> m_Answers;
};
