/*
 * Scripts the fake user process's poker lobby: tables in m_Tables keyed by id, answered through
 * seven handlers that Serve registers. Order turns hosted-fake words into table edits, seat
 * announcements, a player name or queued play answers, and the first accepted order starts
 * serving. The list, table, details, waitlist and update requests read a table id or type from the
 * request and answer with a "Poker" record built by PokerRecord. A waitlist join only appends the
 * player name. Play requests take m_Plays from the front, with a grant when the queue is empty.
 */
#include "support/comm/fakepoker.h"

#include "ostrel/base/money.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/comm/faketables.h"
#include "support/comm/fakeuserprocess.h"
#include "support/tables.h"

namespace {

// A "TableType" of this value lists only for-fun tables. Any other value lists the tables that are
// not for fun and whose id divided by kIdsPerGame equals it; for example, id 1050003 / 1000 =
// 1050.
constexpr int32_t kForFunFilter = 9999;
constexpr int32_t kIdsPerGame = 1000;

const char* const kPlayers[] = {"Ada Lindqvist", "Marco",   "lucky_lou", "Helga B.", "Tomasz",  "Priya",
                                "Jean-Paul",     "Kenji",   "RiverRat",  "Rosa M.",  "Oskar",   "Fatima",
                                "Big Mike",      "Ines",    "Sven K.",   "Nadia",    "Hugo",    "Chen Wei"};

// The icon code of a player: 1 + (icon number << 8 | row), row 0 male, 1 female.
int32_t IconCode(int32_t player) { return 1 + (((player % 6) << 8) | (player % 2)); }

bool ImportRecord(CKCBL& kcbl, const std::string& record) {
  return kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) && kcbl.MainChunk() && kcbl.FirstItem();
}

// Any word stol rejects or cannot hold becomes 0 instead of an exception, so a malformed order
// word acts as 0; for example, a table id of 0 usually finds no table.
int32_t Number(const std::string& word) {
  try {
    return static_cast<int32_t>(std::stol(word));
  } catch (...) {
    return 0;
  }
}

// A record with NUMSEATS (when given) and a "Poker" chunk of that kind, filled by fill.
template <class F>
std::string PokerRecord(int32_t kind, const int32_t* numSeats, F fill) {
  // NUMSEATS goes before the chunk, outside it. The chunk's "Command" is the kind: 0 for a table,
  // 1 for counts, 2 for seats and 3 for a waitlist, as the callers below use it.
  CKCBL record;
  if (numSeats) record.NewItem("NUMSEATS", KLONG, *numSeats, KEND);
  record.NewChunk(KSTRING, "Poker", KEND);
  record.NewItem("Command", KLONG, kind, KEND);
  fill(record);
  record.ExitChunk();
  return RecordText(record);
}

// For number 3 with 10 seats: id 1050003, limit kind 1 (since 3 % 3 == 0), low 1 << 3 = 8, high
// 16, 62.5 hands per hour, 27.75 players at the flop, average pot "67.75" (from 4 * 16 + 3).
SFakePokerTable DemoTable(int32_t number, int32_t seats, int32_t seated, int32_t waiting, const char* name) {
  SFakePokerTable table;
  table.m_Id = 1050000 + number;
  table.m_Seats = seats;
  table.m_Name = name;
  table.m_LimitKind = number % 3 == 0 ? 1 : 0;
  table.m_LowLimit = 1 << (number % 4);
  table.m_HighLimit = 2 * table.m_LowLimit;
  table.m_HandsPerHour = 40 + 7.5 * number;
  table.m_PlayersFlop = 18 + 3.25 * number;
  table.m_AveragePot = std::to_string(4 * table.m_HighLimit + number) + ".75";
  table.m_Players.assign(static_cast<size_t>(seats), {});
  // Every other seat first: the players sit round the table, not side by side.
  std::vector<int32_t> order;
  // For 5 seats the fill order is 0, 2, 4, 1, 3.
  for (int32_t start : {0, 1})
    for (int32_t seat = start; seat < seats; seat += 2) order.push_back(seat);
  // Players come from kPlayers by (number * 5 + n * 7) modulo its 18 entries; seated is capped at
  // the seat count.
  for (int32_t n = 0; n < seated && n < seats; ++n) {
    const int32_t player = (number * 5 + n * 7) % static_cast<int32_t>(std::size(kPlayers));
    table.m_Players[static_cast<size_t>(order[static_cast<size_t>(n)])] = {kPlayers[player], IconCode(player)};
  }
  // The waitlist picks names by (number * 3 + w * 11 + 4) modulo the same 18 entries.
  for (int32_t w = 0; w < waiting; ++w)
    table.m_Waitlist.push_back(kPlayers[(number * 3 + w * 11 + 4) % static_cast<int32_t>(std::size(kPlayers))]);
  return table;
}

}  // namespace

// A seat counts as taken when its name is not empty, whatever its icon.
int32_t SFakePokerTable::Seated() const {
  int32_t seated = 0;
  for (const auto& player : m_Players)
    if (!player.first.empty()) ++seated;
  return seated;
}

// The practice tables take their limits and players from numbers 1 and 2 (901 % 100 and 902 %
// 100). They seat 4 and 3 players, and their ids are then set to 1050901 and 1050902 and marked
// for fun.
CFakePoker CFakePoker::Demo() {
  CFakePoker poker;
  poker.SetTable(DemoTable(1, 10, 7, 0, "Aurora"));
  poker.SetTable(DemoTable(2, 10, 10, 3, "Blue Lagoon"));
  poker.SetTable(DemoTable(3, 10, 4, 0, "Copper Canyon"));
  poker.SetTable(DemoTable(4, 5, 5, 2, "Dakota Turbo"));
  poker.SetTable(DemoTable(5, 10, 0, 0, "Emerald Isle"));
  poker.SetTable(DemoTable(6, 10, 9, 0, "Fjord"));
  poker.SetTable(DemoTable(7, 5, 2, 0, "Glacier Turbo"));
  poker.SetTable(DemoTable(8, 10, 10, 1, "High Noon"));
  for (const int32_t number : {901, 902}) {
    SFakePokerTable table = DemoTable(number % 100, 10, 3 + number % 2, 0, number == 901 ? "Practice One" : "Practice Two");
    table.m_Id = 1050000 + number;
    table.m_ForFun = true;
    poker.SetTable(table);
  }
  return poker;
}

// A table with the same id is replaced whole.
void CFakePoker::SetTable(const SFakePokerTable& table) { m_Tables[table.m_Id] = table; }

const SFakePokerTable* CFakePoker::Find(int32_t tableId) const {
  const auto found = m_Tables.find(tableId);
  return found == m_Tables.end() ? nullptr : &found->second;
}

// Queued in order; each "PokerPlay" uses up one entry.
void CFakePoker::OnPlay(EPlay answer, int32_t third, const std::string& message) {
  m_Plays.push_back({answer, third, message});
}

void CFakePoker::Serve(CFakeUserProcess& fake) {
  fake.AnswerWith("PokerList", [this](const std::string& r) { return AnswerList(r); });
  fake.AnswerWith("PokerTable", [this](const std::string& r) { return AnswerTable(r); });
  fake.AnswerWith("PokerDetails", [this](const std::string& r) { return AnswerDetails(r); });
  fake.AnswerWith("PokerGetWaitlist", [this](const std::string& r) { return AnswerWaitlist(r); });
  fake.AnswerWith("PokerJoinWaitList", [this](const std::string& r) { return AnswerJoinWaitlist(r); });
  fake.AnswerWith("PokerUpdate", [this](const std::string& r) { return AnswerUpdate(r); });
  fake.AnswerWith("PokerPlay", [this](const std::string& r) { return AnswerPlay(r); });
}

// "demo" copies the demo tables in over any with the same ids and keeps the others. "table ID
// LIMITKIND LOW HIGH SEATS FORFUN NAMEHEX" adds an empty table; "seat TABLE SEAT ICON NAMEHEX" and
// "wait TABLE NAMEHEX" change a table already set. "play" takes an optional third word: a number
// for grant and created, hex text for refuse.
bool CFakePoker::Order(CFakeUserProcess& fake, const std::vector<std::string>& words) {
  const size_t n = words.size();
  if (n == 0) return false;
  const std::string& verb = words[0];
  if (verb == "demo" && n == 1) {
    for (const auto& table : Demo().m_Tables) SetTable(table.second);
  } else if (verb == "numseats" && n == 2) {
    if (words[1] == "table")
      AnnounceTableSeats();
    else if (words[1] == "none")
      AnnounceNoSeats();
    else
      AnnounceSeats(Number(words[1]));
  } else if (verb == "name" && n == 2) {
    SetPlayerName(words[1]);
  } else if (verb == "table" && n == 8) {
    SFakePokerTable table;
    table.m_Id = Number(words[1]);
    table.m_LimitKind = Number(words[2]);
    table.m_LowLimit = Number(words[3]);
    table.m_HighLimit = Number(words[4]);
    table.m_Seats = Number(words[5]);
    table.m_ForFun = Number(words[6]) != 0;
    table.m_Name = FromHex(words[7]);
    // A seat count of 0 or less gives a table with no seats.
    table.m_Players.assign(static_cast<size_t>(table.m_Seats > 0 ? table.m_Seats : 0), {});
    SetTable(table);
  } else if (verb == "seat" && n == 5) {
    auto found = m_Tables.find(Number(words[1]));
    const int32_t seat = Number(words[2]);
    // A missing table or a seat outside the table rejects the order before serving starts.
    if (found == m_Tables.end() || seat < 0 || seat >= static_cast<int32_t>(found->second.m_Players.size()))
      return false;
    found->second.m_Players[static_cast<size_t>(seat)] = {FromHex(words[4]), Number(words[3])};
  } else if (verb == "wait" && n == 3) {
    auto found = m_Tables.find(Number(words[1]));
    if (found == m_Tables.end()) return false;
    found->second.m_Waitlist.push_back(FromHex(words[2]));
  } else if (verb == "play" && n >= 2) {
    const std::string& how = words[1];
    const std::string extra = n > 2 ? words[2] : "";
    if (how == "grant")
      OnPlay(EPlay::Grant, Number(extra));
    else if (how == "refuse")
      OnPlay(EPlay::Refuse, 0, FromHex(extra));
    else if (how == "created")
      OnPlay(EPlay::Created, Number(extra));
    else if (how == "createdrefused")
      OnPlay(EPlay::CreatedRefused);
    else if (how == "silent")
      OnPlay(EPlay::Silent);
    else
      return false;
  } else {
    return false;
  }
  if (!m_Serving) Serve(fake);
  m_Serving = true;
  return true;
}

// ---- the records ----

std::string CFakePoker::TableRecord(const SFakePokerTable& table) {
  return PokerRecord(0, nullptr, [&table](CKCBL& record) {
    // The money values are parsed from their text into fixed-point numbers that the KMONEY entries
    // point to. The seated and waiting counts come from the lists, not from stored numbers.
    const CHugeFixedPoint<10, 10> option1(table.m_Option1.c_str()), option2(table.m_Option2.c_str()),
        rake(table.m_MaxRake.c_str()), value10(table.m_Value10.c_str()), pot(table.m_AveragePot.c_str());
    record.NewItem("Table", KLONG, table.m_Id, KEND);
    record.NewItem("Values", KLONG, table.Seated(), KLONG, table.Waiting(), KLONG, table.m_LimitKind, KLONG,
                   table.m_LowLimit, KLONG, table.m_HighLimit, KMONEY, &option1, KMONEY, &option2, KLONG,
                   table.m_Option3, KLONG, table.m_Seats, KMONEY, &rake, KMONEY, &value10, KMONEY, &pot, KDOUBLE,
                   table.m_HandsPerHour, KDOUBLE, table.m_PlayersFlop, KBOOL, table.m_ForFun ? 1 : 0, KSTRING,
                   table.m_Name.c_str(), KEND);
  });
}

std::string CFakePoker::CountsRecord(int32_t tableId, int32_t seated, int32_t waiting) {
  return PokerRecord(1, nullptr, [&](CKCBL& record) {
    record.NewItem("Table", KLONG, tableId, KEND);
    record.NewItem("Counts", KLONG, seated, KLONG, waiting, KEND);
  });
}

// Each seat becomes a "Seat" item, empty seats too (empty name), so the number of items equals the
// seat count. NUMSEATS is added only when numSeats is not null.
std::string CFakePoker::SeatsRecord(const SFakePokerTable& table, const int32_t* numSeats) {
  return PokerRecord(2, numSeats, [&table](CKCBL& record) {
    record.NewItem("Table", KLONG, table.m_Id, KEND);
    for (const auto& player : table.m_Players)
      record.NewItem("Seat", KSTRING, player.first.c_str(), KLONG, player.second, KEND);
  });
}

std::string CFakePoker::WaitlistRecord(const SFakePokerTable& table) {
  return PokerRecord(3, nullptr, [&table](CKCBL& record) {
    record.NewItem("Table", KLONG, table.m_Id, KEND);
    for (const std::string& name : table.m_Waitlist) record.NewItem("Name", KSTRING, name.c_str(), KEND);
  });
}

// third is added to "Answer" only when it is not 0, so a plain grant carries just the answer
// value.
std::string CFakePoker::RequestAnswer(int32_t answer, int32_t third, const std::string& message) {
  CKCBL record;
  record.NewItem("RequestAnswer", KEND);
  if (third)
    record.NewItem("Answer", KLONG, answer, KLONG, third, KEND);
  else
    record.NewItem("Answer", KLONG, answer, KEND);
  if (!message.empty()) record.NewItem("Message", KSTRING, message.c_str(), KEND);
  return RecordText(record);
}

// Same rule as RequestAnswer: a third value of 0 is left out of "Answer".
std::string CFakePoker::ProcessCreated(int32_t answer, int32_t tableId, int32_t third) {
  CKCBL record;
  record.NewItem("ProcessCreated", KEND);
  if (third)
    record.NewItem("Answer", KLONG, answer, KLONG, tableId, KLONG, third, KEND);
  else
    record.NewItem("Answer", KLONG, answer, KLONG, tableId, KEND);
  return RecordText(record);
}

// Gives -1 when the record is unreadable, the item is missing or it holds no long.
int32_t CFakePoker::CommandValue(const std::string& record, const char* item) {
  CKCBL kcbl;
  int32_t value = -1;
  if (!ImportRecord(kcbl, record) || !kcbl.FindItem(item) || !kcbl.GetLong(0, &value)) return -1;
  return value;
}

// ---- the answers ----

std::vector<std::string> CFakePoker::AnswerList(const std::string& record) const {
  // A filter of 1050 lists the real-money tables with ids from 1050000 to 1050999. A filter of -1
  // from an unreadable request matches none of them with a non-negative id.
  const int32_t filter = CommandValue(record, "TableType");
  std::vector<std::string> out;
  for (const auto& [id, table] : m_Tables) {
    const bool listed = filter == kForFunFilter ? table.m_ForFun : !table.m_ForFun && id / kIdsPerGame == filter;
    if (listed) out.push_back(TableRecord(table));
  }
  return out;
}

std::vector<std::string> CFakePoker::AnswerTable(const std::string& record) const {
  const SFakePokerTable* table = Find(CommandValue(record, "TableId"));
  if (!table) return {};
  return {TableRecord(*table)};
}

std::vector<std::string> CFakePoker::AnswerDetails(const std::string& record) const {
  const SFakePokerTable* table = Find(CommandValue(record, "TableId"));
  if (!table) return {};
  // Fixed announces m_NumSeats and None leaves NUMSEATS out. Any other setting announces the
  // table's own seat count.
  const int32_t seats = m_Announce == EAnnounce::Fixed ? m_NumSeats : table->m_Seats;
  return {SeatsRecord(*table, m_Announce == EAnnounce::None ? nullptr : &seats)};
}

std::vector<std::string> CFakePoker::AnswerWaitlist(const std::string& record) const {
  const SFakePokerTable* table = Find(CommandValue(record, "TableId"));
  if (!table) return {};
  return {WaitlistRecord(*table)};
}

// Appends m_PlayerName even when it is already listed. An unknown table is ignored, and no reply
// goes out either way.
std::vector<std::string> CFakePoker::AnswerJoinWaitlist(const std::string& record) {
  auto found = m_Tables.find(CommandValue(record, "TableId"));
  if (found != m_Tables.end()) found->second.m_Waitlist.push_back(m_PlayerName);
  return {};
}

std::vector<std::string> CFakePoker::AnswerUpdate(const std::string& record) const {
  const SFakePokerTable* table = Find(CommandValue(record, "TableId"));
  if (!table) return {};
  return {CountsRecord(table->m_Id, table->Seated(), table->Waiting())};
}

// Created answers with the request's table id, which is -1 when the request is unreadable. An
// empty queue grants with no third value.
std::vector<std::string> CFakePoker::AnswerPlay(const std::string& record) {
  const int32_t tableId = CommandValue(record, "TableId");
  SPlay play{EPlay::Grant, 0, ""};
  if (!m_Plays.empty()) {
    play = m_Plays.front();
    m_Plays.pop_front();
  }
  switch (play.m_Answer) {
    case EPlay::Grant:
      return {RequestAnswer(1, play.m_Third, "")};
    case EPlay::Refuse:
      return {RequestAnswer(0, 0, play.m_Message)};
    case EPlay::Created:
      return {ProcessCreated(1, tableId, play.m_Third)};
    case EPlay::CreatedRefused:
      return {ProcessCreated(0, 0, 0)};
    case EPlay::Silent:
    default:
      return {};
  }
}
