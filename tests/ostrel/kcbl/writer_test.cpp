/*
 * Checks the exact text that exporting a record writes: bare or quoted values with escapes, chunks
 * indented four spaces per level, arrays in braces, comment lines, long values split at the
 * maximum line length, and raw "[" blocks. Most cases build a record with NewItem and NewChunk,
 * compare KcblExport with an exact string, then pass that text to Reread, which imports it into a
 * fresh record and dumps it, so each written form is shown to read back as the same items. Further
 * tests cover the buffer rules of Export and ExportSize, the cursor surviving an export,
 * byte-for-byte round trips of canonical text, the bare-text rule on its own, and Save writing the
 * exported text to a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kcbldump.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcblwriter.h"
#include "support/tempdir.h"

namespace {
// Returns "<malformed>" when Import fails, so a comparison with an expected dump fails visibly
// instead of showing a half-read record.
std::string Reread(const std::string& text) {
  CKCBL k;
  if (!k.Import(text.c_str(), static_cast<int32_t>(text.size()))) return "<malformed>";
  return KcblDump(k);
}
}  // namespace

// Each row pairs a value with its one exported line: an empty value, or one holding a blank, a
// separator, a brace, a control byte or a byte above 126, is quoted, and tab, newline, carriage
// return, quote and backslash inside quotes are escaped, while a backslash alone leaves
// "back\slash" bare.
TEST(KcblWriter, ValuesBareOrQuoted) {
  struct {
    const char* value;
    const char* line;
  } const cases[] = {
      {"abc123", "k = abc123\n"},
      {"a b", "k = \"a b\"\n"},
      {"", "k = \"\"\n"},
      {"a\tb\nc\rd\"e\\f", "k = \"a\\tb\\nc\\rd\\\"e\\\\f\"\n"},
      {"\xE9t\xE9", "k = \"\xE9t\xE9\"\n"},
      {"\x01", "k = \"\x01\"\n"},
      {"a,b", "k = \"a,b\"\n"},
      {"a=b", "k = \"a=b\"\n"},
      {"{x}", "k = \"{x}\"\n"},
      {"back\\slash", "k = back\\slash\n"},
  };
  for (const auto& c : cases) {
    CKCBL k;
    ASSERT_EQ(k.NewItem("k", KSTRING, c.value, KEND), 1);
    const std::string text = KcblExport(k);
    EXPECT_EQ(text, c.line) << c.value;
    // KcblShow makes every byte of the value visible in the dump, so the round trip must return
    // the exact bytes, escaped ones included.
    EXPECT_EQ(Reread(text), "[k] t(" + KcblShow(c.value) + ")\n") << c.value;
  }
}

// One record with every item shape: keyword only, chunks written as "{ = name" lines closed by
// "}", arrays as "{ 1, -2, 3}", an empty array as "{ }", an empty keyword as a blank line and a
// ";" keyword as a comment line.
TEST(KcblWriter, ItemsChunksCommentsArrays) {
  CKCBL k;
  const int32_t longs[] = {1, -2, 3};
  k.NewItem("solo", KEND);
  k.NewChunk(KSTRING, "Strings", KEND);
  k.NewItem("a", KLONG, 1, KEND);
  k.NewChunk(KSTRING, "Inner", KSTRING, "two words", KEND);
  k.NewItem("deep", KSTRING, "x", KEND);
  k.ExitChunk();
  k.NewItem("b", KLONGARRAY, 3, longs, KEND);
  k.ExitChunk();
  // Text values that begin with ";" are quoted, so the reader cannot take them for a trailing
  // comment.
  k.NewItem("c", KSTRING, "a", KSTRING, "; note", KSTRING, "b", KEND);
  k.NewItem("d", KLONGARRAY, 3, longs, KSTRING, ";tail", KEND);
  k.NewItem("e", KLONGARRAY, 0, longs, KLONGARRAY, 1, longs, KEND);
  k.NewItem("", KEND);
  k.NewItem("; a comment line", KEND);
  const std::string want =
      "solo\n"
      "{ = Strings\n"
      "    a = 1\n"
      "    { = Inner, \"two words\"\n"
      "        deep = x\n"
      "    }\n"
      "    b = { 1, -2, 3}\n"
      "}\n"
      "c = a, \"; note\", b\n"
      "d = { 1, -2, 3}, \";tail\"\n"
      "e = { }, { 1}\n"
      "\n"
      "; a comment line\n";
  EXPECT_EQ(KcblExport(k), want);
  // Typed texts that start with ";" are texts, not comments: they read back in their places.
  EXPECT_EQ(Reread(want),
            "[solo]\n[{] t(Strings)\n  [a] t(1)\n  [{] t(Inner) t(two\\x20words)\n    [deep] t(x)\n"
            "  [b] a3[1|-2|3]\n[c] t(a) t(;\\x20note) t(b)\n[d] a3[1|-2|3] t(;tail)\n[e] a0[] a1[1]\n[]\n"
            "[;\\x20a\\x20comment\\x20line]\n");
}

// Only the blank of the keyword "a b" is quoted, giving a" "b; braces and brackets inside a
// keyword need no quotes at all.
TEST(KcblWriter, KeywordsStandBareAndQuoteOnlyWhatTheyMust) {
  CKCBL k;
  ASSERT_EQ(k.Import("\"a b\" = 1\nName = 2\n{x}[y] = 3\n", -1), 1);
  EXPECT_EQ(KcblExport(k), "a\" \"b = 1\nName = 2\n{x}[y] = 3\n");
  EXPECT_EQ(Reread(KcblExport(k)), "[a\\x20b] t(1)\n[Name] t(2)\n[{x}\\x5By\\x5D] t(3)\n");
}

// Inside an array, "}" would end the list and an empty or blank-holding element would not survive
// bare, so each of those is quoted while "x" stays bare.
TEST(KcblWriter, ArrayElementsThatCannotStandBareAreQuoted) {
  CKCBL k;
  ASSERT_EQ(k.Import("k = {\"a b\", \"\", \"}\", x}", -1), 1);
  const std::string text = KcblExport(k);
  EXPECT_EQ(text, "k = { \"a b\", \"\", \"}\", x}\n");
  EXPECT_EQ(Reread(text), "[k] a4[a\\x20b||}|x]\n");
}

TEST(KcblWriter, LongValuesSplitAtTheMaximumLineLength) {
  struct {
    int32_t max;
    const char* keyword;
    std::string value;
    const char* text;
  } const cases[] = {
      {20, "k", std::string(50, 'x'),
       "k = \"xxxxxxxxxxxxxx\"\n    \"xxxxxxxxxxxxxx\"\n    \"xxxxxxxxxxxxxx\"\n    \"xxxxxxxx\"\n"},
      // The column after " = " plus 3 is the least maximum.
      {5, "keyword", "abcd", "keyword = \"a\"\n          \"b\"\n          \"c\"\n          \"d\"\n"},
      // An escape pair is one step and never split.
      {5, "keyword", "\n\n", "keyword = \"\\n\"\n          \"\\n\"\n"},
  };
  // For the first row, "k = " takes four columns and continuation lines are indented to the same
  // column, so each piece holds 14 x's between its quotes (4 + 1 + 14 + 1 = 20) and 50 x's become
  // 14, 14, 14 and 8. In the second row "keyword = " ends at column 10, so the maximum of 5 is
  // raised to 13, which leaves room for one character per piece.
  for (const auto& c : cases) {
    CKCBL k;
    k.SetMaxLineLength(c.max);
    ASSERT_EQ(k.NewItem(c.keyword, KSTRING, c.value.c_str(), KEND), 1);
    const std::string text = KcblExport(k);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(Reread(text), "[" + std::string(c.keyword) + "] t(" + KcblShow(c.value.c_str()) + ")\n");
  }
  // Bare values count against everything written for the item so far, over all its lines.
  CKCBL k;
  k.SetMaxLineLength(20);
  k.NewItem("k", KSTRING, "aaaa", KSTRING, "bbbb", KSTRING, "cccc", KSTRING, "dddd", KSTRING, "eeee", KEND);
  // Once the item's written length passes the maximum, later values are quoted and may be split,
  // even "eeee", which would fit bare on the new line.
  EXPECT_EQ(KcblExport(k), "k = aaaa, bbbb, cccc, \"d\"\n    \"ddd\", \"eeee\"\n");
  EXPECT_EQ(Reread(KcblExport(k)), "[k] t(aaaa) t(bbbb) t(cccc) t(dddd) t(eeee)\n");
  k.SetMaxLineLength(-5);  // ignored
  k.SetMaxLineLength(0);   // back to the default
  // The 20 stayed in force through the negative call; under the default the whole item fits on one
  // line.
  EXPECT_EQ(KcblExport(k), "k = aaaa, bbbb, cccc, dddd, eeee\n");
}

// A "[" item whose first value is ASCIIDATA becomes a raw block: the header line, then the text
// exactly as given, unindented and unescaped, then a closing "]"; the quotes and the indented
// "]deeper" inside stay literal.
TEST(KcblWriter, RawData) {
  CKCBL k;
  k.NewItem("[", KSTRING, "ASCIIDATA", KSTRING, "\"quoted\" first\n  ]deeper\n", KEND);
  k.NewChunk(KSTRING, "c", KEND);
  k.NewChunk(KSTRING, "d", KEND);
  // The "\r\n" in this raw text passes through both the export and the read-back unchanged.
  k.NewItem("[", KSTRING, "ASCIIDATA", KSTRING, "x\r\n", KEND);
  const std::string text = KcblExport(k);
  EXPECT_EQ(text,
            "[ = ASCIIDATA\n\"quoted\" first\n  ]deeper\n]\n"
            "{ = c\n    { = d\n        [ = ASCIIDATA\nx\r\n    ]\n    }\n}\n");
  EXPECT_EQ(Reread(text),
            "[\\x5B] t(ASCIIDATA) t(\"quoted\"\\x20first\\x0A\\x20\\x20\\x5Ddeeper\\x0A)\n"
            "[{] t(c)\n  [{] t(d)\n    [\\x5B] t(ASCIIDATA) t(x\\x0D\\x0A)\n");
  // The header stays bare whatever the line length.
  k.SetMaxLineLength(1);
  // A line length of 1 would split any quoted value, yet the raw body is left unsplit as well,
  // since the read-back matches.
  EXPECT_EQ(Reread(KcblExport(k)), Reread(text));
}

// Raw data that could not stand as a "[" line is an item like any other, with a quoted "[": behind
// a plain line, after a line the reader passes over.
TEST(KcblWriter, RawDataThatCannotStandAsRawIsAQuotedItem) {
  struct {
    const char* name;
    int depth;
    const char* header;
    const char* raw;
    const char* text;
  } const cases[] = {
      {"header", 0, "ASCII", "x\n", "first\n];\n\"[\" = ASCII, \"x\\n\"\n"},
      {"quoted header", 0, "ASCIIDATA x", "x\n", "first\n];\n\"[\" = \"ASCIIDATA x\", \"x\\n\"\n"},
      {"no final line end", 0, "ASCIIDATA", "x", "first\n];\n\"[\" = ASCIIDATA, x\n"},
      {"bad byte", 0, "ASCIIDATA", "\xE9\n", "first\n];\n\"[\" = ASCIIDATA, \"\xE9\\n\"\n"},
      {"closing line inside", 0, "ASCIIDATA", "a\n]\n", "first\n];\n\"[\" = ASCIIDATA, \"a\\n]\\n\"\n"},
      {"closing line inside a chunk", 1, "ASCIIDATA", "a\n]\n",
       "first\n{ = c\n    ];\n    \"[\" = ASCIIDATA, \"a\\n]\\n\"\n}\n"},
  };
  // Each case holds raw data the block form cannot carry: a header other than ASCIIDATA, a missing
  // final line end, a byte above 126, or a "]" line that would end the block early. The writer
  // then emits a "];" line and the item with "[" quoted and the text as ordinary escaped values,
  // one level deeper when inside the chunk.
  for (const auto& c : cases) {
    CKCBL k;
    k.NewItem("first", KEND);
    if (c.depth) k.NewChunk(KSTRING, "c", KEND);
    ASSERT_EQ(k.NewItem("[", KSTRING, c.header, KSTRING, c.raw, KEND), 1) << c.name;
    const std::string text = KcblExport(k);
    EXPECT_EQ(text, c.text) << c.name;
    const std::string item = "[\\x5B] t(" + KcblShow(c.header) + ") t(" + KcblShow(c.raw) + ")\n";
    EXPECT_EQ(Reread(text), c.depth ? "[first]\n[{] t(c)\n  " + item : "[first]\n" + item) << c.name;
  }
  // With no raw text the header alone reads back as a one-value "[" item.
  CKCBL k;
  k.NewItem("first", KEND);
  k.NewItem("[", KSTRING, "ASCIIDATA", KEND);  // no raw text at all
  EXPECT_EQ(Reread(KcblExport(k)), "[first]\n[\\x5B] t(ASCIIDATA)\n");
  // First in the text, where a line may start with a quote, it is an item like any other.
  CKCBL first;
  first.NewItem("[", KSTRING, "ASCIIDATA", KEND);
  EXPECT_EQ(KcblExport(first), "\"[\" = ASCIIDATA\n");
  EXPECT_EQ(Reread(KcblExport(first)), "[\\x5B] t(ASCIIDATA)\n");
  // Indented less deeply the same line is plain text.
  CKCBL top;
  top.NewItem("[", KSTRING, "ASCIIDATA", KSTRING, " ]\n", KEND);
  EXPECT_EQ(Reread(KcblExport(top)), "[\\x5B] t(ASCIIDATA) t(\\x20\\x5D\\x0A)\n");
  // In a chunk, a line of the text that would close it there moves the item out to the left.
  CKCBL deep;
  deep.NewChunk(KSTRING, "c", KEND);
  deep.NewChunk(KSTRING, "d", KEND);
  // The "  ]" line of this text is handled by writing the header one column in and closing the
  // block with "]" at column zero, outside the chunks' own indentation.
  deep.NewItem("[", KSTRING, "ASCIIDATA", KSTRING, "a\n  ]\n", KEND);
  EXPECT_EQ(KcblExport(deep), "{ = c\n    { = d\n [ = ASCIIDATA\na\n  ]\n]\n    }\n}\n");
  EXPECT_EQ(Reread(KcblExport(deep)),
            "[{] t(c)\n  [{] t(d)\n    [\\x5B] t(ASCIIDATA) t(a\\x0A\\x20\\x20\\x5D\\x0A)\n");
}

TEST(KcblWriter, ExportNeverWritesPastItsSize) {
  CKCBL k;
  k.NewItem("a", KLONG, 1, KEND);
  int32_t len = 0;
  ASSERT_EQ(k.ExportSize(&len), 1);
  // Six is the length of "a = 1\n" without its terminating zero, so the buffer needs seven bytes
  // and sizes 6, 3 and 1 all fail.
  ASSERT_EQ(len, 6);
  char buf[16];
  for (int32_t size : {6, 3, 1}) {
    std::memset(buf, '#', sizeof buf);
    // A failed export reports length -1, leaves only a zero in the first byte and touches nothing
    // at or past the given size.
    EXPECT_EQ(k.Export(buf, size, &len, 0), 0) << size;
    EXPECT_EQ(len, -1);
    EXPECT_EQ(buf[0], 0);
    for (int32_t i = size; i < 16; ++i) ASSERT_EQ(buf[i], '#') << size;
  }
  std::memset(buf, '#', sizeof buf);
  // A negative size fails without even writing the first byte.
  EXPECT_EQ(k.Export(buf, -1, &len, 0), 0);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(k.Export(buf, 7, &len, 0), 1);
  EXPECT_STREQ(buf, "a = 1\n");
  EXPECT_EQ(buf[7], '#');
  EXPECT_EQ(len, 6);
  // Measuring ignores the size.
  EXPECT_EQ(k.Export(buf, 2, &len, 1), 1);
  EXPECT_EQ(len, 6);
  EXPECT_EQ(k.Export(nullptr, 2, &len, 0), 1);
  EXPECT_EQ(len, 6);
}

TEST(KcblWriter, EmptyExportHasLengthOne) {
  CKCBL k;
  char buf[4] = "xyz";
  int32_t len = 0;
  // An empty record exports an empty string yet reports length 1, from Export and ExportSize
  // alike, and again after Free.
  EXPECT_EQ(k.Export(buf, 4, &len, 0), 1);
  EXPECT_EQ(len, 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(k.ExportSize(&len), 1);
  EXPECT_EQ(len, 1);
  k.NewItem("a", KEND);
  std::memcpy(buf, "xyz", 4);
  EXPECT_EQ(k.Export(buf, 0, &len, 0), 1);
  EXPECT_EQ(len, 1);
  EXPECT_STREQ(buf, "xyz");
  k.Free();
  EXPECT_EQ(k.ExportSize(&len), 1);
  EXPECT_EQ(len, 1);
}

TEST(KcblWriter, ExportKeepsTheCursor) {
  CKCBL k;
  // Import stops at the raw block that is never closed and returns 0, but keeps the items read
  // before it; the cursor is then moved to "y" inside chunk c.
  ASSERT_EQ(k.Import("a\n{ = c\n    x\n    y\n}\n[ = ASCIIDATA\nno end", -1), 0);
  k.EnterChunk("c");
  k.NextItem(0);
  int32_t len = 0;
  char small[8];
  // Neither the failed nor the successful export moves the cursor: it stays on "y", and after one
  // ExitChunk no chunk is left to leave.
  EXPECT_EQ(k.Export(small, sizeof small, &len, 0), 0);  // the text does not fit
  EXPECT_STREQ(k.GetKeyword(), "y");
  char buf[64];
  EXPECT_EQ(k.Export(buf, sizeof buf, &len, 0), 1);
  EXPECT_STREQ(buf, "a\n{ = c\n    x\n    y\n}\n");
  EXPECT_STREQ(k.GetKeyword(), "y");
  EXPECT_EQ(k.ExitChunk(), 1);
  EXPECT_EQ(k.ExitChunk(), 0);
}

// Text already in the writer's own form must come back byte for byte: a header comment, a blank
// line, a tab-separated trailing comment, a bare flag expression and an indented raw block.
TEST(KcblWriter, CanonicalTextReadsAndWritesIdentically) {
  const std::string text =
      "; Lobby settings\n"
      "Server = casino.example, 6001\n"
      "\n"
      "{ = Tables\n"
      "    Name = \"Blackjack 1\"\n"
      "    Limits = { 1, 5, 500}\t\t; chips\n"
      "    Flags = XWIN_TITLEBAR|XWIN_CLOSE\n"
      "    { = Seats, 7\n"
      "        Empty = TRUE\n"
      "    }\n"
      "    [ = ASCIIDATA\n"
      "Free text, \"as it is\"\n"
      "]\n"
      "}\n"
      "Motd = \"Welcome\\nGood luck\"\n";
  CKCBL k;
  ASSERT_EQ(k.Import(text.c_str(), static_cast<int32_t>(text.size())), 1);
  EXPECT_EQ(KcblExport(k), text);
}

// Whether a value may stand bare, for every length up to three words and every byte at every
// place, beside the rule written out: printable, none of the six bytes the reader takes apart.
TEST(KcblWriter, BareTextFollowsItsRuleAtEveryLengthAndPlace) {
  const auto rule = [](const std::string& t) {
    if (t.empty()) return false;
    for (const unsigned char c : t)
      if (c < 33 || c > 126 || std::strchr(",{}\";=", c)) return false;
    return true;
  };
  EXPECT_FALSE(xKCBLBareText("", 0));
  // Lengths 1 to 48 with each of the 256 bytes at each position make 1176 positions times 256, or
  // 301,056 calls, each compared with the lambda.
  for (size_t length = 1; length <= 48; ++length)
    for (size_t at = 0; at < length; ++at)
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(xKCBLBareText(text.data(), text.size()), rule(text)) << length << " " << at << " " << byte;
      }
  // Only the length counts: what lies behind it is not read.
  EXPECT_TRUE(xKCBLBareText("abcdefghijklmnopq,", 17));
  EXPECT_TRUE(xKCBLBareText("abcdefghi ", 9));
  EXPECT_TRUE(xKCBLBareText("abcde,", 5));
  EXPECT_TRUE(xKCBLBareText("ab;", 2));
}

// A saved file holds exactly the exported text, for a record much larger than the first buffer the
// save writes into, with quoted, split, escaped and raw values.
TEST(KcblWriter, SaveWritesTheExportedText) {
  // 800 items, every fiftieth followed by a chunk holding a raw block, push the export past 64
  // KiB; names with blanks force quoting, runs of up to 149 letters force splitting at 60 columns,
  // and tab or quote values force escapes.
  CKCBL k;
  k.SetMaxLineLength(60);
  for (int i = 0; i < 800; ++i) {
    const std::string name = "file_" + std::to_string(i) + (i % 3 ? ".dat" : " with blanks.dat");
    const std::string longer(static_cast<size_t>(i % 150), static_cast<char>('a' + i % 26));
    k.NewItem("File", KBOOL, i % 2, KSTRING, name.c_str(), KULONG, static_cast<uint32_t>(i) * 2654435761u, KSTRING,
              longer.c_str(), KSTRING, i % 7 ? "tab\there" : "quote\"d", KEND);
    if (i % 50 == 0) {
      k.NewChunk(KSTRING, "module", KSTRING, name.c_str(), KEND);
      k.NewItem("[", KSTRING, "ASCIIDATA", KSTRING, "raw line\n  second\n", KEND);
      k.ExitChunk();
    }
  }
  int32_t length = 0;
  ASSERT_EQ(k.ExportSize(&length), 1);
  ASSERT_GT(length, 64 * 1024);
  // Export needs room for the terminating zero, so the buffer gets length + 1 bytes and the string
  // is cut back to length afterwards.
  std::string exported(static_cast<size_t>(length) + 1, '\0');
  ASSERT_EQ(k.Export(exported.data(), length + 1, &length, 0), 1);
  exported.resize(static_cast<size_t>(length));
  CTempDir dir;
  // The saved file must equal the in-memory export byte for byte.
  ASSERT_EQ(k.Save(dir.File("big.lst").c_str()), 1);
  EXPECT_EQ(ReadWholeFile(dir.File("big.lst")), exported);
}
