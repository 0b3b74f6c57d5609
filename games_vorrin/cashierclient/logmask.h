// The cashier's filter of its link and node logs ("cashier.log", "cashiernode.log"): the player's
// password and payment values never reach them in clear. Keywords, separators and lengths stay,
// so a log still shows what was sent and how long it was.
//
// Masked (each byte of the value becomes '*'): the password, the second value of "Login"; every
// value of "RemoveCreditcard", "RemoveWirebank", "ReqWireBankByCode", "ReqWireBankByName" and
// "Pincode"; every value of every item inside a chunk whose first value is "ReqTransfer",
// "ReggedCreditcards", "ReggedWirebanks" or one of those names. The bytes may be a record's text
// or a whole packet with its binary header in front: keywords are found wherever they stand, and
// anything that may be a secret's continuation is masked too.
#pragma once

#include <cstdint>

void MaskCashierLogSecrets(char* bytes, uint32_t size);
