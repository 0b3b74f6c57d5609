#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

#include "kcbldump.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcblreaderpaths.h"

namespace {
struct SReadCase {
  const char* name;
  std::string text;
  const char* tree;  // KcblDump of the result
  int32_t result = 1;
};

std::string Read(const std::string& text, int32_t* result = nullptr) {
  CKCBL k;
  const int32_t r = k.Import(text.c_str(), static_cast<int32_t>(text.size()));
  if (result) *result = r;
  return KcblDump(k);
}
}  // namespace

TEST(KcblReader, TextFormat) {
  const SReadCase cases[] = {
      {"bare value", "k = abc", "[k] t(abc)\n"},
      {"blanks outside quotes are dropped", "k = a b\t c", "[k] t(abc)\n"},
      {"quoted blanks stay", "k = \"a b\"", "[k] t(a\\x20b)\n"},
      {"empty quotes give an empty value", "k = \"\"", "[k] t()\n"},
      {"equals with nothing gives an empty value", "k =", "[k] t()\n"},
      {"escapes", R"(k = "\n\t\r\"\\\q")", "[k] t(\\x0A\\x09\\x0D\"\\x5Cq)\n"},
      {"quoted parts join the value", "k = ab\"c d\"e", "[k] t(abc\\x20de)\n"},
      {"high bytes in quotes", "k = \"\xE9\x80\xFF\"", "[k] t(\\xE9\\x80\\xFF)\n"},
      {"control bytes in quotes", "k = \"\x01\x7F\"", "[k] t(\\x01\\x7F)\n"},
      {"commas and equals separate alike", "k, a = b, c", "[k] t(a) t(b) t(c)\n"},
      {"a = b = c", "a = b = c", "[a] t(b) t(c)\n"},
      {"empty values between separators", "k = a,,b", "[k] t(a) t() t(b)\n"},
      {"quoted keyword", "\"a b\" = 1", "[a\\x20b] t(1)\n"},
      {"comment line", "; a comment ", "[;\\x20a\\x20comment\\x20]\n"},
      {"comment joins a keyword", "key  ;  note", "[key;\\x20\\x20note]\n"},
      {"comment value", "k = a ; note", "[k] t(a) c(;\\x20note)\n"},
      {"comment right after equals", "k = ;note", "[k] t() c(;note)\n"},
      {"comment after a comma is dropped", "k = a, ;note\n  b", "[k] t(a) t(b)\n"},
      {"comment ends the line even before a quote", "k = a ;x\n\"b\"", "[k] t(a) c(;x)\n[b]\n"},
      {"comma continues the line", "k = a,\n\n   b, c", "[k] t(a) t(b) t(c)\n"},
      {"quote continues the value", "k = \"ab\"\n   \"cd\"", "[k] t(abcd)\n"},
      {"quote continues a bare value", "k = ab\n\"cd\"", "[k] t(abcd)\n"},
      {"text ends on a continuation line", "k = a,\nb", "[k] t(a) t(b)\n"},
      {"text ends after a comma", "k = a,", "[k] t(a) t()\n"},
      {"array", "k = {1, 2, 3}", "[k] a3[1|2|3]\n"},
      {"array then a value", "k = { 1, 2 }, x", "[k] a2[1|2] t(x)\n"},
      {"array then a comment", "k = {1, 2}\t\t;c", "[k] a2[1|2] c(;c)\n"},
      {"array ended by a comment", "k = {1, 2 ;c", "[k] a2[1|2] c(;c)\n"},
      {"empty arrays", "k = {}, { }", "[k] a0[] a0[]\n"},
      {"one empty element", "k = {\"\"}", "[k] a1[]\n"},
      {"brace inside an element stays", "k = {a}b, c}", "[k] a2[a}b|c]\n"},
      {"doubled closing brace", "k = {a}}", "[k] a1[a}]\n"},
      {"nested braces are flattened", "k = {1, {2, 3}}", "[k] a3[1|2|3}]\n"},
      {"quoted elements", "k = {\"a b\", \",\"}", "[k] a2[a\\x20b|,]\n"},
      {"array over lines", "k = {1,\n 2}", "[k] a2[1|2]\n"},
      {"brace in a plain value", "k = a}b", "[k] t(a}b)\n"},
      {"blank lines are items", "a\n\n\nb\n", "[a]\n[]\n[]\n[b]\n"},
      {"empty text", "", "[]\n"},
      {"crlf", "a = 1\r\nb = 2\r\n", "[a] t(1)\n[b] t(2)\n"},
      {"plain lines around a quoted one", "a = 1, x\nb = \"q\"\nc = 2", "[a] t(1) t(x)\n[b] t(q)\n[c] t(2)\n"},
      {"blanks around separators and before the line end", "a = 1 , 2 \t\nb", "[a] t(1) t(2)\n[b]\n"},
      {"a keyword alone takes a quoted line", "a\n\"b\"\nc", "[ab]\n[c]\n"},
      {"a value goes on in quotes after blanks", "a = 1 \n \"2\"", "[a] t(12)\n"},
      {"blanks inside a keyword join it", "a b = 1", "[ab] t(1)\n"},
      {"chunks",
       "{ = Outer\n    a = 1\n    { = Inner\n        b = 2\n    }\n    c = 3\n}\nd = 4\n",
       "[{] t(Outer)\n  [a] t(1)\n  [{] t(Inner)\n    [b] t(2)\n  [c] t(3)\n[d] t(4)\n"},
      {"stray closing brace at the top", "}\na = 1", "[a] t(1)\n"},
      {"raw data", "[ = ASCIIDATA\nline 1\n  line 2\n]\nk = v\n",
       "[\\x5B] t(ASCIIDATA) t(line\\x201\\x0A\\x20\\x20line\\x202\\x0A)\n[k] t(v)\n"},
      {"raw data header with more values", "[ = one, ASCIIDATA2\nx\n]",
       "[\\x5B] t(one) t(ASCIIDATA2) t(x\\x0A)\n"},
      {"empty raw data", "[ = ASCIIDATA\n]\n", "[\\x5B] t(ASCIIDATA) t()\n"},
      {"raw data with crlf", "[ = ASCIIDATA\r\n\r\nx\r\n]\r\n", "[\\x5B] t(ASCIIDATA) t(\\x0D\\x0Ax\\x0D\\x0A)\n"},
      {"raw text starting with a blank line", "[ = ASCIIDATA\n\nx\n]", "[\\x5B] t(ASCIIDATA) t(\\x0Ax\\x0A)\n"},
      {"raw text starting with a quote", "[ = ASCIIDATA\n  \"q\"\n]", "[\\x5B] t(ASCIIDATA) t(\\x20\\x20\"q\"\\x0A)\n"},
      {"deeper closing bracket does not close", "{ = c\n    [ = ASCIIDATA\n         ]\n  ]\n}\nz",
       "[{] t(c)\n  [\\x5B] t(ASCIIDATA) t(\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x5D\\x0A)\n[z]\n"},
  };
  for (const auto& c : cases) {
    int32_t result = -1;
    EXPECT_EQ(Read(c.text, &result), c.tree) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(KcblReader, MalformedLinesStopTheImport) {
  const SReadCase cases[] = {
      {"high byte outside quotes", "a = 1\nk = \xE9\nb = 2", "[a] t(1)\n", 0},
      {"control byte outside quotes", "a = 1\nk = x\x01y", "[a] t(1)\n", 0},
      {"delete outside quotes", "k\x7F", "", 0},
      {"line end in quotes", "a = 1\nk = \"ab\ncd\"", "[a] t(1)\n", 0},
      {"escaped line end in quotes", "k = \"ab\\\ncd\"", "", 0},
      {"unterminated quote", "k = \"ab", "", 0},
      {"backslash at the end", "k = \"ab\\", "", 0},
      {"brace inside a bare value", "k = ab{c}", "", 0},
      {"raw data without values", "[\nx\n]", "", 0},
      {"raw data with a quoted header", "[ = \"ASCIIDATA\"\nx\n]", "", 0},
      {"raw data with another header", "[ = asciidata\nx\n]", "", 0},
      {"raw data never closed", "a\n[ = ASCIIDATA\nx\n", "[a]\n", 0},
      {"raw data at the end of the text", "[ = ASCIIDATA", "", 0},
      {"bad byte in raw text", "[ = ASCIIDATA\nx\x02\n]", "", 0},
  };
  for (const auto& c : cases) {
    int32_t result = -1;
    EXPECT_EQ(Read(c.text, &result), c.tree) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(KcblReader, ImportStopsAtLengthOrNul) {
  CKCBL k;
  const char text[] = "a = 1\nb = 2";
  EXPECT_EQ(k.Import(text, 5), 1);
  EXPECT_EQ(KcblDump(k), "[a] t(1)\n");
  // No NUL at all within the length: nothing past it is read.
  std::string packet = "x = \"abc\"";
  EXPECT_EQ(k.Import(packet.data(), 7), 0);  // the quote is cut open
  EXPECT_EQ(k.Import("a = 1\0b = 2", 11), 1);
  EXPECT_EQ(KcblDump(k), "[a] t(1)\n");
  EXPECT_EQ(k.Import("c = 3", -1), 1);
  EXPECT_EQ(KcblDump(k), "[c] t(3)\n");
  EXPECT_EQ(k.Import(nullptr, 3), 0);
}

TEST(KcblReader, NestingIsBounded) {
  auto nested = [](int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "{ = c\n";
    s += "leaf = 1\n";
    for (int i = 0; i < levels; ++i) s += "}\n";
    return s;
  };
  CKCBL k;
  const std::string ok = nested(KCBL_MAX_DEPTH);
  EXPECT_EQ(k.Import(ok.c_str(), -1), 1);
  int depth = 0;
  k.MainChunk();
  k.FirstItem();
  while (k.EnterChunk()) ++depth;
  EXPECT_EQ(depth, KCBL_MAX_DEPTH);
  EXPECT_STREQ(k.GetKeyword(), "leaf");
  // One level more fails cleanly; a very deep text costs no stack to read, write or free.
  const std::string deep = nested(KCBL_MAX_DEPTH + 1);
  EXPECT_EQ(k.Import(deep.c_str(), -1), 0);
  std::string huge;
  for (int i = 0; i < 200000; ++i) huge += "{\n";
  EXPECT_EQ(k.Import(huge.c_str(), -1), 0);
  EXPECT_EQ(k.ExportSize(&depth), 1);
}

TEST(KcblReader, ManyBlankLinesReadInLinearTime) {
  // Each blank line looks ahead over the ones behind it; that look-ahead must not be repeated.
  std::string text(1 << 20, '\n');
  text += "k = v";
  CKCBL k;
  ASSERT_EQ(k.Import(text.c_str(), static_cast<int32_t>(text.size())), 1);
  int32_t n = 0;
  for (k.FirstItem(); k.ItemExists(); k.NextItem(0)) ++n;
  EXPECT_EQ(n, (1 << 20) + 1);
}

// A packet's text need not end with a NUL: cut anywhere, in a keyword, a bare run, a quote, an
// escape or a line end, and laid against a page that cannot be read, it reads as the same bytes
// with a NUL behind them do, and nothing past its length is touched.
TEST(KcblReader, EveryCutOfARecordReadsOnlyInsideItsLength) {
  const std::string text =
      "Bet = 12345, player\r\n{ = Seat\n    Name = \"a b\\n\", x,\n  y\n    A = {1, 2}\t\t;c\n}\n"
      "Long = abcdefghijklmnopqrstuvwxyz0123456789\n[ = ASCIIDATA\nraw\n]\nk";
  const long page = sysconf(_SC_PAGESIZE);
  void* map = mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  char* guard = static_cast<char*>(map) + page;
  ASSERT_EQ(mprotect(guard, static_cast<size_t>(page), PROT_NONE), 0);
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    char* at = guard - cut;
    std::memcpy(at, text.data(), cut);
    int32_t expected = -1;
    const std::string tree = Read(text.substr(0, cut), &expected);
    CKCBL k;
    EXPECT_EQ(k.Import(at, static_cast<int32_t>(cut)), expected) << cut;
    EXPECT_EQ(KcblDump(k), tree) << cut;
  }
  munmap(map, static_cast<size_t>(2 * page));
}

// Lines far longer than the block kept from the record before, some of them continued over
// several physical lines that each need more room, read whole.
TEST(KcblReader, LinesLongerThanTheKeptBlockReadWhole) {
  CKCBL k;
  ASSERT_EQ(k.Import("a = 1", -1), 1);
  const std::string lengths[] = {std::string(3000, 'x'), std::string(70000, 'y'), std::string(5, 'z')};
  const std::string text = "k = s,\n" + lengths[0] + ",\n  \"" + lengths[1] + "\"\n   \"" + lengths[2] + "\"\n" +
                           "q = \"" + lengths[1] + "\"\nr = " + lengths[0] + "\n";
  ASSERT_EQ(k.Import(text.c_str(), static_cast<int32_t>(text.size())), 1);
  EXPECT_EQ(KcblDump(k), "[k] t(s) t(" + lengths[0] + ") t(" + lengths[1] + lengths[2] + ")\n[q] t(" + lengths[1] +
                             ")\n[r] t(" + lengths[0] + ")\n");
  // And a short record after them reads into the room they left.
  ASSERT_EQ(k.Import("b = 2, \"two words\"", -1), 1);
  EXPECT_EQ(KcblDump(k), "[b] t(2) t(two\\x20words)\n");
}

// A node hands a record over straight after its import: the cursor stands on the main chunk's
// first item, wherever it stood in the record before.
TEST(KcblReader, ImportLeavesTheCursorOnTheFirstItem) {
  CKCBL k;
  ASSERT_EQ(k.Import("{ = c\n    a = 1\n}\nb = 2\n", -1), 1);
  ASSERT_EQ(k.EnterChunk(), 1);
  ASSERT_EQ(k.NextItem(0), 0);
  ASSERT_EQ(k.Import("x = 1\n{ = d\n    y = 2\n}\n", -1), 1);
  EXPECT_STREQ(k.GetKeyword(), "x");
  EXPECT_EQ(k.ExitChunk(), 0);  // in the main chunk
  int32_t x = 0;
  EXPECT_EQ(k.GetItem(nullptr, KLONG, &x, KEND), 1);
  EXPECT_EQ(x, 1);
}

// The short path for plain lines and the whole reader give the same items, results and next
// positions: on texts made of the bytes the format treats specially, weighted towards plain runs
// and separators so that many lines are plain or nearly so.
TEST(KcblReader, ShortPathAndWholeReaderAgree) {
  std::mt19937 rng(144);
  static const char pieces[][4] = {"a",  "k",  "12", " ",  "\t", ",",  "=",  ";",  "\"", "{",  "}",  "[", "]",
                                   "\n", "\r", "\\", "\xE9", "\x01", "x y", "ab", "= ", ", ", "\r\n", "[ ="};
  size_t texts = 0;
  for (; texts < 200000; ++texts) {
    std::string text;
    for (uint32_t n = 1 + rng() % 12; n--;) text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    if (rng() % 4 == 0) text = "k = " + text;
    ASSERT_EQ(xKCBLReaderPathsDiffer(text.data(), text.size()), 0u) << KcblShow(text.c_str());
  }
  const char* fixed[] = {"k = a, b\nc", "k = a,\n b", "k = a\n\"b\"", "k = a ;x", "k=a,b=c\r\nd", " k = 1 ",
                         "k = ab\n  \n\"c\"", "]\n\"x\"", "};\n\" \"", "k\n};\n\" \""};
  for (const char* text : fixed) EXPECT_EQ(xKCBLReaderPathsDiffer(text, std::strlen(text)), 0u) << KcblShow(text);
}
