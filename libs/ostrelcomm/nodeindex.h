// The nodes of the registry by id and name. A send finds the nodes of its own id and name here
// instead of walking the whole registry, so its cost does not grow with the number of nodes the
// process holds (a served table may hold thousands). InitCommNode and ExitCommNode keep it beside
// the registry list; a renamed node is moved. Within one id and name the nodes keep the registry's
// order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CCommNode;
class CLList;

class CCommNodeIndex {
 public:
  // The process's index of the registry list (the one in glb). A registry list other than the one
  // it was kept for (the old one deleted, a new one made) starts it empty.
  static CCommNodeIndex& Of(const CLList* registry);
  // Takes the node out of the index whichever registry it was kept for: a node that leaves while
  // the process has no registry (or another one) must not stay behind, where a list made later
  // at the same address would find it.
  static void Forget(const CCommNode* node);

  // false when memory runs out (nothing changes then). A node already indexed is moved to its
  // current id and name and keeps its place in the order.
  bool Add(CCommNode* node);
  void Remove(const CCommNode* node);
  bool Holds(const CCommNode* node) const { return m_Keys.count(node) != 0; }
  // The nodes of that id and name in the registry's order; empty when there are none.
  const std::vector<CCommNode*>& Find(uint32_t id, std::string_view name) const;
  size_t Size() const { return m_Keys.size(); }
  // Changes whenever a node is added, moved or removed, in any index. While it stays the same,
  // every node held stays held under the same id and name, and a vector that Find handed out
  // stays valid with the same nodes.
  static uint64_t Generation() { return s_Generation; }

 private:
  struct SKey {
    uint32_t m_Id;
    std::string m_Name;
  };
  struct SKeyView {
    uint32_t m_Id;
    std::string_view m_Name;
  };
  struct SHash {
    using is_transparent = void;
    size_t operator()(const SKeyView& key) const;
    size_t operator()(const SKey& key) const { return (*this)(SKeyView{key.m_Id, key.m_Name}); }
  };
  struct SEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.m_Id == b.m_Id && std::string_view(a.m_Name) == std::string_view(b.m_Name);
    }
  };
  struct SBucket {
    std::vector<CCommNode*> m_Nodes;
    std::vector<uint64_t> m_Order;  // each node's registration number, rising
  };
  struct SPlace {
    SKey m_Key;
    uint64_t m_Order;
  };

  void Unlink(const CCommNode* node, const SPlace& place);
  void Clear();

  static inline uint64_t s_Generation = 1;
  const CLList* m_pRegistry = nullptr;
  uint64_t m_NextOrder = 0;
  std::unordered_map<SKey, SBucket, SHash, SEqual> m_Buckets;
  std::unordered_map<const CCommNode*, SPlace> m_Keys;
};
