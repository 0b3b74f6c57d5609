/*
 * Builds and serves the model of the game tables, kept in a map ordered by id. Demo and AddGame
 * fill the map with patterned seats, Serve registers the two answer callbacks on the fake, and
 * Order lets a hosted test edit the map by words. Answers and pushes turn tables into KCBL records
 * through TableRecord and SeatsRecord, and RecordText turns those records into text. A game owns
 * the ids from its base (game id times 1000) up to the next thousand, and both answers rely on
 * that to count or list a single game.
 */
#include "support/comm/faketables.h"

#include <algorithm>

#include "ostrel/kcbl/kcbl.h"
#include "support/comm/fakeuserprocess.h"

namespace {

// For example, game 1021 owns the ids 1021000 to 1021999.
constexpr int32_t kTableIdsPerGame = 1000;
// The list kind of a room: a run of tables whatever their kinds.
constexpr int32_t kEveryKind = 5;

const char* const kPlayers[] = {"Ada Lindqvist", "Marco", "lucky_lou", "Helga B.",  "Tomasz", "Priya",
                                "Jean-Paul",     "Kenji", "DoubleDown", "Rosa M.", "Oskar", "Fatima",
                                "Big Mike",      "Ines",  "Sven K.",    "Nadia",   "Hugo",  "Chen Wei"};

// The values of a record's first item with this keyword; empty when it has none or a value is
// not a number.
std::vector<int32_t> Longs(const std::string& text, const char* keyword, int32_t count) {
  // Imports the text, goes to the main chunk and its first item, and searches for the keyword. A
  // failure at any step, or a value that GetLong cannot read, gives an empty vector, and the
  // caller then answers nothing.
  CKCBL record;
  if (!record.Import(text.c_str(), static_cast<int32_t>(text.size())) || !record.MainChunk() || !record.FirstItem() ||
      !record.FindItem(keyword))
    return {};
  std::vector<int32_t> values(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    if (!record.GetLong(i, &values[static_cast<size_t>(i)])) return {};
  return values;
}

void AddSeats(CKCBL& record, const SFakeTable& table) {
  for (const SFakeSeat& seat : table.m_Seats) {
    // A free seat (state 0) gets only its "S" item; a taken seat also gets an "N" item with the
    // name.
    record.NewItem("S", KLONG, seat.m_State, KLONG, seat.m_PlayerId, KEND);
    if (seat.m_State) record.NewItem("N", KSTRING, seat.m_Name.c_str(), KEND);
  }
}

// Seat i of table n: taken in a pattern that leaves some tables empty and some full.
SFakeSeat PatternSeat(int32_t n, int32_t i, int32_t seatCount) {
  // fill runs from 0 to seatCount+1, and the seats below it are taken. With five seats, n=4 gives
  // 12%7=5 (full) and n=7 gives 21%7=0 (empty).
  const int32_t fill = (n * 3) % (seatCount + 2);
  if (i >= fill) return {};
  // Picks one of the 18 names in kPlayers.
  const int32_t player = (n * 7 + i * 5) % static_cast<int32_t>(std::size(kPlayers));
  // Row 0 male, 1 female; the icon number above the low byte.
  const int32_t icon = ((player % 6) << 8) | (player % 2);
  // For example, player 7 gives icon (1<<8)|1 = 257 and seat state 258; the player id is 50000 +
  // n*10 + i.
  return {icon + 1, 50000 + n * 10 + i, kPlayers[player]};
}

// A word that is not a number, or one out of range for stol, gives 0.
int32_t Number(const std::string& word) {
  try {
    return static_cast<int32_t>(std::stol(word));
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Asks for the size, allocates one byte more for the terminator, exports, and shrinks the text to
// the reported length. A failure or a zero size gives an empty text.
std::string RecordText(CKCBL& record) {
  int32_t length = 0;
  if (!record.ExportSize(&length) || length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (!record.Export(text.data(), length + 1, &length, 0)) return std::string();
  text.resize(static_cast<size_t>(length));
  return text;
}

CFakeTables CFakeTables::Demo() {
  // Per game: 20 tables; limit levels 1-3 (setting 0), time levels 1-2 (setting 1), the level's
  // minimum and maximum bet (settings 2 and 3); every fifth reserved, every seventh practice.
  static const int32_t kBets[3][2] = {{5, 500}, {25, 2500}, {100, 5000}};
  CFakeTables model;
  for (const int32_t base : {1020000, 1021000, 1022000}) {
    for (int32_t n = 1; n <= 20; ++n) {
      SFakeTable table;
      table.m_Id = base + n;
      // The seventh-table test comes first, so among n=1..20 tables 7 and 14 are kind 3, tables 5,
      // 10, 15 and 20 are kind 1, and the rest are kind 0.
      table.m_Kind = n % 7 == 0 ? 3 : n % 5 == 0 ? 1 : 0;
      // For base 1020000 and n=1: 1021%3 = 1, so the settings become {2, 2, 25, 2500, 0, 0, 0}.
      // Adding the game number to n also makes the three games' seat fills differ.
      const int32_t level = (n + base / kTableIdsPerGame) % 3;
      table.m_Settings = {level + 1, n % 2 + 1, kBets[level][0], kBets[level][1], 0, 0, 0};
      for (int32_t i = 0; i < 5; ++i) table.m_Seats.push_back(PatternSeat(n + base / kTableIdsPerGame, i, 5));
      model.SetTable(table);
    }
  }
  return model;
}

void CFakeTables::AddGame(int32_t gameBaseId, int32_t count, int32_t seatCount) {
  for (int32_t n = 1; n <= count; ++n) {
    SFakeTable table;
    table.m_Id = gameBaseId + n;
    // The level cycles 1-3 with bets of 5 and 500 times the level: n=2 gives {3, 1, 15, 1500, 0,
    // 0, 0}. The tables keep kind 0.
    table.m_Settings = {n % 3 + 1, n % 2 + 1, 5 * (n % 3 + 1), 500 * (n % 3 + 1), 0, 0, 0};
    // The pattern depends on n only, so every game added this way has the same fill.
    for (int32_t i = 0; i < seatCount; ++i) table.m_Seats.push_back(PatternSeat(n, i, seatCount));
    SetTable(table);
  }
}

void CFakeTables::SetTable(const SFakeTable& table) { m_Tables[table.m_Id] = table; }

const SFakeTable* CFakeTables::Find(int32_t tableId) const {
  const auto found = m_Tables.find(tableId);
  return found == m_Tables.end() ? nullptr : &found->second;
}

// m_Serving stops Order from registering the callbacks again. The callbacks capture this, so the
// model must stay at the same address.
void CFakeTables::Serve(CFakeUserProcess& fake) {
  m_Serving = true;
  fake.AnswerWith("Navigator", [this](const std::string& r) { return AnswerNavigator(r); });
  fake.AnswerWith("JTUpdate", [this](const std::string& r) { return AnswerUpdate(r); });
}

std::vector<std::string> CFakeTables::AnswerNavigator(const std::string& request) const {
  const std::vector<int32_t> game = Longs(request, "Navigator", 1);
  if (game.empty()) return {};
  // For example, a request for game 1021 counts the ids in [1021000, 1022000).
  const int32_t base = game[0] * kTableIdsPerGame;
  const auto count = std::count_if(m_Tables.lower_bound(base), m_Tables.lower_bound(base + kTableIdsPerGame),
                                   [](const auto&) { return true; });
  CKCBL record;
  record.NewItem("NumDefinedTables", KLONG, base, KULONG, static_cast<uint32_t>(count), KEND);
  return {RecordText(record)};
}

// The tables of the kind asked (every kind for kind 5), from the first id on within its game, up
// to the count.
std::vector<std::string> CFakeTables::AnswerUpdate(const std::string& request) const {
  const std::vector<int32_t> asked = Longs(request, "JTUpdate", 4);
  if (asked.empty()) return {};
  // The count is clamped to 0..1000; the fourth value must be present for the request to be
  // answered, but it is not used.
  const int32_t kind = asked[0], first = asked[1], count = std::clamp(asked[2], 0, 1000);
  // The next game's base: a first id of 1020005 gives 1021000, so the list never runs into another
  // game, even when it has not reached count.
  const int32_t gameEnd = (first / kTableIdsPerGame + 1) * kTableIdsPerGame;
  std::vector<std::string> tables;
  for (auto it = m_Tables.lower_bound(first); it != m_Tables.lower_bound(gameEnd); ++it) {
    // The count limits the tables actually listed, so tables skipped for their kind do not use it
    // up.
    if (static_cast<int32_t>(tables.size()) >= count) break;
    if (kind == kEveryKind || it->second.m_Kind == kind) tables.push_back(TableRecord(it->second));
  }
  CKCBL start;
  start.NewItem("TblLst", KLONG, static_cast<int32_t>(tables.size()), KLONG, kind, KEND);
  // The "TblLst" header goes first and gives the number of tables actually listed and the kind
  // that was asked.
  tables.insert(tables.begin(), RecordText(start));
  return tables;
}

std::string CFakeTables::TableRecord(const SFakeTable& table) {
  CKCBL record;
  const auto& s = table.m_Settings;
  record.NewItem("Table", KLONG, table.m_Id, KLONG, table.m_State, KEND);
  record.NewItem("Opt", KLONG, table.m_Option0, KLONG, table.m_Kind, KLONG, s[0], KLONG, s[1], KLONG, s[2], KLONG,
                 s[3], KLONG, s[4], KLONG, s[5], KLONG, s[6], KEND);
  AddSeats(record, table);
  return RecordText(record);
}

std::string CFakeTables::SeatsRecord(const SFakeTable& table) {
  CKCBL record;
  record.NewItem("Seats", KLONG, table.m_Id, KEND);
  AddSeats(record, table);
  return RecordText(record);
}

bool CFakeTables::Announce(CFakeUserProcess& fake, SFakeTable table) {
  // The state 3 is stored in the model too, so later "JTUpdate" answers list the table with state
  // 3.
  table.m_State = 3;
  SetTable(table);
  return fake.Push(TableRecord(table));
}

bool CFakeTables::ChangeSeat(CFakeUserProcess& fake, int32_t tableId, int32_t seat, const SFakeSeat& change) {
  const auto found = m_Tables.find(tableId);
  // An unknown table or a seat index out of range changes nothing and pushes nothing.
  if (found == m_Tables.end() || seat < 0 || seat >= static_cast<int32_t>(found->second.m_Seats.size())) return false;
  found->second.m_Seats[static_cast<size_t>(seat)] = change;
  return fake.Push(SeatsRecord(found->second));
}

bool CFakeTables::Order(CFakeUserProcess& fake, const std::vector<std::string>& words) {
  if (!m_Serving) Serve(fake);
  const std::string verb = words.empty() ? std::string() : words[0];
  // A missing or non-numeric word reads as 0.
  const auto arg = [&](size_t i) { return i < words.size() ? Number(words[i]) : 0; };
  if (verb == "demo") {
    // "demo" replaces every table in the model.
    m_Tables = Demo().m_Tables;
    return true;
  }
  if (verb == "game" && words.size() == 4) {
    AddGame(arg(1), arg(2), arg(3));
    return true;
  }
  const auto freeTable = [&] {
    SFakeTable table;
    table.m_Id = arg(1);
    table.m_Kind = arg(2);
    // The seat count is clamped to 0..99, and every seat is free.
    table.m_Seats.resize(static_cast<size_t>(std::clamp(arg(3), 0, 99)));
    return table;
  };
  // Either 4 words, or 4 plus the seven settings, which are taken from words 4 to 10.
  if (verb == "table" && (words.size() == 4 || words.size() == 4 + 7)) {
    SFakeTable table = freeTable();
    if (words.size() > 4)
      for (size_t i = 0; i < table.m_Settings.size(); ++i) table.m_Settings[i] = arg(4 + i);
    SetTable(table);
    return true;
  }
  if (verb == "announce" && words.size() == 4) return Announce(fake, freeTable());
  if (verb == "seat" && words.size() >= 5) {
    std::string name;
    // The remaining words are joined with single spaces, so a name may contain spaces; with
    // exactly five words the name is empty.
    for (size_t i = 5; i < words.size(); ++i) name += (i > 5 ? " " : "") + words[i];
    return ChangeSeat(fake, arg(1), arg(2), {arg(3), arg(4), name});
  }
  return false;
}
