#include "casino/lobby/tableidindex.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <unordered_map>
#include <vector>

// Ids in runs, spread, negative and at the ends of the range, added through many growths, answer
// as a std::unordered_map does, for ids kept and ids never added; a second add of an id keeps
// the first position; a cleared index keeps nothing and fills again.
TEST(TableIdIndexTest, AnswersAsAStandardMapThroughGrowthAndClear) {
  struct SCase {
    const char* m_Name;
    std::vector<int32_t> m_Ids;
  };
  std::mt19937 random(128);
  std::vector<int32_t> run, spread, strided;
  for (int32_t i = 0; i < 5000; ++i) run.push_back(1020000 + i);
  for (int32_t i = 0; i < 5000; ++i) spread.push_back(static_cast<int32_t>(random()));
  // Ids far apart in their low bits collide as much as the hash lets them.
  for (int32_t i = 0; i < 3000; ++i) strided.push_back(static_cast<int32_t>(static_cast<uint32_t>(i) << 20));
  const std::vector<SCase> cases = {
      {"run", run},
      {"spread", spread},
      {"strided", strided},
      {"ends", {INT_MIN, INT_MAX, 0, -1, 1, INT_MIN + 1, INT_MAX - 1}},
      {"repeats", {7, 7, 8, 7, 9, 8, -7, -7}},
  };
  for (const SCase& c : cases) {
    TableIdIndex index;
    for (int round = 0; round < 2; ++round) {
      std::unordered_map<int32_t, int32_t> oracle;
      int32_t position = 0;
      for (int32_t id : c.m_Ids) {
        const bool fresh = oracle.emplace(id, position).second;
        ASSERT_EQ(index.Add(id, position), fresh) << c.m_Name << " id " << id;
        if (fresh) ++position;
      }
      for (const auto& [id, at] : oracle) ASSERT_EQ(index.Find(id), at) << c.m_Name << " id " << id;
      for (int probe = 0; probe < 2000; ++probe) {
        const auto id = static_cast<int32_t>(random());
        const auto kept = oracle.find(id);
        ASSERT_EQ(index.Find(id), kept == oracle.end() ? -1 : kept->second) << c.m_Name << " id " << id;
      }
      index.Clear();
      for (const auto& [id, at] : oracle) ASSERT_EQ(index.Find(id), -1) << c.m_Name << " id " << id;
    }
  }
  EXPECT_EQ(TableIdIndex().Find(0), -1);
}
