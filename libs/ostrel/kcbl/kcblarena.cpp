/*
 * Hands out memory from a chain of blocks, newest first. The next block size starts at 4096 and
 * doubles up to 1 MiB, and a request larger than that gets a block of exactly its size. Release
 * keeps one block of at most 64 KiB for reuse.
 */
#include "ostrel/kcbl/kcblarena.h"

#include <new>
#include <utility>

namespace {
constexpr size_t kMaxBlock = 1 << 20;
}  // namespace

CKCBLArena::~CKCBLArena() {
  while (SBlock* b = m_pBlocks) {
    m_pBlocks = b->m_pNext;
    ::operator delete(b);
  }
}

void* CKCBLArena::AllocNewBlock(size_t n) {
  size_t size = m_NextSize;
  // Example: next size 4096 and a request of 10000 gives a 10000-byte block, and the next size
  // still doubles to 8192.
  if (size < n) size = n;
  auto* b = static_cast<SBlock*>(::operator new(kHeader + size, std::nothrow));
  if (!b) return nullptr;
  b->m_pNext = m_pBlocks;
  b->m_Size = size;
  m_pBlocks = b;
  m_pPos = reinterpret_cast<char*>(b) + kHeader;
  m_pEnd = m_pPos + size;
  if (m_NextSize < kMaxBlock) m_NextSize *= 2;
  void* p = m_pPos;
  m_pPos += n;
  return p;
}

void CKCBLArena::ReleaseBlocks() {
  // One block, nothing taken from it since the last release: it stays as it is.
  if (m_pBlocks && !m_pBlocks->m_pNext && m_pPos == reinterpret_cast<char*>(m_pBlocks) + kHeader) return;
  SBlock* keep = nullptr;
  while (SBlock* b = m_pBlocks) {
    m_pBlocks = b->m_pNext;
    // Keeps the largest block of at most kKeep bytes. After a swap, b holds the block kept before
    // and is deleted.
    if (b->m_Size <= kKeep && (!keep || b->m_Size > keep->m_Size)) std::swap(keep, b);
    ::operator delete(b);  // null after a swap with an empty keep
  }
  m_pBlocks = keep;
  m_pPos = m_pEnd = nullptr;
  if (keep) {
    keep->m_pNext = nullptr;
    m_pPos = reinterpret_cast<char*>(keep) + kHeader;
    m_pEnd = m_pPos + keep->m_Size;
  }
  // The next new block is twice the kept one, or 4096 when none was kept.
  m_NextSize = keep ? keep->m_Size * 2 : 4096;
}
