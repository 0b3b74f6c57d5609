// Whether a stored text is money: every money column is read through here, at open and at use.
#pragma once

#include <string_view>

#include "stova/stovarecords.h"

// True with the value when the text converts whole. A zero byte inside, or a text longer than
// any amount, is no money.
bool StovaMoneyFromText(std::string_view text, TStovaMoney& value);
