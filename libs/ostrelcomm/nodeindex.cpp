/*
 * Keeps one process-wide index from an (id, name) pair to the nodes filed under it, in the order
 * they were first added. Of hands out the single index and clears it when asked for a different
 * registry. Add files or refiles a node, Remove and Forget drop it, and Find returns a bucket.
 * m_Keys maps each node to where it is filed, a key and an order number; each bucket keeps two
 * parallel vectors, node pointers and their ascending order numbers. s_Generation goes up on every
 * change and on Clear.
 */
#include "ostrelcomm/nodeindex.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <new>

#include "ostrelcomm/commnode.h"

size_t CCommNodeIndex::SHash::operator()(const SKeyView& key) const {
  // The id is multiplied by a large odd constant to spread it over the bits before it is combined
  // with the name's hash.
  return std::hash<std::string_view>{}(key.m_Name) ^ (key.m_Id * 0x9E3779B97F4A7C15ull);
}

namespace {
CCommNodeIndex& TheIndex() {
  static CCommNodeIndex s_Index;
  return s_Index;
}
}  // namespace

CCommNodeIndex& CCommNodeIndex::Of(const CLList* registry) {
  CCommNodeIndex& index = TheIndex();
  // The registry is compared by pointer only; the index serves one registry at a time, and
  // switching clears it.
  if (index.m_pRegistry != registry) {
    index.Clear();
    index.m_pRegistry = registry;
  }
  return index;
}

void CCommNodeIndex::Forget(const CCommNode* node) { TheIndex().Remove(node); }

void CCommNodeIndex::Clear() {
  ++s_Generation;
  m_Buckets.clear();
  m_Keys.clear();
}

bool CCommNodeIndex::Add(CCommNode* node) {
  // A null name is filed as "", so a null name and an empty one share a bucket.
  const char* name = node->GetName() ? node->GetName() : "";
  auto known = m_Keys.find(node);
  // A node already filed under the same key is left as it is, and the generation does not change.
  if (known != m_Keys.end() && known->second.m_Key.m_Id == node->GetId() && known->second.m_Key.m_Name == name)
    return true;
  try {
    ++s_Generation;  // before anything changes, so that a failure half-way cannot leave it behind
    // A refiled node keeps its first order number: with A(0), B(1), C(2), if A moves into C's
    // bucket it comes before C.
    const uint64_t order = known != m_Keys.end() ? known->second.m_Order : m_NextOrder;
    SBucket& bucket = m_Buckets[SKey{node->GetId(), name}];
    // Space first, so that nothing below can fail half-way.
    bucket.m_Nodes.reserve(bucket.m_Nodes.size() + 1);
    bucket.m_Order.reserve(bucket.m_Order.size() + 1);
    SPlace place{SKey{node->GetId(), name}, order};
    if (known != m_Keys.end()) {
      const SPlace old = known->second;
      known->second = std::move(place);
      Unlink(node, old);
    } else {
      m_Keys.emplace(node, std::move(place));
      ++m_NextOrder;
    }
    // upper_bound keeps the orders ascending, and the same offset is used for both vectors so they
    // stay parallel.
    const auto at = std::upper_bound(bucket.m_Order.begin(), bucket.m_Order.end(), order);
    const auto offset = std::distance(bucket.m_Order.begin(), at);
    bucket.m_Order.insert(at, order);
    bucket.m_Nodes.insert(bucket.m_Nodes.begin() + offset, node);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void CCommNodeIndex::Remove(const CCommNode* node) {
  const auto known = m_Keys.find(node);
  // An unknown node changes nothing, not even the generation.
  if (known == m_Keys.end()) return;
  ++s_Generation;
  const SPlace place = std::move(known->second);
  m_Keys.erase(known);
  Unlink(node, place);
}

// Takes the node out of the bucket it was filed under (not out of m_Keys).
void CCommNodeIndex::Unlink(const CCommNode* node, const SPlace& place) {
  const auto bucket = m_Buckets.find(SKeyView{place.m_Key.m_Id, place.m_Key.m_Name});
  if (bucket == m_Buckets.end()) return;
  std::vector<uint64_t>& orders = bucket->second.m_Order;
  const auto at = std::lower_bound(orders.begin(), orders.end(), place.m_Order);
  const auto offset = std::distance(orders.begin(), at);
  // Both the order number and the pointer must match before anything is erased.
  if (at != orders.end() && *at == place.m_Order && bucket->second.m_Nodes[static_cast<size_t>(offset)] == node) {
    orders.erase(at);
    bucket->second.m_Nodes.erase(bucket->second.m_Nodes.begin() + offset);
  }
  // Empty buckets are dropped, so a key with no nodes is simply absent.
  if (orders.empty()) m_Buckets.erase(bucket);
}

const std::vector<CCommNode*>& CCommNodeIndex::Find(uint32_t id, std::string_view name) const {
  // A missing key gets this shared empty vector. A returned reference can change or dangle once
  // Add, Remove or Clear runs.
  static const std::vector<CCommNode*> s_None;
  const auto bucket = m_Buckets.find(SKeyView{id, name});
  return bucket == m_Buckets.end() ? s_None : bucket->second.m_Nodes;
}
