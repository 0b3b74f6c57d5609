// The comp windows' rows: read from a reply's items, and laid out in columns by pads whose width
// the row font gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "casino/mainclient/comprows.h"
#include "ostrel/kcbl/kcbl.h"

namespace {

// A font of fixed widths: every character 7 pixels, the pad padWidth.
TCompTextWidth FixedWidths(int32_t padWidth) {
  return [padWidth](const std::string& text) {
    int32_t width = 0;
    for (const char c : text) width += c == COMP_PAD ? padWidth : 7;
    return width;
  };
}

size_t Pads(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), COMP_PAD)); }

// After the first field the text alone is padded to its width; after a later field the text
// plus that field's width once more, the history's last field and the cash-back's second too.
TEST(CompRowText, EachFieldIsPaddedByItsOwnRule) {
  const auto width = FixedWidths(1);
  struct Case {
    SCompRow m_Row;
    const SCompRowLayout& m_Layout;
    const char* m_Field;  // a field that follows a pad
    int32_t m_Before;     // the text's width before it
    int32_t m_Whole;      // the whole text's width
  };
  const Case cases[] = {
      {{{"Blackjack", "1,250", "$12.50"}}, COMP_POINTS_ROW, "1,250", 185, 310 - 35 + 42},
      {{{"Blackjack", "1", "$12.50"}}, COMP_POINTS_ROW, "$12.50", 310 - 7, 310 - 7 + 42},
      {{{"12.12.2026", "+120", "-40"}}, COMP_HISTORY_ROW, "+120", 175, 375 - 21},
      {{{"12.12.2026", "+120", "-40"}}, COMP_HISTORY_ROW, "-40", 355 - 28, 375 - 21},
      {{{"12.12.2026", "$3", ""}}, COMP_CASHBACK_ROW, "$3", 300, 355 - 14},
  };
  for (const Case& c : cases) {
    const std::string row = xCompRowText(c.m_Row, c.m_Layout, width);
    const size_t at = row.find(c.m_Field);
    ASSERT_NE(at, std::string::npos) << c.m_Field;
    EXPECT_EQ(width(row.substr(0, at)), c.m_Before) << c.m_Field;
    EXPECT_EQ(width(row), c.m_Whole) << c.m_Field;
  }
}

TEST(CompRowText, AWidePadOvershootsByLessThanOnePad) {
  const auto width = FixedWidths(4);
  const std::string row = xCompRowText({{"Blackjack", "1", "2"}}, COMP_POINTS_ROW, width);
  const int32_t at = width(row.substr(0, row.find('1')));
  EXPECT_GE(at, 185);
  EXPECT_LT(at, 185 + 4);
}

TEST(CompRowText, AWideDescriptionGetsNoPad) {
  const std::string wide(30, 'W');  // 210 pixels
  const std::string row = xCompRowText({{wide, "5", "6"}}, COMP_POINTS_ROW, FixedWidths(1));
  EXPECT_EQ(row.substr(0, 31), wide + "5");
}

TEST(CompRowText, APadWithoutWidthEndsThePadding) {
  EXPECT_EQ(xCompRowText({{"a", "b", "c"}}, COMP_POINTS_ROW, FixedWidths(0)), "abc");
  // A measure that never grows (an unloaded font measures 0).
  EXPECT_EQ(xCompRowText({{"a", "b", "c"}}, COMP_HISTORY_ROW, [](const std::string&) { return 0; }), "abc");
}

TEST(CompRowText, TheTextKeepsToItsSize) {
  const SCompRowLayout far{3, {60, 13, 13}, {100000, 200000, 0}, 500};
  const std::string row = xCompRowText({{"a", "b", "c"}}, far, FixedWidths(1));
  EXPECT_EQ(row.size(), 499u);
  EXPECT_EQ(Pads(row), 498u) << "the values after a full text are dropped";
  const std::string big(1000, 'x');
  EXPECT_LE(xCompRowText({{big, big, big}}, COMP_HISTORY_ROW, FixedWidths(1)).size(), 599u);
}

std::vector<SCompRow> Read(const std::string& text, const char* keyword, const SCompRowLayout& layout) {
  CKCBL record;
  EXPECT_EQ(record.Import(text.c_str(), -1), 1);
  return xReadCompRows(record, keyword, layout);
}

TEST(CompRows, EachItemOfTheKeywordIsARowCutToItsFields) {
  const std::string k(1024, 'k');
  const auto rows = Read("GetCompPoints = \"Blackjack\", \"1,250\", \"$12.50\"\nOther = x\nGetCompPoints = \"" + k +
                             "\", \"" + k + "\"\ngetcomppoints\nGetCompPoints = 1, 2, 3, 4\n",
                         "GetCompPoints", COMP_POINTS_ROW);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].m_Fields[1], "1,250");
  EXPECT_EQ(rows[1].m_Fields[0], std::string(59, 'k'));
  EXPECT_EQ(rows[1].m_Fields[1], std::string(12, 'k'));
  EXPECT_EQ(rows[1].m_Fields[2], "") << "a missing field";
  EXPECT_EQ(rows[2].m_Fields[0], "");
  EXPECT_EQ(rows[3].m_Fields[2], "3");
  const auto cash = Read("GetCompCashBackHistory = \"" + k + "\", \"" + k + "\", \"third\"\n", "GetCompCashBackHistory",
                         COMP_CASHBACK_ROW);
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(cash[0].m_Fields[0].size(), 19u);
  EXPECT_EQ(cash[0].m_Fields[1].size(), 12u);
  EXPECT_EQ(cash[0].m_Fields[2], "") << "a two-field row";
}

TEST(CompRows, ALongListIsCut) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "GetCompHistory = \"" + std::to_string(i) + "\", 1, 2\n";
  const auto rows = Read(text, "GetCompHistory", COMP_HISTORY_ROW);
  ASSERT_EQ(rows.size(), COMP_MAX_ROWS);
  EXPECT_EQ(rows.back().m_Fields[0], std::to_string(COMP_MAX_ROWS - 1));
}

}  // namespace
