// The info server's "Jackpots" reply: count, ids and amounts. The count is the server's word
// only: the reply is read as far as both arrays really go, so a count that overstates them reads
// nothing beyond the record and asks for no memory of its size.
#pragma once

#include <cstdint>
#include <vector>

#include "casino/lobby/jackpotitem.h"

class CKCBL;

inline constexpr char JACKPOT_REQUEST[] = "GetJackpots";
inline constexpr char JACKPOT_REPLY[] = "Jackpots";

struct SJackpotAmount {
  uint32_t m_Id = 0;
  TJackpotMoney m_Amount;
};

// The amounts of a received record's "Jackpots" item, in the reply's order; amounts that are not
// money are left out. Empty when the record holds no such item, its count is 0, or an array is
// missing.
std::vector<SJackpotAmount> ReadJackpotReply(CKCBL& record);
