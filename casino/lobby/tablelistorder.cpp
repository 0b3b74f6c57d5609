/*
 * Keeps the entry vector and the id index in step: Append records the next position before
 * pushing, and Clear empties both and puts the cursor off the list.
 */
#include "casino/lobby/tablelistorder.h"

TableListEntry* TableListOrder::At(int32_t position) const {
  if (position < 0 || position >= Count()) return nullptr;
  return m_Entries[static_cast<size_t>(position)].get();
}

int32_t TableListOrder::PositionOf(int32_t tableId) const {
  return m_Positions.Find(tableId);
}

bool TableListOrder::Append(std::unique_ptr<TableListEntry> entry) {
  if (!entry || !m_Positions.Add(entry->m_TableId, Count())) return false;
  m_Entries.push_back(std::move(entry));
  return true;
}

void TableListOrder::Clear() {
  m_Entries.clear();
  m_Positions.Clear();
  m_Cursor = -1;
}

TableListEntry* TableListOrder::MoveTo(int32_t position) {
  // An out-of-range position leaves the cursor at -1, so MoveTo returns null.
  m_Cursor = position >= 0 && position < Count() ? position : -1;
  return AtCursor();
}
