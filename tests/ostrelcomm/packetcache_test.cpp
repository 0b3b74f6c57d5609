#include "ostrelcomm/packetcache.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <vector>

#include "commfixture.h"
#include "ostrel/base/types.h"

using PacketCacheTest = CCommTest;

TEST_F(PacketCacheTest, LargeBlocksAreKeptForTheNextPacketsOfTheirSize) {
  void* block = xCommAllocPacketBlock(1 << 20);
  ASSERT_NE(block, nullptr);
  xCommReleasePacketBlock(block, 1 << 20);
  EXPECT_EQ(xCommAllocPacketBlock((1 << 20) - 100), block) << "a kept block that fits";
  xCommReleasePacketBlock(block, 1 << 20);
  void* other = xCommAllocPacketBlock(300 << 10);
  EXPECT_NE(other, block) << "not one more than twice as large";
  xFree(other);
  void* bigger = xCommAllocPacketBlock((1 << 20) + 1);
  EXPECT_NE(bigger, block) << "not one too small";
  xFree(bigger);
  EXPECT_EQ(xCommAllocPacketBlock(1 << 20), block);
  xFree(block);  // a block from the cache may be freed plainly too
}

// A burst of small packets goes out and comes back as the same blocks; a block is handed out again
// only for a size it holds, whoever allocated it and whatever size it is given back with.
TEST_F(PacketCacheTest, SmallBlocksAreKeptForPacketsTheyHold) {
  std::vector<void*> burst;
  for (int i = 0; i < 3000; ++i) burst.push_back(xCommAllocPacketBlock(134));
  // The C library may give a block a little more than asked: such a one serves a larger class.
  const auto holdsAClassOf144 = [](void* b) { return malloc_usable_size(b) / 16 == 144 / 16; };
  const auto sameClass = std::count_if(burst.begin(), burst.end(), holdsAClassOf144);
  EXPECT_GT(sameClass, 2500);
  for (void* b : burst) xCommReleasePacketBlock(b, 134);
  std::vector<void*> again;
  for (int i = 0; i < sameClass; ++i) again.push_back(xCommAllocPacketBlock(129 + i % 16));
  for (void* b : again) EXPECT_NE(std::find(burst.begin(), burst.end(), b), burst.end());
  for (void* b : again) xFree(b);

  // One of exactly 100 bytes from elsewhere, given back with a size it does not hold.
  void* plain = ::operator new(100);
  const size_t holds = malloc_usable_size(plain);
  xCommReleasePacketBlock(plain, 50);
  void* larger = xCommAllocPacketBlock(holds + 1);
  EXPECT_NE(larger, plain) << "not for more than it holds";
  EXPECT_EQ(xCommAllocPacketBlock(holds / 16 * 16), plain) << "for its whole class of 16 bytes";
  xFree(larger);
  xFree(plain);
}

TEST_F(PacketCacheTest, OverflowIsFreed) {
  // Sixteen blocks or 32 MiB at most are kept; the rest are freed at once.
  std::vector<void*> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back(xCommAllocPacketBlock(3 << 20));
  for (void* b : blocks) xCommReleasePacketBlock(b, 3 << 20);
  // The first ten released are kept, so the next ten blocks are those, and the eleventh is not.
  const std::vector<void*> kept(blocks.begin(), blocks.begin() + 10);
  std::vector<void*> again;
  for (int i = 0; i < 11; ++i) again.push_back(xCommAllocPacketBlock(3 << 20));
  for (int i = 0; i < 10; ++i) EXPECT_NE(std::find(kept.begin(), kept.end(), again[i]), kept.end()) << i;
  EXPECT_EQ(std::find(kept.begin(), kept.end(), again[10]), kept.end());
  for (void* b : again) xFree(b);
}

TEST(PacketCacheWithoutGlobals, FallsBackToPlainBlocks) {
  void* block = xCommAllocPacketBlock(1 << 20);
  ASSERT_NE(block, nullptr);
  xCommReleasePacketBlock(block, 1 << 20);
  xCommFreePacketBlocks();
}
