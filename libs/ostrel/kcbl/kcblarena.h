// Storage for the items and chunks of one import: taken in large blocks and given back all at
// once, so that reading and dropping a big text or a stream of packets costs a few allocations
// instead of one per item. An item deleted alone stays in its block until the next release.
#pragma once

#include <cstddef>

class CKCBLArena {
 public:
  CKCBLArena() = default;
  ~CKCBLArena();
  CKCBLArena(const CKCBLArena&) = delete;
  CKCBLArena& operator=(const CKCBLArena&) = delete;

  // n bytes aligned for pointers; null when memory runs out.
  void* Alloc(size_t n) {
    n = (n + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<size_t>(m_pEnd - m_pPos) < n) return AllocNewBlock(n);
    void* p = m_pPos;
    m_pPos += n;
    return p;
  }
  // Gives everything back; one small block is kept for the next import.
  void Release() {
    // One block small enough to keep (a stream of small records): emptied in place.
    if (m_pBlocks && !m_pBlocks->m_pNext && m_pBlocks->m_Size <= kKeep) {
      m_pPos = reinterpret_cast<char*>(m_pBlocks) + kHeader;
      m_pEnd = m_pPos + m_pBlocks->m_Size;
      m_NextSize = m_pBlocks->m_Size * 2;
      return;
    }
    ReleaseBlocks();
  }

 private:
  struct SBlock {
    SBlock* m_pNext;
    size_t m_Size;  // bytes behind the header
  };
  static constexpr size_t kHeader = (sizeof(SBlock) + 15) & ~size_t(15);
  static constexpr size_t kAlign = alignof(void*);
  static constexpr size_t kKeep = 64 * 1024;

  // n (aligned) bytes from a new block.
  void* AllocNewBlock(size_t n);
  void ReleaseBlocks();

  SBlock* m_pBlocks = nullptr;  // the newest first
  char* m_pPos = nullptr;
  char* m_pEnd = nullptr;
  size_t m_NextSize = 4096;
};
