// List nodes a link keeps for its packet queues. A packet on its way out takes a node in the send
// queue and gives it back once the socket has taken the packet; in a burst of thousands the
// process-wide node pool's ring runs dry, and every node would come from the heap and go back to
// it. The nodes stay with the link (up to a bound) for the next burst.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "ostrel/containers/llist.h"

class CCommNodeReserve {
 public:
  CCommNodeReserve() = default;
  ~CCommNodeReserve() {
    for (CNode* node : m_Nodes) CLList::FreeNode(node);
  }
  CCommNodeReserve(const CCommNodeReserve&) = delete;
  CCommNodeReserve& operator=(const CCommNodeReserve&) = delete;

  // Appends data to the list, on a kept node when there is one; 0 when no node can be had.
  int32_t InsertLast(CLList& list, void* data) {
    if (m_Nodes.empty()) return list.InsertLast(data);
    CNode* node = m_Nodes.back();
    m_Nodes.pop_back();
    node->m_pData = data;
    return list.InsertLast(node, 1);
  }
  // Takes the list's first item out of it and keeps its node; null when the list is empty. The
  // list's cursor is left on what follows.
  void* TakeFirst(CLList& list) {
    if (!list.First()) return nullptr;
    CNode* node = list.RemoveNode();
    void* data = node->m_pData;
    if (m_Nodes.size() < kKept) {
      try {
        m_Nodes.push_back(node);
        return data;
      } catch (const std::bad_alloc&) {
      }
    }
    CLList::FreeNode(node);
    return data;
  }

 private:
  static constexpr size_t kKept = 4096;
  std::vector<CNode*> m_Nodes;
};
