#include <cstring>

#include "ostrel/compression/zzip.h"
#include "ostrel/compression/zzipcodec.h"
#include "ostrel/files/archivecodec.h"
#include "ostrel/system/memhooks.h"

namespace {
// Entries of block-compressed archives: every entry is packed in place with both options 0 (the
// codec stores what it cannot shrink), and must expand to exactly its recorded size.
class CBlockArchiveCodec : public CArchiveCodecBase {
 public:
  void SetCallback(TFileProgressFunc callback, int32_t) override { m_pCallback = callback; }

  int32_t Pack(const char*, const uint8_t* data, uint32_t len, std::vector<uint8_t>& out) override {
    out.clear();
    if (len == 0) return 1;
    auto* buf = static_cast<unsigned char*>(xSysAllocMemFunc(len));
    if (!buf) return 0;
    std::memcpy(buf, data, len);
    Report(0, len, 1);
    uint32_t n = len;
    const int32_t ok = m_ZZip.CompressBuffer(&buf, n, 0, 0);
    if (ok) out.assign(buf, buf + n);
    xSysFreeMemFunc(buf);
    if (ok) Report(len, len, 0);
    return ok;
  }

  void Expect(uint32_t largest) override {
    if (largest == 0 || largest > ZZIP_MAX_BLOCK) return;
    m_Block.Reserve(size_t{largest} + ZZIP_EXTRA_BYTES);
    m_Rows.Get(size_t{largest} + 1);
  }

  int32_t Unpack(const uint8_t* packed, uint32_t packedLen, uint32_t unpackedSize, const uint8_t** out) override {
    if (packedLen == 0) {
      *out = m_Block.Reserve(0);
      return unpackedSize == 0 && *out ? 1 : 0;
    }
    // A block announcing some other length is damaged; this also keeps limit 0 from taking the
    // length out of the block.
    if (packedLen < 4 || ZZipBlockCodec::UnpackedLength(packed) != unpackedSize || unpackedSize == 0 ||
        unpackedSize > ZZIP_MAX_BLOCK || uint64_t{packedLen} > uint64_t{unpackedSize} + ZZIP_EXTRA_BYTES)
      return 0;
    // Expanded in place, in the area the entries before it used.
    const uint32_t room = unpackedSize + ZZIP_EXTRA_BYTES;
    uint8_t* block = m_Block.Reserve(room);
    if (!block) return 0;
    ZZipAdviseLarge(block, room);
    std::memcpy(block, packed, packedLen);
    uint32_t n = 0;
    if (!ZZipBlockCodec::Expand(block, packedLen, room, &n, &m_Rows) || n != unpackedSize) return 0;
    *out = block;
    return 1;
  }

 private:
  void Report(uint32_t done, uint32_t total, int32_t first) {
    if (m_pCallback) m_pCallback(static_cast<int32_t>(done), static_cast<int32_t>(total), first);
  }

  CZZip m_ZZip;  // first made, last gone: it installs the allocator the rows come from
  CArchiveBuffer m_Block;
  TZZipKeptArray<uint32_t> m_Rows;
  TFileProgressFunc m_pCallback = nullptr;
};
}  // namespace

CArchiveCodecBase* xNewBlockArchiveCodec() { return new CBlockArchiveCodec; }
