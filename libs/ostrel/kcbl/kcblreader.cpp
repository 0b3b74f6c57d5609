#include "ostrel/kcbl/kcblreader.h"

#include <array>
#include <cstring>

#include "ostrel/kcbl/kcblcopy.h"

namespace {
enum : uint8_t { kStore, kSpace, kLineEnd, kQuote, kSep, kSemi, kOpen, kClose, kBad };

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = (c > 32 && c < 127) ? kStore : kBad;
  t[' '] = t['\t'] = kSpace;
  t['\r'] = t['\n'] = kLineEnd;
  t['"'] = kQuote;
  t[','] = t['='] = kSep;
  t[';'] = kSemi;
  t['{'] = kOpen;
  t['}'] = kClose;
  return t;
}
constexpr std::array<uint8_t, 256> kClass = MakeClasses();

// Inside quotes everything is taken as it is except these.
constexpr std::array<bool, 256> MakeQuoteStops() {
  std::array<bool, 256> t{};
  t['"'] = t['\\'] = t['\r'] = t['\n'] = true;
  return t;
}
constexpr std::array<bool, 256> kQuoteStop = MakeQuoteStops();

constexpr char kRawMark[] = "ASCIIDATA";

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// The quoted text at p, escapes undone, written at o; p then stands behind the closing quote.
// False on a line end in the quotes or a text that ends inside them.
inline bool ReadQuoted(const unsigned char*& pos, const unsigned char* end, char*& out) {
  const unsigned char* p = pos + 1;
  char* o = out;
  bool ok = false;
  for (;;) {
    while (p < end && !kQuoteStop[*p]) *o++ = static_cast<char>(*p++);
    if (p == end) break;
    const unsigned char c = *p;
    if (c == '"') {
      ++p;
      ok = true;
      break;
    }
    if (c != '\\' || p + 1 == end || IsLineEnd(p[1])) break;  // a line end in quotes
    const unsigned char e = p[1];
    *o++ = static_cast<char>(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e);
    p += 2;
  }
  pos = p;
  out = o;
  return ok;
}

inline void SkipBlanks(const unsigned char*& p, const unsigned char* end) {
  while (p < end && IsBlank(*p)) ++p;
}

// The run of bytes stored as they are that starts at p (which is one), copied to out; the run is
// measured first, then copied whole: most are a few bytes. p then stands behind the blanks that
// follow it, as most runs have.
inline void CopyStoreRun(const unsigned char*& p, const unsigned char* end, char*& out) {
  const unsigned char* q = p + 1;
  while (q < end && kClass[*q] == kStore) ++q;
  const auto n = static_cast<size_t>(q - p);
  xKCBLCopyBytes(out, reinterpret_cast<const char*>(p), n);
  out += n;
  p = q;
  SkipBlanks(p, end);
}

// Copies the rest of the physical line.
inline void CopyToLineEnd(const unsigned char*& pos, const unsigned char* end, char*& out) {
  const unsigned char* s = pos;
  const unsigned char* p = pos;
  while (p < end && !IsLineEnd(*p)) ++p;
  std::memcpy(out, s, static_cast<size_t>(p - s));
  out += p - s;
  pos = p;
}
}  // namespace

// Room for everything one physical line from `from` can produce: each input byte gives at most
// one output byte, plus a few for the value that a comment ends and the item's end bytes.
char* CKCBLReader::Reserve(const unsigned char* from, char* o, size_t extra) {
  const size_t used = static_cast<size_t>(o - m_Buf.Data());
  // A block that holds the whole rest of the text holds the line: no need to look for its end.
  if (used + static_cast<size_t>(m_End - from) + extra + 16 <= m_Buf.Capacity()) return o;
  const void* lf = std::memchr(from, '\n', static_cast<size_t>(m_End - from));
  const size_t line = static_cast<size_t>((lf ? static_cast<const unsigned char*>(lf) : m_End) - from);
  if (!m_Buf.Reserve(used + line + extra + 16)) return nullptr;
  return m_Buf.Data() + used;
}

const unsigned char* CKCBLReader::NextSignificant(const unsigned char* p) {
  if (p >= m_SkipFrom && p <= m_SkipTo) return m_SkipTo;
  const unsigned char* q = p;
  while (q < m_End && (IsBlank(*q) || IsLineEnd(*q))) ++q;
  m_SkipFrom = p;
  m_SkipTo = q;
  return q;
}

// The raw text of a "[" line runs from behind its line end to the line that has "]" after at most
// indent blanks and tabs; it becomes one more value.
const unsigned char* CKCBLReader::ReadRaw(uint32_t indent, const unsigned char* lineEnd, char*& o) {
  const unsigned char* s = lineEnd;
  if (s == m_End) return nullptr;
  if (*s == '\r' && s + 1 < m_End && s[1] == '\n') s += 2;  // one line end, whatever its form
  else ++s;
  const unsigned char* raw = s;
  for (;;) {
    const unsigned char* t = s;
    uint32_t blanks = 0;
    while (t < m_End && blanks <= indent && IsBlank(*t)) ++t, ++blanks;
    if (blanks <= indent && t < m_End && *t == ']') break;
    while (t < m_End && !IsLineEnd(*t)) {
      if (kClass[*t] == kBad) return nullptr;
      ++t;
    }
    if (t == m_End) return nullptr;  // never closed
    s = t + 1;
  }
  const size_t n = static_cast<size_t>(s - raw);
  const size_t used = static_cast<size_t>(o - m_Buf.Data());
  if (!m_Buf.Reserve(used + n + 2)) return nullptr;
  o = m_Buf.Data() + used;
  SKCBLValue& value = m_Buf.m_Values.emplace_back();
  value.m_Offset = static_cast<uint32_t>(used);
  value.m_Count = 0;
  value.m_Kind = KCBLV_TEXT;
  std::memcpy(o, raw, n);
  o += n;
  *o++ = 0;
  return s;
}

// A bare keyword and bare values after "=" and ",": what most lines of a record are. The same
// bytes the whole reader would make, without its states; false for any other line.
bool CKCBLReader::ReadPlainLine(SKCBLItemParts* parts) {
  const unsigned char* const end = m_End;
  const unsigned char* p = m_p;
  SkipBlanks(p, end);
  if (p == end || kClass[*p] != kStore || *p == '[') return false;
  char* const block = Reserve(p, m_Buf.Data(), 0);
  if (!block) return false;
  std::vector<SKCBLValue>& values = m_Buf.m_Values;
  values.clear();
  char* o = block;
  CopyStoreRun(p, end, o);  // the keyword
  while (p < end && kClass[*p] == kSep) {
    *o++ = 0;
    ++p;
    SkipBlanks(p, end);
    if (p == end || kClass[*p] != kStore) return false;  // empty, quoted, an array, a comment
    SKCBLValue& value = values.emplace_back();
    value.m_Offset = static_cast<uint32_t>(o - block);
    value.m_Count = 0;
    value.m_Kind = KCBLV_TEXT;
    CopyStoreRun(p, end, o);
  }
  if (p < end) {
    // Only the line's end may follow; the line goes on when a quoted part comes next.
    if (kClass[*p] != kLineEnd) return false;
    const unsigned char* next = NextSignificant(p);
    if (next < end && *next == '"') return false;
  }
  *o++ = 0;
  *o++ = static_cast<char>(KCBL_ITEM_END);
  if (p < end && *p == '\r') ++p;
  if (p < end && *p == '\n') ++p;
  m_p = p;
  parts->m_pBlock = block;
  parts->m_Size = static_cast<uint32_t>(o - block);
  parts->m_pValues = values.data();
  parts->m_NumStrings = static_cast<uint32_t>(values.size());
  return true;
}

int32_t CKCBLReader::ReadLine(SKCBLItemParts* parts) {
  if (m_ShortPath && ReadPlainLine(parts)) return 1;
  // The line's state lives in locals: stores through the output cursor could otherwise alias
  // members, and every byte would reload them.
  std::vector<SKCBLValue>& values = m_Buf.m_Values;
  values.clear();
  const unsigned char* const end = m_End;
  const unsigned char* p = m_p;
  const unsigned char* const lineStart = p;
  SkipBlanks(p, end);
  const uint32_t indent = static_cast<uint32_t>(p - lineStart);
  const bool rawLine = p < end && *p == '[';
  char* o = Reserve(p, m_Buf.Data(), 0);
  if (!o) return 0;

  bool inArray = false;
  bool bracePending = false;  // a "}" stored in an array that a separator may take back
  bool arrayAny = false;      // the array has an element (text, quotes or a separator)
  bool valueAny = false;      // the string in progress has text or quotes
  bool valueQuoted = false;
  uint32_t separators = 0;    // element separators of the open array
  bool keyword = true, comment = false;
  int lastSig = -1;
  const unsigned char* lineEnd = nullptr;

  const auto startValue = [&](uint8_t kind) {
    SKCBLValue& value = values.emplace_back();
    value.m_Offset = static_cast<uint32_t>(o - m_Buf.Data());
    value.m_Count = 0;
    value.m_Kind = kind;
    valueAny = valueQuoted = false;
  };
  const auto closeArray = [&](bool moreFollow) {
    if (bracePending) o[-1] = 0;  // the "}" closed the array, it is not text
    else *o++ = 0;
    if (moreFollow) *o++ = static_cast<char>(KCBL_ARRAY_END);
    values.back().m_Count = arrayAny ? separators + 1 : 0;
    inArray = bracePending = false;
  };

  while (!lineEnd) {
    if (p == end) {
      lineEnd = end;
      break;
    }
    const unsigned char c = *p;
    switch (kClass[c]) {
      case kStore:
        CopyStoreRun(p, end, o);
        lastSig = o[-1];  // the run's last byte, copied as it is
        bracePending = false;
        valueAny = arrayAny = true;
        break;
      case kSpace:
        SkipBlanks(p, end);
        break;
      case kQuote:
        if (!ReadQuoted(p, end, o)) return 0;
        lastSig = '"';
        bracePending = false;
        valueAny = valueQuoted = arrayAny = true;
        break;
      case kSep:
        if (keyword) {
          *o++ = 0;
          keyword = false;
          startValue(KCBLV_TEXT);
        } else if (inArray && bracePending) {
          closeArray(true);
          startValue(KCBLV_TEXT);
        } else if (inArray) {
          *o++ = 0;
          ++separators;
          arrayAny = true;
        } else {
          *o++ = 0;
          startValue(KCBLV_TEXT);
        }
        lastSig = c;
        ++p;
        SkipBlanks(p, end);
        break;
      case kSemi:
        if (keyword) {  // a comment line, or a comment that joins the keyword
          CopyToLineEnd(p, end, o);
          lineEnd = p;
        } else if (lastSig == ',') {  // dropped; the line goes on after the comma
          while (p < end && !IsLineEnd(*p)) ++p;
          if (p < end) {
            p = NextSignificant(p);
            if (!(o = Reserve(p, o, 0))) return 0;
          }
        } else {
          if (inArray) closeArray(true);
          else *o++ = 0;
          startValue(KCBLV_COMMENT);
          comment = true;
          CopyToLineEnd(p, end, o);
          lineEnd = p;
        }
        break;
      case kOpen:
        if (keyword) {
          *o++ = '{';
        } else if (inArray) {
          if (bracePending) bracePending = false, arrayAny = true;  // that "}" was text
        } else if (!valueAny) {
          *o++ = static_cast<char>(KCBL_ARRAY_MARK);
          values.back().m_Kind = KCBLV_ARRAY;
          inArray = true;
          arrayAny = bracePending = false;
          separators = 0;
        } else {
          return 0;  // "{" in the middle of a bare value
        }
        lastSig = c;
        ++p;
        break;
      case kClose:
        if (inArray) {
          if (bracePending) arrayAny = true;  // the earlier "}" stays text
          bracePending = true;
        }
        valueAny = true;
        *o++ = '}';
        lastSig = c;
        ++p;
        break;
      case kLineEnd: {
        // The line goes on after a comma, or when the next text is a quoted part of the value in
        // progress. A raw-data header never takes a quoted line: that is the raw text.
        const unsigned char* q = NextSignificant(p);
        if (lastSig == ',' || (q < end && *q == '"' && (!rawLine || lastSig == '"'))) {
          p = q;
          if (!(o = Reserve(p, o, 0))) return 0;
        } else {
          lineEnd = p;
        }
        break;
      }
      default:
        return 0;
    }
  }

  if (keyword || comment) *o++ = 0;
  else if (inArray) closeArray(false);
  else *o++ = 0;

  if (rawLine) {
    if (values.empty() || values.back().m_Kind != KCBLV_TEXT || valueQuoted ||
        std::strncmp(m_Buf.Data() + values.back().m_Offset, kRawMark, sizeof kRawMark - 1) != 0)
      return 0;
    if (!(p = ReadRaw(indent, lineEnd, o))) return 0;
  } else {
    p = lineEnd;
  }
  *o++ = static_cast<char>(KCBL_ITEM_END);

  if (p < end && *p == '\r') ++p;
  if (p < end && *p == '\n') ++p;
  m_p = p;

  parts->m_pBlock = m_Buf.Data();
  parts->m_Size = static_cast<uint32_t>(o - m_Buf.Data());
  parts->m_pValues = values.data();
  parts->m_NumStrings = static_cast<uint32_t>(values.size());
  return 1;
}
