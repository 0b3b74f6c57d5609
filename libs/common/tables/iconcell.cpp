/*
 * Copies one square icon out of the resource's horizontal icon strip into a new bitmap with the
 * strip's pixel format, and returns null if any step fails.
 */
#include "common/tables/iconcell.h"

#include <memory>
#include <new>

#include "common/tables/clienttablebase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"

CBitmap* xMakeIconCell(CResData* res, int32_t index) {
  if (!res) return nullptr;
  int32_t width = 0, height = 0;
  CBitmap* strip = res->GetBm(TABLE_ICON_STRIP, &width, &height);
  if (!strip || width < TABLE_ICON_SIZE * TABLE_ICON_COUNT || height < TABLE_ICON_SIZE) return nullptr;
  // An index outside 0..TABLE_ICON_COUNT-1 takes the first icon. Icon n starts at x = n *
  // TABLE_ICON_SIZE; with 16-pixel icons, n 3 starts at x 48.
  if (index < 0 || index >= TABLE_ICON_COUNT) index = 0;
  std::unique_ptr<CBitmap> cell(new (std::nothrow) CBitmap);
  if (!cell ||
      !cell->CreateRGB(TABLE_ICON_SIZE, TABLE_ICON_SIZE, strip->m_BitsPerPixel, strip->m_RedBits, strip->m_GreenBits,
                       strip->m_BlueBits, strip->m_RedShift, strip->m_GreenShift, strip->m_BlueShift, 0) ||
      !cell->Blt(strip, index * TABLE_ICON_SIZE, 0, 0, 0, TABLE_ICON_SIZE, TABLE_ICON_SIZE, 0, 0, 0))
    return nullptr;
  // The unique_ptr frees the cell on each failed step, and release hands it to the caller.
  return cell.release();
}
