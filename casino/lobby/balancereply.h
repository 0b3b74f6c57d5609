// The player's balance in a reply on the info node: the info server answers "BalanceInfo" with
// "Success" (the balance, then two more amounts), the local user process of play for fun answers
// "BalanceCheck" with "Success" (the balance).
#pragma once

#include "ostrel/kcbl/kcbltags.h"

class CKCBL;

// The first amount of "Success" in a record holding "BalanceInfo" or "BalanceCheck"; false when
// the record holds neither, has no "Success", or its amount is not money.
bool ReadBalanceReply(CKCBL& record, TKCBLMoney& amount);
