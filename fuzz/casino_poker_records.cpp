// Records pushed onto the client's info node, read by the poker link's parse with both queues on.
// The first byte is the poker script's seat count (0..15, so the bound of 10 is crossed too); the
// rest is records split at byte 0x1E. After each record every queued message keeps its texts
// within their lengths and its seats within the script's count, and the record has left the node
// exactly when it holds a "Poker" chunk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/poker/pokerprocess.h"
#include "fuzzinfonode.h"
#include "ostrel/kcbl/kcbl.h"

namespace {

bool HoldsPokerChunk(const std::string& record) {
  CKCBL kcbl;
  return kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) && kcbl.MainChunk() && kcbl.FirstItem() &&
         kcbl.FindSubChunk("Poker") && kcbl.EnterChunk();
}

void Check(const SPokerMessage& m, int32_t seats) {
  if (const TPokerTable* table = m.Table()) {
    if (!std::memchr(table->m_Name, 0, sizeof table->m_Name)) abort();
  } else if (const SPokerSeats* s = m.Seats()) {
    if (s->m_Names.size() != static_cast<size_t>(seats) || s->m_Icons.size() != static_cast<size_t>(seats) ||
        s->m_SeatCount < 0 || s->m_SeatCount > seats)
      abort();
    for (const std::string& name : s->m_Names)
      if (name.size() > POKER_SEAT_NAME_LENGTH) abort();
  } else if (const SPokerWaitlist* w = m.Waitlist()) {
    for (const std::string& name : w->m_Names)
      if (name.size() > POKER_WAITER_NAME_LENGTH) abort();
  } else if (!m.Counts()) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SFuzzInfoNodes process(11);
  if (size < 1 || size > (1u << 16)) return 0;
  const int32_t seats = data[0] % 16;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  CPokerProcess link;
  link.Init(&process.client, seats);
  link.SetListQueue(1);
  link.SetTableQueue(1);
  const int32_t used = link.GetSeatsPerTable();
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\x1e', start);
    if (end == std::string::npos) end = input.size();
    const std::string record = input.substr(start, end - start);
    start = end + 1;
    process.server.SendInit();
    process.server.SendPacket(record.data(), static_cast<uint32_t>(record.size()));
    if (process.client.NumWaitingPackets() != 1) abort();
    link.Parse();
    const bool poker = HoldsPokerChunk(record);
    if (process.client.NumWaitingPackets() != (poker ? 0 : 1)) abort();
    for (SPokerMessage m; link.PopListMessage(m);) Check(m, used);
    for (SPokerMessage m; link.PopTableMessage(m);) Check(m, used);
    if (link.GetNumSeats() < 0 || link.GetNumSeats() > POKER_MAX_SEATS) abort();
    // What the link left is the owner's; what it sent again (a refused play) is the server's.
    FuzzDrainNode(process.client);
    FuzzDrainNode(process.server);
  }
  return 0;
}
