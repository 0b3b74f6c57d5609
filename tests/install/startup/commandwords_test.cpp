// The installer's command line: words at blanks only, and the game ids they stand for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/startup/commandwords.h"

namespace {
// Splits a line as the installer does, expects Split to report 1, and copies the first Count()
// entries of Words() into strings so the tables below can compare whole word lists.
std::vector<std::string> WordsOf(const char* line) {
  BCommandWords words;
  EXPECT_EQ(words.Split(line), 1);
  std::vector<std::string> out;
  for (int32_t n = 0; n < words.Count(); ++n) out.emplace_back(words.Words()[n]);
  // The array stays null-terminated behind the last word.
  EXPECT_EQ(words.Words()[words.Count()], nullptr);
  return out;
}

// One row of the splitting table: a line, which may be null, and the words it must give.
struct SLineCase {
  const char* m_Line;
  std::vector<std::string> m_Words;
};

// The rows show that only the space separates words: a tab, CR LF and quote marks stay inside
// words, runs of spaces at either end or in the middle give no empty words, and both a null and an
// empty line give no words.
TEST(CommandWords, SplitsAtBlanksOnly) {
  const SLineCase cases[] = {
      {"", {}},
      {nullptr, {}},
      {"12 0 abc 34", {"12", "0", "abc", "34"}},
      {"   12    34   ", {"12", "34"}},
      {"a\tb \"c d\"", {"a\tb", "\"c", "d\""}},
      {"\r\n", {"\r\n"}},
      {"x", {"x"}},
  };
  for (const SLineCase& c : cases) EXPECT_EQ(WordsOf(c.m_Line), c.m_Words) << (c.m_Line ? c.m_Line : "(null)");
}

// Ten thousand blanks give no word at all, and 5000 copies of "7 " give exactly 5000 words with no
// empty word from the trailing blank.
TEST(CommandWords, HostileLinesStayInTheirBound) {
  EXPECT_TRUE(WordsOf(std::string(10000, ' ').c_str()).empty());
  std::string many;
  for (int n = 0; n < 5000; ++n) many += "7 ";
  const std::vector<std::string> words = WordsOf(many.c_str());
  ASSERT_EQ(words.size(), 5000u);
  EXPECT_EQ(words.back(), "7");
  // One long word and a line of single characters: the array's bound is the line's length + 1.
  EXPECT_EQ(WordsOf(std::string(100000, 'x').c_str()).front().size(), 100000u);
  EXPECT_EQ(WordsOf("a b c d e f g").size(), 7u);
}

// A second Split on the same object replaces the first result: after "1 2 3" and then "4", only
// "4" is left.
TEST(CommandWords, SplittingAgainFreesTheFormerWords) {
  BCommandWords words;
  ASSERT_EQ(words.Split("1 2 3"), 1);
  ASSERT_EQ(words.Split("4"), 1);
  ASSERT_EQ(words.Count(), 1);
  EXPECT_STREQ(words.Words()[0], "4");
}

// The table shows that leading blanks and a sign are accepted and parsing stops at the first
// non-digit ("34abc" gives 34). A word with no digits gives 0, and so does any value outside the
// 32-bit range. Leading zeros do not count toward that range, so "000000000000000000012" gives 12.
TEST(CommandWords, GameIdsAreDecimalNumbersInsideThe32BitRange) {
  const struct {
    const char* m_Word;
    int32_t m_Id;
  } cases[] = {
      {"12", 12},           {"0", 0},
      {"abc", 0},           {"34abc", 34},
      {"-1", -1},           {"+5", 5},
      {"\t9", 9},           {"", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},    {"99999999999", 0},
      {"-2147483649", 0},   {"000000000000000000012", 12},
      {"999999999999999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BGameIdOfWord(c.m_Word), c.m_Id) << c.m_Word;
  EXPECT_EQ(BGameIdOfWord(nullptr), 0);
}
}  // namespace
