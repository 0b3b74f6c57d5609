// The word splitter: quoted words, white space, the empty last word, the slot limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/startup/argumentlist.h"

namespace {

std::vector<std::string> Words(const char* text) {
  CArgumentList list(text);
  std::vector<std::string> words;
  for (uint32_t i = 0; i < list.GetCount(); ++i) words.emplace_back(list.GetArgv()[i]);
  EXPECT_EQ(list.GetArgv()[list.GetCount()], nullptr);
  return words;
}

struct SCase {
  const char* text;
  std::vector<std::string> words;
};

TEST(ArgumentList, SplitsAsTheCashierExpects) {
  const SCase cases[] = {
      {"", {}},
      {"   ", {""}},
      {" ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"a\tb\nc", {"a", "b", "c"}},
      // A quoted word runs to the quote followed by a blank or the end, blanks and quotes inside.
      {"\"C:\\Program Files\\casino.exe\" 1", {"C:\\Program Files\\casino.exe", "1"}},
      {"\"say \"hi\" now\" x", {"say \"hi", "now\"", "x"}},
      {"\"a\"b\" c", {"a\"b", "c"}},
      {"\"unclosed and  on", {"unclosed and  on"}},
      {"\"\" x", {"", "x"}},
      // A quote inside an unquoted word is an ordinary character.
      {"a\"b c", {"a\"b", "c"}},
      // Two or more blanks at the end give one empty last word; one blank none.
      {"a ", {"a"}},
      {"a  ", {"a", ""}},
      {"a     ", {"a", ""}},
      {"\"q q\"  ", {"q q", ""}},
      {"\"open  ", {"open  "}},
      {"a\t", {"a"}},
  };
  for (const SCase& c : cases) EXPECT_EQ(Words(c.text), c.words) << "text [" << c.text << "]";
}

TEST(ArgumentList, TakesUpTo255WordsAndRefusesMore) {
  std::string text;
  for (int i = 0; i < 255; ++i) text += "w" + std::to_string(i) + " ";
  CArgumentList full(text.c_str());
  ASSERT_EQ(full.GetCount(), 255u);
  EXPECT_STREQ(full.GetArgv()[254], "w254");
  EXPECT_EQ(full.GetArgv()[255], nullptr);

  CArgumentList over((text + "w255").c_str());
  EXPECT_EQ(over.GetCount(), 0u);
  EXPECT_EQ(over.GetArgv()[0], nullptr);
  // 255 words and the empty last word are 256.
  CArgumentList trailing((text + " ").c_str());
  EXPECT_EQ(trailing.GetCount(), 0u);

  std::string many;
  for (int i = 0; i < 10000; ++i) many += "x ";
  EXPECT_EQ(CArgumentList(many.c_str()).GetCount(), 0u);
}

TEST(ArgumentList, FreeWordsEmptiesTheList) {
  CArgumentList list("one two");
  ASSERT_EQ(list.GetCount(), 2u);
  list.FreeWords();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetArgv()[0], nullptr);
  list.FreeWords();
  EXPECT_EQ(CArgumentList(nullptr).GetCount(), 0u);
}

}  // namespace
