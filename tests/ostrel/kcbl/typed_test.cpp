/*
 * Exercises the typed layer of CKCBL. Compile-time checks prove that NewItem and GetItem accept
 * only tag-value lists of matching C++ types ending in KEND. Run-time tests cover the tag word
 * values, the parsers that turn texts into longs, doubles and bools, and the getters on the
 * current item. They also check how scalars, arrays, texts and money amounts are written by
 * NewItem, exported, re-imported and read back through GetItem. Further tests cover where NewItem
 * and ReplaceItem place items and how the precision settings shape exported numbers. Each test
 * builds its own CKCBL, fills it by NewItem or Import, and checks either the exported text or what
 * GetItem gives back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "kcbldump.h"
#include "ostrel/base/money.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcblnumbers.h"

namespace {
// Whether a list compiles for NewItem / GetItem.
template <class... A>
concept CanNew = requires(CKCBL& k, const A&... a) { k.NewItem("k", a...); };
// Each concept is satisfied only when the call is well-formed, so a refused argument list turns
// into a false static_assert instead of a build error.
template <class... A>
concept CanGet = requires(CKCBL& k, const A&... a) { k.GetItem("k", a...); };

using TEnd = decltype(KEND);
using TLong = decltype(KLONG);
using TULong = decltype(KULONG);
using TBool = decltype(KBOOL);
using TDouble = decltype(KDOUBLE);
using TString = decltype(KSTRING);
using TMoney = decltype(KMONEY);
using TLongArray = decltype(KLONGARRAY);
using TDoubleArray = decltype(KDOUBLEARRAY);

// An unscoped enum whose value must still be taken by KLONG, as the assertions after it show.
enum EAction { ACTION_HIT = 3 };

// The right shapes compile.
static_assert(CanNew<TEnd>);
// A char array is accepted for KSTRING, and bool and uint32_t are accepted for their tags.
static_assert(CanNew<TLong, int, TULong, uint32_t, TBool, bool, TDouble, double, TString, char[4], TEnd>);
// Wider or convertible arguments are accepted: an enum or int64_t for KLONG, and a float for
// KDOUBLE.
static_assert(CanNew<TLong, EAction, TLong, int64_t, TDouble, float, TString, const char*, TEnd>);
// An array count may be int or size_t, and the data pointer may be const or not.
static_assert(CanNew<TLongArray, int, const int32_t*, TDoubleArray, size_t, double*, TEnd>);
static_assert(CanNew<TMoney, const TKCBLMoney*, TEnd>);
static_assert(CanGet<TLong, int32_t*, TULong, uint32_t*, TBool, int32_t*, TDouble, double*, TEnd>);
// On GetItem, KSTRING takes a maximum length and then a char buffer, and KLONGARRAY takes a count
// and then a target.
static_assert(CanGet<TString, int, char*, TLongArray, int, int32_t*, TMoney, TKCBLMoney*, TEnd>);
// Wrong types for a tag do not.
static_assert(!CanNew<TLong, double, TEnd>);         // a double cut to a long
static_assert(!CanNew<TLong, const char*, TEnd>);
static_assert(!CanNew<TDouble, int, TEnd>);          // read as a double by C varargs
static_assert(!CanNew<TString, int, TEnd>);
static_assert(!CanNew<TString, std::string, TEnd>);
static_assert(!CanNew<TLongArray, int, const long*, TEnd>);  // 64-bit longs
static_assert(!CanNew<TLongArray, const int32_t*, TEnd>);    // count missing
static_assert(!CanNew<TLongArray, double, const int32_t*, TEnd>);
static_assert(!CanNew<TMoney, double, TEnd>);
static_assert(!CanGet<TLong, long*, TEnd>);
// A read target must be writable: a const pointer is refused.
static_assert(!CanGet<TLong, const int32_t*, TEnd>);
// Signedness must match the tag: KLONG reads only into int32_t.
static_assert(!CanGet<TLong, uint32_t*, TEnd>);
static_assert(!CanGet<TDouble, float*, TEnd>);
static_assert(!CanGet<TString, char*, TEnd>);  // the maximum length is missing
static_assert(!CanGet<TString, int, const char*, TEnd>);
static_assert(!CanGet<TMoney, const TKCBLMoney*, TEnd>);
// Shape: KEND is required, last, and a value without a tag is refused.
static_assert(!CanNew<TLong, int>);
// Nothing may follow KEND.
static_assert(!CanNew<TLong, int, TEnd, TLong, int>);
static_assert(!CanNew<int, TEnd>);
static_assert(!CanNew<uint32_t, int, TEnd>);  // the tag word as a plain number

std::string ExportOf(CKCBL& k) { return KcblExport(k); }
}  // namespace

TEST(KcblTyped, TagWords) {
  // KEND is 0x10000000 and the other tags count up from it; KCBL_FIRSTTAG lies one past
  // KMONEYARRAY, 0x1000000B + 1 = 0x1000000C.
  EXPECT_EQ(static_cast<uint32_t>(KEND), 0x10000000u);
  EXPECT_EQ(static_cast<uint32_t>(KBOOL), 0x10000001u);
  EXPECT_EQ(static_cast<uint32_t>(KSTRING), 0x10000005u);
  EXPECT_EQ(static_cast<uint32_t>(KMONEYARRAY), 0x1000000Bu);
  EXPECT_EQ(KCBL_FIRSTTAG, 0x1000000Cu);
}

TEST(KcblTyped, ScalarsRoundTrip) {
  CKCBL k;
  // KBOOL 7 is exported as TRUE, because any nonzero value counts as true.
  ASSERT_EQ(k.NewItem("v", KBOOL, 7, KBOOL, false, KLONG, INT32_MIN, KLONG, -1, KULONG, 0xFFFFFFFFu, KDOUBLE, 3.14159,
                      KSTRING, "two words", KEND),
            1);
  // Longs are 32 bits and wrap as they did.
  ASSERT_EQ(k.NewItem("wrap", KLONG, int64_t{0x100000005}, KLONG, 0xFFFFFFFFu, KULONG, -1, KEND), 1);
  const std::string text = ExportOf(k);
  // Wrap trace: int64 0x100000005 keeps its low 32 bits, giving 5; 0xFFFFFFFFu as a long gives -1;
  // -1 as an unsigned gives 4294967295. The default "%lf" writes six decimals, so 3.14159 becomes
  // 3.141590, and the text with a blank is quoted.
  EXPECT_EQ(text,
            "v = TRUE, FALSE, -2147483648, -1, 4294967295, 3.141590, \"two words\"\n"
            "wrap = 5, -1, 4294967295\n");
  CKCBL r;
  ASSERT_EQ(r.Import(text.c_str(), -1), 1);
  // Both bools start at 5, so a stored 1 or 0 can be told from an untouched variable.
  int32_t b1 = 5, b2 = 5, l1 = 0, l2 = 0;
  uint32_t u = 0;
  double d = 0;
  char s[16];
  ASSERT_EQ(r.GetItem("v", KBOOL, &b1, KBOOL, &b2, KLONG, &l1, KLONG, &l2, KULONG, &u, KDOUBLE, &d, KSTRING, 15, s, KEND),
            1);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(b2, 0);
  EXPECT_EQ(l1, INT32_MIN);
  EXPECT_EQ(l2, -1);
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_DOUBLE_EQ(d, 3.14159);
  EXPECT_STREQ(s, "two words");
  // A long read as unsigned and the other way round wrap in 32 bits.
  ASSERT_EQ(r.GetItem("v", KBOOL, &b1, KBOOL, &b2, KULONG, &u, KULONG, &u, KLONG, &l1, KEND), 1);
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_EQ(l1, -1);
}

TEST(KcblTyped, NumberTexts) {
  struct {
    const char* text;
    int32_t ok;
    int32_t value;
  } const longs[] = {
      {"12", 1, 12},          {"12abc", 1, 12},    {"  \t+7", 1, 7},     {"-0", 1, 0},
      {"abc", 0, 0},          {"", 0, 0},          {"-", 0, 0},          {"+-1", 0, 0},
      {"0x10", 1, 0},         {"2147483648", 1, INT32_MIN}, {"4294967295", 1, -1},
      {"4294967296", 0, 0},   {"99999999999999999999", 0, 0}, {"-4294967295", 1, 1},
      {"00000000000000000042", 1, 42},
  };
  // Each row goes through both parsers, and the unsigned result must hold the same 32 bits.
  // Leading blanks and a single sign are allowed, and text after the digits is ignored ("12abc"
  // gives 12, "0x10" gives 0). "2147483648" wraps to INT32_MIN, "-4294967295" wraps to 1, and
  // "4294967296" is refused as beyond 32 bits. Leading zeros do not count towards the length.
  for (const auto& c : longs) {
    int32_t v = 0;
    EXPECT_EQ(xKCBLParseLong(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    uint32_t u = 0;
    EXPECT_EQ(xKCBLParseULong(c.text, &u), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(u, static_cast<uint32_t>(c.value)) << c.text;
    }
  }
  uint32_t u = 0;
  // A minus sign is allowed for the unsigned parser too, and -1 wraps to 0xFFFFFFFF.
  EXPECT_EQ(xKCBLParseULong("-1", &u), 1);
  EXPECT_EQ(u, 0xFFFFFFFFu);

  struct {
    const char* text;
    int32_t ok;
    double value;
  } const doubles[] = {
      {"3.5", 1, 3.5}, {" -2e3xyz", 1, -2000}, {"+.25", 1, 0.25}, {"1,5", 1, 1},
      {"x1", 0, 0},    {"++1", 0, 0},          {"", 0, 0},        {"1e999", 0, 0},
  };
  // Reading stops at the first byte that is no part of a number, so "1,5" gives 1. An exponent out
  // of range ("1e999") is refused, while "nan" is accepted.
  for (const auto& c : doubles) {
    double d = 0;
    EXPECT_EQ(xKCBLParseDouble(c.text, &d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d, c.value) << c.text;
    }
  }
  double d = 0;
  EXPECT_EQ(xKCBLParseDouble("nan", &d), 1);
  EXPECT_TRUE(std::isnan(d));
  float f = 0;
  EXPECT_EQ(xKCBLParseFloat("0.1", &f), 1);
  EXPECT_EQ(f, 0.1f);

  struct {
    const char* text;
    int32_t ok;
    int32_t value;
  } const bools[] = {{"TRUE", 1, 1}, {"yes", 1, 1}, {"1", 1, 1},   {"False", 1, 0}, {"no", 1, 0},
                     {"0", 1, 0},    {"maybe", 0, 0}, {"TRUEx", 0, 0}, {"", 0, 0}};
  // Words match regardless of case, but the whole text must match, unlike numbers: "TRUEx" is
  // refused. v starts at 9 so that a write is seen.
  for (const auto& c : bools) {
    int32_t v = 9;
    EXPECT_EQ(xKCBLParseBool(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(KcblTyped, TypedGettersOnTheCurrentItem) {
  CKCBL k;
  // Values 0 to 6 are: a number with a tail, two bool words, a double, a three-long array, a bool
  // array and a double array whose second element is no number.
  ASSERT_EQ(k.Import("v = 12abc, yes, maybe, 2.5, {1, 2, 3}, {TRUE, no}, {1.5, x}", -1), 1);
  int32_t l = 0;
  EXPECT_EQ(k.GetLong(0, &l), 1);
  EXPECT_EQ(l, 12);
  // A null target, index 9 past the last value and an array value are all refused.
  EXPECT_EQ(k.GetLong(0, nullptr), 0);
  EXPECT_EQ(k.GetLong(9, &l), 0);
  EXPECT_EQ(k.GetLong(4, &l), 0);  // an array is no number
  int32_t b = 0;
  EXPECT_EQ(k.GetBool(1, &b), 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(k.GetBool(2, &b), 0);
  float f = 0;
  EXPECT_EQ(k.GetFloat(3, &f), 1);
  EXPECT_EQ(f, 2.5f);
  int32_t longs[4] = {};
  // The count may not exceed the array's elements or be negative, and the target may not be null.
  // A count of 0 is accepted.
  EXPECT_EQ(k.GetLongArray(4, longs, 3), 1);
  EXPECT_EQ(longs[2], 3);
  EXPECT_EQ(k.GetLongArray(4, longs, 4), 0);
  EXPECT_EQ(k.GetLongArray(4, longs, -1), 0);
  EXPECT_EQ(k.GetLongArray(4, nullptr, 2), 0);
  EXPECT_EQ(k.GetLongArray(0, longs, 1), 0);
  uint32_t ulongs[3] = {};
  EXPECT_EQ(k.GetULongArray(4, ulongs, 0), 1);
  int32_t bools[2] = {};
  EXPECT_EQ(k.GetBoolArray(5, bools, 2), 1);
  EXPECT_EQ(bools[0], 1);
  EXPECT_EQ(bools[1], 0);
  double doubles[2] = {0, 7};
  EXPECT_EQ(k.GetDoubleArray(6, doubles, 2), 0);  // "x" does not convert
  EXPECT_EQ(doubles[0], 1.5);                     // the ones before it are read
  EXPECT_EQ(k.GetDoubleArray(6, doubles, 1), 1);
  int32_t n = 0;
  EXPECT_EQ(k.GetNumArrayItems(5, &n), 1);
  EXPECT_EQ(n, 2);
}

TEST(KcblTyped, ArraysRoundTrip) {
  const int32_t longs[] = {1, 2, 3};
  const uint32_t ulongs[] = {0, 0xFFFFFFFFu};
  const int32_t bools[] = {5, 0, -1};
  const double doubles[] = {0.5, -1e6};
  CKCBL k;
  // The unsigned count 2u is accepted for KDOUBLEARRAY, and a zero count still writes an array
  // value.
  ASSERT_EQ(k.NewItem("a", KLONGARRAY, 3, longs, KULONGARRAY, 2, ulongs, KBOOLARRAY, 3, bools, KDOUBLEARRAY, 2u,
                      doubles, KLONGARRAY, 0, longs, KEND),
            1);
  // Arrays are written as "{ " followed by elements joined by ", ". The bools 5, 0 and -1 become
  // TRUE, FALSE, TRUE, and the empty array is "{ }".
  EXPECT_EQ(ExportOf(k),
            "a = { 1, 2, 3}, { 0, 4294967295}, { TRUE, FALSE, TRUE}, { 0.500000, -1000000.000000}, { }\n");
  // Blocks end arrays with 0xFE only when more values follow.
  const TKCBLKeyword* it = k.GetCurKeyword();
  // GetCurKeyword exposes the item's block: the last byte of m_pData and the byte just before
  // value 1's offset are checked.
  EXPECT_EQ(static_cast<unsigned char>(it->m_pData[it->m_Size - 1]), 0xFFu);
  EXPECT_EQ(static_cast<unsigned char>(it->m_pData[it->m_pValues[1].m_Offset - 1]), 0xFEu);
  CKCBL r;
  const std::string text = ExportOf(k);
  ASSERT_EQ(r.Import(text.c_str(), -1), 1);
  int32_t l[3] = {}, bo[3] = {};
  uint32_t u[2] = {};
  double d[2] = {};
  int32_t none = 0;
  // A count of 0 reads the empty fifth array, so the one-int target only has to be valid.
  ASSERT_EQ(r.GetItem("a", KLONGARRAY, 3, l, KULONGARRAY, 2, u, KBOOLARRAY, 3, bo, KDOUBLEARRAY, 2, d, KLONGARRAY, 0,
                      &none, KEND),
            1);
  EXPECT_EQ(l[2], 3);
  EXPECT_EQ(u[1], 0xFFFFFFFFu);
  EXPECT_EQ(bo[2], 1);
  EXPECT_EQ(d[1], -1e6);
  // Counts that are too large (4, 65536) or negative are refused, and NewItem refuses a negative
  // count or a null array.
  EXPECT_EQ(r.GetItem("a", KLONGARRAY, 4, l, KEND), 0);
  EXPECT_EQ(r.GetItem("a", KLONGARRAY, 65536, l, KEND), 0);
  EXPECT_EQ(r.GetItem("a", KLONGARRAY, -1, l, KEND), 0);
  EXPECT_EQ(k.NewItem("b", KLONGARRAY, -1, longs, KEND), 0);
  EXPECT_EQ(k.NewItem("b", KLONGARRAY, 2, static_cast<const int32_t*>(nullptr), KEND), 0);
}

// A value of each kind read as a text: whole when it fits the limit, else not at all. An array
// gives its text up to the end of its first element.
TEST(KcblTyped, TextsOfEveryKindReadWholeWithinTheLimit) {
  CKCBL k;
  ASSERT_EQ(k.Import("k = ab, {1, 22}, \"\", x ; note\n", -1), 1);
  char b[5][8];
  // Each limit counts bytes without the NUL. The array's text is a 0xFD byte plus "1", 2 bytes,
  // and the trailing comment "; note" is 6 bytes, so it is read as a text too.
  ASSERT_EQ(k.GetItem("k", KSTRING, 2, b[0], KSTRING, 2, b[1], KSTRING, 0, b[2], KSTRING, 1, b[3], KSTRING, 6, b[4], KEND),
            1);
  EXPECT_STREQ(b[0], "ab");
  EXPECT_STREQ(b[1], "\xFD" "1");
  EXPECT_STREQ(b[2], "");
  EXPECT_STREQ(b[3], "x");
  EXPECT_STREQ(b[4], "; note");
  // Each call makes one limit a byte too small (1 for "ab", 1 for the array, 0 for "x", 5 for ";
  // note"), and the whole GetItem fails.
  EXPECT_EQ(k.GetItem("k", KSTRING, 1, b[0], KEND), 0);
  EXPECT_EQ(k.GetItem("k", KSTRING, 2, b[0], KSTRING, 1, b[1], KEND), 0);
  EXPECT_EQ(k.GetItem("k", KSTRING, 2, b[0], KSTRING, 2, b[1], KSTRING, 0, b[2], KSTRING, 0, b[3], KEND), 0);
  EXPECT_EQ(k.GetItem("k", KSTRING, 2, b[0], KSTRING, 2, b[1], KSTRING, 0, b[2], KSTRING, 1, b[3], KSTRING, 5, b[4], KEND),
            0);
}

TEST(KcblTyped, GetItemRules) {
  CKCBL k;
  k.NewItem("s", KSTRING, "abcd", KSTRING, "abc", KEND);
  char buf[8];
  // A limit of 3 cannot hold "abcd". When both fit, the shared buffer ends with the later value,
  // "abc".
  EXPECT_EQ(k.GetItem("s", KSTRING, 3, buf, KEND), 0);
  EXPECT_EQ(k.GetItem("s", KSTRING, 4, buf, KSTRING, 3, buf, KEND), 1);
  EXPECT_STREQ(buf, "abc");
  // A limit of 65536 is refused outright, whatever the buffer.
  EXPECT_EQ(k.GetItem("s", KSTRING, 65536, buf, KEND), 0);
  EXPECT_EQ(k.GetItem("s", KSTRING, 7, buf, KSTRING, 7, buf, KSTRING, 7, buf, KEND), 0);  // more tags than values
  EXPECT_EQ(k.GetItem("missing", KSTRING, 7, buf, KEND), 0);
  EXPECT_EQ(k.GetItem(nullptr, KSTRING, 7, buf, KEND), 1);  // the current item
  EXPECT_STREQ(buf, "abcd");
  // A list with only KEND succeeds as long as the item is found, while a text that is no number
  // fails KLONG.
  EXPECT_EQ(k.GetItem("s", KEND), 1);
  int32_t l = 0;
  EXPECT_EQ(k.GetItem("s", KLONG, &l, KEND), 0);

  char* text = xStrdup("old");
  // The keyword is matched regardless of case. On success the pointer is set to the found text; on
  // failure it is left as it was.
  EXPECT_EQ(k.GetString("S", &text), 1);
  EXPECT_STREQ(text, "abcd");
  EXPECT_EQ(k.GetString("missing", &text), 0);
  EXPECT_STREQ(text, "abcd");
  xFree(text);
}

TEST(KcblTyped, NewItemRefusals) {
  CKCBL k;
  k.NewItem("first", KEND);
  // Refused keywords contain blanks, separators, quotes or line ends, start with a bracket, blank
  // or tab, hold bytes outside printable ASCII, or are "{{".
  const char* refused[] = {"a b", "a,b", "a=b", "a{b", "a;b", "a\"b", "}x", "]x", "[x", "\tx", " x",
                           "a\nb", "\xE9", "x\x01", "{{", "; line\nbreak"};
  for (const char* kw : refused) EXPECT_EQ(k.NewItem(kw, KLONG, 1, KEND), 0) << kw;
  EXPECT_EQ(k.NewItem(nullptr, KEND), 0);
  EXPECT_EQ(k.NewItem("s", KSTRING, static_cast<const char*>(nullptr), KEND), 0);
  EXPECT_EQ(k.NewItem("s", KLONG, 1, KSTRING, nullptr, KEND), 0);
  // Every refused call left the tree unchanged: only "first" is exported.
  EXPECT_EQ(ExportOf(k), "first\n");
  // Accepted keywords include the empty one, the chunk and raw markers, comments with any byte
  // after ";", and brackets that are not at the start.
  const char* accepted[] = {"", "{", "[", "; any \xE9 text", "a}b", "a]b", "x[y", "back\\slash", "a:b.c"};
  for (const char* kw : accepted) {
    CKCBL a;
    EXPECT_EQ(a.NewItem(kw, KEND), 1) << kw;
    a.ExitChunk();  // "{" made its chunk current
    EXPECT_STREQ(a.GetKeyword(), kw);
  }
}

TEST(KcblTyped, NewItemPlacesAfterTheCurrentItem) {
  CKCBL k;
  // NewChunk enters the new chunk, so a, b and c go inside it, each after the one made before.
  ASSERT_EQ(k.NewChunk(KSTRING, "Strings", KEND), 1);
  EXPECT_EQ(k.NewItem("a", KLONG, 1, KEND), 1);
  EXPECT_EQ(k.NewItem("b", KLONG, 2, KEND), 1);
  EXPECT_EQ(k.NewItem("c", KLONG, 3, KEND), 1);
  // ExitChunk returns to the chunk item, so "after" follows the chunk and "second" later follows
  // it too. Killing the first item then removes the whole chunk.
  EXPECT_EQ(k.ExitChunk(), 1);
  EXPECT_EQ(k.NewItem("after", KEND), 1);
  k.FirstItem();
  EXPECT_EQ(k.NewItem("second", KEND), 1);
  k.FirstItem();
  k.KillItem();  // the cursor on the placeholder: insert at the front
  EXPECT_EQ(k.NewItem("front", KEND), 1);
  EXPECT_EQ(KcblDump(k), "[front]\n[second]\n[after]\n");
  k.FirstItem();
  k.NextItem(0);
  k.NextItem(0);
  k.NextItem(0);  // no current item: at the end
  EXPECT_EQ(k.NewItem("end", KEND), 1);
  EXPECT_EQ(KcblDump(k), "[front]\n[second]\n[after]\n[end]\n");
}

TEST(KcblTyped, ReplaceItem) {
  CKCBL k;
  ASSERT_EQ(k.Import("a = 1\nB = 2\nc = 3\n{ = sub\n    x\n}\n", -1), 1);
  // The search ignores case, the stored keyword keeps its case "B", and the values become 20 and
  // "more".
  EXPECT_EQ(k.ReplaceItem("b", KLONG, 20, KSTRING, "more", KEND), 1);
  EXPECT_STREQ(k.GetKeyword(), "B");
  EXPECT_EQ(k.ReplaceItem("zzz", KLONG, 1, KEND), 0);
  EXPECT_EQ(k.ReplaceItem("a", KSTRING, nullptr, KEND), 0);  // nothing changes on failure
  // The current item, whatever the length of its keyword.
  const std::string longKey(300, 'k');
  k.FirstItem();
  // NewItem after "a" makes the long-keyword item current, so ReplaceItem(nullptr) changes that
  // item.
  k.NewItem(longKey.c_str(), KLONG, 1, KEND);
  EXPECT_EQ(k.ReplaceItem(nullptr, KLONG, 2, KEND), 1);
  EXPECT_EQ(k.GetKeyword(), longKey);
  // A chunk item is replaced by a new, empty chunk.
  k.FindSubChunk("sub");
  // The stack holds the top chunk and then "sub". ReplaceItem removes "sub" and its child "x", so
  // one PopChunk restores the top chunk and the next finds nothing.
  k.PushChunk();
  k.EnterChunk();
  k.PushChunk();
  k.ExitChunk();
  EXPECT_EQ(k.ReplaceItem(nullptr, KSTRING, "new", KEND), 1);
  EXPECT_EQ(k.PopChunk(), 1);  // the top chunk; the replaced chunk was dropped from the stack
  EXPECT_EQ(k.PopChunk(), 0);
  EXPECT_EQ(KcblDump(k), "[a] t(1)\n[" + longKey + "] t(2)\n[B] t(20) t(more)\n[c] t(3)\n[{] t(new)\n");
  k.Free();
  EXPECT_EQ(k.ReplaceItem(nullptr, KLONG, 1, KEND), 0);
}

TEST(KcblTyped, Precisions) {
  CKCBL k;
  EXPECT_STREQ(k.GetFloatFormat(), "%f");
  EXPECT_STREQ(k.GetDoubleFormat(), "%lf");
  EXPECT_EQ(k.GetMoneyPrecision(), 10);
  k.NewItem("d", KDOUBLE, 3.14159, KEND);
  // Precision is clamped to 10 and a negative one restores "%lf". Each item keeps the format in
  // force when it was made, so the first d stays 3.141590. With 0 decimals, 2.5 gives 2 and 1e22
  // is written in full.
  k.SetDoublePrecision(2);
  EXPECT_STREQ(k.GetDoubleFormat(), "%.2lf");
  k.NewItem("d", KDOUBLE, 3.14159, KEND);
  k.SetDoublePrecision(25);
  EXPECT_STREQ(k.GetDoubleFormat(), "%.10lf");
  k.NewItem("d", KDOUBLE, 1.0 / 3, KEND);
  k.SetDoublePrecision(0);
  k.NewItem("d", KDOUBLE, 2.5, KDOUBLE, 1e22, KEND);
  k.SetDoublePrecision(-1);
  EXPECT_STREQ(k.GetDoubleFormat(), "%lf");
  k.NewItem("d", KDOUBLE, -std::numeric_limits<double>::infinity(), KEND);
  EXPECT_EQ(ExportOf(k), "d = 3.141590\nd = 3.14\nd = 0.3333333333\nd = 2, 10000000000000000000000\nd = -inf\n");
  // The largest numbers fit whatever the precision.
  k.Free();
  // -DBL_MAX with ten decimals is over 300 characters, and the export must hold it all.
  k.SetDoublePrecision(10);
  k.NewItem("d", KDOUBLE, -DBL_MAX, KEND);
  char want[400];
  std::snprintf(want, sizeof want, "d = %.10f\n", -DBL_MAX);
  EXPECT_EQ(ExportOf(k), want);
  k.SetFloatPrecision(3);
  EXPECT_STREQ(k.GetFloatFormat(), "%.3f");
  k.SetFloatPrecision(-4);
  EXPECT_STREQ(k.GetFloatFormat(), "%f");
  k.SetMoneyPrecision(2);
  EXPECT_EQ(k.GetMoneyPrecision(), 2);
  // Precisions of 11 and -1 both leave 10 in force.
  k.SetMoneyPrecision(11);
  EXPECT_EQ(k.GetMoneyPrecision(), 10);
  k.SetMoneyPrecision(-1);
  EXPECT_EQ(k.GetMoneyPrecision(), 10);
}

TEST(KcblTyped, Money) {
  const TKCBLMoney amount("12.5"), negative("-0.25");
  CKCBL k;
  ASSERT_EQ(k.NewItem("m", KMONEY, &amount, KMONEY, &negative, KEND), 1);
  // Money precision applies per item when it is made: 12.5 is written as 12.5000000000 by default,
  // 12.50 with 2 and 12 with 0.
  k.SetMoneyPrecision(2);
  ASSERT_EQ(k.NewItem("m2", KMONEY, &amount, KEND), 1);
  k.SetMoneyPrecision(0);
  ASSERT_EQ(k.NewItem("m0", KMONEY, &amount, KEND), 1);
  k.SetMoneyPrecision(-1);
  const TKCBLMoney list[] = {TKCBLMoney(1), TKCBLMoney("-2.5"), TKCBLMoney("9999999999.9999999999")};
  // A money array can be followed by other values, and its largest amount is written with all ten
  // integer and ten decimal digits.
  ASSERT_EQ(k.NewItem("ma", KMONEYARRAY, 3, list, KLONG, 1, KEND), 1);
  EXPECT_EQ(k.NewItem("bad", KMONEY, static_cast<const TKCBLMoney*>(nullptr), KEND), 0);
  const std::string text = ExportOf(k);
  EXPECT_EQ(text,
            "m = 12.5000000000, -0.2500000000\n"
            "m2 = 12.50\n"
            "m0 = 12\n"
            "ma = { 1.0000000000, -2.5000000000, 9999999999.9999999999}, 1\n");

  CKCBL r;
  // An extra item x is appended, holding a text that is no amount and an array with one good
  // element and one bad one.
  ASSERT_EQ(r.Import((text + "x = abc, {1.5, abc}\n").c_str(), -1), 1);
  TKCBLMoney a, b;
  ASSERT_EQ(r.GetItem("m", KMONEY, &a, KMONEY, &b, KEND), 1);
  EXPECT_TRUE(a == amount);
  EXPECT_TRUE(b == negative);
  EXPECT_EQ(a.GetError(), 0);
  TKCBLMoney got[3];
  int32_t one = 0;
  ASSERT_EQ(r.GetItem("ma", KMONEYARRAY, 3, got, KLONG, &one, KEND), 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(got[i] == list[i]) << i;
  EXPECT_EQ(r.GetItem("ma", KMONEYARRAY, 4, got, KEND), 0);
  // A text that is no amount reads as zero with the error flag; the read itself succeeds.
  ASSERT_EQ(r.FindItem("x"), 1);
  TKCBLMoney bad("7");
  EXPECT_EQ(r.GetMoney(0, &bad), 1);
  EXPECT_EQ(bad.GetError(), 1);
  EXPECT_TRUE(bad.IsZero());
  // Index 5 past the values and a null target fail the read itself, unlike a bad text.
  EXPECT_EQ(r.GetMoney(5, &bad), 0);
  EXPECT_EQ(r.GetMoney(0, nullptr), 0);
  TKCBLMoney pair[2];
  // Unlike GetDoubleArray, the money array read succeeds with a bad element: 1.5 converts cleanly
  // and "abc" only gets the error flag.
  EXPECT_EQ(r.GetMoneyArray(1, pair, 2), 1);
  EXPECT_EQ(pair[0].GetError(), 0);
  EXPECT_TRUE(pair[0] == TKCBLMoney("1.5"));
  EXPECT_EQ(pair[1].GetError(), 1);
  EXPECT_EQ(r.GetMoneyArray(0, pair, 1), 0);  // not an array
}
