/*
 * Loads one sheet bitmap and the size of a single image from a history script chunk, then cuts
 * images out of it by grid position; Load must succeed before Cut yields anything.
 */
#include "reelsheet.h"

#include <cstdio>
#include <new>

#include "bitmaplist.h"
#include "historyscript.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/system/debug.h"

CReelSheet::CReelSheet() = default;
CReelSheet::~CReelSheet() = default;

int32_t CReelSheet::Load(CHistoryDataChunk& data, const char* view, const char* fileKey, const char* widthKey,
                         const char* heightKey) {
  char path[REELSHEET_PATH_SIZE] = {};
  const char* file = data.FindString(fileKey);
  if (!file) {
    xprintf("%s::InitGraphics: Unable to find %s in chunk SlotSpecific.", view, fileKey);
    return 0;
  }
  // A longer file name is cut to 128 characters.
  std::snprintf(path, sizeof path, "%s", file);
  for (const char* key : {widthKey, heightKey})
    if (!data.FindLong(key, key == widthKey ? m_Width : m_Height)) {
      xprintf("%s::InitGraphics: Unable to find %s in chunk SlotSpecific.", view, key);
      return 0;
    }
  // A failed allocation or load leaves no picture, so later Cut calls return null; the sizes
  // already read stay set.
  m_pPicture.reset(new (std::nothrow) CBitmap);
  if (!m_pPicture || !m_pPicture->Load(path, 0)) {
    xprintf("%s::InitGraphics: Failed to load bitmap: '%s'", view, path);
    m_pPicture.reset();
    return 0;
  }
  return 1;
}

CBitmap* CReelSheet::Cut(CBitmapList& bitmaps, int32_t column, int32_t row) const {
  // The products are taken in 64 bits, so a large column or row is refused instead of wrapping;
  // column 3 with width 40 gives x 120.
  const int64_t x = int64_t{column} * m_Width, y = int64_t{row} * m_Height;
  if (!m_pPicture || x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX) return nullptr;
  return bitmaps.CreateCopy(m_pPicture.get(), static_cast<int32_t>(x), static_cast<int32_t>(y), m_Width, m_Height);
}
