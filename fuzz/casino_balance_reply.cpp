// The player's balance in a reply on the info node ("BalanceInfo" or "BalanceCheck" with
// "Success") as the room view reads it. Input: one record's text. An amount comes back only from
// a record that holds one of the two and a "Success" whose first value is money.
#include <cstddef>
#include <cstdint>

#include "casino/lobby/balancereply.h"
#include "fuzzfolder.h"
#include "ostrel/base/money.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"

namespace {
bool Holds(CKCBL& record, const char* keyword) {
  record.MainChunk();
  return record.FirstItem() && record.FindItem(keyword);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    glb = new SGlobals(0);
    return true;
  }();
  (void)ready;
  CKCBL record;
  if (!record.Import(reinterpret_cast<const char*>(data), static_cast<int32_t>(size))) return 0;
  TKCBLMoney amount("-7.00");
  const TKCBLMoney untouched = amount;
  const bool read = ReadBalanceReply(record, amount);
  if (!read) {
    FuzzCheck(amount == untouched);
    return 0;
  }
  FuzzCheck(!amount.GetError());
  FuzzCheck(Holds(record, "BalanceInfo") || Holds(record, "BalanceCheck"));
  FuzzCheck(Holds(record, "Success"));
  return 0;
}
