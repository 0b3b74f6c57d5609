// Records pushed onto the client's info node, read by the table list's snooped-record step. The
// first byte is the seat count (0..255, so the bound of 99 is crossed too); the rest is records
// split at byte 0x1E. After each record every entry has seats of the list's count with terminated
// names, and a record holding none of the list's items is still queued for the node's owner.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "casino/lobby/tablelist.h"
#include "fuzzinfonode.h"
#include "ostrel/kcbl/kcbl.h"

namespace {

constexpr int32_t kGameBase = 1020000;

bool HoldsListItem(const std::string& record) {
  CKCBL kcbl;
  if (!kcbl.Import(record.c_str(), static_cast<int32_t>(record.size()))) return false;
  for (const char* keyword : {"NumDefinedTables", "TblLst", "Table", "Seats"}) {
    kcbl.MainChunk();
    if (kcbl.FirstItem() && kcbl.FindItem(keyword)) return true;
  }
  return false;
}

void CheckEntries(TableList& list, int32_t seatCount) {
  for (const int32_t kind : {0, 1, 3, 5}) {
    for (const auto& entry : *list.ListOfKind(kind)) {
      if (entry->GetSeatCount() != seatCount) abort();
      for (int32_t seat = 0; seat < seatCount; ++seat)
        if (!std::memchr(entry->GetSeatName(seat), 0, TABLE_NAME_SIZE)) abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SFuzzInfoNodes process(9);
  if (size < 1 || size > (1u << 16)) return 0;
  const int32_t seatCount = data[0];
  const int32_t used = seatCount > TABLE_SEAT_COUNT_MAX ? TABLE_SEAT_COUNT_MAX : seatCount;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    TableList list;
    list.Init(&process.client, kGameBase, seatCount, 1, 0, 7, TABLE_KIND_PUBLIC, 0);
    // The list's requests are not the point here.
    FuzzDrainNode(process.server);
    size_t start = 0;
    while (start <= input.size()) {
      size_t end = input.find('\x1e', start);
      if (end == std::string::npos) end = input.size();
      const std::string record = input.substr(start, end - start);
      start = end + 1;
      process.server.SendInit();
      process.server.SendPacket(record.data(), static_cast<uint32_t>(record.size()));
      if (process.client.NumWaitingPackets() != 1) abort();
      list.Ticker();
      CheckEntries(list, used);
      if (!HoldsListItem(record) && process.client.NumWaitingPackets() != 1) abort();
      FuzzDrainNode(process.client);
      // A scroll and a search between records, over whatever came.
      list.Scroll(record.size() % 3);
      list.FindFreeTable();
    }
  }
  FuzzDrainNode(process.client);
  return 0;
}
