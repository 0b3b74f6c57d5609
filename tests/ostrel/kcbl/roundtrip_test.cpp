// Random trees: written as text by a plain writer of our own (everything quoted), read, written by
// the library at various line lengths and read again; every step must give the same tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kcbldump.h"
#include "ostrel/base/money.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
// An expected value: its text holds a text or comment, and its elements hold an array's element
// texts.
struct SValue {
  int kind;  // KCBLV_*
  std::string text;
  std::vector<std::string> elements;
};

// An expected line. "{" with chunk set has children. "[" is raw data whose last value is the raw
// text. A keyword starting with ";" is a comment line, and an empty keyword with no values is a
// blank line.
struct SItem {
  std::string keyword;
  std::vector<SValue> values;
  bool chunk = false;
  std::vector<SItem> children;
};

// Everything comes from one mt19937, so a seed always rebuilds the same tree and a failure can be
// replayed by its seed.
class CTreeMaker {
 public:
  explicit CTreeMaker(uint32_t seed) : m_Rng(seed) {}

  // The top level gets 1 to 6 items and deeper levels 0 to 4, so nested chunks may be empty.
  // Nesting ends because Item opens chunks only below depth 5.
  std::vector<SItem> Chunk(int depth) {
    std::vector<SItem> items(Below(depth == 0 ? 6 : 5) + (depth == 0 ? 1 : 0));
    for (auto& it : items) Item(it, depth);
    return items;
  }

 private:
  // n must be above zero.
  uint32_t Below(uint32_t n) { return m_Rng() % n; }

  // Any byte but NUL, weighted towards the ones the format treats specially.
  std::string Text(uint32_t maxLen) {
    // sizeof - 1 leaves out the array's closing NUL, and the any-byte branch picks 1 to 255, so no
    // NUL is made.
    static const char special[] = " \t\r\n\",;={}[]\\\x7F\xFD\xFE\xFF\x01";
    // The length is 0 to maxLen.
    std::string s(Below(maxLen + 1), 'x');
    for (auto& c : s) {
      const uint32_t r = Below(4);
      if (r == 0) c = special[Below(sizeof special - 1)];
      else if (r == 1) c = static_cast<char>(1 + Below(255));
      else c = static_cast<char>('a' + Below(26));
    }
    return s;
  }

  // The keyword is 0 to 6 bytes from a set without blanks, quotes, commas, '=', ';' or '{'. A
  // closing bracket or '[' may not come first.
  std::string Keyword() {
    static const char chars[] = "abcXYZ019_.:-+*/\\!?@#$%&'()<>|~^`}][";
    std::string s;
    // n is drawn once; a refused first byte retries without adding.
    for (uint32_t n = Below(7); s.size() < n;) {
      const char c = chars[Below(sizeof chars - 1)];
      if (s.empty() && (c == '}' || c == ']' || c == '[')) continue;
      s += c;
    }
    return s;
  }

  // Raw text: lines of printable bytes and tabs, each with a line end; none that could close it.
  std::string Raw() {
    static const char* ends[] = {"\n", "\r\n", "\r"};
    std::string s;
    for (uint32_t lines = Below(4); lines--;) {
      std::string line;
      // Each byte is printable ASCII seven times in eight and a tab otherwise.
      for (uint32_t n = Below(20); n--;) line += static_cast<char>(Below(8) ? 32 + Below(95) : '\t');
      const size_t first = line.find_first_not_of(" \t");
      // A line whose first non-blank byte is ']' would end the raw data, so an 'x' goes before it:
      // "  ]a" becomes "  x]a".
      if (first != std::string::npos && line[first] == ']') line.insert(first, "x");
      // Raw lines that begin like a quoted text must still be read as raw.
      if (Below(4) == 0) line = "  \"quoted first\"" + line;
      s += line + ends[Below(3)];
    }
    return s;
  }

  void Item(SItem& it, int depth) {
    // 0 makes a chunk when depth allows it, 1 raw data, 2 a comment line and 3 a blank line.
    // Everything else, including 0 at depth 5, makes a keyword item.
    const uint32_t kind = Below(12);
    if (kind == 0 && depth < 5) {  // a chunk
      it.keyword = "{";
      it.chunk = true;
      for (uint32_t n = Below(3); n--;) it.values.push_back({KCBLV_TEXT, Text(12), {}});
      it.children = Chunk(depth + 1);
      return;
    }
    if (kind == 1) {  // raw data
      it.keyword = "[";
      // Values are 0 or 1 leading text, a head "ASCIIDATA" with 0 to 3 capital letters, and the
      // raw text last. Write relies on that order.
      for (uint32_t n = Below(2); n--;) it.values.push_back({KCBLV_TEXT, Text(8), {}});
      std::string head = "ASCIIDATA";
      for (uint32_t n = Below(4); n--;) head += static_cast<char>('A' + Below(26));
      it.values.push_back({KCBLV_TEXT, head, {}});
      it.values.push_back({KCBLV_TEXT, Raw(), {}});
      return;
    }
    if (kind == 2) {  // a comment line
      it.keyword = ";";
      // Line ends are dropped so the comment stays on one line.
      for (char c : Text(20))
        if (c != '\r' && c != '\n') it.keyword += c;
      return;
    }
    if (kind == 3) return;  // a blank line
    it.keyword = Keyword();
    for (uint32_t n = Below(6); n--;) {
      if (Below(4) == 0) {
        // An array gets 0 to 4 elements.
        SValue v{KCBLV_ARRAY, "", {}};
        for (uint32_t e = Below(5); e--;) v.elements.push_back(Text(10));
        it.values.push_back(v);
      } else {
        it.values.push_back({KCBLV_TEXT, Text(30), {}});
      }
    }
    // A comment can close the values (a leading one would join the keyword).
    if (!it.values.empty() && Below(3) == 0) {
      std::string c = ";";
      for (char ch : Text(15))
        if (ch != '\r' && ch != '\n') c += ch;
      it.values.push_back({KCBLV_COMMENT, c, {}});
    }
  }

  std::mt19937 m_Rng;
};

// Only line end, tab, quote and backslash are escaped; every other byte goes through as it is. For
// example, a"b becomes "a\"b".
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// The plain writer: two blanks per level, every value quoted, "=" and "," without blanks.
void Write(const std::vector<SItem>& items, int depth, std::string& out) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (const auto& it : items) {
    out += indent + it.keyword;
    const bool raw = it.keyword == "[";
    // The raw text is left out of the value loop; Item gives raw items at least two values, so the
    // subtraction cannot wrap.
    const size_t n = raw ? it.values.size() - 1 : it.values.size();
    for (size_t i = 0; i < n; ++i) {
      const SValue& v = it.values[i];
      // A comment goes after a blank with no separator. Item adds it only as the last value, so it
      // ends the line.
      if (v.kind == KCBLV_COMMENT) {
        out += " " + v.text;
        continue;
      }
      // The first value follows "=" and the others follow ",". For raw data the last one written,
      // the ASCIIDATA head, stays bare while the other values are quoted.
      out += i ? "," : "=";
      if (raw && i + 1 == n) {
        out += v.text;
      } else if (v.kind == KCBLV_TEXT) {
        out += Quote(v.text);
      } else {
        out += "{";
        // Elements are quoted and joined by "," inside braces; an empty array is "{}".
        for (size_t e = 0; e < v.elements.size(); ++e) out += (e ? "," : "") + Quote(v.elements[e]);
        out += "}";
      }
    }
    out += "\n";
    // Raw already ends every line with a line end, so the closing "]" at the item's indent starts
    // its own line; zero lines gives "]" right after the head line.
    if (raw) out += it.values.back().text + indent + "]\n";
    if (it.chunk) {
      Write(it.children, depth + 1, out);
      out += indent + "}\n";
    }
  }
}

// Builds the expected dump from the tree alone: each keyword is shown in brackets, followed by "
// t(...)" per text, " c(...)" per comment and " aN[e|e]" per array, with children two blanks
// deeper.
void Dump(const std::vector<SItem>& items, int depth, std::string& out) {
  for (const auto& it : items) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + "[" + KcblShow(it.keyword.c_str()) + "]";
    for (const auto& v : it.values) {
      if (v.kind == KCBLV_ARRAY) {
        out += " a" + std::to_string(v.elements.size()) + "[";
        for (size_t e = 0; e < v.elements.size(); ++e) out += (e ? "|" : "") + KcblShow(v.elements[e].c_str());
        out += "]";
      } else {
        out += (v.kind == KCBLV_TEXT ? " t(" : " c(") + KcblShow(v.text.c_str()) + ")";
      }
    }
    out += "\n";
    Dump(it.children, depth + 1, out);
  }
}
}  // namespace

TEST(KcblRoundTrip, RandomTreesReadAndWriteBackIdentically) {
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    CTreeMaker maker(seed);
    const std::vector<SItem> tree = maker.Chunk(0);
    std::string plain, want;
    // plain comes from the writer above and want from the tree, so the library is checked against
    // code of the test's own.
    Write(tree, 0, plain);
    Dump(tree, 0, want);

    CKCBL k;
    ASSERT_EQ(k.Import(plain.c_str(), static_cast<int32_t>(plain.size())), 1) << "seed " << seed << "\n" << plain;
    ASSERT_EQ(KcblDump(k), want) << "seed " << seed << "\n" << plain;

    const int32_t lengths[] = {0, 1, 7, 12, 20, 33, 80};
    // The seed picks the line length: seed 7 gives 0, and seed 8 gives 1.
    const int32_t maxLine = lengths[seed % 7];
    k.SetMaxLineLength(maxLine);
    // The library's own text must read back to the same dump and export again byte for byte at the
    // same length.
    const std::string text = KcblExport(k);
    CKCBL r;
    ASSERT_EQ(r.Import(text.c_str(), static_cast<int32_t>(text.size())), 1) << "seed " << seed << "\n" << text;
    ASSERT_EQ(KcblDump(r), want) << "seed " << seed << " max " << maxLine << "\n" << text;
    r.SetMaxLineLength(maxLine);
    ASSERT_EQ(KcblExport(r), text) << "seed " << seed;
  }
}

TEST(KcblRoundTrip, RandomTypedRecords) {
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    int32_t longs[8];
    uint32_t ulongs[8];
    int32_t bools[8];
    double doubles[8];
    TKCBLMoney amounts[8];
    // n is 0 to 8, within the eight slots of each array.
    const int32_t n = static_cast<int32_t>(rng() % 9);
    for (int32_t i = 0; i < 8; ++i) {
      longs[i] = static_cast<int32_t>(rng());
      ulongs[i] = rng();
      // Bools are -1, 0 or 1; any nonzero value must read back as 1.
      bools[i] = static_cast<int32_t>(rng() % 3) - 1;
      doubles[i] = static_cast<double>(static_cast<int32_t>(rng())) / 1024.0;  // exact in 10 decimals
      amounts[i] = TKCBLMoney(static_cast<int32_t>(rng()));
      // An amount is a random int32 times 0.0000001234.
      amounts[i] *= TKCBLMoney("0.0000001234");
    }
    const int32_t l = static_cast<int32_t>(rng());
    const uint32_t u = rng();
    // The string is 0 to 39 bytes, none of them NUL, and fits s2's limit of 63.
    std::string s(rng() % 40, 'x');
    for (auto& c : s) c = static_cast<char>(1 + rng() % 255);
    if (round % 4 == 0 && !s.empty()) s[0] = ';';  // a text, like any other

    CKCBL k;
    k.SetDoublePrecision(10);
    k.SetMaxLineLength(static_cast<int32_t>(1 + rng() % 30));
    // NewChunk enters the new chunk, so "v" goes inside it. EnterChunk("record") finds the chunk
    // by its value regardless of case.
    ASSERT_EQ(k.NewChunk(KSTRING, "Record", KEND), 1);
    ASSERT_EQ(k.NewItem("v", KLONG, l, KULONG, u, KBOOL, bools[0], KDOUBLE, doubles[0], KSTRING, s.c_str(),
                        KLONGARRAY, n, longs, KULONGARRAY, n, ulongs, KBOOLARRAY, n, bools, KDOUBLEARRAY, n, doubles,
                        KMONEY, &amounts[0], KMONEYARRAY, n, amounts, KEND),
              1);
    const std::string text = KcblExport(k);
    CKCBL r;
    ASSERT_EQ(r.Import(text.c_str(), -1), 1) << text;
    ASSERT_EQ(r.EnterChunk("record"), 1);
    int32_t l2 = 0, b2 = 0, longs2[8], bools2[8];
    uint32_t u2 = 0, ulongs2[8];
    double d2 = 0, doubles2[8];
    TKCBLMoney m2, amounts2[8];
    char s2[64];
    ASSERT_EQ(r.GetItem("v", KLONG, &l2, KULONG, &u2, KBOOL, &b2, KDOUBLE, &d2, KSTRING, 63, s2, KLONGARRAY, n, longs2,
                        KULONGARRAY, n, ulongs2, KBOOLARRAY, n, bools2, KDOUBLEARRAY, n, doubles2, KMONEY, &m2,
                        KMONEYARRAY, n, amounts2, KEND),
              1)
        << text;
    EXPECT_EQ(l2, l);
    EXPECT_EQ(u2, u);
    EXPECT_EQ(b2, bools[0] != 0);
    // Exact equality holds because 1/1024 is 0.0009765625, exactly ten decimals, which matches the
    // precision of 10.
    EXPECT_EQ(d2, doubles[0]);
    EXPECT_EQ(std::string(s2), s);
    EXPECT_TRUE(m2 == amounts[0]);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(longs2[i], longs[i]);
      EXPECT_EQ(ulongs2[i], ulongs[i]);
      EXPECT_EQ(bools2[i], bools[i] != 0);
      EXPECT_EQ(doubles2[i], doubles[i]);
      EXPECT_TRUE(amounts2[i] == amounts[i]);
    }
  }
}

namespace {
struct SOddTree {
  const char* name;
  // These keywords are refused by NewItem, so only Import can make them.
  std::string text;  // how the tree is first read: odd keywords come only from the reader
  std::string tree;  // what the text reads as
};

// Chunks nested to the deepest level allowed, a quoted keyword at the bottom after a comment.
SOddTree DeepNesting() {
  // One level less than KCBL_MAX_DEPTH is opened here.
  const int32_t levels = KCBL_MAX_DEPTH - 1;
  SOddTree t{"deep nesting", "", ""};
  for (int32_t d = 0; d < levels; ++d) {
    t.text += "{ = c\n";
    t.tree += std::string(static_cast<size_t>(d) * 2, ' ') + "[{] t(c)\n";
  }
  // At the bottom, a comment line is followed by a quoted keyword with an array and a bare value.
  t.text += ";note\n\"a b\" = {x, \"y z\"}, w\n";
  const std::string indent(static_cast<size_t>(levels) * 2, ' ');
  t.tree += indent + "[;note]\n" + indent + "[a\\x20b] a2[x|y\\x20z] t(w)\n";
  for (int32_t d = 0; d < levels; ++d) t.text += "}\n";
  return t;
}

// Each case gives the text, the dump it must read as, and a name for failure messages.
std::vector<SOddTree> OddTrees() {
  std::vector<SOddTree> t = {
      {"blank in a keyword", "\"a b\" = 1\n", "[a\\x20b] t(1)\n"},
      {"blanks around a keyword", "\" a \"\n", "[\\x20a\\x20]\n"},
      {"empty keyword with values", "= 1, \"\"\n", "[] t(1) t()\n"},
      {"empty keywords between items", "a\n\n= x\n\nb\n", "[a]\n[]\n[] t(x)\n[]\n[b]\n"},
      {"quotes, commas and equals in a keyword", "\"\\\"k,=\\\"\" = v\n", "[\"k,=\"] t(v)\n"},
      {"brackets and braces in a keyword", "{x}[y]} = {1}\n", "[{x}\\x5By\\x5D}] a1[1]\n"},
      {"line ends and tabs in a keyword", "\"one\\ntwo\\r\\tthree\" = 1\n",
       "[one\\x0Atwo\\x0D\\x09three] t(1)\n"},
      {"bytes above 126 in a keyword", "\"caf\xC3\xA9\"\n", "[caf\\xC3\\xA9]\n"},
      {"keyword that takes a comment", "a ;note  \n", "[a;note\\x20\\x20]\n"},
      {"blank kept before a keyword's comment", "\"a \";note\n", "[a\\x20;note]\n"},
      {"keyword with a line end and a comment", "\"a\\nb\";c\n", "[a\\x0Ab;c]\n"},
      {"semicolon inside a keyword with values", "\"a;b\" = 1\n", "[a;b] t(1)\n"},
      {"keyword starting with a semicolon, with values", "\";x\" = 1\n", "[;x] t(1)\n"},
      {"bracket keyword that is no raw data", "\"[\" = ASCIIDATA\n", "[\\x5B] t(ASCIIDATA)\n"},
      {"quoted keyword after a comment value", "x = 1\t\t; c\n\"a b\" = 2\n", "[x] t(1) c(;\\x20c)\n[a\\x20b] t(2)\n"},
      {"quoted keyword after a chunk", "{ = c\n  x = 1\n}\t\t; end\n\"a b\" = 2\n",
       "[{] t(c)\n  [x] t(1)\n[a\\x20b] t(2)\n"},
      {"quoted keyword first in a chunk", "{ = c\t\t; c\n\"a b\"\n}\n", "[{] t(c) c(;\\x20c)\n  [a\\x20b]\n"},
      {"quoted keyword after raw data", "[ = ASCIIDATA\nraw\n] ;\n\"a b\" = 1\n",
       "[\\x5B] t(ASCIIDATA) t(raw\\x0A)\n[a\\x20b] t(1)\n"},
      {"quoted keyword after a stray closing line", "k\n};\n\" \"\n", "[k]\n[\\x20]\n"},
      {"quoted keyword after a plain value", "k = 1\n];x\n\"a b\" = 2\n", "[k] t(1)\n[a\\x20b] t(2)\n"},
      {"quoted keyword first in a chunk after its plain line", "{ = c\n];\n\" a\"\n}\n", "[{] t(c)\n  [\\x20a]\n"},
      {"quoted keyword after a blank line", "k\n\n];\n\"x y\"\n", "[k]\n[]\n[x\\x20y]\n"},
      {"keyword starting with a semicolon after a plain line", "k\n];\n\";a\" = 1\n", "[k]\n[;a] t(1)\n"},
      {"raw data that would close early in a chunk", "{ = c\n{ = d\n[ = ASCIIDATA\n ]x\n  ]y\n]\n}\n}\n",
       "[{] t(c)\n  [{] t(d)\n    [\\x5B] t(ASCIIDATA) t(\\x20\\x5Dx\\x0A\\x20\\x20\\x5Dy\\x0A)\n"},
      {"array after a bare value", "k = a, {b, c}\n", "[k] t(a) a2[b|c]\n"},
      {"array after a quoted value", "k = \"a b\", {b}\n", "[k] t(a\\x20b) a1[b]\n"},
      {"values after arrays", "k = {a}, b, {c, d}, \"e f\"\n", "[k] a1[a] t(b) a2[c|d] t(e\\x20f)\n"},
      {"empty arrays and empty elements", "k = {}, {\"\"}, {, }, x\n", "[k] a0[] a1[] a2[|] t(x)\n"},
      {"array then a comment", "k = {a, b}\t\t; c\n", "[k] a2[a|b] c(;\\x20c)\n"},
      {"braces in elements", "k = {\"}\", \"{\", a}b}, z\n", "[k] a3[}|{|a}b] t(z)\n"},
      {"array as the first value", "k = {1, 2}, {3}\n", "[k] a2[1|2] a1[3]\n"},
  };
  t.push_back(DeepNesting());
  return t;
}
}  // namespace

TEST(KcblRoundTrip, OddTreesWriteAndReadBackTheSame) {
  for (const SOddTree& c : OddTrees()) {
    CKCBL k;
    ASSERT_EQ(k.Import(c.text.c_str(), static_cast<int32_t>(c.text.size())), 1) << c.name;
    ASSERT_EQ(KcblDump(k), c.tree) << c.name;
    // The same tree is exported at three line lengths. Each export must read back to the same dump
    // and export again unchanged.
    for (int32_t maxLine : {0, 5, 20}) {
      k.SetMaxLineLength(maxLine);
      const std::string text = KcblExport(k);
      CKCBL again;
      ASSERT_EQ(again.Import(text.c_str(), static_cast<int32_t>(text.size())), 1) << c.name << "\n" << text;
      EXPECT_EQ(KcblDump(again), c.tree) << c.name << " at " << maxLine << "\n" << text;
      again.SetMaxLineLength(maxLine);
      EXPECT_EQ(KcblExport(again), text) << c.name << " at " << maxLine;
    }
  }
}

// A keyword that must open its line with a quote, placed by edits after a line that the quote
// would continue: a line the reader passes over stands between them.
TEST(KcblRoundTrip, QuotedKeywordAfterAPlainLineIsWrittenBehindALineReadAsNothing) {
  CKCBL k;
  // The text is a comment line followed by the keyword " a", which has to open its line with a
  // quote.
  ASSERT_EQ(k.Import(";c\n\" a\" = 1\n", -1), 1);
  ASSERT_EQ(k.FirstItem(), 1);
  // The cursor moves to the placeholder, so NewItem puts "plain" at the front.
  ASSERT_EQ(k.KillItem(), 1);
  ASSERT_EQ(k.NewItem("plain", KEND), 1);
  const std::string text = KcblExport(k);
  // The "];" line is read as nothing and keeps the quote from continuing "plain"; only the leading
  // blank of the keyword is quoted.
  EXPECT_EQ(text, "plain\n];\n\" \"a = 1\n");
  CKCBL again;
  ASSERT_EQ(again.Import(text.c_str(), -1), 1);
  EXPECT_EQ(KcblDump(again), "[plain]\n[\\x20a] t(1)\n");
  // The cursor is on "plain". Once it is gone, the quoted keyword opens the text and no line is
  // put before it.
  ASSERT_EQ(k.KillItem(), 1);
  EXPECT_EQ(KcblExport(k), "\" \"a = 1\n");
}
