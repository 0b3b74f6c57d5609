// The lobby's picture of one game's tables. The list owns no connection: it reads ("snoops") the
// records that the user process pushes onto the client's info node, one per frame, and asks for
// them with "Navigator" and "JTUpdate". Records that are not its own stay queued for the node's
// owner, who must drain the node each frame for the list to read on.
#pragma once

#include <cstdint>

#include "casino/lobby/tablelistentry.h"
#include "casino/lobby/tablelistorder.h"
#include "ostrel/system/timers.h"

class CCommNode;
class CKCBL;

// List kinds: the kind a table belongs to and the kind of list asked for.
inline constexpr int32_t TABLE_KIND_PUBLIC = 0;
inline constexpr int32_t TABLE_KIND_RESERVED = 1;
inline constexpr int32_t TABLE_KIND_PRIVATE = 2;
inline constexpr int32_t TABLE_KIND_PRACTICE = 3;
inline constexpr int32_t TABLE_KIND_PRACTICE_PRIVATE = 4;
inline constexpr int32_t TABLE_KIND_OTHER = 5;

inline constexpr int32_t TABLE_SEAT_COUNT_MAX = 99;
inline constexpr uint32_t TABLE_UPDATE_INTERVAL_MS = 3000;
// What a scroll asks for: the tables around the current one.
inline constexpr int32_t TABLE_SCROLL_REQUEST_COUNT = 7;
inline constexpr int32_t TABLE_SCROLL_START_OFFSET = -3;

enum ETableScroll : int32_t { TABLE_SCROLL_HOME = 0, TABLE_SCROLL_PREVIOUS = 1, TABLE_SCROLL_NEXT = 2 };

class TableList : public CTimer {
 public:
  TableList() = default;
  ~TableList() override;

  // Keeps the values (the seat count bounded to 0..99), starts snooping, chooses the list kind,
  // makes the game base the current table and sends "Navigator" and "JTUpdate". 1.
  int32_t Init(CCommNode* infoNode, int32_t gameBaseId, int32_t seatCount, int32_t newEntryFlag, int32_t sortType,
               int32_t requestCount, int32_t listKind, int32_t requester);
  // Once a frame: a due "JTUpdate" (at most one per 3 s), then one snooped record. 1.
  int32_t Ticker();
  void SetListKind(int32_t kind, int32_t requester);
  // 0 home to the game base, 1 the previous table, 2 the next; 0 when there is none or the
  // direction is unknown.
  int32_t Scroll(int32_t direction);
  void RequestTables(int32_t firstTableId, int32_t count);
  TableListEntry* GetCurrentTable();
  // The entry in the current list, with the cursor on it; null when there is none.
  TableListEntry* FindTable(int32_t tableId);
  int32_t SelectTable(int32_t tableId);
  // Among the tables that are not full, the one with the smallest value at or above the preferred
  // one of the preferred setting, the first in list order on ties; the cursor is left on it.
  TableListEntry* FindFreeTable();
  int32_t IsTableFull(const TableListEntry* entry) const { return !entry || entry->IsFull(); }
  int32_t SendNavigator();
  int32_t SendUpdateRequest();
  void ClearList(TableListOrder& list);

  // The snooped-record step of the ticker: reads the first unseen record of the node, if any.
  // 1 when the record was the list's and taken off the node, 0 otherwise.
  int32_t ReadSnoopedPacket();

  // The first id that "JTUpdate" asks for.
  int32_t FirstRequestedId() const;

  // ---- state the table window reads and sets ----
  int32_t HasChanged() const { return m_Changed; }
  TableListOrder& CurrentList() { return *m_pCurrentList; }
  TableListOrder* ListOfKind(int32_t kind);
  int32_t GetCurrentTableId() const { return m_CurrentTableId; }
  int32_t GetPreviousTableId() const { return m_PreviousTableId; }
  int32_t GetGameBaseId() const { return m_GameBaseId; }
  int32_t GetSeatCount() const { return m_SeatCount; }
  int32_t GetListKind() const { return m_ListKind; }
  int32_t GetRequester() const { return m_Requester; }
  uint32_t GetDefinedTables() const { return m_DefinedTables; }
  int32_t GetTablesToCome() const { return m_TablesToCome; }
  int32_t GetRequestCount() const { return m_RequestCount; }
  int32_t GetStartOffset() const { return m_StartOffset; }
  int32_t IsUpdateWanted() const { return m_UpdateWanted; }
  // The "JTUpdate" requests sent and the lists taken whole (an empty one included), each counted
  // from Init: the server answers each request with one list, in order.
  uint32_t GetUpdatesSent() const { return m_UpdatesSent; }
  uint32_t GetListsReceived() const { return m_ListsReceived; }
  void SetJoining(int32_t joining) { m_Joining = joining; }
  int32_t IsJoining() const { return m_Joining; }
  void SetPreferredSetting(int32_t index, int32_t value) {
    m_PreferredSettingIndex = index;
    m_PreferredSettingValue = value;
  }

 private:
  // Each reads its item from the record's first item on; 1 when the record held it.
  bool ReadDefinedTables(CKCBL& record, bool* otherGame);
  bool ReadTableListStart(CKCBL& record);
  bool ReadTable(CKCBL& record);
  bool ReadSeatsChange(CKCBL& record);
  // Counts a table of a transfer; the last one chooses the current table anew if it is gone.
  void CountTransferredTable();
  void ChooseCurrentTable();

  int32_t m_Changed = 0;
  CCommNode* m_pInfoNode = nullptr;
  TableListOrder m_Lists[4];
  TableListOrder* m_pCurrentList = &m_Lists[0];
  int32_t m_GameBaseId = 0;
  int32_t m_SeatCount = 0;
  int32_t m_NewEntryFlag = 0;
  int32_t m_SortType = 0;
  int32_t m_CurrentTableId = 0;
  int32_t m_PreviousTableId = 0;
  int32_t m_UpdateWanted = 0;
  uint32_t m_LastRequestTime = 0;
  bool m_RequestTimeSet = false;
  int32_t m_TablesToCome = 0;
  uint32_t m_DefinedTables = 0;
  int32_t m_Requester = 0;
  int32_t m_ListKind = 0;
  int32_t m_RequestCount = 0;
  int32_t m_PreferredSettingValue = 0;
  int32_t m_PreferredSettingIndex = 0;
  int32_t m_StartOffset = 0;
  int32_t m_Joining = 0;
  uint32_t m_UpdatesSent = 0;
  uint32_t m_ListsReceived = 0;
};
