/*
 * Keeps a registry in memory as a tree of keys and turns it to and from a line-based text. Each
 * key owns its subkeys through unique pointers, kept sorted by case-folded name so FindSubKey can
 * binary-search, while values stay in the order they were added and are found by a linear scan.
 * Text writes the header, then each key depth first as a "key" line with its backslash-joined path
 * followed by its value lines. Parse reads that form back, building keys along each path and
 * counting keys and values against XREG_MAX_ENTRIES; any bad line leaves it with an empty root and
 * false.
 */
#include "platform/registry/registrytree.h"

#include <algorithm>
#include <cstdlib>

#include "platform/files/folderlistings.h"

namespace {
constexpr const char* kHeader = "vorrin-registry 1";

// Byte-wise order after PlatformFoldAscii, compared as unsigned so bytes above 0x7F sort after
// ASCII. It must fold as PlatformRegistryNamesEqual does, or FindSubKey's lower_bound could miss
// an equal name.
bool LessFolded(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return static_cast<unsigned char>(PlatformFoldAscii(x)) < static_cast<unsigned char>(PlatformFoldAscii(y)); });
}

// Printable ASCII stays as it is; everything else, the quote and the percent sign become %HH.
void AppendQuoted(std::string& out, const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (unsigned char c : s) {
    // Each escaped byte takes three characters: a newline (0x0A) becomes %0A and '%' (0x25)
    // becomes %25, so a quote inside the text can only be the closing one.
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads one line field by field, each call moving m_Pos past what it took; it holds a reference,
// so the line must outlive the reader.
class CLineReader {
 public:
  CLineReader(const std::string& line) : m_Line(line) {}

  // Stops at the next space without taking it, so Blank must follow; false when the field is
  // empty.
  bool Word(std::string& out) {
    size_t end = m_Line.find(' ', m_Pos);
    if (end == std::string::npos) end = m_Line.size();
    out = m_Line.substr(m_Pos, end - m_Pos);
    m_Pos = end;
    return !out.empty();
  }
  bool Blank() { return m_Pos < m_Line.size() && m_Line[m_Pos++] == ' '; }
  // limit counts decoded bytes, checked before each append, so exactly limit bytes still pass.
  // False on a missing closing quote, a raw control or non-ASCII byte, or a broken escape.
  bool Quoted(std::string& out, size_t limit) {
    out.clear();
    if (m_Pos >= m_Line.size() || m_Line[m_Pos] != '"') return false;
    for (++m_Pos; m_Pos < m_Line.size(); ++m_Pos) {
      char c = m_Line[m_Pos];
      if (c == '"') {
        ++m_Pos;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
      if (c == '%') {
        // Both hex digits must lie inside the line; "%41" decodes to 4 * 16 + 1 = 65.
        if (m_Pos + 2 >= m_Line.size()) return false;
        int hi = HexDigit(m_Line[m_Pos + 1]), lo = HexDigit(m_Line[m_Pos + 2]);
        if (hi < 0 || lo < 0) return false;
        c = static_cast<char>(hi * 16 + lo);
        m_Pos += 2;
      }
      if (out.size() == limit) return false;
      out += c;
    }
    return false;
  }
  // Decimal digits only, no sign. The 64-bit sum is checked after each digit, so "4294967296"
  // fails on its last digit.
  bool Number(uint32_t& v) {
    size_t start = m_Pos;
    uint64_t n = 0;
    while (m_Pos < m_Line.size() && m_Line[m_Pos] >= '0' && m_Line[m_Pos] <= '9') {
      n = n * 10 + static_cast<uint64_t>(m_Line[m_Pos++] - '0');
      if (n > 0xFFFFFFFFu) return false;
    }
    v = static_cast<uint32_t>(n);
    return m_Pos > start;
  }
  bool AtEnd() const { return m_Pos == m_Line.size(); }

 private:
  const std::string& m_Line;
  size_t m_Pos = 0;
};

// The root's empty path gets a key line only when it has values, giving Parse a current key for
// them; every subkey gets one even without values, so empty keys survive a round trip.
void AppendKey(std::string& out, const TRegistryKey& key, const std::string& path) {
  if (!path.empty() || !key.m_Values.empty()) {
    out += "key ";
    AppendQuoted(out, path);
    out += '\n';
  }
  for (const TRegistryValue& v : key.m_Values) {
    // Only four-byte number data is written as a number; any other value not of XREG_STRING type
    // is written with the word binary.
    if (v.m_Type == XREG_NUMBER && v.m_Data.size() == 4) {
      uint32_t n = 0;
      for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.m_Data[static_cast<size_t>(i)]);
      out += "number ";
      AppendQuoted(out, v.m_Name);
      out += ' ' + std::to_string(n) + '\n';
    } else {
      out += v.m_Type == XREG_STRING ? "string " : "binary ";
      AppendQuoted(out, v.m_Name);
      out += ' ';
      AppendQuoted(out, v.m_Data);
      out += '\n';
    }
  }
  for (const auto& sub : key.m_SubKeys) AppendKey(out, *sub, path.empty() ? sub->m_Name : path + "\\" + sub->m_Name);
}
}  // namespace

bool PlatformRegistryNamesEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (PlatformFoldAscii(a[i]) != PlatformFoldAscii(b[i])) return false;
  return true;
}

// A null path gives no names and true, which Find and Create take as the root. Doubled, leading or
// trailing backslashes add no name. Fails once a name would pass XREG_MAX_KEY_NAME or the names
// pass XREG_MAX_DEPTH.
bool PlatformRegistrySplitPath(const char* path, std::vector<std::string>& names) {
  names.clear();
  if (!path) return true;
  std::string name;
  for (const char* p = path;; ++p) {
    if (*p == '\\' || *p == 0) {
      if (!name.empty()) names.push_back(name);
      if (names.size() > XREG_MAX_DEPTH) return false;
      name.clear();
      if (*p == 0) break;
      continue;
    }
    if (name.size() == XREG_MAX_KEY_NAME) return false;
    name += *p;
  }
  return true;
}

TRegistryKey* TRegistryKey::FindSubKey(const std::string& name) const {
  auto it = std::lower_bound(m_SubKeys.begin(), m_SubKeys.end(), name,
                             [](const std::unique_ptr<TRegistryKey>& k, const std::string& n) { return LessFolded(k->m_Name, n); });
  // The equality check rejects the neighbour lower_bound lands on when the name is absent.
  return it != m_SubKeys.end() && PlatformRegistryNamesEqual((*it)->m_Name, name) ? it->get() : nullptr;
}

TRegistryKey* TRegistryKey::AddSubKey(const std::string& name) {
  if (TRegistryKey* k = FindSubKey(name)) return k;
  if (m_SubKeys.size() >= XREG_MAX_CHILDREN) return nullptr;
  auto it = std::lower_bound(m_SubKeys.begin(), m_SubKeys.end(), name,
                             [](const std::unique_ptr<TRegistryKey>& k, const std::string& n) { return LessFolded(k->m_Name, n); });
  auto key = std::make_unique<TRegistryKey>();
  key->m_Name = name;
  return m_SubKeys.insert(it, std::move(key))->get();
}

bool TRegistryKey::RemoveSubKey(const std::string& name) {
  // Erasing the owning pointer destroys the whole subtree below the key.
  return std::erase_if(m_SubKeys, [&](const std::unique_ptr<TRegistryKey>& k) {
           return PlatformRegistryNamesEqual(k->m_Name, name);
         }) != 0;
}

TRegistryValue* TRegistryKey::FindValue(const std::string& name) {
  for (TRegistryValue& v : m_Values)
    if (PlatformRegistryNamesEqual(v.m_Name, name)) return &v;
  return nullptr;
}

// An existing value matched case-insensitively keeps its stored name and takes the new type and
// data; only a new value counts against XREG_MAX_CHILDREN.
bool TRegistryKey::SetValue(const std::string& name, uint32_t type, const std::string& data) {
  TRegistryValue* v = FindValue(name);
  if (!v) {
    if (m_Values.size() >= XREG_MAX_CHILDREN) return false;
    m_Values.push_back({name, type, data});
    return true;
  }
  v->m_Type = type;
  v->m_Data = data;
  return true;
}

bool TRegistryKey::RemoveValue(const std::string& name) {
  return std::erase_if(m_Values, [&](const TRegistryValue& v) { return PlatformRegistryNamesEqual(v.m_Name, name); }) != 0;
}

TRegistryKey* CRegistryTree::Find(const std::vector<std::string>& path) const {
  TRegistryKey* key = m_Root.get();
  for (const std::string& name : path)
    if (!(key = key->FindSubKey(name))) return nullptr;
  return key;
}

// added counts only keys made here; when a parent is full the walk returns null and keys already
// made stay.
TRegistryKey* CRegistryTree::Create(const std::vector<std::string>& path, size_t* added) {
  TRegistryKey* key = m_Root.get();
  for (const std::string& name : path) {
    TRegistryKey* next = key->FindSubKey(name);
    if (!next) {
      if (!(next = key->AddSubKey(name))) return nullptr;
      if (added) ++*added;
    }
    key = next;
  }
  return key;
}

bool CRegistryTree::Parse(const std::string& text) {
  // The root is replaced first, so success and failure both start from an empty tree.
  m_Root = std::make_unique<TRegistryKey>();
  auto fail = [this] {
    m_Root = std::make_unique<TRegistryKey>();
    return false;
  };
  if (text.size() > XREG_MAX_FILE) return fail();
  TRegistryKey* current = nullptr;
  size_t entries = 0;
  size_t pos = 0;
  bool first = true;
  // A final newline ends the loop without an extra empty line; a '\r' stays in the line and fails
  // the header or word check.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (first) {
      if (line != kHeader) return fail();
      first = false;
      continue;
    }
    if (line.empty()) continue;
    CLineReader r(line);
    std::string word, name, data;
    if (!r.Word(word) || !r.Blank()) return fail();
    if (word == "key") {
      std::vector<std::string> path;
      if (!r.Quoted(name, XREG_MAX_VALUE_NAME) || !r.AtEnd() || !PlatformRegistrySplitPath(name.c_str(), path))
        return fail();
      // A key line repeating an existing path only makes that key current again and adds nothing
      // to entries.
      if (!(current = Create(path, &entries)) || entries > XREG_MAX_ENTRIES) return fail();
      continue;
    }
    // Value lines need a key line above them; each counts as an entry even when it overwrites a
    // value of the same name.
    if (!current || !r.Quoted(name, XREG_MAX_VALUE_NAME) || !r.Blank() || ++entries > XREG_MAX_ENTRIES) return fail();
    if (word == "number") {
      uint32_t n = 0;
      if (!r.Number(n) || !r.AtEnd()) return fail();
      data.clear();
      // Little-endian: 258 becomes bytes 02 01 00 00.
      for (int i = 0; i < 4; ++i) data += static_cast<char>((n >> (8 * i)) & 0xFF);
      if (!current->SetValue(name, XREG_NUMBER, data)) return fail();
    } else if (word == "string" || word == "binary") {
      if (!r.Quoted(data, XREG_MAX_DATA) || !r.AtEnd()) return fail();
      if (!current->SetValue(name, word == "string" ? XREG_STRING : XREG_BINARY, data)) return fail();
    } else {
      return fail();
    }
  }
  // Still first means no line was read, which only happens for empty text: that parses as an empty
  // tree, as a missing file does.
  return first ? text.empty() : true;
}

std::string CRegistryTree::Text() const {
  std::string out = std::string(kHeader) + "\n";
  AppendKey(out, *m_Root, "");
  return out;
}
