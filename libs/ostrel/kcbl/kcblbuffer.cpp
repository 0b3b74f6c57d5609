/*
 * A growable byte buffer for the import work area. Grow keeps the contents, and GiveBack frees any
 * storage larger than kKeep.
 */
#include "ostrel/kcbl/kcblbuffer.h"

#include <cstring>
#include <new>

bool CKCBLBuffer::Grow(size_t n) {
  size_t cap = m_Cap < 256 ? 256 : m_Cap;
  while (cap < n) cap = cap > (SIZE_MAX >> 1) ? n : cap * 2;
  char* buf = static_cast<char*>(::operator new(cap, std::nothrow));
  if (!buf) return false;
  // The old contents are copied over, so any data already written survives the move.
  if (m_Cap) std::memcpy(buf, m_pBuf, m_Cap);
  ::operator delete(m_pBuf);
  m_pBuf = buf;
  m_Cap = cap;
  return true;
}

void CKCBLBuffer::GiveBack() {
  if (m_Cap > kKeep) {
    ::operator delete(m_pBuf);
    m_pBuf = nullptr;
    m_Cap = 0;
  }
  if (m_Values.capacity() > kKeep / sizeof(SKCBLValue)) std::vector<SKCBLValue>().swap(m_Values);
}
