/*
 * Crops and compares packed RGB pictures for road tests, learns a mask of pixels that change on
 * their own, and maps screen points and sizes onto the running screen. A picture holds three bytes
 * per pixel, row after row. At gives a pixel's byte offset, and Clip cuts a rectangle to the
 * picture. CRoadMask takes its size from the first pair passed to Learn, so Cover and Masked only
 * mean something after that. RoadDifference then skips the pixels the mask holds.
 */
#include "road/kit/roadpicture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/globals.h"
#include "support/screenshot.h"

namespace {
// Byte offset of pixel (x, y). For example, width 800 and pixel (2, 1) give (1 * 800 + 2) * 3 =
// 2406.
size_t At(const TRgbImage& p, int32_t x, int32_t y) { return (static_cast<size_t>(y) * p.width + x) * 3; }

SRoadRect Clip(const TRgbImage& p, const SRoadRect& rect) {
  // An empty rectangle stands for the whole picture; any other is cut to the picture's bounds and
  // may come out empty.
  if (rect.Empty()) return {0, 0, p.width, p.height};
  return {std::max(rect.m_Left, 0), std::max(rect.m_Top, 0), std::min(rect.m_Right, p.width),
          std::min(rect.m_Bottom, p.height)};
}
}  // namespace

void CRoadMask::Learn(const TRgbImage& a, const TRgbImage& b) {
  if (a.width != b.width || a.height != b.height) return;
  // A new size resets every count to zero, so changes learned at the old size are dropped.
  if (m_Width != a.width || m_Height != a.height) {
    m_Width = a.width;
    m_Height = a.height;
    m_Bits.assign(static_cast<size_t>(m_Width) * m_Height, 0);
  }
  for (int32_t y = 0; y < m_Height; ++y)
    for (int32_t x = 0; x < m_Width; ++x) {
      const size_t i = At(a, x, y);
      uint8_t& seen = m_Bits[static_cast<size_t>(y) * m_Width + x];
      // Each differing pair raises the count once, stopping at m_Times. With the default of 2, a
      // pixel is masked once it has differed in two learned pairs.
      if (seen < m_Times && (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]))
        ++seen;
    }
}

// Before any Learn the size is 0 by 0, so nothing is covered.
void CRoadMask::Cover(const SRoadRect& rect) {
  for (int32_t y = std::max(rect.m_Top, 0); y < std::min(rect.m_Bottom, m_Height); ++y)
    for (int32_t x = std::max(rect.m_Left, 0); x < std::min(rect.m_Right, m_Width); ++x)
      m_Bits[static_cast<size_t>(y) * m_Width + x] = static_cast<uint8_t>(m_Times);
}

bool CRoadMask::Masked(int32_t x, int32_t y) const {
  return x >= 0 && y >= 0 && x < m_Width && y < m_Height && m_Bits[static_cast<size_t>(y) * m_Width + x] >= m_Times;
}

size_t CRoadMask::Count() const {
  return static_cast<size_t>(std::count_if(m_Bits.begin(), m_Bits.end(), [this](uint8_t n) { return n >= m_Times; }));
}

TRgbImage RoadCrop(const TRgbImage& picture, const SRoadRect& rect) {
  const SRoadRect r = Clip(picture, rect);
  TRgbImage out;
  if (r.Empty()) return out;
  out.width = r.m_Right - r.m_Left;
  out.height = r.m_Bottom - r.m_Top;
  out.rgb.reserve(static_cast<size_t>(out.width) * out.height * 3);
  for (int32_t y = r.m_Top; y < r.m_Bottom; ++y) {
    const auto row = picture.rgb.begin() + static_cast<std::ptrdiff_t>(At(picture, r.m_Left, y));
    out.rgb.insert(out.rgb.end(), row, row + static_cast<std::ptrdiff_t>(out.width) * 3);
  }
  return out;
}

TRgbImage RoadShownCrop(const SRoadRect& rect) {
  if (rect.Empty()) return ShownPicture();
  return ShownRegion(rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom);
}

int64_t RoadDifference(const TRgbImage& a, const TRgbImage& b, const SRoadRect& rect, const CRoadMask* mask) {
  // One more than a's pixel count, so this exceeds any count a same-size comparison can return.
  if (a.width != b.width || a.height != b.height) return static_cast<int64_t>(a.width) * a.height + 1;
  const SRoadRect r = Clip(a, rect);
  int64_t differ = 0;
  for (int32_t y = r.m_Top; y < r.m_Bottom; ++y)
    for (int32_t x = r.m_Left; x < r.m_Right; ++x) {
      // Masked answers false outside the learned size, so pixels beyond a mask of another size are
      // still counted.
      if (mask && mask->Masked(x, y)) continue;
      const size_t i = At(a, x, y);
      differ += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    }
  return differ;
}

bool RoadPictureAt(const TRgbImage& large, const TRgbImage& small, int32_t x, int32_t y) {
  // The small picture must lie wholly inside the large one. Rows are compared one by one because
  // the small picture's rows are not adjacent within the large one.
  if (x < 0 || y < 0 || x + small.width > large.width || y + small.height > large.height) return false;
  for (int32_t row = 0; row < small.height; ++row)
    if (!std::equal(small.rgb.begin() + static_cast<std::ptrdiff_t>(At(small, 0, row)),
                    small.rgb.begin() + static_cast<std::ptrdiff_t>(At(small, 0, row) + small.width * 3),
                    large.rgb.begin() + static_cast<std::ptrdiff_t>(At(large, x, y + row))))
      return false;
  return true;
}

void RoadWindowPoint(int32_t screenX, int32_t screenY, int32_t& windowX, int32_t& windowY) {
  windowX = screenX;
  windowY = screenY;
  // Only a CDibScreen adds an offset; any other screen, or none, leaves the point as it is.
  if (auto* screen = dynamic_cast<CDibScreen*>(xCurrentScreen())) {
    windowX += screen->GetOffsetX();
    windowY += screen->GetOffsetY();
  }
}

void RoadScreenSize(int32_t& width, int32_t& height) {
  width = 800;
  height = 600;
  const CScreenBase* screen = xCurrentScreen();
  if (const SVmode* mode = screen ? screen->GetActiveMode() : nullptr) {
    width = mode->Width;
    height = mode->Height;
  }
}

std::string RoadShotFolder() {
  const char* folder = std::getenv("VORRIN_ROAD_SHOTS");
  return folder ? folder : "";
}

bool RoadKeepShot(const std::string& name, const TRgbImage& picture) {
  const std::string folder = RoadShotFolder();
  // With no folder nothing is asked for, so this counts as success. A failed create_directories is
  // not checked here; it shows up as WritePng's result.
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return WritePng((std::filesystem::path(folder) / name).string(), picture);
}
