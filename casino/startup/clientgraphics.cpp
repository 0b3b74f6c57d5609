/*
 * Sets up and takes down the client's graphics state held in glb. SetupClientGraphics sets the
 * 16-bit colour layout and then precalculates the shade tables. It then sets the window icon,
 * makes the mouse pointers and creates the window manager; only the colour tables decide its
 * result. ReleaseClientGraphics undoes the mouse, the shades and the screen mode.
 */
#include "casino/startup/clientgraphics.h"

#include <cstdint>
#include <vector>

#include "casino/startup/clientresources.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/shade.h"
#include "ostrel/graphics/windowicon.h"
#include "ostrel/input/mouse.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/globals.h"
#include "platform/display/display.h"

namespace {
// The colour layout of the active mode for the 16-bit tables; 5-6-5 for modes of other depths.
int32_t SetColourLayout() {
  const CScreenBase* screen = glb->m_pCurrentScreen;
  const SVmode* mode = screen ? screen->GetActiveMode() : nullptr;
  if (mode && mode->BitsPerPixel == 16)
    return Set16Bit(static_cast<uint16_t>(mode->RedShift), static_cast<uint16_t>(8 - mode->RedBits),
                    static_cast<uint16_t>(mode->GreenShift), static_cast<uint16_t>(8 - mode->GreenBits),
                    static_cast<uint16_t>(mode->BlueShift), static_cast<uint16_t>(8 - mode->BlueBits));
  // The 5-6-5 fallback traced: red at shift 11 with 8-5=3 bits dropped, green at shift 5 with
  // 8-6=2, blue at shift 0 with 3.
  return Set16Bit(11, 3, 5, 2, 0, 3);
}

void AllocPointers(CResData* res) {
  CMouse* mouse = glb->m_pMouse;
  if (!mouse) return;
  for (int32_t n = 0; n < RES_POINTER_COUNT; ++n) {
    CBitmap* picture = xResBitmapById(res, RES_POINTER_FIRST + n);
    // A pointer that cannot be made is logged, and the rest are still tried.
    if (!picture || !mouse->AllocCursor(picture, nullptr, picture->m_Width, picture->m_Height, 0, 0))
      xprintf("SetupClientGraphics: no mouse pointer from bitmap %d", RES_POINTER_FIRST + n);
  }
  // The finger picture stands in where the desktop has no hand cursor of its own.
  std::vector<uint32_t> finger;
  CBitmap* picture = xResBitmapById(res, RES_FINGER_POINTER);
  if (!PlatformDisplay()->HasSystemCursor(EDisplayCursor::Hand) && xBitmapToDisplayImage(picture, finger)) {
    const TDisplayImage image{finger.data(), picture->m_Width, picture->m_Height};
    // The fingertip, where tools/lobbypack draws it.
    PlatformDisplay()->SetCursorPicture(EDisplayCursor::Hand, &image, picture->m_Width * 13 / 32,
                                        picture->m_Height * 2 / 32);
  }
  mouse->SetFingerResourceId(RES_FINGER_POINTER);
}
}  // namespace

int32_t SetupClientGraphics(CResData* mainResources) {
  if (!glb) return 0;
  // PreCalcShade runs only when the layout was set; the 24-bit tables are made either way and do
  // not affect the result.
  const bool tables = SetColourLayout() && PreCalcShade();
  PreCalcShade24();
  xSetWindowIconFromBitmap(xResBitmapById(mainResources, RES_WINDOW_ICON));
  AllocPointers(mainResources);
  if (CWinCtrl* windows = glb->m_pWinCtrl) windows->Create();
  return tables ? 1 : 0;
}

void ReleaseClientGraphics() {
  if (!glb) return;
  if (CMouse* mouse = glb->m_pMouse) mouse->Exit();
  DeleteShade();
  if (CScreenBase* screen = glb->m_pCurrentScreen) {
    screen->ExitMode();
    // A second call then finds no screen and skips ExitMode.
    glb->m_pCurrentScreen = nullptr;
  }
}

void RegisterWithScreen(CBitmap& picture) {
  if (CScreenBase* screen = xCurrentScreen()) screen->MakeScreenFormat(&picture, 1);
}
