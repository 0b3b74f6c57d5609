// The pace of a round's end, shared by the table's two halves: how long every client holds the
// dealer's final hand and the result still, and how long the server waits for its report.
#pragma once

#include <cstdint>

// A second for every dealer's card and every seat that played, a fifth of one for each card
// settled, in whole seconds.
inline constexpr int32_t KavoPresentationMs(int32_t dealerCards, int32_t seats, int32_t settledCards) {
  return ((dealerCards + seats) * 5 + settledCards) * 200 / 1000 * 1000;
}

// The server's wait: the held presentation, with the time the result may wait for the message
// line before it (a line already there keeps its reading time) and the sweep of the chips and
// cards after it (a part for the table and a part for each seat's stacks), with room for a slow
// frame rate.
inline constexpr int32_t kKavoSweepTableMs = 5000;
inline constexpr int32_t kKavoSweepSeatMs = 2000;
inline constexpr int32_t KavoPresentationWaitMs(int32_t dealerCards, int32_t seats, int32_t settledCards) {
  return KavoPresentationMs(dealerCards, seats, settledCards) + kKavoSweepTableMs + kKavoSweepSeatMs * seats;
}
