// The info server's "Jackpots" reply as the jackpot window reads it. Input: one record's text.
// Whatever count the reply states, no more pairs come back than both arrays hold, every amount is
// money, and counting an item up to it ends at the amount in a bounded number of frames.
#include <cstddef>
#include <cstdint>

#include "casino/lobby/jackpotreply.h"
#include "fuzzfolder.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    glb = new SGlobals(0);
    return true;
  }();
  (void)ready;
  CKCBL record;
  if (!record.Import(reinterpret_cast<const char*>(data), static_cast<int32_t>(size))) return 0;
  const std::vector<SJackpotAmount> amounts = ReadJackpotReply(record);
  int32_t ids = 0;
  record.MainChunk();
  if (record.FirstItem() && record.FindItem(JACKPOT_REPLY) && record.GetNumArrayItems(1, &ids))
    FuzzCheck(amounts.size() <= static_cast<size_t>(ids));
  else
    FuzzCheck(amounts.empty());
  for (const SJackpotAmount& amount : amounts) {
    FuzzCheck(!amount.m_Amount.GetError() && !amount.m_Amount.IsNegative());
    JackpotItem item(amount.m_Id, nullptr, "%.2f");
    item.SetTarget(TJackpotMoney(), 20, 0.0);
    item.SetTarget(amount.m_Amount, 20, 0.1);
    for (int32_t frame = 0; frame < 2000 && item.GetShown() != amount.m_Amount; ++frame) item.Count();
    FuzzCheck(item.GetShown() == amount.m_Amount);
  }
  return 0;
}
