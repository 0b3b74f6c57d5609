// The coder of an archive's entries. The archive's extension chooses one: "zpk" the LZSS coder,
// any other the block compressor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ostrel/files/file.h"

inline constexpr int32_t ARCHIVE_CODEC_LZSS = 0;
inline constexpr int32_t ARCHIVE_CODEC_BLOCK = 1;

// A work area kept from one entry to the next: a package holds hundreds of files, and a fresh
// buffer for each costs the kernel's zeroing of its pages every time. Growing drops the old
// bytes; shrinking keeps the memory.
class CArchiveBuffer {
 public:
  // Room for n bytes (at least one); null when it cannot be had.
  uint8_t* Reserve(size_t n);

 private:
  std::unique_ptr<uint8_t[]> m_p;
  size_t m_Size = 0;
};

class CArchiveCodecBase {
 public:
  virtual ~CArchiveCodecBase() = default;
  virtual void SetCallback(TFileProgressFunc callback, int32_t user) = 0;
  // Packs one entry read from sourcePath. 1: out holds the packed data; 2: the entry is to be
  // stored as it is; 0: failure, which fails the add.
  virtual int32_t Pack(const char* sourcePath, const uint8_t* data, uint32_t len,
                       std::vector<uint8_t>& out) = 0;
  // The largest entry the archive will have expanded: the coder takes its work areas once, not
  // again for every larger entry.
  virtual void Expect(uint32_t) {}
  // Expands to exactly unpackedSize bytes in the coder's own buffer, which *out then points to
  // until the next call; 0 for damaged data or any other length.
  virtual int32_t Unpack(const uint8_t* packed, uint32_t packedLen, uint32_t unpackedSize,
                         const uint8_t** out) = 0;
};

// A new coder (ARCHIVE_CODEC_*), or null when that coder is not available.
CArchiveCodecBase* xNewArchiveCodec(int32_t codec);
// The block compressor's coder (CZZip), used for every archive not named "*.zpk".
CArchiveCodecBase* xNewBlockArchiveCodec();
// ARCHIVE_CODEC_LZSS for an extension "zpk" in any case, else ARCHIVE_CODEC_BLOCK.
int32_t xArchiveCodecOf(const char* archivePath);
