/*
 * Allocates records whose round text may sit in the same block, right behind the struct. The
 * destructor and SetRoundText tell that inline text from a separately allocated array by comparing
 * m_pData with OwnText().
 */
#include "historyrecord.h"

#include <cstring>
#include <new>

namespace {
char* CopyText(char* to, const char* text, size_t length) {
  if (length) std::memcpy(to, text, length);
  to[length] = '\0';
  return to;
}
}  // namespace

THistoryRecord* THistoryRecord::New(const char* text, size_t length) {
  void* block = ::operator new(sizeof(THistoryRecord) + length + 1, std::nothrow);
  if (!block) return nullptr;
  auto* record = ::new (block) THistoryRecord;
  record->m_pData = CopyText(record->OwnText(), text, length);
  return record;
}

int32_t THistoryRecord::SetRoundText(const char* text, size_t length) {
  char* copy = new (std::nothrow) char[length + 1];
  if (!copy) return 0;
  CopyText(copy, text, length);
  // The inline text is part of the record's block and is never deleted on its own.
  if (m_pData != OwnText()) delete[] m_pData;
  m_pData = copy;
  return 1;
}

void THistoryRecord::SetName(const char* name) {
  const size_t n = name ? strnlen(name, HISTORY_NAME_SIZE - 1) : 0;
  if (n) std::memcpy(m_Name, name, n);
  m_Name[n] = '\0';
}
