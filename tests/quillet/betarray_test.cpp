// The bet arrays of the table views: packed as the tables write them, unpacked only into the
// view's block and only when the whole text reads; what the block does not reach counts 0.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "betarray.h"
#include "viewfixtures.h"

namespace {
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 3));
  return b;
}

TEST(BetArray, UnpacksIntoTheBlockOrRefusesLeavingItUntouched) {
  const std::vector<uint8_t> fits = Bytes(264, 3), small = Bytes(9, 5), big = Bytes(265, 1);
  const std::string packed = PackBytes(fits);
  ASSERT_NE(packed.find("\\0x0A"), std::string::npos) << "a block of lines";
  const size_t escape = packed.find("\\0x0A");
  const struct {
    std::string m_Text;
    bool m_Read;
    const std::vector<uint8_t>* m_Want;
  } cases[] = {
      {"BETARRAY=" + packed, true, &fits},
      {"POINT=4;BETARRAY=" + packed, true, &fits},
      {"BETARRAY=" + PackBytes(small), true, &small},
      {"BETARRAY=" + PackBytes(big), false, nullptr},  // larger than the block
      {"BETARRAY=" + packed.substr(0, escape + 2), false, nullptr},  // ends inside an escape
      {"BETARRAY=" + packed.substr(0, escape + 4), false, nullptr},
      {"BETARRAY=" + packed + std::string(BETARRAY_MAX_TEXT + 1 - packed.size(), '\n'), false, nullptr},
      {"BETARRAY=" + std::string("not UU\\0x0A!"), false, nullptr},
      {"BETARRAY=", false, nullptr},
      {"XBETARRAY=" + packed, false, nullptr},
      {"BET=1;", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Text.substr(0, 40));
    std::vector<uint8_t> out(264, 0xEE);
    EXPECT_EQ(xUnpackBetArray(c.m_Text.c_str(), out.data(), out.size()), c.m_Read);
    if (!c.m_Read) {
      EXPECT_EQ(out, std::vector<uint8_t>(264, 0xEE)) << "untouched";
      continue;
    }
    std::vector<uint8_t> want = *c.m_Want;
    want.resize(264, 0);
    EXPECT_EQ(out, want) << "zero past the unpacked data";
  }
  // A text of exactly the limit is taken (the padding ends the UU text).
  const std::string limit = "BETARRAY=" + packed + std::string(BETARRAY_MAX_TEXT - packed.size(), '\n');
  std::vector<uint8_t> out(264);
  EXPECT_TRUE(xUnpackBetArray(limit.c_str(), out.data(), out.size()));
}

TEST(BetArray, AnArrayPackedByAnotherCoderReads) {
  // Packed by tests/tools/lzss_model.py and Python's binascii.b2a_uu (fuzz/corpus/quillet_views/
  // craps.txt): bet point 3 holds 5, point 7 holds -4, point 65 holds 12.
  const char* text = R"(POINT=6;BETARRAY=M@  &8* !H 4/\_X!X !V@+_ @>!1\#%X'/P0G@E?!3>"W\&1X-GP=7@%'A@/\0x0A#00  \0x0A)";
  uint8_t block[264];
  ASSERT_TRUE(xUnpackBetArray(text, block, sizeof block));
  for (size_t i = 0; i < 66; ++i) {
    const int32_t want = i == 3 ? 5 : i == 7 ? -4 : i == 65 ? 12 : 0;
    EXPECT_EQ(xBetArrayCount(block, sizeof block, 4 * i), want) << i;
  }
}

TEST(BetArray, CountsAreLittleEndianAndZeroPastTheBlock) {
  const uint8_t block[] = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 9, 9};
  EXPECT_EQ(xBetArrayCount(block, sizeof block, 0), 1);
  EXPECT_EQ(xBetArrayCount(block, sizeof block, 4), -2);
  EXPECT_EQ(xBetArrayCount(block, sizeof block, 8), 0x12345678);
  EXPECT_EQ(xBetArrayCount(block, sizeof block, 10), 0x09091234);
  EXPECT_EQ(xBetArrayCount(block, sizeof block, 11), 0) << "three bytes left";
  EXPECT_EQ(xBetArrayCount(block, sizeof block, 12), 0);
  EXPECT_EQ(xBetArrayCount(block, sizeof block, SIZE_MAX), 0);
  EXPECT_EQ(xBetArrayCount(nullptr, 8, 0), 0);
}
}  // namespace
