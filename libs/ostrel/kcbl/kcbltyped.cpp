// Typed items: records built from and read into lists of plain values.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "ostrel/base/money.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcblbuffer.h"
#include "ostrel/kcbl/kcblcopy.h"
#include "ostrel/kcbl/kcblnumbers.h"
#include "ostrel/system/debug.h"

namespace {
// Printable ASCII from 33 to 126 minus the five bytes the reader takes apart; "}" stays allowed
// here, and KeywordReadsBack rejects it only as a first byte.
constexpr std::array<bool, 256> MakeKeywordBytes() {
  std::array<bool, 256> t{};
  for (int c = 33; c < 127; ++c) t[c] = true;
  for (char c : {',', '=', '{', ';', '"'}) t[static_cast<unsigned char>(c)] = false;
  return t;
}
constexpr std::array<bool, 256> kKeywordByte = MakeKeywordBytes();

// A keyword that the writer writes as it is and the reader gives back unchanged: a comment line
// (any text but a line end), "{" and "[", or printable text without the bytes that end or open
// something, not starting with the bytes that close a chunk or raw data. Its length goes to
// *length when it is one.
bool KeywordReadsBack(const char* k, size_t* length) {
  // A comment keyword may hold any byte but a line end, so it stays on one line.
  if (k[0] == ';') {
    if (std::strpbrk(k, "\r\n")) return false;
    *length = std::strlen(k);
    return true;
  }
  if (xKCBLIsChunkKeyword(k) || (k[0] == '[' && !k[1])) {
    *length = 1;
    return true;
  }
  // A lone "[" was accepted above, so only longer keywords get here; starting with "}", "]" or "["
  // they would not read back as this keyword.
  if (k[0] == '}' || k[0] == ']' || k[0] == '[') return false;
  const char* p = k;
  for (; *p; ++p)
    if (!kKeywordByte[static_cast<unsigned char>(*p)]) return false;
  *length = static_cast<size_t>(p - k);
  return true;
}

// As the amount's own assignment from text: a text that is no amount leaves zero and the flag.
void ParseMoney(const char* text, TKCBLMoney* amount) {
  if (!TKCBLMoney::Translate(text, *amount)) amount->SetError(1);
}

// Blocks stop below 2^31 so their sizes and offsets fit the 32-bit fields of the parts and the
// value table.
constexpr uint64_t kMaxBlock = 0x7FFFFFF0u;

// Appends to the work buffer's block, refusing blocks that outgrow 32-bit sizes.
class CBlockBuilder {
 public:
  explicit CBlockBuilder(CKCBLBuffer& b) : m_B(b) {}
  // The work buffer is kept between items: it mostly has the room already.
  bool Room(uint64_t n) {
    // Written as a subtraction so that m_Used + n cannot wrap; m_Used never exceeds kMaxBlock,
    // because every path that grows it checks first.
    if (n > kMaxBlock - m_Used) return false;
    return m_Used + n <= m_B.Capacity() || m_B.Reserve(static_cast<size_t>(m_Used + n));
  }
  char* At() { return m_B.Data() + m_Used; }
  void Advance(size_t n) { m_Used += n; }
  bool Put(const char* p, size_t n) {
    if (!Room(n)) return false;
    xKCBLCopyBytes(At(), p, n);
    m_Used += n;
    return true;
  }
  bool Byte(char c) { return Put(&c, 1); }
  // A 32-bit number's text and its NUL.
  template <class T>
  bool Decimal(T value) {
    // Mostly written in place: a copy would reload the digits just stored, one by one.
    constexpr size_t kMost = 12;  // "-2147483648" and its NUL
    // The fast path needs 12 bytes of room, the most an int32_t or uint32_t text and its NUL take;
    // to_chars gets 11 of them so the NUL always fits.
    if (m_Used + kMost <= m_B.Capacity() && m_Used + kMost <= kMaxBlock) {
      char* end = std::to_chars(At(), At() + kMost - 1, value).ptr;
      *end++ = 0;
      m_Used = static_cast<uint64_t>(end - m_B.Data());
      return true;
    }
    // Near the capacity the text is formed on the stack first, and Room then reserves exactly its
    // length.
    char text[kMost];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    *end++ = 0;
    const auto n = static_cast<size_t>(end - text);
    if (!Room(n)) return false;
    std::memcpy(At(), text, n);
    m_Used += n;
    return true;
  }
  uint32_t Used() const { return static_cast<uint32_t>(m_Used); }

 private:
  CKCBLBuffer& m_B;
  uint64_t m_Used = 0;
};
}  // namespace

int32_t CKCBL::BuildItem(const char* keyword, const SKCBLWord* w, size_t n, bool checkKeyword,
                         SKCBLItemParts* parts) {
  if (!keyword) return 0;
  size_t keywordLength = 0;
  // Unchecked only when the keyword is taken from an item already stored, as ReplaceItemList does.
  if (!checkKeyword) {
    keywordLength = std::strlen(keyword);
  } else if (!KeywordReadsBack(keyword, &keywordLength)) {
    xprintf("Keyword \"%s\" cannot be written as KCBL text\n", keyword);
    return 0;
  }
  // The parts handed back point into this shared buffer and value vector, which the next BuildItem
  // clears and rewrites, so they hold only until then.
  CKCBLBuffer& work = Work();
  auto& values = work.m_Values;
  values.clear();
  CBlockBuilder b(work);
  if (!b.Put(keyword, keywordLength + 1)) return 0;

  // Writes one number's text and its NUL.
  auto number = [&](uint32_t tag, const SKCBLWord& v) -> bool {
    char text[KCBL_DOUBLE_TEXT];
    size_t len = 0;
    switch (tag) {
      case KBOOL:
        return b.Put(v.Int() ? "TRUE" : "FALSE", v.Int() ? 5 : 6);
      case KLONG:
        // Only the low 32 bits are kept and read as signed, so a word holding 4294967295 is
        // written as -1.
        return b.Decimal(static_cast<int32_t>(static_cast<uint32_t>(v.Int())));
      case KULONG:
        return b.Decimal(static_cast<uint32_t>(v.Int()));
      case KDOUBLE:
        // The double text is formed in text and gets its NUL after the switch, like any case that
        // breaks out of it.
        len = xKCBLFormatDouble(v.Double(), m_DoublePrecision, text);
        break;
      case KMONEY: {
        if (!v.Ptr()) return false;
        // Room for the widest amount text is reserved first, so Print writes straight into the
        // block; the advance then counts only the bytes it used and the NUL.
        const size_t need = TKCBLMoney::PrintSize(-1, m_MoneyPrecision);
        if (!b.Room(need)) return false;
        TKCBLMoney::Print(*static_cast<const TKCBLMoney*>(v.Ptr()), b.At(), need, -1, m_MoneyPrecision);
        b.Advance(std::strlen(b.At()) + 1);
        return true;
      }
    }
    text[len++] = 0;
    return b.Put(text, len);
  };

  bool ended = false;
  size_t i = 0;
  // Words come as a tag followed by its operands: one word for a single value, a count and a
  // pointer for an array; i moves past both.
  while (i < n && !ended) {
    const uint32_t tag = w[i++].m_Tag;
    // The offset is taken before the value is written, so each table entry points at its value's
    // first byte, the 0xFD mark for an array.
    const uint32_t offset = b.Used();
    uint32_t elements = 0;
    uint8_t kind = KCBLV_TEXT;
    bool ok = true;
    switch (tag) {
      case KEND:
        ended = true;
        continue;
      case KLONG:  // the usual number, without the call
        ok = b.Decimal(static_cast<int32_t>(static_cast<uint32_t>(w[i++].Int())));
        break;
      case KBOOL:
      case KULONG:
      case KDOUBLE:
      case KMONEY:
        ok = number(tag, w[i++]);
        break;
      case KSTRING: {
        const auto* s = static_cast<const char*>(w[i++].Ptr());
        if (!s) {
          xprintf("Tried to add NULL string in keyword \"%s\"\n", keyword);
          return 0;
        }
        // Always a text, whatever its first byte: a name or a password typed with ";" first is
        // no comment, and is written quoted so that it reads back as it was given. Comments come
        // only from text that was read.
        ok = b.Put(s, std::strlen(s) + 1);
        break;
      }
      case KBOOLARRAY:
      case KLONGARRAY:
      case KULONGARRAY:
      case KDOUBLEARRAY:
      case KMONEYARRAY: {
        const int64_t count = w[i].Int();
        const void* p = w[i + 1].Ptr();
        i += 2;
        // Counts above 0x7FFFFFFF or below zero fail, as does a non-empty array without data; an
        // empty one may have a null pointer.
        if (count < 0 || count > 0x7FFFFFFF || (count && !p)) return 0;
        kind = KCBLV_ARRAY;
        elements = static_cast<uint32_t>(count);
        ok = b.Byte(static_cast<char>(KCBL_ARRAY_MARK));
        for (int64_t e = 0; ok && e < count; ++e) {
          SKCBLWord one{};
          uint32_t elementTag = KMONEY;
          switch (tag) {
            case KBOOLARRAY: elementTag = KBOOL, one = SKCBLWord::OfInt(static_cast<const int32_t*>(p)[e]); break;
            case KLONGARRAY: elementTag = KLONG, one = SKCBLWord::OfInt(static_cast<const int32_t*>(p)[e]); break;
            case KULONGARRAY: elementTag = KULONG, one = SKCBLWord::OfInt(static_cast<const uint32_t*>(p)[e]); break;
            case KDOUBLEARRAY: elementTag = KDOUBLE, one = SKCBLWord::OfDouble(static_cast<const double*>(p)[e]); break;
            default: one = SKCBLWord::OfPtr(static_cast<const TKCBLMoney*>(p) + e); break;
          }
          ok = number(elementTag, one);
        }
        // An empty array still gets one NUL after its mark, so an empty array with more values
        // after it is 0xFD, NUL, 0xFE.
        if (ok && !count) ok = b.Byte(0);
        // The array's end mark only when more values follow.
        if (ok && i < n && w[i].m_Tag != KEND) ok = b.Byte(static_cast<char>(KCBL_ARRAY_END));
        break;
      }
      default:
        xprintf("Unknown data type (Missing KEND?) in keyword \"%s\"\n", keyword);
        return 0;
    }
    if (!ok) return 0;
    // Field by field: a whole-struct copy from the stack stalls on its store forwarding.
    SKCBLValue& slot = values.emplace_back();
    slot.m_Offset = offset;
    slot.m_Count = elements;
    slot.m_Kind = kind;
  }
  // Running out of words before KEND is the same failure as an unknown tag.
  if (!ended) {
    xprintf("Unknown data type (Missing KEND?) in keyword \"%s\"\n", keyword);
    return 0;
  }
  if (!b.Byte(static_cast<char>(KCBL_ITEM_END))) return 0;
  parts->m_pBlock = work.Data();
  parts->m_Size = b.Used();
  parts->m_pValues = values.data();
  parts->m_NumStrings = static_cast<uint32_t>(values.size());
  return 1;
}

TKCBLKeyword* CKCBL::InsertItem(const SKCBLItemParts& parts, TKCBLKeyword* after) {
  TKCBLChunk* c = m_pCurChunk;
  // Arena use is fixed by m_BuildInArena; the item and any sub-chunk come from the same source,
  // and a heap item sets m_HeapItems.
  CKCBLArena* arena = m_BuildInArena ? &m_Arena : nullptr;
  TKCBLKeyword* item = xKCBLNewKeyword(parts, arena);
  if (!item) return nullptr;
  TKCBLChunk* sub = nullptr;
  if (xKCBLIsChunkKeyword(item->Keyword())) {
    // A "{" item opens a new chunk under the current one; if that fails, the item is freed and
    // nothing is linked.
    sub = xKCBLNewChunk(c, item, arena);
    if (!sub) {
      xKCBLFreeKeyword(item);
      return nullptr;
    }
    item->m_pChunk = sub;
  }
  xKCBLLinkAfter(c, after, item);
  c->m_pCur = item;
  m_HasData = 1;
  if (!arena) m_HeapItems = true;
  // Building then continues inside the new chunk, while the outer chunk's cursor stays on the "{"
  // item.
  if (sub) m_pCurChunk = sub;
  return item;
}

int32_t CKCBL::NewItemList(const char* keyword, const SKCBLWord* words, size_t n) {
  // A "{" is refused before anything is built once the current chunk is at KCBL_MAX_DEPTH, so
  // chunk depths stay at most 256.
  if (keyword && xKCBLIsChunkKeyword(keyword) && m_pCurChunk->m_Depth >= KCBL_MAX_DEPTH) return 0;
  SKCBLItemParts parts;
  if (!BuildItem(keyword, words, n, true, &parts)) return 0;
  TKCBLChunk* c = m_pCurChunk;
  // With the cursor past the end the new item goes after the last one, which is the placeholder in
  // an empty chunk.
  return InsertItem(parts, c->m_pCur ? c->m_pCur : c->m_pLast) ? 1 : 0;
}

int32_t CKCBL::ReplaceItemList(const char* keyword, const SKCBLWord* words, size_t n) {
  if (keyword && !FindItem(keyword)) return 0;
  TKCBLKeyword* old = RealItem();
  if (!old) return 0;
  // The new item is made first, so that a failure leaves the data as they were.
  SKCBLItemParts parts;
  // The old item's keyword is reused unchecked, since it is already in the tree.
  if (!BuildItem(old->Keyword(), words, n, false, &parts)) return 0;
  // The chunk is taken before InsertItem, which moves m_pCurChunk into a new sub-chunk when the
  // keyword is "{", while old must be unlinked from the chunk it sits in.
  TKCBLChunk* c = m_pCurChunk;
  if (!InsertItem(parts, old)) return 0;
  if (old->m_pChunk) ForgetChunks(old->m_pChunk);
  xKCBLUnlink(c, old);
  xKCBLFreeKeyword(old);
  return 1;
}

int32_t CKCBL::GetItemList(const char* keyword, const SKCBLWord* w, size_t n) {
  if (keyword ? !FindKeyword(keyword) : !RealItem()) return 0;
  // Reading moves no cursor: the item stays the one found.
  const TKCBLKeyword* cur = m_pCurChunk->m_pCur;
  const uint32_t values = cur->m_NumStrings;
  uint32_t v = 0;
  // v counts the item's values: each tag reads one, so a list KLONG, KSTRING, KEND reads values 0
  // and 1.
  for (size_t i = 0; i < n; ++v) {
    const uint32_t tag = w[i++].m_Tag;
    // The word after a single-value tag is its output pointer; null when the list ends right after
    // the tag.
    void* out = i < n ? const_cast<void*>(w[i].Ptr()) : nullptr;
    const char* text = v < values ? cur->m_pData + cur->m_pValues[v].m_Offset : nullptr;
    int32_t ok = 0;
    switch (tag) {
      case KEND:
        return 1;
      case KLONG:  // the usual number, without the calls
        ok = text && out && xKCBLParse32(text, static_cast<uint32_t*>(out));
        ++i;
        break;
      case KBOOL: ok = xKCBLParseBool(text, static_cast<int32_t*>(out)); ++i; break;
      case KULONG: ok = xKCBLParseULong(text, static_cast<uint32_t*>(out)); ++i; break;
      case KDOUBLE: ok = xKCBLParseDouble(text, static_cast<double*>(out)); ++i; break;
      case KMONEY: ok = GetMoney(static_cast<int32_t>(v), static_cast<TKCBLMoney*>(out)); ++i; break;
      case KSTRING:
      case KBOOLARRAY:
      case KLONGARRAY:
      case KULONGARRAY:
      case KDOUBLEARRAY:
      case KMONEYARRAY: {
        const auto limit = static_cast<uint64_t>(w[i].Int());
        out = const_cast<void*>(w[i + 1].Ptr());
        i += 2;
        // Limits are taken unsigned, so a negative one turns huge and fails with anything above
        // 65535.
        if (limit > 65535) return 0;
        const auto count = static_cast<int32_t>(limit);
        const auto at = static_cast<int32_t>(v);
        switch (tag) {
          case KSTRING: {
            // A text's length is known from its place; an array's text is its first element.
            const size_t len = !text                               ? 0
                               : cur->Kind(v) == KCBLV_ARRAY ? std::strlen(text)
                                                             : cur->TextLength(v);
            // The limit counts text bytes without the NUL: a 3-byte text passes a limit of 3 and
            // copies 4 bytes, so out needs limit + 1.
            ok = text && out && len <= limit;
            if (ok) xKCBLCopyBytes(static_cast<char*>(out), text, len + 1);
            break;
          }
          case KBOOLARRAY: ok = GetBoolArray(at, static_cast<int32_t*>(out), count); break;
          case KLONGARRAY: ok = GetLongArray(at, static_cast<int32_t*>(out), count); break;
          case KULONGARRAY: ok = GetULongArray(at, static_cast<uint32_t*>(out), count); break;
          case KDOUBLEARRAY: ok = GetDoubleArray(at, static_cast<double*>(out), count); break;
          default: ok = GetMoneyArray(at, static_cast<TKCBLMoney*>(out), count); break;
        }
        break;
      }
      default:
        xprintf("Unknown data type (Missing KEND?) in keyword \"%s\"\n", keyword ? keyword : GetKeyword());
        return 0;
    }
    if (!ok) return 0;
  }
  return 0;  // the list lacked its end
}

int32_t CKCBL::GetLong(int32_t n, int32_t* value) { return xKCBLParseLong(GetString(n), value); }
int32_t CKCBL::GetULong(int32_t n, uint32_t* value) { return xKCBLParseULong(GetString(n), value); }
int32_t CKCBL::GetFloat(int32_t n, float* value) { return xKCBLParseFloat(GetString(n), value); }
int32_t CKCBL::GetDouble(int32_t n, double* value) { return xKCBLParseDouble(GetString(n), value); }
int32_t CKCBL::GetBool(int32_t n, int32_t* value) { return xKCBLParseBool(GetString(n), value); }

int32_t CKCBL::GetMoney(int32_t n, TKCBLMoney* value) {
  const char* s = GetString(n);
  if (!s || !value) return 0;
  // A text that is no amount still returns 1; the failure shows only in the amount's error flag.
  ParseMoney(s, value);
  return 1;
}

const char* CKCBL::ArrayStart(int32_t n, int32_t count) {
  const TKCBLKeyword* cur = m_pCurChunk->m_pCur;
  if (!cur || n < 0 || count < 0 || static_cast<uint32_t>(n) >= cur->m_NumStrings) return nullptr;
  const SKCBLValue& v = cur->m_pValues[n];
  // An array holding more elements than count is accepted and only the first count are read; the
  // returned pointer skips the 0xFD mark.
  if (v.m_Kind != KCBLV_ARRAY || v.m_Count < static_cast<uint32_t>(count)) return nullptr;
  return cur->m_pData + v.m_Offset + 1;
}

namespace {
// Reads count elements from p (each ended by NUL) with parse.
template <class T, class F>
int32_t ReadElements(const char* p, T* values, int32_t count, F parse) {
  if (!p || (!values && count)) return 0;
  for (int32_t e = 0; e < count; ++e) {
    if (!parse(p, values + e)) return 0;
    p += std::strlen(p) + 1;
  }
  return 1;
}
}  // namespace

int32_t CKCBL::GetBoolArray(int32_t n, int32_t* values, int32_t count) {
  return ReadElements(ArrayStart(n, count), values, count, xKCBLParseBool);
}
int32_t CKCBL::GetLongArray(int32_t n, int32_t* values, int32_t count) {
  return ReadElements(ArrayStart(n, count), values, count, xKCBLParseLong);
}
int32_t CKCBL::GetULongArray(int32_t n, uint32_t* values, int32_t count) {
  return ReadElements(ArrayStart(n, count), values, count, xKCBLParseULong);
}
int32_t CKCBL::GetDoubleArray(int32_t n, double* values, int32_t count) {
  return ReadElements(ArrayStart(n, count), values, count, xKCBLParseDouble);
}
int32_t CKCBL::GetMoneyArray(int32_t n, TKCBLMoney* values, int32_t count) {
  const char* p = ArrayStart(n, count);
  if (!p || (!values && count)) return 0;
  // Unlike ReadElements this does not stop on a bad element; each amount carries its own error
  // flag and the call returns 1.
  for (int32_t e = 0; e < count; ++e, p += std::strlen(p) + 1) ParseMoney(p, values + e);
  return 1;
}

int32_t CKCBL::GetNumArrayItems(int32_t n, int32_t* count) {
  const TKCBLKeyword* cur = m_pCurChunk->m_pCur;
  if (!cur || !count || n < 0 || static_cast<uint32_t>(n) >= cur->m_NumStrings) return 0;
  const SKCBLValue& v = cur->m_pValues[n];
  if (v.m_Kind != KCBLV_ARRAY) return 0;
  *count = static_cast<int32_t>(v.m_Count);
  return 1;
}

int32_t CKCBL::GetString(const char* keyword, char** text) {
  if (!keyword || !text || !FindItem(keyword)) return 0;
  const char* s = GetString(0);
  // The copy is made before *text is freed, so a failure leaves the caller's string as it was.
  char* copy = s ? xStrdup(s) : nullptr;
  if (!copy) return 0;
  xFree(*text);
  *text = copy;
  return 1;
}

void CKCBL::SetFloatPrecision(int32_t n) {
  // Precision is capped at 10 and a negative one selects the plain format: 3 gives "%.3f", 15
  // gives "%.10f".
  if (n > 10) n = 10;
  if (n < 0) std::strcpy(m_FloatFormat, "%f");
  else std::snprintf(m_FloatFormat, sizeof m_FloatFormat, "%%.%df", n);
}

void CKCBL::SetDoublePrecision(int32_t n) {
  if (n > 10) n = 10;
  // Negative precisions are stored as -1, the value BuildItem then hands to xKCBLFormatDouble.
  m_DoublePrecision = n < 0 ? -1 : n;
  if (n < 0) std::strcpy(m_DoubleFormat, "%lf");
  else std::snprintf(m_DoubleFormat, sizeof m_DoubleFormat, "%%.%dlf", n);
}

// Out-of-range values, negative ones included, become 10 rather than being clamped to 0.
void CKCBL::SetMoneyPrecision(int32_t n) { m_MoneyPrecision = n < 0 || n > 10 ? 10 : n; }
