/*
 * Keeps decoded pictures in one process-wide map, keyed by the file's identity on disk and its
 * extension. A single mutex guards the map, the byte total, the use clock and the counts. A load
 * that finds its key reuses the kept picture. Otherwise it decodes outside the lock and keeps the
 * result only when the identity read before and after decoding agree. Two loads of one file may
 * both decode it; the later keep then replaces the earlier.
 */
#include "ostrel/resources/sharedpictures.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "ostrel/files/fileidentity.h"
#include "ostrel/graphics/bitmap.h"

namespace {
// The decoder follows the name's extension: one file under two names may decode two ways.
using TPictureKey = std::pair<TFileIdentity, std::string>;

struct SKept {
  std::shared_ptr<const CBitmap> m_pPicture;
  size_t m_Bytes;
  uint64_t m_LastUse;
};

// What the kept pictures may hold together; the least recently used go first beyond it.
constexpr size_t kMostBytes = size_t{96} << 20;

std::mutex g_SharedPicturesLock;
std::map<TPictureKey, SKept> g_Kept;
size_t g_Bytes = 0;
uint64_t g_Uses = 0;
SSharedPictureCounts g_Counts{};

// The text from the last dot on, or empty when there is no dot or a '/' follows it: "a.d/pic"
// gives "". Case is kept, so ".PNG" and ".png" are separate keys.
std::string Extension(const char* file) {
  const char* dot = std::strrchr(file, '.');
  return dot && !std::strchr(dot, '/') ? dot : "";
}

std::shared_ptr<const CBitmap> Decode(const char* file) {
  auto picture = std::shared_ptr<CBitmap>(new (std::nothrow) CBitmap);
  if (!picture || !picture->Load(file, 0)) return nullptr;
  return picture;
}

// Drops the least recently used pictures, each found by scanning every entry, until bytes more fit
// under the limit or nothing is left. A caller still holding a dropped picture keeps it alive
// through its shared pointer.
void MakeRoomFor(size_t bytes) {
  while (!g_Kept.empty() && g_Bytes + bytes > kMostBytes) {
    auto oldest = g_Kept.begin();
    for (auto it = g_Kept.begin(); it != g_Kept.end(); ++it)
      if (it->second.m_LastUse < oldest->second.m_LastUse) oldest = it;
    g_Bytes -= oldest->second.m_Bytes;
    g_Kept.erase(oldest);
  }
}

void Keep(const TPictureKey& key, const std::shared_ptr<const CBitmap>& picture) {
  const size_t bytes = static_cast<size_t>(picture->m_Pitch) * static_cast<size_t>(picture->m_Height);
  if (bytes > kMostBytes) return;
  // An existing entry with the key would block emplace. So the old entry goes first, and its bytes
  // leave the total before room is made.
  const auto old = g_Kept.find(key);
  if (old != g_Kept.end()) {
    g_Bytes -= old->second.m_Bytes;
    g_Kept.erase(old);
  }
  MakeRoomFor(bytes);
  g_Kept.emplace(key, SKept{picture, bytes, ++g_Uses});
  g_Bytes += bytes;
}
}  // namespace

std::shared_ptr<const CBitmap> xLoadSharedPicture(const char* file) {
  if (!file) return nullptr;
  TFileIdentity before;
  const bool known = xFileIdentity(file, &before) && xFileSettled(before);
  const TPictureKey key{before, Extension(file)};
  if (known) {
    std::lock_guard<std::mutex> hold(g_SharedPicturesLock);
    const auto it = g_Kept.find(key);
    if (it != g_Kept.end()) {
      it->second.m_LastUse = ++g_Uses;
      ++g_Counts.m_Shared;
      return it->second.m_pPicture;
    }
  }
  std::shared_ptr<const CBitmap> picture = Decode(file);
  // Kept only when the file stood unchanged while it was decoded.
  TFileIdentity after;
  const bool unchanged = picture && known && xFileIdentity(file, &after) && after == before;
  std::lock_guard<std::mutex> hold(g_SharedPicturesLock);
  // Every decode attempt is counted, failed ones too.
  ++g_Counts.m_Decoded;
  if (unchanged) Keep(key, picture);
  return picture;
}

SSharedPictureCounts xSharedPictureCounts() {
  std::lock_guard<std::mutex> hold(g_SharedPicturesLock);
  return g_Counts;
}
