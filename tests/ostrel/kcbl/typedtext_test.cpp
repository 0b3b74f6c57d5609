// A text handed to the typed items comes back as it was given, whatever its first byte: through
// the record, its text and a new record read from that text. Comments are what text that was read
// holds, and they stay comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kcbldump.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/typedtexts.h"

namespace {
std::vector<STypedText> AllTexts() {
  std::vector<STypedText> all(std::begin(kTypedTexts), std::end(kTypedTexts));
  all.insert(all.end(), std::begin(kRecordOnlyTexts), std::end(kRecordOnlyTexts));
  return all;
}

// The record's text read into a fresh record, with the cursor on its first item.
void Reread(CKCBL& from, CKCBL& into, int32_t maxLine = 0) {
  from.SetMaxLineLength(maxLine);
  const std::string text = KcblExport(from);
  ASSERT_EQ(into.Import(text.c_str(), static_cast<int32_t>(text.size())), 1) << text;
}

std::string Value(CKCBL& k, const char* keyword, int32_t n) {
  if (!k.FindItem(keyword) || k.GetDataType(n) != KCBLV_TEXT) return "<no text " + std::to_string(n) + ">";
  return k.GetString(n);
}
}  // namespace

// In every place of an item (alone, first, between, last, after an array, in a chunk), at several
// line lengths: each value reads back, and the values behind it keep their places.
TEST(KcblTypedText, EveryTextReadsBackInEveryPlace) {
  const int32_t longs[] = {1, 2};
  for (const STypedText& t : AllTexts()) {
    const char* s = t.m_Text.c_str();
    for (const int32_t maxLine : {0, 8, 30}) {
      CKCBL k;
      ASSERT_EQ(k.NewItem("Alone", KSTRING, s, KEND), 1) << t.m_What;
      ASSERT_EQ(k.NewItem("Login", KSTRING, s, KSTRING, s, KLONG, 7, KSTRING, "EN", KEND), 1);
      ASSERT_EQ(k.NewItem("Between", KLONG, 1, KSTRING, s, KLONG, 2, KEND), 1);
      ASSERT_EQ(k.NewItem("Last", KLONGARRAY, 2, longs, KSTRING, s, KEND), 1);
      ASSERT_EQ(k.NewChunk(KSTRING, s, KEND), 1);
      ASSERT_EQ(k.NewItem("Inner", KSTRING, s, KEND), 1);
      k.ExitChunk();
      ASSERT_EQ(k.NewItem("After", KSTRING, "end", KEND), 1);

      CKCBL r;
      ASSERT_NO_FATAL_FAILURE(Reread(k, r, maxLine)) << t.m_What;
      SCOPED_TRACE(std::string(t.m_What) + " at line length " + std::to_string(maxLine) + "\n" + KcblExport(k));
      char a[64] = "?", b[64] = "?", c[64] = "?";
      int32_t n1 = 0, n2 = 0, seven = 0, got[2] = {};
      EXPECT_EQ(r.GetItem("Alone", KSTRING, 63, a, KEND), 1);
      EXPECT_EQ(a, t.m_Text);
      EXPECT_EQ(r.GetItem("Login", KSTRING, 63, a, KSTRING, 63, b, KLONG, &seven, KSTRING, 63, c, KEND), 1);
      EXPECT_EQ(a, t.m_Text);
      EXPECT_EQ(b, t.m_Text);
      EXPECT_EQ(seven, 7);
      EXPECT_STREQ(c, "EN");
      EXPECT_EQ(r.GetItem("Between", KLONG, &n1, KSTRING, 63, a, KLONG, &n2, KEND), 1);
      EXPECT_EQ(a, t.m_Text);
      EXPECT_EQ(n2, 2);
      EXPECT_EQ(r.GetItem("Last", KLONGARRAY, 2, got, KSTRING, 63, a, KEND), 1);
      EXPECT_EQ(a, t.m_Text);
      ASSERT_EQ(r.EnterChunk(s), t.m_Text.empty() ? 0 : 1);  // an empty name finds no chunk
      if (!t.m_Text.empty()) {
        EXPECT_EQ(Value(r, "Inner", 0), t.m_Text);
        r.ExitChunk();
      }
      EXPECT_EQ(Value(r, "After", 0), "end");
      // Written again, the record is the same text.
      r.SetMaxLineLength(maxLine);
      EXPECT_EQ(KcblExport(r), KcblExport(k));
    }
  }
}

// The other ways a text goes in and comes out: a replaced item, the copying getter, the typed
// getter's length check (the text's own length, not where a comment would end it).
TEST(KcblTypedText, ReplacedItemsAndCopiesKeepTheText) {
  for (const STypedText& t : AllTexts()) {
    SCOPED_TRACE(t.m_What);
    const char* s = t.m_Text.c_str();
    CKCBL k;
    ASSERT_EQ(k.NewItem("Name", KSTRING, "old", KSTRING, "kept", KEND), 1);
    ASSERT_EQ(k.ReplaceItem("Name", KSTRING, s, KSTRING, "next", KEND), 1);
    EXPECT_EQ(k.GetDataType(0), KCBLV_TEXT);
    CKCBL r;
    ASSERT_NO_FATAL_FAILURE(Reread(k, r));
    char* copy = nullptr;
    ASSERT_EQ(r.GetString("Name", &copy), 1);
    EXPECT_EQ(copy, t.m_Text);
    xFree(copy);
    EXPECT_EQ(Value(r, "Name", 1), "next");
    std::vector<char> exact(t.m_Text.size() + 1, '?');
    EXPECT_EQ(r.GetItem("Name", KSTRING, static_cast<int32_t>(t.m_Text.size()), exact.data(), KEND), 1);
    EXPECT_EQ(std::string(exact.data()), t.m_Text);
    if (!t.m_Text.empty()) {
      EXPECT_EQ(r.GetItem("Name", KSTRING, static_cast<int32_t>(t.m_Text.size()) - 1, exact.data(), KEND), 0)
          << "one byte short";
    }
  }
}

// What a script or data file writes as a comment is read, kept and written as a comment.
TEST(KcblTypedText, CommentsOfReadTextStayComments) {
  const char* const texts[] = {
      "k = a\t\t; note\n",
      "k = { 1, 2}\t\t;tail\n",
      "k = \"\"\t\t;only\n",
      "; a comment line\n",
  };
  for (const char* text : texts) {
    CKCBL k;
    ASSERT_EQ(k.Import(text, -1), 1) << text;
    const int32_t last = k.GetNumStrings() - 1;
    if (last >= 0) {
      EXPECT_EQ(k.GetDataType(last), KCBLV_COMMENT) << text;
    } else {
      EXPECT_EQ(k.IsComment(), 1) << text;
    }
    EXPECT_EQ(KcblExport(k), text);
  }
}
