/*
 * Picks and opens the client's 800 x 600 screen and checks that full screen really shows.
 * FindScreenMode searches the global screen list and makes the first fitting screen current.
 * ClientScreenDepth and OpenClientScreen then work on that current screen, and FullScreenShows
 * asks the platform display about the resulting window.
 */
#include "casino/startup/screenmode.h"

#include <algorithm>

#include "ostrel/screens/screenbase.h"
#include "ostrel/screens/screenlist.h"
#include "ostrel/screens/vmode.h"
#include "ostrel/system/globals.h"
#include "platform/display/display.h"

namespace {
constexpr int32_t kMaxDepth = 24;
constexpr int32_t kDepthWithoutAnswer = 16;

// Any type other than SCREENTYPE_FULLSCREEN, unknown values included, means a window.
int32_t WindowKindOf(int32_t type) { return type == SCREENTYPE_FULLSCREEN ? VMODE_FULLSCREEN : VMODE_WINDOW; }

bool OffersMode(CScreenBase& screen, int32_t kind, int32_t bits) {
  for (screen.ModeFirst(); screen.ModeExists(); screen.ModeNext()) {
    const SVmode* mode = screen.ModeGet();
    if (mode && mode->WindowKind == kind && mode->BitsPerPixel == bits) return true;
  }
  return false;
}

CScreenBase* FindScreen(int32_t kind, int32_t bits) {
  CScreenBaseList* list = glb ? glb->m_pScreenList : nullptr;
  if (!list) return nullptr;
  for (list->First(); list->Exists(); list->Next()) {
    CScreenBase* screen = list->Get();
    if (screen && screen->ScreenAvailable() && OffersMode(*screen, kind, bits)) return screen;
  }
  return nullptr;
}
}  // namespace

int32_t FindScreenMode(int32_t type) {
  const int32_t kind = WindowKindOf(type);
  // Every screen is tried at 24 bits before any is tried at 16, so a later 24-bit screen wins over
  // an earlier screen offering only 16.
  CScreenBase* screen = FindScreen(kind, 24);
  if (!screen) screen = FindScreen(kind, 16);
  if (!screen) return 0;
  glb->m_pCurrentScreen = screen;
  return 1;
}

int32_t ClientScreenDepth() {
  CScreenBase* screen = xCurrentScreen();
  const int32_t depth = screen ? screen->GetDepth() : 0;
  // E.g. a reported depth of 32 opens at 24, a depth of 16 stays 16, and 0 or no current screen
  // gives 16.
  return depth > 0 ? std::min(depth, kMaxDepth) : kDepthWithoutAnswer;
}

int32_t OpenClientScreen(int32_t type) {
  CScreenBase* screen = xCurrentScreen();
  if (!screen) return 0;
  return screen->InitModeRez(CLIENT_SCREEN_WIDTH, CLIENT_SCREEN_HEIGHT, ClientScreenDepth(), WindowKindOf(type));
}

int32_t FullScreenShows() {
  const CDisplayBackend* display = PlatformDisplay();
  if (!display->IsWindowOpen() || !display->IsWindowVisible() || display->IsWindowMinimized() ||
      display->GetFullScreen() == EFullScreen::Off)
    return 0;
  int32_t desktopWidth = 0, desktopHeight = 0, width = 0, height = 0;
  display->GetDesktopSize(desktopWidth, desktopHeight);
  display->GetClientSize(width, height);
  // The client area must cover at least the desktop's size; a desktop reported as zero-sized
  // counts as not shown.
  return desktopWidth > 0 && desktopHeight > 0 && width >= desktopWidth && height >= desktopHeight ? 1 : 0;
}
