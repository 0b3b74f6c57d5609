// The tables of one list kind in the order the server sent them, with an index by table id beside
// the order, and the list's cursor. Entries are only appended and cleared all at once, so a
// position never changes while the entry lives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "casino/lobby/tableidindex.h"
#include "casino/lobby/tablelistentry.h"

class TableListOrder {
 public:
  int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }
  bool Empty() const { return m_Entries.empty(); }
  TableListEntry* At(int32_t position) const;
  // The position of the table with this id; -1 when it is not in the list.
  int32_t PositionOf(int32_t tableId) const;
  // The entry with this id, without moving the cursor.
  TableListEntry* Find(int32_t tableId) const { return At(PositionOf(tableId)); }
  // Appends an entry whose id is not in the list yet; false (the entry dropped) otherwise.
  bool Append(std::unique_ptr<TableListEntry> entry);
  void Clear();

  // The cursor: a position, or -1 when it is off the list.
  int32_t Cursor() const { return m_Cursor; }
  TableListEntry* MoveTo(int32_t position);
  TableListEntry* AtCursor() const { return At(m_Cursor); }

  using TConstIterator = std::vector<std::unique_ptr<TableListEntry>>::const_iterator;
  TConstIterator begin() const { return m_Entries.begin(); }
  TConstIterator end() const { return m_Entries.end(); }

 private:
  std::vector<std::unique_ptr<TableListEntry>> m_Entries;
  TableIdIndex m_Positions;
  int32_t m_Cursor = -1;
};
