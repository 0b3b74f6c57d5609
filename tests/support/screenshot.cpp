/*
 * Copies what the headless display's surface shows into an RGB image. ShownArea finds where the
 * screen's picture sits on that surface. ShownRegion clips a rectangle to that picture and reads
 * it row by row, and ShownPicture asks for the whole picture. SaveShot writes the picture as a PNG
 * only when the environment names a folder.
 */
#include "support/screenshot.h"

#include <algorithm>
#include <cstdlib>

#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/globals.h"
#include "platform/display/headless.h"

namespace {
// Where the screen's picture lies on the window's surface, and its size.
struct SShownArea {
  int32_t x0 = 0, y0 = 0, width = 0, height = 0;
};

// A windowed screen with an active mode is placed at its offsets with the mode's size; otherwise
// the whole surface counts. For example, an 800 by 600 mode at offset 80, 60 gives {80, 60, 800,
// 600}.
SShownArea ShownArea(const CHeadlessDisplay& display) {
  SShownArea area{0, 0, display.SurfaceWidth(), display.SurfaceHeight()};
  const CScreenBase* screen = xCurrentScreen();
  const SVmode* mode = screen ? screen->GetActiveMode() : nullptr;
  if (const auto* dib = dynamic_cast<const CDibScreen*>(screen); dib && mode)
    area = {dib->GetOffsetX(), dib->GetOffsetY(), mode->Width, mode->Height};
  return area;
}
}  // namespace

TRgbImage ShownRegion(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const CHeadlessDisplay& display = *PlatformHeadless();
  const SShownArea area = ShownArea(display);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, area.width);
  bottom = std::min(bottom, area.height);
  TRgbImage image;
  // A region left empty by clipping, such as left 700 and right 650, yields a 0 by 0 image with no
  // pixels.
  if (right <= left || bottom <= top) return image;
  image.width = right - left;
  image.height = bottom - top;
  image.rgb.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 0);
  // Columns of the region that lie on the surface; the rest stays black.
  const int32_t firstX = std::max(left, -area.x0), endX = std::min(right, display.SurfaceWidth() - area.x0);
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* row = display.SurfaceRow(area.y0 + y);
    if (!row || firstX >= endX) continue;
    // Writing starts at the first column on the surface, so columns before it keep their zero
    // bytes.
    uint8_t* out = image.rgb.data() + (static_cast<size_t>(y - top) * image.width + (firstX - left)) * 3;
    for (int32_t x = firstX; x < endX; ++x, out += 3) {
      // Red sits in bits 16-23, green in bits 8-15 and blue in bits 0-7, so 0x00112233 becomes the
      // bytes 0x11, 0x22, 0x33.
      const uint32_t p = row[area.x0 + x];
      out[0] = static_cast<uint8_t>(p >> 16);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p);
    }
  }
  return image;
}

TRgbImage ShownPicture() {
  const SShownArea area = ShownArea(*PlatformHeadless());
  return ShownRegion(0, 0, area.width, area.height);
}

bool SaveShot(const std::string& name) {
  const char* folder = std::getenv("VORRIN_CLIENT_SHOTS");
  // With no folder named, nothing is written and the result is true.
  return !folder || WritePng(std::string(folder) + "/" + name, ShownPicture());
}
