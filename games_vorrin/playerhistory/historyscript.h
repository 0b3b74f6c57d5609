// The data chunk of a history script, entered for the life of the object.
#pragma once

#include <cstdint>

#include "ostrel/resources/resdata.h"

class CHistoryDataChunk {
 public:
  explicit CHistoryDataChunk(CResData* res) : m_pRes(res), m_In(res && res->EnterDataChunk()) {}
  ~CHistoryDataChunk() {
    if (m_InSub) m_pRes->ExitChunk();
    if (m_In) m_pRes->ExitDataChunk();
  }
  CHistoryDataChunk(const CHistoryDataChunk&) = delete;
  CHistoryDataChunk& operator=(const CHistoryDataChunk&) = delete;

  bool In() const { return m_In; }
  // Enters the first chunk inside the data chunk, where the finds then search; false when there
  // is none.
  bool EnterFirstChunk() {
    if (!m_In || m_InSub) return false;
    for (int32_t more = m_pRes->FirstItem(); more; more = m_pRes->NextItem(0))
      if (m_pRes->ItemType() == 2) return m_InSub = m_pRes->EnterChunk() != 0;
    return false;
  }
  // Enters the chunk of that name inside the data chunk, where the finds then search; false when
  // there is none or a chunk is entered already.
  bool EnterChunk(const char* name) {
    if (!m_In || m_InSub) return false;
    m_pRes->FirstItem();
    return m_InSub = m_pRes->FindItem("{", name) && m_pRes->EnterChunk();
  }
  // Back in the data chunk.
  void LeaveChunk() {
    if (m_InSub) m_pRes->ExitChunk();
    m_InSub = false;
  }
  // Value 0 of the item as a string; null when the item or the string is missing.
  const char* FindString(const char* keyword) {
    return Find(keyword) && m_pRes->GetNumStrings() > 0 ? m_pRes->GetString(0) : nullptr;
  }
  // count longs of the item; false when the item or one of them is missing.
  bool FindLongs(const char* keyword, int32_t* values, int32_t count) {
    if (!Find(keyword)) return false;
    for (int32_t i = 0; i < count; ++i)
      if (!m_pRes->GetLong(i, &values[i])) return false;
    return true;
  }
  // The cursor on the chunk's item of that name, searched from the chunk's start.
  bool Find(const char* keyword) {
    if (!m_In) return false;
    m_pRes->FirstItem();
    return m_pRes->FindItem(keyword) != 0;
  }
  // count unsigned longs of the item; false when the item or one of them is missing.
  bool FindULongs(const char* keyword, uint32_t* values, int32_t count) {
    if (!Find(keyword)) return false;
    for (int32_t i = 0; i < count; ++i)
      if (!m_pRes->GetULong(i, &values[i])) return false;
    return true;
  }
  // Value 0 of the item as a long; false when the item or the number is missing.
  bool FindLong(const char* keyword, int32_t& value) { return Find(keyword) && m_pRes->GetLong(0, &value); }

 private:
  CResData* m_pRes;
  bool m_In;
  bool m_InSub = false;
};
