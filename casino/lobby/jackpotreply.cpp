/*
 * Reads the id and money pairs of a received "Jackpots" item, bounded by the smallest of the
 * stated count and the lengths of the two arrays.
 */
#include "casino/lobby/jackpotreply.h"

#include <algorithm>

#include "ostrel/kcbl/kcbl.h"

std::vector<SJackpotAmount> ReadJackpotReply(CKCBL& record) {
  std::vector<SJackpotAmount> amounts;
  record.MainChunk();
  if (!record.FirstItem() || !record.FindItem(JACKPOT_REPLY)) return amounts;
  uint32_t count = 0;
  int32_t ids = 0, values = 0;
  if (!record.GetULong(0, &count) || count == 0 || !record.GetNumArrayItems(1, &ids) ||
      !record.GetNumArrayItems(2, &values))
    return amounts;
  // For example, a count of 10 with 3 ids and 5 amounts reads 3 pairs.
  const int32_t n = static_cast<int32_t>(std::min<int64_t>({static_cast<int64_t>(count), ids, values}));
  if (n <= 0) return amounts;
  std::vector<uint32_t> idList(static_cast<size_t>(n));
  std::vector<TJackpotMoney> moneyList(static_cast<size_t>(n));
  if (!record.GetULongArray(1, idList.data(), n) || !record.GetMoneyArray(2, moneyList.data(), n)) return amounts;
  for (int32_t i = 0; i < n; ++i) {
    const TJackpotMoney& amount = moneyList[static_cast<size_t>(i)];
    // Pairs whose amount has an error or is negative are skipped, so the result can be shorter
    // than n.
    if (amount.GetError() || amount.IsNegative()) continue;
    amounts.push_back({idList[static_cast<size_t>(i)], amount});
  }
  return amounts;
}
