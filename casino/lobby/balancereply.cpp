/*
 * Reads the balance from a reply record once the record is known to answer a balance query.
 */
#include "casino/lobby/balancereply.h"

#include "ostrel/base/money.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
// Each search goes back to the chunk's first item before looking, and an empty chunk fails.
bool HasItem(CKCBL& record, const char* keyword) { return record.FirstItem() && record.FindItem(keyword); }
}  // namespace

bool ReadBalanceReply(CKCBL& record, TKCBLMoney& amount) {
  record.MainChunk();
  if (!HasItem(record, "BalanceInfo") && !HasItem(record, "BalanceCheck")) return false;
  if (!HasItem(record, "Success")) return false;
  TKCBLMoney read;
  if (!record.GetMoney(0, &read) || read.GetError()) return false;
  amount = read;
  return true;
}
