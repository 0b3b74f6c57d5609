// The intake of the history server's replies: the "PrivatePlayerData" envelope around one
// "PhSessionList" or "PhSessionData" chunk, the session items, and the packed record stream of
// session data (UU text around LZSS-coded records). Everything the peer sends is bounded before
// it is used: a reply that asks for more, or whose records run past their end, reads as
// "no data".
#pragma once

#include <cstdint>

class CKCBL;
class CLList;

// The most a "Data" text and its unpacked records may take.
inline constexpr uint32_t HISTORY_MAX_DATA_TEXT = 16u << 20;
inline constexpr uint32_t HISTORY_MAX_UNPACKED = 64u << 20;
// The fixed words before a record's name.
inline constexpr uint32_t HISTORY_RECORD_WORDS = 6;

enum class EHistoryReply {
  NotReply,     // no play-history envelope: some other record on the node
  Malformed,    // a reply chunk without its values: the viewer ends
  SessionList,  // "PhSessionList"
  SessionData,  // "PhSessionData"
  Empty,        // the envelope with neither chunk
};

struct SHistoryReply {
  EHistoryReply m_Kind = EHistoryReply::NotReply;
  int32_t m_Total = 0;  // the rows the request matched in all, for paging
  // 1 when the records were read whole; 0 when the reply was short, out of bounds or held a
  // record of another player ("no data").
  int32_t m_Found = 0;
};

// The record holds the play-history envelope: a reply of the history server, whatever it says.
// The cursor is left on the record's first item.
bool xIsHistoryReply(CKCBL& record);

// Reads the reply record (the cursor anywhere; its restart mode is kept) into records
// (THistoryRecord*, new, appended in reply order). Records of a reply that was not read whole
// may stay in the list; the caller frees them with the rest.
SHistoryReply xReadHistoryReply(CKCBL& record, int32_t playerId, CLList& records);

// Decodes a "Data" text of byteCount bytes (its length plus the ending zero, as the server counts
// them) into records; 1 when every record was read and each is the player's.
int32_t xDecodeHistoryData(const char* text, uint32_t byteCount, int32_t playerId, CLList& records);
// The records of unpacked record bytes; 1 when every record was read and each is the player's.
int32_t xReadHistoryRecords(const uint8_t* bytes, uint32_t size, int32_t playerId, CLList& records);
// Reads items "Item0" .. "Item<count-1>" of the entered "PhSessionList" chunk; 1 when each was
// there with its six values.
int32_t xReadHistorySessionItems(CKCBL& record, uint32_t count, CLList& records);

// Deletes every record of the list and empties it.
void xFreeHistoryRecords(CLList& records);
