#include "casino/lobby/tablelist.h"

#include <algorithm>

#include "casino/lobby/tableids.h"
#include "casino/lobby/tablerecord.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/clock.h"
#include "ostrelcomm/commnode.h"

namespace {

// The lists kept, by the kind they hold; -1 for the kinds that have none.
int32_t ListSlot(int32_t kind) {
  switch (kind) {
    case TABLE_KIND_PUBLIC: return 0;
    case TABLE_KIND_RESERVED: return 1;
    case TABLE_KIND_PRACTICE: return 2;
    case TABLE_KIND_OTHER: return 3;
    default: return -1;
  }
}

bool IsNoTable(int32_t tableId) { return tableId % kTableIdsPerGame == 0; }

// Restart mode off for one read: every search runs forward from the cursor and never wraps back
// to items already read.
class CForwardReads {
 public:
  explicit CForwardReads(CKCBL& record) : m_Record(record), m_Saved(record.RestartMode(0)) {}
  ~CForwardReads() { m_Record.RestartMode(m_Saved); }
  CForwardReads(const CForwardReads&) = delete;
  CForwardReads& operator=(const CForwardReads&) = delete;

 private:
  CKCBL& m_Record;
  int32_t m_Saved;
};

// The cursor on the first item with this keyword.
bool FindFromFirst(CKCBL& record, const char* keyword) {
  record.MainChunk();
  return record.FirstItem() && record.FindItem(keyword);
}

}  // namespace

TableList::~TableList() {
  if (m_pInfoNode) m_pInfoNode->SnoopSetSnooping(0);
}

int32_t TableList::Init(CCommNode* infoNode, int32_t gameBaseId, int32_t seatCount, int32_t newEntryFlag,
                        int32_t sortType, int32_t requestCount, int32_t listKind, int32_t requester) {
  m_pInfoNode = infoNode;
  m_GameBaseId = gameBaseId;
  // The count sizes every entry's seats: a hostile resource value must not size them.
  m_SeatCount = std::clamp(seatCount, 0, TABLE_SEAT_COUNT_MAX);
  m_NewEntryFlag = newEntryFlag;
  m_SortType = sortType;
  m_RequestCount = requestCount;
  if (m_pInfoNode) m_pInfoNode->SnoopSetSnooping(1);
  SetListKind(listKind, requester);
  m_UpdateWanted = 0;
  m_CurrentTableId = gameBaseId;
  SendNavigator();
  SendUpdateRequest();
  return 1;
}

int32_t TableList::Ticker() {
  if (m_UpdateWanted) {
    const uint32_t now = xGetTime();
    if (!m_RequestTimeSet) {
      m_LastRequestTime = now;
      m_RequestTimeSet = true;
    }
    // Kept wanted while joining, so the request goes once the join is over.
    if (now - m_LastRequestTime >= TABLE_UPDATE_INTERVAL_MS && SendUpdateRequest()) {
      m_UpdateWanted = 0;
      m_LastRequestTime = now;
    }
  }
  ReadSnoopedPacket();
  return 1;
}

TableListOrder* TableList::ListOfKind(int32_t kind) {
  const int32_t slot = ListSlot(kind);
  return slot < 0 ? nullptr : &m_Lists[slot];
}

void TableList::SetListKind(int32_t kind, int32_t requester) {
  m_ListKind = kind;
  m_Requester = requester;
  m_UpdateWanted = 1;
  if (TableListOrder* list = ListOfKind(kind)) m_pCurrentList = list;
  if (m_PreviousTableId)
    std::swap(m_CurrentTableId, m_PreviousTableId);
  else
    m_PreviousTableId = m_CurrentTableId;
  if (m_TablesToCome == 0) {
    if (const TableListEntry* entry = FindTable(m_CurrentTableId)) m_CurrentTableId = entry->m_TableId;
  }
}

int32_t TableList::Scroll(int32_t direction) {
  if (direction == TABLE_SCROLL_HOME) {
    m_CurrentTableId = m_GameBaseId;
  } else if (direction == TABLE_SCROLL_PREVIOUS || direction == TABLE_SCROLL_NEXT) {
    // From the current table's entry, wherever a search left the cursor; from no table, "next"
    // is the first entry and "previous" the last.
    TableListOrder& list = *m_pCurrentList;
    const int32_t from = list.PositionOf(m_CurrentTableId);
    int32_t to = 0;
    if (from < 0)
      to = direction == TABLE_SCROLL_NEXT ? 0 : list.Count() - 1;
    else
      to = direction == TABLE_SCROLL_NEXT ? from + 1 : from - 1;
    const TableListEntry* entry = list.At(to);
    if (!entry) return 0;
    list.MoveTo(to);
    m_CurrentTableId = entry->m_TableId;
  } else {
    return 0;
  }
  m_RequestCount = TABLE_SCROLL_REQUEST_COUNT;
  m_StartOffset = TABLE_SCROLL_START_OFFSET;
  m_UpdateWanted = 1;
  return 1;
}

void TableList::RequestTables(int32_t firstTableId, int32_t count) {
  m_CurrentTableId = firstTableId;
  m_RequestCount = count;
  m_UpdateWanted = 1;
}

TableListEntry* TableList::GetCurrentTable() {
  if (!IsNoTable(m_CurrentTableId)) return FindTable(m_CurrentTableId);
  TableListEntry* first = m_pCurrentList->MoveTo(0);
  if (first) m_CurrentTableId = first->m_TableId;
  return first;
}

TableListEntry* TableList::FindTable(int32_t tableId) {
  TableListOrder& list = *m_pCurrentList;
  const int32_t position = list.PositionOf(tableId);
  return position < 0 ? nullptr : list.MoveTo(position);
}

int32_t TableList::SelectTable(int32_t tableId) {
  if (!FindTable(tableId)) return 0;
  m_CurrentTableId = tableId;
  return 1;
}

TableListEntry* TableList::FindFreeTable() {
  if (m_PreferredSettingIndex < 0 || m_PreferredSettingIndex >= TABLE_SETTING_COUNT) return nullptr;
  const auto index = static_cast<size_t>(m_PreferredSettingIndex);
  TableListOrder& list = *m_pCurrentList;
  int32_t best = -1;
  int32_t bestValue = 0;
  int32_t position = 0;
  for (const auto& entry : list) {
    const int32_t value = entry->m_Settings[index];
    if (value >= m_PreferredSettingValue && (best < 0 || value < bestValue) && !entry->IsFull()) {
      best = position;
      bestValue = value;
    }
    ++position;
  }
  return best < 0 ? nullptr : list.MoveTo(best);
}

void TableList::ClearList(TableListOrder& list) { list.Clear(); }

// ---- requests ----

int32_t TableList::FirstRequestedId() const {
  const int32_t first = m_CurrentTableId + m_StartOffset;
  if (m_StartOffset < 0 && m_CurrentTableId % kTableIdsPerGame < -m_StartOffset)
    return m_CurrentTableId / kTableIdsPerGame * kTableIdsPerGame;
  return first;
}

int32_t TableList::SendNavigator() {
  if (m_Joining || !m_pInfoNode || !m_pInfoNode->SendInit()) return 0;
  m_pInfoNode->NewItem("Navigator", KLONG, m_CurrentTableId / kTableIdsPerGame, KEND);
  return m_pInfoNode->SendKCBLPacket();
}

int32_t TableList::SendUpdateRequest() {
  if (m_Joining || !m_pInfoNode || !m_pInfoNode->SendInit()) return 0;
  m_pInfoNode->NewItem("JTUpdate", KLONG, m_ListKind, KLONG, FirstRequestedId(), KLONG, m_RequestCount, KLONG,
                       m_SortType, KEND);
  const int32_t sent = m_pInfoNode->SendKCBLPacket();
  if (sent) ++m_UpdatesSent;
  return sent;
}

// ---- the snooped records ----

int32_t TableList::ReadSnoopedPacket() {
  if (!m_pInfoNode || !m_pInfoNode->SnoopIsDataAvailable()) return 0;
  // A payload that does not read as a record is the owner's to judge.
  if (!m_pInfoNode->SnoopRecvKCBLPacket()) {
    m_pInfoNode->SnoopFreeKCBL();
    return 0;
  }
  m_Changed = 0;
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  bool ours = false;
  {
    const CForwardReads forward(record);
    const uint32_t items = xTableRecordItems(record);
    bool otherGame = false;
    ours = (items & TABLE_ITEM_DEFINED_TABLES) && ReadDefinedTables(record, &otherGame);
    // Another game's count is left for whoever browses that game.
    if (!otherGame) {
      ours = ((items & TABLE_ITEM_LIST_START) && ReadTableListStart(record)) || ours;
      if ((items & TABLE_ITEM_TABLE) && ReadTable(record))
        ours = true;
      else
        ours = ((items & TABLE_ITEM_SEATS) && ReadSeatsChange(record)) || ours;
    }
  }
  // Only the list's own records are taken: the others ("RequestAnswer", "BalanceInfo"...) wait
  // for the owner.
  if (ours) m_pInfoNode->SnoopDeletePacket();
  m_pInfoNode->SnoopFreeKCBL();
  return ours ? 1 : 0;
}

bool TableList::ReadDefinedTables(CKCBL& record, bool* otherGame) {
  if (!FindFromFirst(record, "NumDefinedTables")) return false;
  int32_t gameBaseId = 0;
  uint32_t count = 0;
  if (!record.GetItem(nullptr, KLONG, &gameBaseId, KULONG, &count, KEND)) return false;
  if (gameBaseId != m_GameBaseId) {
    *otherGame = true;
    return false;
  }
  m_DefinedTables = count;
  return true;
}

bool TableList::ReadTableListStart(CKCBL& record) {
  if (!FindFromFirst(record, "TblLst")) return false;
  int32_t count = 0, kind = 0;
  if (!record.GetItem(nullptr, KLONG, &count, KLONG, &kind, KEND)) return true;
  // A negative count would never be counted down.
  m_TablesToCome = std::max(count, 0);
  if (TableListOrder* list = ListOfKind(kind)) ClearList(*list);
  if (m_TablesToCome == 0) {
    m_Changed = 1;
    ++m_ListsReceived;
  }
  return true;
}

bool TableList::ReadTable(CKCBL& record) {
  if (!FindFromFirst(record, "Table")) return false;
  int32_t tableId = 0, state = 0;
  if (!record.GetItem(nullptr, KLONG, &tableId, KLONG, &state, KEND)) return true;
  if (state == TABLE_STATE_ANNOUNCED) {
    if (m_TablesToCome == 0) m_TablesToCome = 1;
    m_Changed = 1;
  }
  TableListEntry* entry = m_pCurrentList->Find(tableId);
  std::unique_ptr<TableListEntry> fresh;
  if (!entry) {
    if (m_TablesToCome < 1) return true;
    fresh = std::make_unique<TableListEntry>(m_SeatCount, m_NewEntryFlag);
    entry = fresh.get();
  }
  entry->m_TableId = tableId;
  entry->m_TableState = state;
  if (!xReadTableOptions(record, *entry)) {
    if (!fresh && state == 0) m_Changed = 1;
    return true;
  }
  // A malformed seat list drops a new entry; an existing one keeps the seats read so far.
  if (!xReadTableSeats(record, *entry)) return true;
  if (fresh && m_TablesToCome > 0) m_pCurrentList->Append(std::move(fresh));
  if (m_TablesToCome > 0)
    CountTransferredTable();
  else
    m_Changed = 1;
  return true;
}

void TableList::CountTransferredTable() {
  if (--m_TablesToCome > 0) return;
  m_Changed = 1;
  ++m_ListsReceived;
  // A request still to go asks from the table it was given: a list that came meanwhile does not
  // move it elsewhere.
  if (!m_UpdateWanted && !m_pCurrentList->Find(m_CurrentTableId)) ChooseCurrentTable();
}

void TableList::ChooseCurrentTable() {
  if (const TableListEntry* free = FindFreeTable())
    m_CurrentTableId = free->m_TableId;
  else if (const TableListEntry* first = m_pCurrentList->MoveTo(0))
    m_CurrentTableId = first->m_TableId;
  else
    m_CurrentTableId = m_GameBaseId;
}

bool TableList::ReadSeatsChange(CKCBL& record) {
  if (!FindFromFirst(record, "Seats")) return false;
  int32_t tableId = 0;
  if (!record.GetItem(nullptr, KLONG, &tableId, KEND)) return true;
  TableListEntry* entry = m_pCurrentList->Find(tableId);
  if (entry && xReadTableSeats(record, *entry)) m_Changed = 1;
  return true;
}
