// The progress window's texts from the shipped script's patterns, the empty rate and total
// included.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "install/maindlg/progresstext.h"
#include "ostrel/resources/resdata.h"
#include "support/testpaths.h"

namespace {
class ProgressText : public ::testing::Test {
 protected:
  // Reads the shipped script whole; the assertion stops each test here if the import does not
  // return 1.
  void SetUp() override {
    std::ifstream in(std::string(VorrinDistDir()) + "/xrs/install.xrs");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_EQ(m_Res.Import(text.str().c_str()), 1);
  }
  CResData m_Res;
};

// With no rate the text is empty. Otherwise the seconds left are the bytes left over the rate, cut
// down: 3,500,000 / 200,000 = 17.5 gives 17 s. Sizes are bytes / 1000, cut down and grouped:
// 123,456,789 gives 123,456. Done past total gives 0 s.
TEST_F(ProgressText, TimeLeftNeedsARate) {
  const struct {
    uint64_t m_Done, m_Total;
    int32_t m_Rate;
    const char* m_Text;
  } cases[] = {
      {0, 4500000, 0, ""},
      {1000000, 4500000, 200000, "0 min 17 s left  (1,000 of 4,500 KB)"},
      {0, 123456789, 1000, "2057 min 36 s left  (0 of 123,456 KB)"},
      {5000, 4000, 1000, "0 min 0 s left  (5 of 4 KB)"},
  };
  for (const auto& c : cases) EXPECT_EQ(BRemainingText(&m_Res, c.m_Done, c.m_Total, c.m_Rate), c.m_Text);
}

// The decimals follow the raw rate: 99,999 still takes one decimal and only then rounds to 100.0.
TEST_F(ProgressText, RateDecimalsShrinkAsItGrows) {
  EXPECT_EQ(BRateText(&m_Res, 150000), "150 KB/s");
  EXPECT_EQ(BRateText(&m_Res, 99999), "100.0 KB/s");
  EXPECT_EQ(BRateText(&m_Res, 15000), "15.0 KB/s");
  EXPECT_EQ(BRateText(&m_Res, 1500), "1.50 KB/s");
  EXPECT_EQ(BRateText(&m_Res, 0), "0.00 KB/s");
}

// A zero total gives 0 % instead of dividing by it.
TEST_F(ProgressText, PercentOfAnEmptyTotalIsZero) {
  EXPECT_EQ(BPercentText(&m_Res, 0, 0), "0 %");
  EXPECT_EQ(BPercentText(&m_Res, 500, 0), "0 %");
  EXPECT_EQ(BPercentText(&m_Res, 1, 4), "25 %");
  EXPECT_EQ(BPercentText(&m_Res, 4, 4), "100 %");
  // A script pattern with a stray "%" and a "%n" is filled, never formatted.
  CResData hostile;
  // The expected "%n" stays in the text as it stands.
  ASSERT_EQ(hostile.Import("{ = Strings\n    S = 10100, \"%n%s%s %\"\n}\n"), 1);
  EXPECT_EQ(BPercentText(&hostile, 1, 2), "%n50 %");
}
}  // namespace
