// Where the dealer's cards lie in his row, counted in his hand's steps ("DECKOFFSET") from his
// first card: the table deals them there and the layout keeps that row clear of the chip rack
// and the felt's printing, so both read it from here.
#pragma once

#include <cstdint>

// The hole card lies two steps from the up card, so that it shows beside it rather than under
// it; every later card one step further. The step is narrow enough for his longest hand to fit
// between the rack and the printing.
inline constexpr int32_t KavoDealerCardSteps(int32_t card) { return card <= 0 ? 0 : card + 1; }
