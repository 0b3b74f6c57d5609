// How the poker link reads a record: the announced seat count, the answers to "PokerPlay"
// ("RequestAnswer", "ProcessCreated") and the "Poker" chunk with its messages. Every read is
// bounded by what the record holds; what does not read is dropped, never half queued.
#include <cstring>
#include <string>

#include "casino/poker/pokerprocess.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/debug.h"

namespace {
constexpr const char* kPokerChunk = "Poker";

// The record's top item of that keyword, with the cursor on it.
bool FindTop(CKCBL& record, const char* keyword) {
  record.MainChunk();
  return record.FirstItem() && record.FindItem(keyword);
}

// The next item of the chunk that is not a comment.
bool NextItem(CKCBL& record) {
  while (record.NextItem(0))
    if (!record.IsComment()) return true;
  return false;
}

// Value n of the current item as a text of at most length bytes; empty when it has none.
std::string TextCut(CKCBL& record, int32_t n, int32_t length) {
  const char* text = n < record.GetNumStrings() ? record.GetString(n) : nullptr;
  return text ? std::string(text, strnlen(text, static_cast<size_t>(length))) : std::string();
}

// The table id, value 0 of the item after "Command".
bool ReadTableId(CKCBL& record, int32_t& tableId) { return NextItem(record) && record.GetLong(0, &tableId); }
}  // namespace

int32_t CPokerProcess::ParseRecord(CKCBL& record) {
  ReadNumSeats(record);
  ReadRequestAnswer(record);
  ReadProcessCreated(record);
  return ReadPokerChunk(record);
}

// Only a count the picture window can seat is taken.
void CPokerProcess::ReadNumSeats(CKCBL& record) {
  int32_t seats = 0;
  if (!FindTop(record, "NUMSEATS") || !record.GetLong(0, &seats)) return;
  if (seats >= 1 && seats <= POKER_MAX_SEATS)
    m_NumSeats = seats;
  else
    xprintf("CPokerProcess: NUMSEATS %d ignored", seats);
}

void CPokerProcess::Granted(int32_t third) {
  m_Joined = 1;
  m_Granted = 1;
  m_Third = third;
  m_Retries = 0;
}

void CPokerProcess::Refused(CKCBL& record) {
  if (m_Retries < POKER_PLAY_RETRIES) {
    ++m_Retries;
    SendPokerCommand("PokerPlay", m_AskedTable);
    return;
  }
  m_Retries = 0;
  if (FindTop(record, "Message")) xprintf("CPokerProcess: play refused: %s", TextCut(record, 0, POKER_MESSAGE_LENGTH).c_str());
}

// An answer without its value is no answer: neither a grant nor a refusal to resend on.
void CPokerProcess::ReadRequestAnswer(CKCBL& record) {
  int32_t answer = 0;
  if (!FindTop(record, "RequestAnswer") || !FindTop(record, "Answer") || !record.GetLong(0, &answer)) return;
  if (!answer) return Refused(record);
  int32_t third = 0;
  if (!record.GetLong(1, &third)) third = 0;
  Granted(third);
}

void CPokerProcess::ReadProcessCreated(CKCBL& record) {
  int32_t answer = 0, table = 0;
  if (!FindTop(record, "ProcessCreated") || !FindTop(record, "Answer") || !record.GetLong(0, &answer) ||
      !record.GetLong(1, &table))
    return;
  if (!answer || !table) return Refused(record);
  int32_t third = 0;
  if (!record.GetLong(2, &third)) third = 0;
  Granted(third);
}

int32_t CPokerProcess::ReadPokerChunk(CKCBL& record) {
  record.MainChunk();
  if (!record.FirstItem() || !record.FindSubChunk(kPokerChunk) || !record.EnterChunk()) return 0;
  int32_t kind = -1;
  if (!record.FirstItem() || !record.FindItem("Command") || !record.GetLong(0, &kind)) return 1;
  SPokerMessage message;
  message.m_Kind = kind;
  bool read = false;
  switch (kind) {
    case POKER_KIND_TABLE:
      read = ReadTableMessage(record, message);
      break;
    case POKER_KIND_COUNTS:
      read = ReadCountsMessage(record, message);
      break;
    case POKER_KIND_SEATS:
      read = ReadSeatsMessage(record, message);
      break;
    case POKER_KIND_WAITLIST:
      read = ReadWaitlistMessage(record, message);
      break;
    default:
      xprintf("CPokerProcess: a Poker chunk of kind %d", kind);
      break;
  }
  if (read) Queue(std::move(message));
  return 1;
}

bool CPokerProcess::ReadTableMessage(CKCBL& record, SPokerMessage& message) {
  TPokerTable table;
  int32_t tableId = 0;
  if (!ReadTableId(record, tableId) || !NextItem(record) || !ReadPokerTableValues(record, table)) return false;
  SetPokerTableId(table, tableId);
  message.m_Payload = table;
  return true;
}

bool CPokerProcess::ReadCountsMessage(CKCBL& record, SPokerMessage& message) {
  SPokerCounts counts;
  if (!ReadTableId(record, counts.m_TableId) || !NextItem(record) || !record.GetLong(0, &counts.m_Seated) ||
      !record.GetLong(1, &counts.m_Waiting))
    return false;
  message.m_Payload = counts;
  return true;
}

// Sized and filled by the script's seat count; further items are not read. Without an announced
// count the server is taken to seat what the script says.
bool CPokerProcess::ReadSeatsMessage(CKCBL& record, SPokerMessage& message) {
  SPokerSeats seats;
  if (!ReadTableId(record, seats.m_TableId)) return false;
  const size_t count = static_cast<size_t>(m_SeatsPerTable);
  seats.m_Names.assign(count, std::string());
  seats.m_Icons.assign(count, 0);
  const int32_t announced = m_NumSeats ? m_NumSeats : m_SeatsPerTable;
  seats.m_SeatCount = announced < m_SeatsPerTable ? announced : m_SeatsPerTable;
  for (size_t seat = 0; seat < count && NextItem(record); ++seat) {
    seats.m_Names[seat] = TextCut(record, 0, POKER_SEAT_NAME_LENGTH);
    if (!record.GetLong(1, &seats.m_Icons[seat])) seats.m_Icons[seat] = 0;
  }
  message.m_Payload = std::move(seats);
  return true;
}

bool CPokerProcess::ReadWaitlistMessage(CKCBL& record, SPokerMessage& message) {
  SPokerWaitlist list;
  if (!ReadTableId(record, list.m_TableId)) return false;
  while (NextItem(record))
    if (record.GetNumStrings() > 0) list.m_Names.push_back(TextCut(record, 0, POKER_WAITER_NAME_LENGTH));
  message.m_Payload = std::move(list);
  return true;
}
