/*
 * Recognises a play-history reply in a KCBL record and turns it into records appended to the
 * caller's list. xReadHistoryReply enters the envelope chunk and looks for session data before a
 * session list. Session data is a uuencoded, LZSS-packed byte stream that xReadHistoryRecords
 * splits into records. Each session-list item becomes a record with a round text built here. Every
 * search runs in restart mode 1, which CRestartMode restores on any return. After a failure, the
 * records already appended stay in the list for xFreeHistoryRecords to delete.
 */
#include "historyreply.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/playerhistory/playerhistoryserver.h"
#include "historyrecord.h"
#include "ostrel/base/types.h"
#include "ostrel/compression/lzss.h"
#include "ostrel/compression/uuencode.h"
#include "ostrel/containers/llist.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/debug.h"

namespace {
constexpr uint32_t kWordBytes = 4;
constexpr uint32_t kHeadBytes = HISTORY_RECORD_WORDS * kWordBytes;

int32_t LittleEndianWord(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// Restart mode 1 while the reply is searched, the record's own mode back afterwards.
class CRestartMode {
 public:
  explicit CRestartMode(CKCBL& record) : m_Record(record), m_Saved(record.RestartMode(1)) {}
  ~CRestartMode() { m_Record.RestartMode(m_Saved); }
  CRestartMode(const CRestartMode&) = delete;
  CRestartMode& operator=(const CRestartMode&) = delete;

 private:
  CKCBL& m_Record;
  int32_t m_Saved;
};

// Values 1 (count) and 2 (total) of the reply chunk at the cursor, and the chunk entered.
bool EnterReplyChunk(CKCBL& record, uint32_t& count, int32_t& total) {
  return record.GetULong(1, &count) && record.GetLong(2, &total) && record.EnterChunk();
}

int32_t ReadSessionData(CKCBL& record, uint32_t byteCount, int32_t playerId, CLList& records) {
  if (byteCount == 0) return 0;
  record.FirstItem();
  if (!record.FindItem(PLAYERHISTORY_ITEM_DATA)) return 0;
  return xDecodeHistoryData(record.GetString(0), byteCount, playerId, records);
}
}  // namespace

// Deletes every record before KillAll empties the nodes.
void xFreeHistoryRecords(CLList& records) {
  for (CNode* n = records.HeadNode(); n; n = n->m_pNext) delete static_cast<THistoryRecord*>(n->m_pData);
  records.KillAll();
}

// Each record is kHeadBytes of little-endian words, then a NUL-ended name, then a NUL-ended round
// text, and the next record starts after the text's NUL. A name "Ann" and a text "A=1;" take 4 and
// 5 bytes, so at grows by kHeadBytes + 9.
int32_t xReadHistoryRecords(const uint8_t* bytes, uint32_t size, int32_t playerId, CLList& records) {
  uint32_t at = 0;
  while (at < size) {
    if (size - at < kHeadBytes) return 0;
    const uint8_t* head = bytes + at;
    const auto* name = reinterpret_cast<const char*>(head + kHeadBytes);
    const uint32_t afterHead = at + kHeadBytes;
    // Both searches stop at the end of the buffer, so a name or text without its NUL returns 0. A
    // name that ends on the last byte leaves no text and is refused as well.
    const void* nameEnd = std::memchr(name, '\0', size - afterHead);
    if (!nameEnd) return 0;
    const auto* text = static_cast<const char*>(nameEnd) + 1;
    const uint32_t textAt = static_cast<uint32_t>(text - reinterpret_cast<const char*>(bytes));
    const void* textEnd = textAt < size ? std::memchr(text, '\0', size - textAt) : nullptr;
    if (!textEnd) return 0;
    const size_t textLength = static_cast<size_t>(static_cast<const char*>(textEnd) - text);

    std::unique_ptr<THistoryRecord> r(THistoryRecord::New(text, textLength));
    if (!r) return 0;
    r->m_Word0 = LittleEndianWord(head);
    r->m_GameId = LittleEndianWord(head + 4);
    r->m_SessionId = LittleEndianWord(head + 8);
    r->m_Word3 = LittleEndianWord(head + 12);
    r->m_Kind = LittleEndianWord(head + 16);
    r->m_Value = LittleEndianWord(head + 20);
    r->SetName(name);  // a longer name keeps its first 23 characters
    // The record is inserted before the player check, so a record of another player stops the read
    // with 0 while it and every record before it stay in the list.
    if (!records.InsertLast(r.get())) return 0;
    THistoryRecord* kept = r.release();
    if (kept->m_Word0 != playerId) return 0;
    at = textAt + static_cast<uint32_t>(textLength) + 1;
  }
  return 1;
}

int32_t xDecodeHistoryData(const char* text, uint32_t byteCount, int32_t playerId, CLList& records) {
  if (!text || byteCount == 0 || byteCount > HISTORY_MAX_DATA_TEXT) return 0;
  // The server counts the text's ending zero; a count beyond it names bytes that are not there.
  const size_t length = strnlen(text, byteCount);
  // A count may fall short of the text: 5 for a 10-character text decodes only the first 5
  // characters, while 12 is refused.
  if (byteCount > length + 1) return 0;
  const uint32_t characters = static_cast<uint32_t>(length);
  std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[byteCount]);
  if (!packed) return 0;
  const int32_t packedSize =
      UUDecode(text, packed.get(), static_cast<int32_t>(characters), static_cast<int32_t>(byteCount));
  if (packedSize <= 0) return 0;

  // A code of 9 bits yields at most one byte and one of 17 bits at most 17, so the records take
  // no more bytes than the packed stream has bits: one pass into that much room (within the
  // limit) unpacks them, and a stream that needs more is counted past the room and refused.
  const uint64_t bound = uint64_t{static_cast<uint32_t>(packedSize)} * 8;
  // For 1000 packed bytes the room is 8000 bytes, unless HISTORY_MAX_UNPACKED is smaller.
  const uint32_t room = bound < HISTORY_MAX_UNPACKED ? static_cast<uint32_t>(bound) : HISTORY_MAX_UNPACKED;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[room]);
  if (!bytes) return 0;
  CLzss lzss;
  // Goes in as the room and comes out as the number of bytes unpacked; an empty result is refused.
  uint32_t unpackedSize = room;
  if (!lzss.ExpandBuffer(packed.get(), static_cast<uint32_t>(packedSize), bytes.get(), &unpackedSize) ||
      unpackedSize == 0)
    return 0;
  // The packed copy is freed before the records are built.
  packed.reset();
  return xReadHistoryRecords(bytes.get(), unpackedSize, playerId, records);
}

// Item i is found by PLAYERHISTORY_ITEM_ROW with i appended. Values 0 to 3 and 5 are numbers and
// value 4 is the name; a missing value ends the read with 0.
int32_t xReadHistorySessionItems(CKCBL& record, uint32_t count, CLList& records) {
  for (uint32_t i = 0; i < count; ++i) {
    char keyword[24];
    std::snprintf(keyword, sizeof keyword, "%s%u", PLAYERHISTORY_ITEM_ROW, i);
    int32_t v[4] = {};  // word 0, session, rounds, game
    int32_t tableType = 0;
    if (!record.FindItem(keyword) || !record.GetLong(0, &v[0]) || !record.GetLong(1, &v[1]) ||
        !record.GetLong(2, &v[2]) || !record.GetLong(3, &v[3]) || !record.GetString(4) ||
        !record.GetLong(5, &tableType))
      return 0;
    char text[64];
    // The longest possible text, with both numbers at -2147483648, is 45 characters, so the
    // 64-byte buffer never cuts it and n is its length.
    const int n = std::snprintf(text, sizeof text, "ROUNDCOUNT=%d;TABLETYPE=%d;", v[2], tableType);
    std::unique_ptr<THistoryRecord> r(THistoryRecord::New(text, static_cast<size_t>(n)));
    if (!r) {
      xprintf("CPlayerHistory::HandleIncomingSessionList: Out of memory!");
      return 0;
    }
    r->m_Word0 = v[0];
    r->m_SessionId = v[1];
    r->m_GameId = v[3];
    // The list's names are the tables' (21 characters); longer ones keep what fits.
    r->SetName(record.GetString(4));
    if (!records.InsertLast(r.get())) {
      xprintf("CPlayerHistory::HandleIncomingSessionList: Out of memory!");
      return 0;
    }
    r.release();
  }
  return 1;
}

namespace {
// The cursor on the envelope chunk, its two values there.
bool FindEnvelope(CKCBL& record) {
  // Starts from the main chunk's first item; values 2 and 3 are read only to check that they
  // exist.
  record.MainChunk();
  record.FirstItem();
  int32_t envelope[2];
  return record.FindSubChunk(PLAYERHISTORY_CHUNK_REPLY, PLAYERHISTORY_REQUEST) && record.GetLong(2, &envelope[0]) &&
         record.GetLong(3, &envelope[1]);
}
}  // namespace

bool xIsHistoryReply(CKCBL& record) {
  CRestartMode restart(record);
  const bool envelope = FindEnvelope(record);
  record.MainChunk();
  record.FirstItem();
  return envelope;
}

SHistoryReply xReadHistoryReply(CKCBL& record, int32_t playerId, CLList& records) {
  SHistoryReply reply;
  CRestartMode restart(record);
  if (!FindEnvelope(record) || !record.EnterChunk()) return reply;  // NotReply

  uint32_t count = 0;
  record.FirstItem();
  // Session data is looked for first, and FirstItem before each search makes the session-list
  // search start again at the top of the envelope.
  if (record.FindSubChunk(PLAYERHISTORY_CHUNK_SESSIONDATA)) {
    if (!EnterReplyChunk(record, count, reply.m_Total)) {
      xprintf("CPlayerHistory::SnoopNodeMessages: Failed to get data in PhSessionData chunk.");
      reply.m_Kind = EHistoryReply::Malformed;
      return reply;
    }
    reply.m_Kind = EHistoryReply::SessionData;
    // Here count is the byte count of the encoded text.
    reply.m_Found = ReadSessionData(record, count, playerId, records);
    return reply;
  }
  record.FirstItem();
  if (record.FindSubChunk(PLAYERHISTORY_CHUNK_SESSIONLIST)) {
    if (!EnterReplyChunk(record, count, reply.m_Total)) {
      xprintf("CPlayerHistory::SnoopNodeMessages: Failed to get data in PhSessionList chunk.");
      reply.m_Kind = EHistoryReply::Malformed;
      return reply;
    }
    reply.m_Kind = EHistoryReply::SessionList;
    record.FirstItem();
    // Here count is the number of session items.
    reply.m_Found = xReadHistorySessionItems(record, count, records);
    return reply;
  }
  // The envelope holds neither chunk.
  reply.m_Kind = EHistoryReply::Empty;
  return reply;
}
