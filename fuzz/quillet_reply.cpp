// Replies of the history server arrive on the info node from the operator's side: whatever they
// hold (the envelope, either chunk, item counts, the "Data" byte count, the UU text, the LZSS
// stream and the records inside it), the intake reads within what is there, bounds what it
// allocates and leaves no record behind. The first byte picks the layer: 'R' the record bytes as
// unpacked, 'D' a "Data" text after a 4-byte count, anything else a whole reply record.
#include <cstdint>
#include <cstring>
#include <string>

#include "historyreply.h"
#include "ostrel/containers/llist.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
constexpr int32_t kPlayer = 1;  // the player of the seeds
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  CLList records;
  const uint8_t kind = data[0];
  if (kind == 'R') {
    xReadHistoryRecords(data + 1, static_cast<uint32_t>(size - 1), kPlayer, records);
  } else if (kind == 'D' && size >= 5) {
    uint32_t count = 0;
    std::memcpy(&count, data + 1, 4);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    xDecodeHistoryData(text.c_str(), count, kPlayer, records);
  } else {
    CKCBL record;
    if (record.Import(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)))
      xReadHistoryReply(record, kPlayer, records);
  }
  xFreeHistoryRecords(records);
  return 0;
}
