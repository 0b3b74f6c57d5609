// The intake of the history server's replies: the envelope, both chunks, the session items and
// the packed record stream, against replies of the server itself, against a stream packed by
// Python's binascii and the LZSS reference model, and against replies that lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/playerhistory/playerhistoryserver.h"
#include "historyrecord.h"
#include "historyreply.h"
#include "ostrel/base/types.h"
#include "ostrel/compression/lzss.h"
#include "ostrel/compression/uuencode.h"
#include "ostrel/containers/llist.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/pyoracle.h"

namespace {
// The player each read is made for; the replies below carry it as the envelope's third value, and
// a record of any other player fails the read.
constexpr int32_t kPlayer = 7;

// One record as the stream lays it out: six 32-bit words, then the name and the round text, each
// ended by a zero byte.
struct SRow {
  int32_t m_Player, m_Game, m_Session, m_Time, m_Kind, m_Value;
  std::string m_Name, m_Text;
};

void Word(std::string& out, int32_t v) {
  // Low byte first, so 0x01020304 gives 04 03 02 01; the unsigned cast makes the shift of a
  // negative value fill with zeros.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

// The first row of kTwoRows takes 24 + 7 + 8 = 39 bytes ("vorrin" and "SEAT=0;", each with its
// zero), which sets the cut points the next test uses.
std::string Bytes(const std::vector<SRow>& rows) {
  std::string out;
  for (const SRow& r : rows) {
    for (int32_t v : {r.m_Player, r.m_Game, r.m_Session, r.m_Time, r.m_Kind, r.m_Value}) Word(out, v);
    out += r.m_Name;
    out += '\0';
    out += r.m_Text;
    out += '\0';
  }
  return out;
}

// The bytes packed as the server packs them: LZSS, then UU lines.
std::string Pack(const std::string& bytes) {
  CLzss lzss;
  uint32_t length = static_cast<uint32_t>(bytes.size());
  // CompressBuffer takes the input length and overwrites it with the packed length; the packed
  // buffer is released with xFree once it has been encoded.
  uint8_t* coded = lzss.CompressBuffer(bytes.data(), &length);
  // UUEncodeSize gives room for the text, which is then cut back to the n characters UUEncode
  // wrote.
  std::string text(static_cast<size_t>(UUEncodeSize(static_cast<int32_t>(length))), '\0');
  const int32_t n = UUEncode(coded, text.data(), static_cast<int32_t>(length));
  xFree(coded);
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string Hex(const std::string& bytes) {
  // Two lowercase digits per byte, high nibble first: the text handed to the Python tool.
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class CRecordList {
 public:
  // Owns the records a read appends and frees them with xFreeHistoryRecords, so each read in a
  // test gets a fresh list.
  ~CRecordList() { xFreeHistoryRecords(m_List); }
  CLList& List() { return m_List; }
  // Walks i nodes from the head and returns null once the list runs out.
  THistoryRecord* At(int i) {
    CNode* n = m_List.HeadNode();
    while (n && i--) n = n->m_pNext;
    return n ? static_cast<THistoryRecord*>(n->m_pData) : nullptr;
  }
  int Size() const { return m_List.GetNumNodes(); }

 private:
  CLList m_List;
};

void ExpectRows(CRecordList& got, const std::vector<SRow>& rows) {
  ASSERT_EQ(got.Size(), static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const THistoryRecord* r = got.At(static_cast<int>(i));
    EXPECT_EQ(r->m_Word0, rows[i].m_Player);
    EXPECT_EQ(r->m_GameId, rows[i].m_Game);
    EXPECT_EQ(r->m_SessionId, rows[i].m_Session);
    EXPECT_EQ(r->m_Word3, rows[i].m_Time);
    EXPECT_EQ(r->m_Kind, rows[i].m_Kind) << "the stream carries the kind before the value";
    EXPECT_EQ(r->m_Value, rows[i].m_Value);
    // Names are kept to 23 characters: "a much longer player name" comes back as its first 23.
    EXPECT_EQ(std::string(r->m_Name), rows[i].m_Name.substr(0, 23));
    EXPECT_EQ(std::string(r->RoundText()), rows[i].m_Text);
  }
}

// A reply record around a data chunk of that count and text, as the server builds it (the text
// quoted by the record's own writer).
std::string DataReply(uint32_t count, int32_t total, const std::string& text) {
  // An outer reply chunk with the request name, the player and 0 wraps a session-data chunk
  // holding the count as unsigned and the total; the data item is written only for a non-empty
  // text, and the two ExitChunk calls close both chunks.
  CKCBL record;
  record.NewChunk(KSTRING, PLAYERHISTORY_CHUNK_REPLY, KSTRING, PLAYERHISTORY_REQUEST, KLONG, kPlayer, KLONG, 0, KEND);
  record.NewChunk(KSTRING, PLAYERHISTORY_CHUNK_SESSIONDATA, KULONG, count, KLONG, total, KEND);
  if (!text.empty()) record.NewItem(PLAYERHISTORY_ITEM_DATA, KSTRING, text.c_str(), KEND);
  record.ExitChunk();
  record.ExitChunk();
  int32_t length = 0;
  record.ExportSize(&length);
  // The buffer gets one byte past ExportSize's length, and the string is then cut to the length
  // Export reports.
  std::string out(static_cast<size_t>(length) + 1, '\0');
  record.Export(out.data(), length + 1, &length, 0);
  out.resize(static_cast<size_t>(length));
  return out;
}

SHistoryReply Read(const std::string& text, CRecordList& records, int32_t player = kPlayer) {
  CKCBL record;
  // The text must import whole; restart mode is set to 0 before the read so that the check after
  // it sees any change the reader leaves behind.
  EXPECT_EQ(record.Import(text.c_str(), static_cast<int32_t>(text.size())), 1) << text;
  record.RestartMode(0);
  const SHistoryReply reply = xReadHistoryReply(record, player, records.List());
  EXPECT_EQ(record.GetRestartMode(), 0) << "the record's own restart mode comes back";
  return reply;
}

// Names of 6 and 25 characters, so the second record starts after a short name and also has its
// own name cut.
const std::vector<SRow> kTwoRows = {
    {kPlayer, 1020001, 44, 1700000000, 1, 0, "vorrin", "SEAT=0;"},
    {kPlayer, 1020001, 44, 1700000005, 5, 3, "a much longer player name", "SEAT=0;BET=5;CARDS=1,2;"},
};
}  // namespace

TEST(HistoryRecords, TwoRecordsWithNamesOfDifferentLengthsEndExactlyAtTheUnpackedSize) {
  const std::string bytes = Bytes(kTwoRows);
  CRecordList records;
  // The byte count is exactly the two records' length; the read must end on it and return 1.
  EXPECT_EQ(xReadHistoryRecords(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                                kPlayer, records.List()),
            1);
  ExpectRows(records, kTwoRows);
  EXPECT_STREQ(records.At(1)->m_Name, "a much longer player na") << "23 characters kept, the record too";
}

TEST(HistoryRecords, ARecordRunningPastTheEndOrOfAnotherPlayerIsNoData) {
  const std::string bytes = Bytes(kTwoRows);
  struct SCase {
    size_t m_Cut;
    int32_t m_Result;
    int m_Kept;
  } cases[] = {{bytes.size() - 1, 0, 1}, {bytes.size() - 3, 0, 1}, {24 + 7 + 8, 1, 1},
               {24 + 7 + 7, 0, 0},       {20, 0, 0},               {24 + 3, 0, 0}};
  for (const SCase& c : cases) {
    CRecordList records;
    EXPECT_EQ(xReadHistoryRecords(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(c.m_Cut),
                                  kPlayer, records.List()),
              c.m_Result)
        << c.m_Cut;
    EXPECT_EQ(records.Size(), c.m_Kept) << c.m_Cut;
  }
  std::vector<SRow> other = kTwoRows;
  // Putting the second row under player 8 makes the whole read return 0.
  other[1].m_Player = 8;
  const std::string mixed = Bytes(other);
  CRecordList records;
  EXPECT_EQ(xReadHistoryRecords(reinterpret_cast<const uint8_t*>(mixed.data()), static_cast<uint32_t>(mixed.size()),
                                kPlayer, records.List()),
            0);
}

TEST(HistoryData, AStreamPackedByPythonDecodesToItsRows) {
  std::vector<SRow> rows;
  for (int i = 0; i < 60; ++i)
    rows.push_back({kPlayer, 2130001, 9, 1700000000 + i, i % 2 ? 5 : 0, i, "player" + std::to_string(i % 3),
                    i % 2 ? "SEAT=0;ROUND=" + std::to_string(i) + ";BET=1.5;" : ""});
  // The tool gets the bytes as hex and answers with the packed lines; joined with a newline after
  // each, they must decode to the same rows.
  const std::vector<std::string> lines = RunPythonTool("playerhistory_pack.py", Hex(Bytes(rows)));
  ASSERT_FALSE(lines.empty());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  CRecordList records;
  // The count passed includes the text's terminating zero.
  EXPECT_EQ(xDecodeHistoryData(text.c_str(), static_cast<uint32_t>(text.size() + 1), kPlayer, records.List()), 1);
  ExpectRows(records, rows);
  // The same text as our own packer makes it.
  EXPECT_EQ(text, Pack(Bytes(rows)));
}

TEST(HistoryData, SizesThePeerNamesAreBoundedBeforeUse) {
  const std::string text = Pack(Bytes(kTwoRows));
  // n counts the text and its terminating zero.
  const uint32_t n = static_cast<uint32_t>(text.size() + 1);
  struct SCase {
    uint32_t m_Count;
    int32_t m_Found;
  } cases[] = {{n, 1}, {n - 1, 1}, {n + 1, 0}, {0, 0}, {0xFFFFFFFFu, 0}, {HISTORY_MAX_DATA_TEXT + 1, 0}, {4, 0}};
  for (const SCase& c : cases) {
    CRecordList records;
    EXPECT_EQ(xDecodeHistoryData(text.c_str(), c.m_Count, kPlayer, records.List()), c.m_Found) << c.m_Count;
  }
  // A block that unpacks beyond the bound: 70 MiB of zeros.
  const std::string huge(70u << 20, '\0');
  const std::string bomb = Pack(huge);
  CRecordList records;
  EXPECT_EQ(xDecodeHistoryData(bomb.c_str(), static_cast<uint32_t>(bomb.size() + 1), kPlayer, records.List()), 0);
  EXPECT_EQ(records.Size(), 0);
  // Foreign characters in the UU text.
  std::string foreign = text;
  // A byte 0xE9 at offset 3 and a '~' at offset 10 must make the decode fail.
  foreign[3] = '\xe9';
  foreign[10] = '~';
  EXPECT_EQ(xDecodeHistoryData(foreign.c_str(), static_cast<uint32_t>(foreign.size() + 1), kPlayer, records.List()), 0);
}

TEST(HistoryReplies, EnvelopesChunksAndItemsAreReadAsTheServerWritesThem) {
  const std::string data = Pack(Bytes(kTwoRows));
  struct SCase {
    const char* m_What;
    std::string m_Text;
    EHistoryReply m_Kind;
    // The case texts show the record format: "{ = name, values" opens a chunk, each "ItemN =
    // values" line is an item, and "}" closes the chunk.
    int32_t m_Total, m_Found, m_Records;
  } cases[] = {
      {"no envelope", "Lobby = 1\n", EHistoryReply::NotReply, 0, 0, 0},
      {"envelope without its values", "{ = PrivatePlayerData, PlayerHistory, 7\n}\n", EHistoryReply::NotReply, 0, 0, 0},
      {"another envelope", "{ = PrivatePlayerData, Cashier, 7, 0\n}\n", EHistoryReply::NotReply, 0, 0, 0},
      {"neither chunk", "{ = PrivatePlayerData, PlayerHistory, 7, 0\n}\n", EHistoryReply::Empty, 0, 0, 0},
      {"data", DataReply(static_cast<uint32_t>(data.size() + 1), 120, data), EHistoryReply::SessionData, 120, 1, 2},
      {"empty data", DataReply(0, 0, ""), EHistoryReply::SessionData, 0, 0, 0},
      {"data without its count", "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionData\n}\n}\n",
       EHistoryReply::Malformed, 0, 0, 0},
      {"data count of the wrong type",
       "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionData, \"many\", 2\n}\n}\n", EHistoryReply::Malformed,
       0, 0, 0},
      {"data item missing", DataReply(40, 2, ""), EHistoryReply::SessionData, 2, 0, 0},
      {"list", "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionList, 2, 60\nItem0 = 7, 31, 3, 1020001, "
               "\"Table 1020001\", 0\nItem1 = 7, 30, 10000, 2130001, \"Table 2130001\", 3\n}\n}\n",
       EHistoryReply::SessionList, 60, 1, 2},
      {"empty list", "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionList, 0, 0\n}\n}\n",
       EHistoryReply::SessionList, 0, 1, 0},
      {"list count 2^32-1", "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionList, 4294967295, 1\nItem0 = "
                            "7, 31, 3, 1020001, \"T\", 0\n}\n}\n",
       EHistoryReply::SessionList, 1, 0, 1},
      {"list without total", "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionList, 1\n}\n}\n",
       EHistoryReply::Malformed, 0, 0, 0},
      {"item of the wrong type", "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionList, 1, 1\nItem0 = 7, "
                                 "31, \"x\", 1020001, \"T\", 0\n}\n}\n",
       EHistoryReply::SessionList, 1, 0, 0},
  };
  // An envelope short of its fourth value, or for another service, is NotReply, and a whole
  // PlayerHistory envelope with no chunk is Empty. A session chunk missing its count or total, or
  // with a string count, is Malformed, while a data chunk without its item is still SessionData
  // with found 0. A list whose count of 2^32-1 its single item cannot meet keeps that item with
  // found 0, and an item with a string value keeps nothing.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    CRecordList records;
    const SHistoryReply reply = Read(c.m_Text, records);
    EXPECT_EQ(reply.m_Kind, c.m_Kind) << c.m_Text;
    // Total and found are checked only for list and data replies; the record count is checked for
    // every case.
    if (c.m_Kind == EHistoryReply::SessionList || c.m_Kind == EHistoryReply::SessionData) {
      EXPECT_EQ(reply.m_Total, c.m_Total);
      EXPECT_EQ(reply.m_Found, c.m_Found);
    }
    EXPECT_EQ(records.Size(), c.m_Records);
  }
}

TEST(HistoryReplies, ListItemsKeepTheirValuesAndGetTheirRoundText) {
  // Item i carries 7, 100 + i, 3 * i, 1020001, the table name and i.
  std::string text = "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionList, 5, 9\n";
  for (int i = 0; i < 5; ++i)
    text += "Item" + std::to_string(i) + " = 7, " + std::to_string(100 + i) + ", " + std::to_string(3 * i) +
            ", 1020001, \"Table 1020001\", " + std::to_string(i) + "\n";
  CRecordList records;
  SHistoryReply reply = Read(text + "}\n}\n", records);
  EXPECT_EQ(reply.m_Found, 1);
  ASSERT_EQ(records.Size(), 5);
  // For Item4, the second value 104 becomes the session id, the third, 12, becomes ROUNDCOUNT, and
  // the last, 4, becomes TABLETYPE in the round text.
  EXPECT_EQ(records.At(4)->m_SessionId, 104);
  EXPECT_EQ(records.At(4)->m_GameId, 1020001);
  EXPECT_STREQ(records.At(4)->m_Name, "Table 1020001");
  EXPECT_STREQ(records.At(4)->RoundText(), "ROUNDCOUNT=12;TABLETYPE=4;");
  // "Item3" missing of 5: no data, the items before it read.
  const size_t at = text.find("Item3");
  std::string missing = text;
  // Cuts from "Item3" through its line's newline, leaving Item0 to Item2 and Item4.
  missing.erase(at, missing.find('\n', at) + 1 - at);
  CRecordList short_;
  reply = Read(missing + "}\n}\n", short_);
  EXPECT_EQ(reply.m_Found, 0);
  EXPECT_EQ(short_.Size(), 3);
}
