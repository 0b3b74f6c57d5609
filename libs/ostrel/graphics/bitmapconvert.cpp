// CBitmap's in-place conversions between depths, built on the pixel workers.
#include <memory>
#include <new>

#include "ostrel/base/xstring.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/blitrows.h"
#include "ostrel/graphics/inversetable.h"
#include "ostrel/graphics/palette.h"

namespace {
// The value of index pixels that no conversion draws, as with sources of other depths.
constexpr uint8_t kIndexFill = 127;
// The value of RGB bytes that a conversion does not draw.
constexpr uint8_t kRGBFill = 255;

std::unique_ptr<uint8_t[]> NewPixels(int32_t pitch, int32_t height) {
  // A negative pitch is xBitmapPitch's refusal and gives no buffer.
  if (pitch < 0) return nullptr;
  const size_t n = static_cast<size_t>(pitch) * static_cast<size_t>(height);
  // Null on exhaustion rather than an exception. The memory is not cleared here.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[n]);
}

std::unique_ptr<uint8_t[]> NewPixels(int32_t pitch, int32_t height, uint8_t fill) {
  auto p = NewPixels(pitch, height);
  if (p) xMemset(p.get(), fill, static_cast<size_t>(pitch) * static_cast<size_t>(height));
  return p;
}

// A whole-picture copy writes every pixel: only the bytes that round each row up to its pitch
// keep the fill value, and only they need it.
std::unique_ptr<uint8_t[]> NewPixelsToDraw(int32_t pitch, int32_t height, int32_t rowBytes, uint8_t fill) {
  auto p = NewPixels(pitch, height);
  if (!p || rowBytes >= pitch) return p;
  const size_t tail = static_cast<size_t>(pitch - rowBytes);
  // For example, width 5 at 3 bytes uses 15 of 16 bytes a row, so one byte per row gets the fill.
  for (int32_t y = 0; y < height; ++y) xMemset(p.get() + static_cast<size_t>(y) * pitch + rowBytes, fill, tail);
  return p;
}

// 8 bits to 8 bits against another palette. Unless told otherwise the old first pixel's index
// is the colour key: key pixels take the key colour's best match, and every other pixel that
// would land there takes the second best, so the key stays recognisable.
void MapIndexed(const SBltRows& rows, const CPalette& from, const CPalette& to, uint8_t key,
                int32_t flags) {
  uint8_t map[PALETTE_SIZE];
  // Each old index maps to the target palette's closest colour.
  for (int32_t i = 0; i < PALETTE_SIZE; ++i)
    map[i] = static_cast<uint8_t>(to.FindMatch(&from.Entry(i)));
  if (!(flags & BLT_NO_KEY_FIXUP)) {
    // Example: the key matches 5 best and 9 second best. Every other index that landed on 5 moves
    // to 9, and then the key alone is set to 5. Setting the key last is what keeps it at 5.
    const uint8_t best = static_cast<uint8_t>(to.FindMatch(&from.Entry(key)));
    const uint8_t second = static_cast<uint8_t>(to.FindSecondBest(&from.Entry(key)));
    for (int32_t i = 0; i < PALETTE_SIZE; ++i)
      if (map[i] == best) map[i] = second;
    map[key] = best;
  }
  const int32_t w = rows.Width;
  xForEachRow(rows, [w, &map](const uint8_t* s, uint8_t* d) {
    // One byte in and one byte out per pixel, over the rows that xBltRows prepared.
    for (int32_t x = 0; x < w; ++x) d[x] = map[s[x]];
  });
}
}  // namespace

int32_t CBitmap::ConvertIndex(int32_t, int32_t, int32_t bits, const CPalette* palette,
                              int32_t flags) {
  // The clip is reset to the whole picture and the screen state dropped even when the conversion
  // then fails.
  m_ClipRect.Set(0, 0, m_Width - 1, m_Height - 1);
  m_ScreenSurface = 0;
  if (bits < 1 || bits > 8) return 0;
  // A palette given for a non-indexed source is taken first, so it stays attached even if the
  // conversion later fails.
  if (palette && m_BitsPerPixel != 8 && !CopyPalette(*palette)) return 0;
  const int32_t pitch = xBitmapPitch(m_Width, m_Height, 1);
  // Nothing is redrawn when the bitmap already has one byte per pixel at the asked bits and the
  // same pitch, unless it is 8-bit.
  if (m_BytesPerPixel == 1 && m_BitsPerPixel != 8 && m_BitsPerPixel == bits && m_Pitch == pitch)
    return 1;
  if (!m_pData) return 0;
  auto out = NewPixels(pitch, m_Height, kIndexFill);
  if (!out) return 0;

  // Without a palette argument, the current palette, or grey, is the target.
  const CPalette& target = palette ? *palette : PaletteOrGrey();
  CRect whole(0, 0, m_Width - 1, m_Height - 1);
  const TPixelBuffer src = {m_pData, m_Pitch, m_pPalette, Format(), &whole};
  const TPixelBuffer dst = {out.get(), pitch, &target, {}, &whole};
  if (m_BitsPerPixel == 8) {
    SBltRows rows;
    if (xBltRows(src, 0, 0, m_Width, m_Height, 1, dst, 0, 0, 1, rows))
      MapIndexed(rows, PaletteOrGrey(), target, m_pData[0], flags);
    // The target palette is attached only after mapping, because the mapping reads the old one.
    if (!CopyPalette(target)) return 0;
  } else if (m_BitsPerPixel == 24) {
    // Through 5-5-5, the inverse colour table's index.
    const int32_t pitch15 = xBitmapPitch(m_Width, m_Height, 2);
    auto image15 = NewPixels(pitch15, m_Height, 0);
    const uint8_t* table = nullptr;
    xGetInverseTable(&target, &table);
    if (!image15 || !table) return 0;
    // A 5-5-5 intermediate picture: 24 bits go to 16, then 16 go to 8 through the inverse table of
    // the target palette.
    const TPixelBuffer mid = {image15.get(), pitch15, nullptr, PIXELFORMAT_555, &whole};
    xBlt24to16(src, 0, 0, m_Width, m_Height, BLT_MODE_COPY, flags, mid, 0, 0);
    xBlt16to8(mid, 0, 0, m_Width, m_Height, BLT_MODE_COPY, 0, dst, 0, 0);
    if (!(flags & BLT_NO_KEY_FIXUP))
      xKeyFix24to8(src, 0, 0, m_Width, m_Height, BLT_MODE_KEY, 0, dst, 0, 0);
    else
      xCallLoadDataCallback();
  }
  // Other depths have no defined picture: the fill value stays.
  AdoptPixels(out.release(), pitch);
  // The depth fields change only after the new buffer has been adopted.
  m_BitsPerPixel = bits;
  m_BytesPerPixel = 1;
  m_RGBFlag = 0;
  return 1;
}

int32_t CBitmap::ConvertRGB(int32_t, int32_t, int32_t bits, int32_t redBits, int32_t greenBits,
                            int32_t blueBits, int32_t redShift, int32_t greenShift,
                            int32_t blueShift, int32_t flags) {
  m_ClipRect.Set(0, 0, m_Width - 1, m_Height - 1);
  m_ScreenSurface = 0;
  const TPixelFormat to = {redBits, greenBits, blueBits, redShift, greenShift, blueShift};
  // Rounded up: 15 bits gives 2 bytes.
  const int32_t bytes = (bits + 7) / 8;
  // Same depth and the same format: nothing to convert.
  if (m_BytesPerPixel == bytes && m_BitsPerPixel == bits && Format() == to) return 1;
  if ((bits != 16 && bits != 24 && bits != 32) || !xIsValidPixelFormat(bits, to)) return 0;
  if (m_RGBFlag != 0 && m_RGBFlag != 1) return 1;
  if (m_RGBFlag == 1 && m_BitsPerPixel != 16 && m_BitsPerPixel != 24) return 0;
  if (!m_pData) return 0;
  const int32_t pitch = xBitmapPitch(m_Width, m_Height, bytes);
  // No worker draws 32 bits: that buffer keeps its fill.
  auto out = bits == 32 ? NewPixels(pitch, m_Height, kRGBFill)
                        : NewPixelsToDraw(pitch, m_Height, m_Width * bytes, kRGBFill);
  if (!out) return 0;

  CRect whole(0, 0, m_Width - 1, m_Height - 1);
  const TPixelBuffer src = {m_pData, m_Pitch, m_pPalette, Format(), &whole};
  const TPixelBuffer dst = {out.get(), pitch, nullptr, to, &whole};
  // An index picture (RGB flag 0) is read as an 8-bit source.
  const int32_t from = m_RGBFlag == 0 ? 8 : m_BitsPerPixel;
  // The worker draws the whole picture, so only the pitch padding needed the fill.
  if (bits != 32) xGetBltWorker(from, bits)(src, 0, 0, m_Width, m_Height, BLT_MODE_COPY, flags, dst, 0, 0);
  // Only a 24 to 16 bit conversion gets a key pass, and only while BLT_NO_KEY_FIXUP is clear.
  if (from == 24 && bits == 16) {
    if (!(flags & BLT_NO_KEY_FIXUP))
      xKeyFix24to16(src, 0, 0, m_Width, m_Height, BLT_MODE_KEY, 0, dst, 0, 0);
    else
      xCallLoadDataCallback();
  }
  AdoptPixels(out.release(), pitch);
  m_BytesPerPixel = bytes;
  m_BitsPerPixel = bits;
  // The new channel layout is set only once the pixels are in it.
  SetFormat(to);
  m_RGBFlag = 1;
  return 1;
}
