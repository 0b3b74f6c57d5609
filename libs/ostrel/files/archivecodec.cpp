/*
 * Chooses, builds and runs the coder for archive entries, and supplies the reusable work buffer
 * both coders expand into. xArchiveCodecOf maps the archive's extension to a coder id, and
 * xNewArchiveCodec turns that id into a heap object the caller owns. The LZSS coder stores small
 * or listed entries unchanged (Pack returns 2) and compresses the rest. Unpack checks the claimed
 * size against a ratio bound, expands into its own CArchiveBuffer and accepts only an exact size
 * match.
 */
#include "ostrel/files/archivecodec.h"

#include <new>

#include "ostrel/base/paths.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/compression/lzss.h"

namespace {
// Entries of at most this many bytes are stored without trying the coder: 2048 bytes are stored,
// 2049 are packed.
constexpr uint32_t kStoreUpTo = 2048;
// One coded bit yields at most one byte (17 bytes for a 17-bit match).
constexpr uint64_t kLzssMaxRatio = 8;

// Matches the extension against a null-terminated list, ignoring case; when no extension comes
// back, nothing matches.
bool HasExtension(const char* path, const char* const* list) {
  char* ext = String_FileNameExtension(path);
  bool found = false;
  for (; ext && *list && !found; ++list) found = xStricmp(ext, *list) == 0;
  String_Free(ext);
  return found;
}

class CLzssArchiveCodec : public CArchiveCodecBase {
 public:
  void SetCallback(TFileProgressFunc callback, int32_t user) override { m_Lzss.SetCallback(callback, user); }

  int32_t Pack(const char* sourcePath, const uint8_t* data, uint32_t len, std::vector<uint8_t>& out) override {
    // Already packed formats and the resource scripts (read in place) stay as they are.
    static const char* const kStored[] = {"mp3", "jpg", "xrs", nullptr};
    if (len <= kStoreUpTo || HasExtension(sourcePath, kStored)) return 2;
    uint32_t n = len;
    uint8_t* packed = m_Lzss.CompressBuffer(data, &n);
    if (!packed) return 0;
    out.assign(packed, packed + n);
    xFree(packed);
    return 1;
  }

  int32_t Unpack(const uint8_t* packed, uint32_t packedLen, uint32_t unpackedSize, const uint8_t** out) override {
    // Checked before any memory is taken, so a damaged head cannot make Reserve ask for up to 4
    // GiB; for example, 100 packed bytes allow at most 800 unpacked.
    if (uint64_t{unpackedSize} > uint64_t{packedLen} * kLzssMaxRatio) return 0;
    uint8_t* room = m_Out.Reserve(unpackedSize);
    uint32_t n = unpackedSize;
    // ExpandBuffer leaves in n the count it produced; any count short of unpackedSize fails, so a
    // partly filled buffer never passes for a whole entry.
    if (!room || !m_Lzss.ExpandBuffer(packed, packedLen, room, &n) || n != unpackedSize) return 0;
    *out = room;
    return 1;
  }

 private:
  CLzss m_Lzss;
  CArchiveBuffer m_Out;
};
}  // namespace

uint8_t* CArchiveBuffer::Reserve(size_t n) {
  // Zero becomes one so an empty entry still gets a non-null pointer, and null keeps meaning
  // failure.
  if (n == 0) n = 1;
  if (m_Size < n) {
    // The old block is freed before the new one is taken, so at most one is held; if the
    // allocation fails the size stays 0 and the next call tries again.
    m_p.reset();
    m_Size = 0;
    // Uninitialised: every byte is written before it is read.
    m_p.reset(new (std::nothrow) uint8_t[n]);
    if (m_p) m_Size = n;
  }
  return m_p.get();
}

CArchiveCodecBase* xNewArchiveCodec(int32_t codec) {
  if (codec == ARCHIVE_CODEC_LZSS) return new CLzssArchiveCodec;
  if (codec == ARCHIVE_CODEC_BLOCK) return xNewBlockArchiveCodec();
  return nullptr;
}

int32_t xArchiveCodecOf(const char* archivePath) {
  static const char* const kLzss[] = {"zpk", nullptr};
  return HasExtension(archivePath, kLzss) ? ARCHIVE_CODEC_LZSS : ARCHIVE_CODEC_BLOCK;
}
