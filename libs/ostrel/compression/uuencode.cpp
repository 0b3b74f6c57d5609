#include "ostrel/compression/uuencode.h"

#include <cstring>

namespace {

constexpr int kLineBytes = 45;

char Encode6(uint32_t v) { return static_cast<char>((v & 63) + 0x20); }
uint32_t Decode6(char c) { return (static_cast<uint8_t>(c) - 0x20u) & 63; }

uint32_t DecodeGroup(const char* g) {
  return Decode6(g[0]) << 18 | Decode6(g[1]) << 12 | Decode6(g[2]) << 6 | Decode6(g[3]);
}

// True when none of the n characters is below a blank, so none ends a line (eight at a time: a
// byte below 0x20 is the only one whose subtraction borrows into a clear top bit).
bool NoLineEnd(const char* s, int32_t n) {
  constexpr uint64_t kBlanks = 0x2020202020202020u;
  constexpr uint64_t kTops = 0x8080808080808080u;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, s + i, 8);
    if ((x - kBlanks) & ~x & kTops) return false;
  }
  for (; i < n; ++i)
    if (static_cast<uint8_t>(s[i]) < 0x20) return false;
  return true;
}

// The count bytes of a line that has all its groups.
void DecodeWholeLine(const char* g, uint8_t* o, int32_t count) {
  int32_t i = 0;
  for (; i + 3 <= count; i += 3, g += 4) {
    const uint32_t v = DecodeGroup(g);
    o[i] = static_cast<uint8_t>(v >> 16);
    o[i + 1] = static_cast<uint8_t>(v >> 8);
    o[i + 2] = static_cast<uint8_t>(v);
  }
  if (i < count) {
    const uint32_t v = DecodeGroup(g);
    o[i] = static_cast<uint8_t>(v >> 16);
    if (i + 1 < count) o[i + 1] = static_cast<uint8_t>(v >> 8);
  }
}

}  // namespace

int64_t UUEncodeSize(int32_t len) {
  if (len <= 0) return 0;
  int64_t n = len;
  return (n + 2) / 3 * 4 + (n + kLineBytes - 1) / kLineBytes * 2;
}

int32_t UUEncode(const void* in, char* out, int32_t len) {
  if (len < 0 || ((!in || !out) && len > 0)) return -1;
  int64_t size = UUEncodeSize(len);
  if (size > INT32_MAX) return -1;
  const uint8_t* p = static_cast<const uint8_t*>(in);
  int64_t pos = 0;
  for (int32_t start = 0; start < len; start += kLineBytes) {
    int32_t count = len - start < kLineBytes ? len - start : kLineBytes;
    out[pos++] = Encode6(uint32_t(count));
    for (int32_t i = 0; i < count; i += 3) {
      // The last group is completed with zero bytes, which the count tells the decoder to skip.
      uint32_t v = uint32_t(p[start + i]) << 16;
      if (i + 1 < count) v |= uint32_t(p[start + i + 1]) << 8;
      if (i + 2 < count) v |= p[start + i + 2];
      for (int s = 18; s >= 0; s -= 6) out[pos++] = Encode6(v >> s);
    }
    out[pos++] = '\n';
  }
  return static_cast<int32_t>(pos);
}

int32_t UUEncode(const void* in, char* out, int32_t len, int32_t outSize) {
  if (len < 0 || UUEncodeSize(len) > outSize) return -1;
  return UUEncode(in, out, len);
}

int32_t UUDecode(const char* in, void* out, int32_t len, int32_t outSize) {
  if (len < 0 || (!in && len > 0)) return -1;
  uint8_t* o = static_cast<uint8_t*>(out);
  int32_t written = 0;
  int32_t pos = 0;
  while (pos < len) {
    const int32_t count = static_cast<int32_t>(Decode6(in[pos]));
    // A line whose groups hold no line end decodes without looking for one inside them.
    const int32_t groupChars = (count + 2) / 3 * 4;
    const bool whole = count > 0 && groupChars < len - pos && NoLineEnd(in + pos, 1 + groupChars);
    int32_t end = whole ? pos + 1 + groupChars : pos;
    while (end < len && in[end] != '\n' && in[end] != '\r' && in[end] != 0) ++end;
    if (end == pos || count == 0) break;
    if (!o || count > outSize - written) return -1;
    if (whole) {
      DecodeWholeLine(in + pos + 1, o + written, count);
      written += count;
    } else {
      auto at = [&](int32_t k) { return pos + 1 + k < end ? Decode6(in[pos + 1 + k]) : 0u; };
      for (int32_t i = 0, k = 0; i < count; i += 3, k += 4) {
        uint32_t v = at(k) << 18 | at(k + 1) << 12 | at(k + 2) << 6 | at(k + 3);
        o[written++] = static_cast<uint8_t>(v >> 16);
        if (i + 1 < count) o[written++] = static_cast<uint8_t>(v >> 8);
        if (i + 2 < count) o[written++] = static_cast<uint8_t>(v);
      }
    }
    if (end >= len || in[end] == 0) break;
    pos = end + 1;
    if (in[end] == '\r' && pos < len && in[pos] == '\n') ++pos;
  }
  return written;
}
