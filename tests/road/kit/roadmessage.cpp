/*
 * Draws the program's message window on the headless display inside the test's own process and
 * keeps its picture. RoadMessageWindowPicture sets up the display and the runtime globals in the
 * install folder. A CPictureTaker timer runs while PlatformShowMessage waits; it copies the
 * surface and answers the box with Return, so the call comes back.
 */
#include "road/kit/roadmessage.h"

#include <unistd.h>

#include <cstdlib>

#include "ostrel/controls/button.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/display/keys.h"
#include "support/runtimefixture.h"
#include "support/testclock.h"

namespace {
// Takes the window's picture once the box has had its frames, then answers it.
class CPictureTaker : public CTimer {
 public:
  CPictureTaker() { AddTimer(5); }
  void TimerHandler(uint32_t) override {
    ++m_Ticks;
    CHeadlessDisplay& d = *PlatformHeadless();
    // The fourth tick leaves the box three earlier ticks to draw; each packed 0xRRGGBB pixel
    // becomes three bytes, row by row.
    if (m_Ticks == 4) {
      m_Picture.width = d.SurfaceWidth();
      m_Picture.height = d.SurfaceHeight();
      m_Picture.rgb.clear();
      for (int32_t y = 0; y < d.SurfaceHeight(); ++y)
        for (int32_t x = 0; x < d.SurfaceWidth(); ++x) {
          const uint32_t p = d.Pixel(x, y);
          m_Picture.rgb.push_back(static_cast<uint8_t>(p >> 16));
          m_Picture.rgb.push_back(static_cast<uint8_t>(p >> 8));
          m_Picture.rgb.push_back(static_cast<uint8_t>(p));
        }
      m_Ok = OkButton();
      // Return is pressed here and released on the next tick, which answers the box.
      d.QueueKey(XVK_RETURN, true);
    }
    if (m_Ticks == 5) d.QueueKey(XVK_RETURN, false);
  }
  int32_t m_Ticks = 0;
  TRgbImage m_Picture;
  SRoadRect m_Ok;

 private:
  // The box's OK, in the picture: the box's window is the whole picture.
  static SRoadRect OkButton() {
    SRoadRect rect;
    CButton* ok = glb->m_pStockButton;
    CWindow* box = glb->m_pDefaultWindow;
    int32_t boxX = 0, boxY = 0, x = 0, y = 0, width = 0, height = 0;
    if (!ok || !box || !box->GetPos(boxX, boxY) || !ok->GetPos(x, y) || !ok->GetSize(width, height)) return rect;
    rect.m_Left = boxX + x;
    rect.m_Top = boxY + y;
    rect.m_Right = rect.m_Left + width;
    rect.m_Bottom = rect.m_Top + height;
    return rect;
  }
};
}  // namespace

TRgbImage RoadMessageWindowPicture(const std::string& dist, const std::string& caption, const std::string& text,
                                   SRoadRect* ok) {
  TRgbImage picture;
  // Refused when runtime globals already exist, since this makes and ends its own.
  if (glb || sglb) return picture;
  char* old = getcwd(nullptr, 0);
  if (!old) return picture;
  // The install folder becomes the working folder so that the window takes that folder's fonts and
  // look.
  if (chdir(dist.c_str()) == 0) {
    CTestClock clock;
    PlatformHeadless()->Reset();
    PlatformHeadless()->SetSeen(true);
    PlatformSetDisplay(PlatformHeadlessDisplay());
    if (StartTestGlobals()) {
      CPictureTaker taker;
      PlatformShowMessage(caption.c_str(), text.c_str());
      picture = taker.m_Picture;
      if (ok) *ok = taker.m_Ok;
    }
    EndTestGlobals();
    PlatformHeadless()->Reset();
    PlatformSetDisplay(nullptr);
    // A failed return to the old folder empties the picture, which tells the caller it failed.
    if (chdir(old) != 0) picture = {};
  }
  std::free(old);
  return picture;
}
