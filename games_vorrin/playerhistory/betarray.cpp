#include "betarray.h"

#include <cstring>
#include <string>
#include <vector>

#include "ostrel/compression/lzss.h"
#include "ostrel/compression/uuencode.h"
#include "roundtext.h"

namespace {
constexpr char kEscape[] = "\\0x0A";
constexpr size_t kEscapeLength = sizeof(kEscape) - 1;

// The text with its escapes made line feeds; false when it ends inside one.
bool Unescape(const char* text, std::string& out) {
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length;) {
    if (text[i] == '\\') {
      const size_t left = length - i;
      if (left >= kEscapeLength && std::memcmp(text + i, kEscape, kEscapeLength) == 0) {
        out += '\n';
        i += kEscapeLength;
        continue;
      }
      // "\0" and more of an escape at the very end: the text was cut inside it.
      if (left >= 2 && left < kEscapeLength && std::memcmp(text + i, kEscape, left) == 0) return false;
    }
    out += text[i++];
  }
  return true;
}
}  // namespace

bool xUnpackBetArray(const char* text, uint8_t* out, size_t size) {
  const char* value = FindKeyValue(text, "BETARRAY=");
  if (!value || !out || std::strlen(value) > BETARRAY_MAX_TEXT) return false;
  std::string uu;
  if (!Unescape(value, uu)) return false;
  // Four characters carry three bytes: the packed block is never longer than the text.
  std::vector<uint8_t> packed(uu.size() + 1);
  const int32_t packedLength =
      UUDecode(uu.c_str(), packed.data(), static_cast<int32_t>(uu.size()), static_cast<int32_t>(packed.size()));
  if (packedLength <= 0) return false;
  CLzss lzss;
  uint32_t unpacked = 0;
  if (!lzss.ExpandBuffer(packed.data(), static_cast<uint32_t>(packedLength), nullptr, &unpacked) || unpacked > size)
    return false;
  std::vector<uint8_t> block(size);
  uint32_t room = static_cast<uint32_t>(size);
  if (size > 0 && !lzss.ExpandBuffer(packed.data(), static_cast<uint32_t>(packedLength), block.data(), &room))
    return false;
  std::memcpy(out, block.data(), size);
  return true;
}

int32_t xBetArrayCount(const uint8_t* block, size_t size, size_t offset) {
  if (!block || offset > size || size - offset < 4) return 0;
  const uint32_t v = uint32_t{block[offset]} | uint32_t{block[offset + 1]} << 8 | uint32_t{block[offset + 2]} << 16 |
                     uint32_t{block[offset + 3]} << 24;
  return static_cast<int32_t>(v);
}
