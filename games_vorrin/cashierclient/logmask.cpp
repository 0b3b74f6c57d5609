#include "logmask.h"

#include <array>
#include <string_view>

#include "ostrel/base/xstring.h"

namespace {

constexpr char kMask = '*';
constexpr std::string_view kLogin = "Login";
// Items whose values are all secret, and chunks (by their first value) whose items' values are.
// The server's lists of the player's cards and banks carry their numbers, the text codes the
// player's secure code.
constexpr std::array<std::string_view, 8> kSecretNames = {"ReqTransfer",       "RemoveCreditcard",  "RemoveWirebank",
                                                          "ReqWireBankByCode", "ReqWireBankByName", "ReggedCreditcards",
                                                          "ReggedWirebanks",   "Pincode"};

bool IsSecretName(std::string_view name) {
  for (std::string_view secret : kSecretNames)
    if (name == secret) return true;
  return false;
}

// One line of the bytes, masked in place.
class CLine {
 public:
  CLine(char* begin, char* end) : m_pBegin(begin), m_pEnd(end) {}

  // The first byte that is not a blank; m_pEnd when there is none.
  char* FirstByte() const {
    char* p = m_pBegin;
    while (p < m_pEnd && xIsBlankAscii(*p)) ++p;
    return p;
  }
  bool BeginsWith(char c) const {
    const char* p = FirstByte();
    return p < m_pEnd && *p == c;
  }

  // Where the values of the item keyword (blanks, "=" behind it) begin; null when the line has no
  // such item. The keyword may stand behind other bytes (a packet's header, a longer keyword).
  char* ValuesOf(std::string_view keyword) const {
    const std::string_view line(m_pBegin, static_cast<size_t>(m_pEnd - m_pBegin));
    for (size_t at = line.find(keyword); at != std::string_view::npos; at = line.find(keyword, at + 1)) {
      char* p = m_pBegin + at + keyword.size();
      while (p < m_pEnd && xIsBlankAscii(*p)) ++p;
      if (p < m_pEnd && *p == '=') return p + 1;
    }
    return nullptr;
  }
  // The values of the first "=" outside quotes; null when there is none.
  char* Values() const {
    bool quoted = false;
    for (char* p = m_pBegin; p < m_pEnd; ++p) {
      if (quoted && *p == '\\') ++p;
      else if (*p == '"') quoted = !quoted;
      else if (!quoted && *p == '=') return p + 1;
    }
    return nullptr;
  }

  // Masks the values from p that want(index) names, index counted from 0.
  template <class Want>
  void MaskValues(char* p, Want want) const {
    for (int32_t index = 0; p < m_pEnd; ++index) {
      p = MaskValue(p, want(index));
      while (p < m_pEnd && *p != ',') ++p;  // behind a quote's end
      if (p < m_pEnd) ++p;
    }
  }
  void MaskAllValues(char* p) const {
    MaskValues(p, [](int32_t) { return true; });
  }
  // Every byte but the blanks and the quotes.
  void MaskWhole() const {
    for (char* p = m_pBegin; p < m_pEnd; ++p)
      if (!xIsBlankAscii(*p) && *p != '"') *p = kMask;
  }
  // The first value of a chunk line ("{ = name, ..."), quotes dropped.
  std::string_view FirstValue(char* p) const {
    while (p < m_pEnd && xIsBlankAscii(*p)) ++p;
    const bool quoted = p < m_pEnd && *p == '"';
    if (quoted) ++p;
    const char* start = p;
    while (p < m_pEnd && *p != (quoted ? '"' : ',') && !(!quoted && xIsBlankAscii(*p))) ++p;
    return std::string_view(start, static_cast<size_t>(p - start));
  }

 private:
  // One value from p (blanks in front): quoted up to its closing quote, bare up to the next ",".
  // Returns where it ended.
  char* MaskValue(char* p, bool mask) const {
    while (p < m_pEnd && xIsBlankAscii(*p)) ++p;
    if (p < m_pEnd && *p == '"') {
      for (++p; p < m_pEnd && *p != '"'; ++p) {
        if (*p == '\\' && p + 1 < m_pEnd) {
          if (mask) *p = kMask;
          ++p;
        }
        if (mask) *p = kMask;
      }
      return p < m_pEnd ? p + 1 : p;
    }
    for (; p < m_pEnd && *p != ','; ++p)
      if (mask && !xIsBlankAscii(*p)) *p = kMask;
    return p;
  }

  char* m_pBegin;
  char* m_pEnd;
};

class CMasker {
 public:
  void Line(const CLine& line) {
    const bool continues = m_MaskContinuation && line.BeginsWith('"');
    m_MaskContinuation = false;
    if (m_ChunkDepth > 0) return InsideSecretChunk(line);
    if (continues) {
      line.MaskWhole();
      m_MaskContinuation = true;
      return;
    }
    if (char* values = line.ValuesOf(kLogin)) {
      line.MaskValues(values, [](int32_t index) { return index == 1; });
      m_MaskContinuation = true;
    }
    for (std::string_view name : kSecretNames) {
      if (char* values = line.ValuesOf(name)) {
        line.MaskAllValues(values);
        m_MaskContinuation = true;
      }
    }
    if (char* values = line.ValuesOf("{"); values && IsSecretName(line.FirstValue(values))) m_ChunkDepth = 1;
  }

 private:
  void InsideSecretChunk(const CLine& line) {
    if (line.BeginsWith('}')) {
      --m_ChunkDepth;
      return;
    }
    if (line.BeginsWith('{')) ++m_ChunkDepth;
    if (char* values = line.Values())
      line.MaskAllValues(values);
    else
      line.MaskWhole();
  }

  int32_t m_ChunkDepth = 0;
  bool m_MaskContinuation = false;
};

}  // namespace

void MaskCashierLogSecrets(char* bytes, uint32_t size) {
  if (!bytes) return;
  CMasker masker;
  char* const end = bytes + size;
  for (char* begin = bytes; begin < end;) {
    char* stop = begin;
    while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
    masker.Line(CLine(begin, stop));
    begin = stop < end ? stop + 1 : end;
  }
}
