// The table list against records pushed from a server node in process: transfers, announcements,
// seat changes, the requests and their pacing, the list kinds, scrolling, the free-table search,
// and records that are not the list's or not well formed.
#include <strings.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "casino/lobby/tablerecord.h"
#include "ostrel/kcbl/kcbl.h"
#include "tablelistfixture.h"

namespace {

// ---- entries ----

TEST(TableListEntryTest, ANewEntryHasItsSeatsClearedAndTheFlagsState) {
  for (const int32_t flag : {0, 1}) {
    const TableListEntry entry(4, flag);
    EXPECT_EQ(entry.m_TableState, flag ? 3 : 0);
    EXPECT_EQ(entry.m_TableId, 0);
    EXPECT_EQ(entry.m_ListKind, 0);
    ASSERT_EQ(entry.GetSeatCount(), 4);
    for (int32_t seat = 0; seat < 4; ++seat) {
      EXPECT_EQ(entry.GetSeatState(seat), 0);
      EXPECT_EQ(entry.GetSeatPlayerId(seat), 0);
      EXPECT_STREQ(entry.GetSeatName(seat), "");
    }
    EXPECT_EQ(entry.IsFull(), 0);
  }
  EXPECT_EQ(TableListEntry(0, 0).IsFull(), 1);
}

TEST(TableListEntryTest, ACopyOwnsItsSeatsAndAResetLeavesKindMinusOne) {
  TableListEntry entry(2, 0);
  entry.m_TableId = 1020004;
  entry.m_Settings[6] = 9;
  entry.SetSeat(1, 3, 77);
  entry.SetSeatName(1, "Helga");
  TableListEntry copy(entry);
  entry.SetSeatName(1, "Oskar");
  entry.SetSeat(1, 0, 0);
  EXPECT_EQ(copy.m_TableId, 1020004);
  EXPECT_EQ(copy.m_Settings[6], 9);
  EXPECT_EQ(copy.GetSeatState(1), 3);
  EXPECT_EQ(copy.GetSeatPlayerId(1), 77);
  EXPECT_STREQ(copy.GetSeatName(1), "Helga");
  copy.Reset();
  EXPECT_EQ(copy.m_ListKind, -1);
  EXPECT_EQ(copy.m_TableId, 0);
  EXPECT_EQ(copy.m_Settings[6], 0);
  EXPECT_EQ(copy.GetSeatCount(), 0);
  EXPECT_STREQ(entry.GetSeatName(1), "Oskar");
}

TEST(TableListEntryTest, ASeatNameIsCutTo29BytesAndTerminated) {
  TableListEntry entry(1, 0);
  for (const size_t length : {0u, 28u, 29u, 30u, 10240u}) {
    const std::string name(length, 'x');
    entry.SetSeatName(0, name.c_str());
    EXPECT_EQ(std::string(entry.GetSeatName(0)), name.substr(0, 29)) << length;
  }
}

// ---- the list ----

class TableListTest : public CTableListTest {
 protected:
  // A transfer of public tables 1..n of kGameBase: setting 0 = values[i], the first taken[i] seats taken.
  void Transfer(const std::vector<int32_t>& values, const std::vector<int32_t>& taken) {
    std::vector<std::string> records{TableListStart(static_cast<int32_t>(values.size()), TABLE_KIND_PUBLIC)};
    for (size_t i = 0; i < values.size(); ++i)
      records.push_back(TableOf(kGameBase + 1 + static_cast<int32_t>(i), values[i], taken[i]));
    Deliver(records);
    ASSERT_EQ(m_pList->GetTablesToCome(), 0);
  }
  void Transfer(int32_t n) { Transfer(std::vector<int32_t>(n, 1), std::vector<int32_t>(n, 0)); }
  std::vector<int32_t> List() { return IdsOf(m_pList->CurrentList()); }
};

// ---- the record's items ----

// Each of the list's keywords in any case, and words that share a first letter or a beginning with
// one, each alone in a record and all together: the bits are those libc's strcasecmp names.
TEST(TableRecordItemsTest, KeywordsAnswerInAnyCaseAndNearMissesDoNot) {
  const std::pair<const char*, uint32_t> kKeywords[] = {{"NumDefinedTables", TABLE_ITEM_DEFINED_TABLES},
                                                        {"TblLst", TABLE_ITEM_LIST_START},
                                                        {"Table", TABLE_ITEM_TABLE},
                                                        {"Seats", TABLE_ITEM_SEATS}};
  const char* words[] = {"NumDefinedTables", "numdefinedtables", "NUMDEFINEDTABLES", "NumDefinedTable", "N",
                         "TblLst", "tbllst", "TBLLST", "TblLs", "Tbl", "Table", "table", "TABLE", "Tables",
                         "Tabl", "T", "Seats", "seats", "SEATS", "Seat", "S", "Opt", "Name", "sEaTs", "_Seats",
                         "{Seats"};
  std::string all;
  uint32_t allWanted = 0;
  for (const char* word : words) {
    uint32_t wanted = 0;
    for (const auto& [keyword, bit] : kKeywords)
      if (strcasecmp(word, keyword) == 0) wanted |= bit;
    const std::string text = std::string(word) + " = 1\n";
    CKCBL record;
    ASSERT_TRUE(record.Import(text.c_str(), static_cast<int32_t>(text.size()))) << word;
    EXPECT_EQ(xTableRecordItems(record), wanted) << word;
    all += text;
    allWanted |= wanted;
  }
  CKCBL record;
  ASSERT_TRUE(record.Import(all.c_str(), static_cast<int32_t>(all.size())));
  EXPECT_EQ(xTableRecordItems(record), allWanted);
}

std::vector<int32_t> Values(const std::string& text, const char* keyword, int32_t count) {
  CKCBL record;
  std::vector<int32_t> values;
  if (!record.Import(text.c_str(), static_cast<int32_t>(text.size())) || !record.MainChunk() || !record.FirstItem() ||
      !record.FindItem(keyword))
    return values;
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    if (!record.GetLong(i, &v)) break;
    values.push_back(v);
  }
  return values;
}

// A picture of an entry, for "nothing changed" comparisons.
std::string Picture(const TableListEntry* e) {
  if (!e) return "none";
  std::string s = std::to_string(e->m_TableId) + " " + std::to_string(e->m_TableState) + " " +
                  std::to_string(e->m_ListKind) + " " + std::to_string(e->m_Option0);
  for (const int32_t v : e->m_Settings) s += " " + std::to_string(v);
  for (int32_t i = 0; i < e->GetSeatCount(); ++i)
    s += " | " + std::to_string(e->GetSeatState(i)) + ":" + std::to_string(e->GetSeatPlayerId(i)) + ":" +
         e->GetSeatName(i);
  return s;
}

TEST_F(TableListTest, InitBoundsTheSeatCountAndAsksAtOnce) {
  const struct {
    int32_t m_Given, m_Used;
  } cases[] = {{-5, 0}, {INT32_MIN, 0}, {0, 0}, {5, 5}, {99, 99}, {100, 99}, {INT32_MAX, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Given);
    m_pList = std::make_unique<TableList>();
    ASSERT_EQ(m_pList->Init(m_pClient.get(), kGameBase, c.m_Given, 1, 2, 7, TABLE_KIND_PUBLIC, 0), 1);
    const std::vector<std::string> sent = SentTexts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Values(sent[0], "Navigator", 1), std::vector<int32_t>{1020});
    EXPECT_EQ(Values(sent[1], "JTUpdate", 4), (std::vector<int32_t>{0, kGameBase, 7, 2}));
    EXPECT_EQ(m_pList->GetSeatCount(), c.m_Used);
    EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase);
    Deliver({TableListStart(1, TABLE_KIND_PUBLIC), TableRecord(kGameBase + 1, 1, 0, {}, {})});
    const TableListEntry* entry = m_pList->FindTable(kGameBase + 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetSeatCount(), c.m_Used);
    // A table without seats counts as full.
    EXPECT_EQ(m_pList->IsTableFull(entry), c.m_Used == 0 ? 1 : 0);
  }
  m_pList.reset();
  // Snooping ends with the list: records go straight to the owner again.
  Push(TableListStart(0, 0));
  EXPECT_EQ(m_pClient->IsDataAvailable(), 1);
}

TEST_F(TableListTest, ACountOfZeroEmptiesTheListOfItsKindAtOnce) {
  InitList();
  Transfer(3);
  ASSERT_EQ(List().size(), 3u);
  Push(TableListStart(0, TABLE_KIND_PUBLIC));
  Frame();
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(m_pList->HasChanged(), 1);
  // A negative count is a count of 0, not a transfer that never ends.
  Transfer(2);
  Push(TableListStart(-4, TABLE_KIND_PUBLIC));
  Frame();
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(m_pList->GetTablesToCome(), 0);
  EXPECT_EQ(m_pList->HasChanged(), 1);
  Deliver({TableOf(kGameBase + 1)});
  EXPECT_TRUE(List().empty());
}

TEST_F(TableListTest, AfterATransferTheCurrentTableIsChosenAnew) {
  // Setting 0 of tables 1..5 and their taken seats; the player prefers setting 0 at 2 or above.
  const std::vector<int32_t> values{1, 3, 2, 2, 5}, taken{0, 0, 5, 1, 0};
  const struct {
    const char* m_What;
    int32_t m_Preferred;
    int32_t m_Selected;  // before the transfer, 0 for none
    int32_t m_Current;
  } cases[] = {
      {"the free-table search: table 3 is full, 4 has the smallest value at or above 2", 2, 0, kGameBase + 4},
      {"no free table at or above 6: the first entry", 6, 0, kGameBase + 1},
      {"the current table is still listed: it stays", 2, kGameBase + 5, kGameBase + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_What);
    m_pList = std::make_unique<TableList>();
    InitList();
    m_pList->SetPreferredSetting(0, c.m_Preferred);
    if (c.m_Selected) {
      Transfer(values, taken);
      ASSERT_EQ(m_pList->SelectTable(c.m_Selected), 1);
    }
    Push(TableListStart(5, TABLE_KIND_PUBLIC));
    for (int32_t i = 0; i < 4; ++i) {
      Push(TableOf(kGameBase + 1 + i, values[static_cast<size_t>(i)], taken[static_cast<size_t>(i)]));
      Frame();
    }
    Frame();
    // Still one to come: nothing chosen yet.
    EXPECT_EQ(m_pList->GetTablesToCome(), 1);
    EXPECT_EQ(m_pList->GetCurrentTableId(), c.m_Selected ? c.m_Selected : kGameBase);
    Deliver({TableOf(kGameBase + 5, values[4], taken[4])});
    EXPECT_EQ(m_pList->HasChanged(), 1);
    EXPECT_EQ(List(), (std::vector<int32_t>{kGameBase + 1, kGameBase + 2, kGameBase + 3, kGameBase + 4, kGameBase + 5}));
    EXPECT_EQ(m_pList->GetCurrentTableId(), c.m_Current);
    EXPECT_EQ(m_pList->FindTable(kGameBase + 3)->GetSeatState(4), 1);
    EXPECT_STREQ(m_pList->FindTable(kGameBase + 4)->GetSeatName(0), "Player 0");
  }
  // A request still to go (the next room's, say) keeps the table it asks from: the transfer that
  // ends meanwhile chooses nothing, and the request goes from there.
  m_pList = std::make_unique<TableList>();
  InitList();
  m_pList->SetPreferredSetting(0, 2);
  m_pList->RequestTables(kGameBase + 9, 5);
  Push(TableListStart(5, TABLE_KIND_PUBLIC));
  for (int32_t i = 0; i < 5; ++i) Push(TableOf(kGameBase + 1 + i, values[static_cast<size_t>(i)], taken[static_cast<size_t>(i)]));
  for (int32_t i = 0; i < 7; ++i) Frame();
  EXPECT_EQ(m_pList->GetTablesToCome(), 0);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 9);
  EXPECT_EQ(m_pList->FirstRequestedId(), kGameBase + 9);
}

TEST_F(TableListTest, OutsideATransferOnlyAnnouncedTablesAreAdded) {
  InitList();
  Transfer(2);
  // A new table that is not announced is dropped.
  Deliver({TableOf(kGameBase + 7, 4, 1)});
  EXPECT_EQ(m_pList->FindTable(kGameBase + 7), nullptr);
  // An existing one is updated.
  Deliver({TableOf(kGameBase + 2, 4, 2)});
  EXPECT_EQ(m_pList->HasChanged(), 1);
  EXPECT_EQ(m_pList->FindTable(kGameBase + 2)->m_Settings[0], 4);
  EXPECT_EQ(m_pList->FindTable(kGameBase + 2)->GetSeatState(1), 1);
  // An announced one is added at the end, in state 3, and the list is a transfer no more.
  Deliver({TableOf(kGameBase + 7, 4, 1, TABLE_STATE_ANNOUNCED)});
  EXPECT_EQ(List(), (std::vector<int32_t>{kGameBase + 1, kGameBase + 2, kGameBase + 7}));
  EXPECT_EQ(m_pList->FindTable(kGameBase + 7)->m_TableState, 3);
  EXPECT_EQ(m_pList->GetTablesToCome(), 0);
  EXPECT_EQ(m_pList->HasChanged(), 1);
  // A table that is gone keeps its entry in state 0; without "Opt" it still marks the change.
  Deliver({"Table = 1020002, 0\n"});
  EXPECT_EQ(m_pList->FindTable(kGameBase + 2)->m_TableState, 0);
  EXPECT_EQ(m_pList->HasChanged(), 1);
}

TEST_F(TableListTest, TheFirstIdAskedForStepsBackByTheOffsetButNotBeforeTheGame) {
  const struct {
    int32_t m_Current, m_Offset, m_First;
  } cases[] = {{1002, -3, 1000}, {1010, -3, 1007}, {1003, -3, 1000}, {1010, 0, 1010}, {1000, 0, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Current);
    m_pList = std::make_unique<TableList>();
    ASSERT_EQ(m_pList->Init(m_pClient.get(), 1000, kSeats, 1, 0, 7, TABLE_KIND_PUBLIC, 0), 1);
    SentTexts();
    if (c.m_Offset) {
      // A scroll onto the table sets the offset.
      Deliver({TableListStart(2, 0), TableOf(c.m_Current - 1), TableOf(c.m_Current)});
      ASSERT_EQ(m_pList->SelectTable(c.m_Current - 1), 1);
      ASSERT_EQ(m_pList->Scroll(TABLE_SCROLL_NEXT), 1);
    } else {
      m_pList->RequestTables(c.m_Current, 8);
    }
    EXPECT_EQ(m_pList->GetStartOffset(), c.m_Offset);
    EXPECT_EQ(m_pList->FirstRequestedId(), c.m_First);
    ASSERT_EQ(m_pList->SendUpdateRequest(), 1);
    const std::vector<std::string> sent = SentTexts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Values(sent[0], "JTUpdate", 4)[1], c.m_First);
  }
}

TEST_F(TableListTest, UpdatesGoAtMostEveryThreeSecondsAndNeverWhileJoining) {
  // Also across the wrap of the millisecond clock.
  for (const uint32_t start : {1000u, 0xFFFFF000u}) {
    SCOPED_TRACE(start);
    m_Clock.Set(start);
    m_pList = std::make_unique<TableList>();
    InitList();
    m_pList->RequestTables(kGameBase + 10, 8);
    Frame();
    m_Clock.Advance(2999);
    Frame();
    EXPECT_TRUE(SentByList().empty());
    m_Clock.Advance(1);
    Frame();
    const std::vector<std::string> sent = SentTexts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Values(sent[0], "JTUpdate", 4), (std::vector<int32_t>{0, kGameBase + 10, 8, 2}));
    EXPECT_EQ(m_pList->IsUpdateWanted(), 0);
    // Wanted again at once: the next one waits for three seconds after the last.
    m_pList->RequestTables(kGameBase + 20, 8);
    m_Clock.Advance(2000);
    Frame();
    EXPECT_TRUE(SentByList().empty());
    m_Clock.Advance(1000);
    Frame();
    EXPECT_EQ(SentByList(), std::vector<std::string>{"JTUpdate"});
    // While joining nothing goes, the wish is kept, and it goes once the join is over.
    m_pList->SetJoining(1);
    m_pList->RequestTables(kGameBase + 30, 8);
    for (int i = 0; i < 5; ++i) {
      m_Clock.Advance(3000);
      Frame();
    }
    EXPECT_EQ(m_pList->SendNavigator(), 0);
    EXPECT_TRUE(SentByList().empty());
    EXPECT_EQ(m_pList->IsUpdateWanted(), 1);
    m_pList->SetJoining(0);
    Frame();
    EXPECT_EQ(SentByList(), std::vector<std::string>{"JTUpdate"});
  }
}

TEST_F(TableListTest, SetListKindSwapsCurrentAndPreviousTable) {
  InitList();
  Transfer(3);
  ASSERT_EQ(m_pList->SelectTable(kGameBase + 2), 1);
  m_pList->SetListKind(TABLE_KIND_PRACTICE, 7);
  EXPECT_EQ(m_pList->GetRequester(), 7);
  EXPECT_EQ(m_pList->GetListKind(), TABLE_KIND_PRACTICE);
  EXPECT_EQ(m_pList->IsUpdateWanted(), 1);
  EXPECT_EQ(&m_pList->CurrentList(), m_pList->ListOfKind(TABLE_KIND_PRACTICE));
  EXPECT_EQ(m_pList->GetPreviousTableId(), kGameBase + 2);
  Deliver({TableListStart(1, TABLE_KIND_PRACTICE), TableRecord(kGameBase + 15, 1, TABLE_KIND_PRACTICE, {}, {})});
  ASSERT_EQ(m_pList->SelectTable(kGameBase + 15), 1);
  EXPECT_EQ(IdsOf(*m_pList->ListOfKind(TABLE_KIND_PUBLIC)).size(), 3u);
  m_pList->SetListKind(TABLE_KIND_PUBLIC, 1);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 2);
  EXPECT_EQ(m_pList->GetPreviousTableId(), kGameBase + 15);
  // Kinds 2 and 4 keep the list, but still swap.
  for (const int32_t kind : {TABLE_KIND_PRIVATE, TABLE_KIND_PRACTICE_PRIVATE}) {
    m_pList->SetListKind(kind, 0);
    EXPECT_EQ(&m_pList->CurrentList(), m_pList->ListOfKind(TABLE_KIND_PUBLIC));
  }
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 2);
  EXPECT_EQ(m_pList->ListOfKind(TABLE_KIND_PRIVATE), nullptr);
  // "TblLst" of kinds 2 and 4 clears nothing.
  Deliver({TableListStart(0, TABLE_KIND_PRIVATE), TableListStart(0, TABLE_KIND_PRACTICE_PRIVATE)});
  EXPECT_EQ(List().size(), 3u);
}

TEST_F(TableListTest, ScrollStopsAtBothEndsAndMovesFromTheCurrentTable) {
  InitList();
  Transfer(5);
  EXPECT_EQ(m_pList->GetCurrentTable()->m_TableId, kGameBase + 1);
  // Back from the first entry: nothing moves.
  EXPECT_EQ(m_pList->Scroll(TABLE_SCROLL_PREVIOUS), 0);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 1);
  EXPECT_EQ(m_pList->GetStartOffset(), 0);
  for (int32_t i = 2; i <= 5; ++i) {
    ASSERT_EQ(m_pList->Scroll(TABLE_SCROLL_NEXT), 1);
    EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + i);
  }
  EXPECT_EQ(m_pList->GetRequestCount(), 7);
  EXPECT_EQ(m_pList->GetStartOffset(), -3);
  EXPECT_EQ(m_pList->Scroll(TABLE_SCROLL_NEXT), 0);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 5);
  // A search moved the cursor; the scroll still starts at the current table.
  ASSERT_NE(m_pList->FindTable(kGameBase + 2), nullptr);
  EXPECT_EQ(m_pList->CurrentList().Cursor(), 1);
  ASSERT_EQ(m_pList->Scroll(TABLE_SCROLL_PREVIOUS), 1);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 4);
  ASSERT_NE(m_pList->FindFreeTable(), nullptr);
  ASSERT_EQ(m_pList->Scroll(TABLE_SCROLL_NEXT), 1);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 5);
  EXPECT_EQ(m_pList->Scroll(9), 0);
  ASSERT_EQ(m_pList->Scroll(TABLE_SCROLL_HOME), 1);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase);
  // From no table, "next" is the first.
  ASSERT_EQ(m_pList->Scroll(TABLE_SCROLL_NEXT), 1);
  EXPECT_EQ(m_pList->GetCurrentTableId(), kGameBase + 1);
}

// The search as first written: over every value from the preferred one up to the largest, the
// first table in list order that is not full and has that value.
const TableListEntry* LiteralFreeTableSearch(TableList& list, int32_t index, int32_t preferred) {
  TableListOrder& order = list.CurrentList();
  if (order.Empty()) return nullptr;
  int64_t largest = INT64_MIN;
  for (const auto& e : order) largest = std::max<int64_t>(largest, e->m_Settings[static_cast<size_t>(index)]);
  for (int64_t v = preferred; v <= largest; ++v)
    for (const auto& e : order)
      if (!list.IsTableFull(e.get()) && e->m_Settings[static_cast<size_t>(index)] == v) return e.get();
  return nullptr;
}

TEST_F(TableListTest, TheFreeTableSearchAnswersAsTheValueLoopDoes) {
  std::mt19937 random(84);
  size_t found = 0;
  for (int round = 0; round < 300; ++round) {
    m_pList = std::make_unique<TableList>();
    InitList();
    const int32_t n = static_cast<int32_t>(random() % 25);
    const int32_t index = static_cast<int32_t>(random() % 7);
    std::vector<std::string> records{TableListStart(n, 0)};
    for (int32_t i = 0; i < n; ++i) {
      std::vector<int32_t> settings(7);
      for (auto& s : settings) s = static_cast<int32_t>(random() % 12);
      std::vector<SFakeSeat> seats;
      const int32_t taken = static_cast<int32_t>(random() % (kSeats + 1));
      for (int32_t s = 0; s < kSeats; ++s) seats.push_back(s < taken ? SFakeSeat{1, s, "P"} : SFakeSeat{});
      records.push_back(TableRecord(kGameBase + 1 + i, 1, 0, settings, seats));
    }
    Deliver(records);
    const auto preferred = static_cast<int32_t>(random() % 14);
    m_pList->SetPreferredSetting(index, preferred);
    const TableListEntry* expected = LiteralFreeTableSearch(*m_pList, index, preferred);
    const TableListEntry* answer = m_pList->FindFreeTable();
    ASSERT_EQ(answer, expected) << "round " << round;
    if (!answer) continue;
    ++found;
    EXPECT_EQ(m_pList->CurrentList().AtCursor(), answer);
    EXPECT_EQ(m_pList->IsTableFull(answer), 0);
  }
  // Both outcomes were met often.
  EXPECT_GT(found, 100u);
  EXPECT_LT(found, 290u);
}

TEST_F(TableListTest, OtherRecordsReachTheOwnerInTheirOrderDuringATransfer) {
  InitList();
  Deliver({TableListStart(3, 0), TableOf(kGameBase + 1), "BalanceInfo = 12.5\n", TableOf(kGameBase + 2),
           "RequestAnswer = 1, 2\n", DefinedTables(1021000, 20), TableOf(kGameBase + 3), DefinedTables(kGameBase, 33),
           "Jackpots = 1\nPoker = 2\n", "ProcessCreated = 5\n"});
  EXPECT_EQ(m_OwnerGot, (std::vector<std::string>{"BalanceInfo", "RequestAnswer", "NumDefinedTables", "Jackpots",
                                                  "ProcessCreated"}));
  EXPECT_EQ(List(), (std::vector<int32_t>{kGameBase + 1, kGameBase + 2, kGameBase + 3}));
  EXPECT_EQ(m_pList->GetTablesToCome(), 0);
  EXPECT_EQ(m_pList->GetDefinedTables(), 33u);
}

TEST_F(TableListTest, OneSnoopedRecordAFrameAndNoneWhileTheOwnerHoldsOne) {
  InitList();
  Push(TableListStart(2, 0));
  Push(TableOf(kGameBase + 1));
  Push(TableOf(kGameBase + 2));
  m_pList->Ticker();
  EXPECT_EQ(m_pClient->NumWaitingPackets(), 2);
  m_pList->Ticker();
  EXPECT_EQ(m_pClient->NumWaitingPackets(), 1);
  Push("BalanceInfo = 1\n");
  // The owner holds a record: the list reads nothing meanwhile.
  m_pList->Ticker();
  Push("Poker = 1\n");
  ASSERT_EQ(m_pClient->IsDataAvailable(), 0);
  m_pList->Ticker();
  ASSERT_EQ(m_pClient->RecvKCBLPacket(), 1);
  EXPECT_STREQ(m_pClient->m_RecvKCBL.GetKeyword(), "BalanceInfo");
  m_pList->Ticker();
  EXPECT_STREQ(m_pClient->m_RecvKCBL.GetKeyword(), "BalanceInfo");
  m_pClient->RecvKCBLFree();
  Drain();
  EXPECT_EQ(m_OwnerGot, std::vector<std::string>{"Poker"});
  EXPECT_EQ(List().size(), 2u);
}

// ---- bad input ----

TEST_F(TableListTest, SeatChangesShowAndMalformedSeatListsKeepWhatWasRead) {
  InitList();
  Transfer({1, 1}, {2, 0});
  const std::string before = Picture(m_pList->FindTable(kGameBase + 1));
  // "Seats" for an unknown id changes nothing and is not the owner's.
  Deliver({SeatsRecord(kGameBase + 99, {{1, 5, "Nobody"}})});
  EXPECT_EQ(Picture(m_pList->FindTable(kGameBase + 1)), before);
  EXPECT_TRUE(m_OwnerGot.empty());
  // Taken seats show; seats beyond the count are not read.
  std::vector<SFakeSeat> seven;
  for (int32_t i = 0; i < 7; ++i) seven.push_back({i + 1, 200 + i, "P" + std::to_string(i)});
  Deliver({SeatsRecord(kGameBase + 2, seven)});
  EXPECT_EQ(m_pList->HasChanged(), 1);
  const TableListEntry* two = m_pList->FindTable(kGameBase + 2);
  EXPECT_EQ(two->GetSeatState(4), 5);
  EXPECT_EQ(two->GetSeatPlayerId(4), 204);
  EXPECT_STREQ(two->GetSeatName(4), "P4");
  EXPECT_EQ(m_pList->IsTableFull(two), 1);
  // "Seats" without any "S" frees every seat.
  Deliver({SeatsRecord(kGameBase + 2, {})});
  EXPECT_EQ(m_pList->IsTableFull(two), 0);
  EXPECT_STREQ(two->GetSeatName(4), "");
  // A string where the state belongs: the seats before it stay read, the rest as they were.
  Deliver({"Seats = 1020001\nS = 4, 44\nN = \"Rosa\"\nS = \"x\", 1\nS = 3, 33\nN = \"Hugo\"\n"});
  const TableListEntry* one = m_pList->FindTable(kGameBase + 1);
  EXPECT_EQ(one->GetSeatState(0), 4);
  EXPECT_STREQ(one->GetSeatName(0), "Rosa");
  EXPECT_STREQ(one->GetSeatName(1), "Player 1");
  EXPECT_EQ(m_pList->HasChanged(), 0);
  // A taken seat without its name is malformed as well.
  Deliver({"Seats = 1020001\nS = 0, 0\nS = 2, 2\n"});
  EXPECT_EQ(one->GetSeatState(0), 0);
  EXPECT_EQ(one->GetSeatState(1), 2);
  EXPECT_STREQ(one->GetSeatName(1), "Player 1");
  // A name of 10 KB is cut.
  Deliver({SeatsRecord(kGameBase + 1, {{1, 1, std::string(10240, 'n')}})});
  EXPECT_EQ(std::string(one->GetSeatName(0)), std::string(29, 'n'));
  EXPECT_TRUE(m_OwnerGot.empty());
}

TEST_F(TableListTest, MalformedTablesChangeNothingTheyShouldNot) {
  InitList();
  Transfer({1, 1}, {2, 0});
  const std::string one = Picture(m_pList->FindTable(kGameBase + 1));
  const struct {
    const char* m_What;
    std::string m_Record;
  } cases[] = {
      {"Opt of 8 longs for an existing table", "Table = 1020001, 1\nOpt = 0, 0, 1, 2, 3, 4, 5, 6\n"},
      {"Opt of 8 longs for an announced one", "Table = 1020050, 3\nOpt = 0, 0, 1, 2, 3, 4, 5, 6\n"},
      {"Opt with a string", "Table = 1020051, 3\nOpt = 0, 0, \"a\", 2, 3, 4, 5, 6, 7\n"},
      {"no Opt, announced", "Table = 1020052, 3\n"},
      {"S with a string, announced", "Table = 1020053, 3\nOpt = 0, 0, 1, 2, 3, 4, 5, 6, 7\nS = \"x\", 1\n"},
      {"a taken seat without a name, announced", "Table = 1020054, 3\nOpt = 0, 0, 1, 2, 3, 4, 5, 6, 7\nS = 1, 1\n"},
      {"a Table item without its state", "Table = 1020055\nOpt = 0, 0, 1, 2, 3, 4, 5, 6, 7\n"},
      {"a Seats item without its id", "Seats\nS = 1, 1\nN = \"x\"\n"},
      {"a TblLst item without its kind", "TblLst = 5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_What);
    Deliver({c.m_Record});
    // (A broken announcement leaves its one table to come, as a whole one would have before it
    // was counted.)
    EXPECT_EQ(List(), (std::vector<int32_t>{kGameBase + 1, kGameBase + 2}));
    EXPECT_TRUE(m_OwnerGot.empty());
  }
  // The existing table took its id and state, nothing else.
  EXPECT_EQ(Picture(m_pList->FindTable(kGameBase + 1)), one);
  // A seat list that breaks off keeps an existing table's seats read before the break.
  Deliver({"Table = 1020002, 1\nOpt = 0, 0, 9, 2, 3, 4, 5, 6, 7\nS = 1, 8\nN = \"Ines\"\nS = 1, 9\n"});
  const TableListEntry* two = m_pList->FindTable(kGameBase + 2);
  EXPECT_EQ(two->m_Settings[0], 9);
  EXPECT_STREQ(two->GetSeatName(0), "Ines");
  EXPECT_EQ(two->GetSeatState(1), 1);
  EXPECT_STREQ(two->GetSeatName(1), "");
}

TEST_F(TableListTest, AHugeAnnouncedCountAndPayloadsThatAreNoRecords) {
  InitList();
  Transfer(2);
  std::vector<std::string> records{TableListStart(INT32_MAX, TABLE_KIND_PUBLIC)};
  for (int32_t i = 1; i <= 6; ++i) records.push_back(TableOf(kGameBase + i));
  Deliver(records);
  EXPECT_EQ(List().size(), 6u);
  EXPECT_EQ(m_pList->GetTablesToCome(), INT32_MAX - 6);
  // What does not read as a record is the owner's.
  const std::string broken[] = {"{ = Chunk\nA = 1\n", std::string("\xff\x00\x01", 3)};
  for (const std::string& b : broken) Push(b);
  Drain();
  EXPECT_EQ(m_OwnerGot.size(), 2u);
  EXPECT_EQ(List().size(), 6u);
}

}  // namespace
