#include "casino/lobby/tablelistorder.h"

TableListEntry* TableListOrder::At(int32_t position) const {
  if (position < 0 || position >= Count()) return nullptr;
  return m_Entries[static_cast<size_t>(position)].get();
}

int32_t TableListOrder::PositionOf(int32_t tableId) const {
  const auto found = m_Positions.find(tableId);
  return found == m_Positions.end() ? -1 : found->second;
}

bool TableListOrder::Append(std::unique_ptr<TableListEntry> entry) {
  if (!entry || !m_Positions.emplace(entry->m_TableId, Count()).second) return false;
  m_Entries.push_back(std::move(entry));
  return true;
}

void TableListOrder::Clear() {
  m_Entries.clear();
  m_Positions.clear();
  m_Cursor = -1;
}

TableListEntry* TableListOrder::MoveTo(int32_t position) {
  m_Cursor = position >= 0 && position < Count() ? position : -1;
  return AtCursor();
}
