// Table ids to list positions in one flat open-addressed array: a lookup touches one or two
// neighbouring slots instead of a bucket and a node apart, which keeps it cheap once a list of
// thousands of tables no longer fits in the caches. Pairs are only added and cleared all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TableIdIndex {
 public:
  // The position kept for this id; -1 when there is none.
  int32_t Find(int32_t id) const {
    if (m_Slots.empty()) return -1;
    for (size_t at = Home(id);; at = (at + 1) & m_Mask) {
      const SSlot& slot = m_Slots[at];
      if (slot.m_Position < 0) return -1;
      if (slot.m_Id == id) return slot.m_Position;
    }
  }
  // Keeps a position (>= 0) for an id not kept yet; false when the id is kept already.
  bool Add(int32_t id, int32_t position) {
    if (Find(id) >= 0) return false;
    if ((m_Count + 1) * 2 > m_Slots.size()) Grow();
    Place(id, position);
    ++m_Count;
    return true;
  }
  void Clear() {
    m_Slots.clear();
    m_Mask = 0;
    m_Count = 0;
  }

 private:
  struct SSlot {
    int32_t m_Id = 0;
    int32_t m_Position = -1;
  };
  size_t Home(int32_t id) const {
    // Fibonacci hashing: ids in a run spread over the whole array.
    return static_cast<size_t>((static_cast<uint32_t>(id) * 0x9E3779B1u) >> m_Shift) & m_Mask;
  }
  void Place(int32_t id, int32_t position) {
    size_t at = Home(id);
    while (m_Slots[at].m_Position >= 0) at = (at + 1) & m_Mask;
    m_Slots[at] = SSlot{id, position};
  }
  void Grow() {
    std::vector<SSlot> old;
    old.swap(m_Slots);
    const size_t size = old.empty() ? 16 : old.size() * 2;
    m_Slots.assign(size, SSlot{});
    m_Mask = size - 1;
    m_Shift = 32;
    for (size_t s = size; s > 1; s >>= 1) --m_Shift;
    for (const SSlot& slot : old)
      if (slot.m_Position >= 0) Place(slot.m_Id, slot.m_Position);
  }

  std::vector<SSlot> m_Slots;
  size_t m_Mask = 0;
  size_t m_Count = 0;
  int m_Shift = 32;
};
