#include "ostrel/dialogs/messagewindow.h"

#include <memory>
#include <new>

#include "ostrel/dialogs/messagebox.h"
#include "ostrel/dialogs/ownfont.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/shade.h"
#include "ostrel/input/mouse.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/screens/windowedscreen.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/winmsg.h"
#include "platform/display/display.h"

namespace {
constexpr int32_t kFrameMs = 20;
bool g_Showing = false;

// The program's window shows a running screen's picture, at least the box's size of it.
bool ProgramWindowShows(int32_t width, int32_t height) {
  const CScreenBase* screen = glb->m_pCurrentScreen;
  const CDisplayBackend* display = PlatformDisplay();
  if (!screen || !screen->GetActiveMode() || !display->IsWindowOpen() || !display->IsWindowVisible() ||
      display->IsWindowMinimized())
    return false;
  int32_t shownWidth = 0, shownHeight = 0;
  display->GetClientSize(shownWidth, shownHeight);
  return shownWidth >= width && shownHeight >= height;
}

// Ending a mode empties the screen's list of modes: they are listed again, so the program finds
// its screen as before the message.
void EndMode(CScreenBase& screen) {
  screen.ExitMode();
  if (screen.ScreenAvailable()) screen.GetVideoModes();
}

// What the box stands on, made where the program has not made it yet and taken down again.
class CMessageGround {
 public:
  CMessageGround() = default;
  CMessageGround(const CMessageGround&) = delete;
  CMessageGround& operator=(const CMessageGround&) = delete;
  ~CMessageGround() {
    if (m_pOwnScreen) {
      EndMode(*m_pOwnScreen);
      glb->m_pCurrentScreen = nullptr;
      PlatformDisplay()->ShowWindow(false);
    }
    if (m_OwnFont) xWinCtrl()->SetDefaultFont(nullptr);
    if (m_pBase) m_pBase->Free();
    if (m_OwnRuntime) xExit();
  }

  // The runtime's window (hidden) and the program's fonts.
  bool Prepare() {
    if (!sglb->m_hMainWnd) {
      m_OwnRuntime = true;
      if (!xInit() || !sglb->m_hMainWnd) return false;
    }
    CWinCtrl* windows = xWinCtrl();
    if (!windows) return false;
    if (windows->GetDefaultFont()) return true;
    m_pBase = std::make_unique<CResData>();
    if (!xLoadBaseResData(m_pBase.get(), ".") && !xLoadBaseResData(m_pBase.get(), nullptr)) m_pBase.reset();
    if (windows->GetDefaultFont()) return true;
    // The program's fonts cannot be had (a damaged file): the message is drawn all the same.
    CFont* own = xOwnMessageFont();
    if (!own) return false;
    windows->SetDefaultFont(own);
    m_OwnFont = true;
    return true;
  }

  // A window of the box's size in the middle of the desktop, on top; a screen whose picture
  // nobody saw (a window of one pixel, a full screen that never showed) gives way to it.
  bool OpenOwnWindow(const char* caption, int32_t width, int32_t height) {
    if (CScreenBase* shown = glb->m_pCurrentScreen) {
      EndMode(*shown);
      glb->m_pCurrentScreen = nullptr;
    }
    if (!sglb->m_pDibScreen || !xOpenWindowedScreen(width, height)) {
      if (sglb->m_pDibScreen) EndMode(*sglb->m_pDibScreen);
      glb->m_pCurrentScreen = nullptr;
      return false;
    }
    m_pOwnScreen = sglb->m_pDibScreen;
    PreCalcShade24();
    if (CMouse* mouse = glb->m_pMouse) mouse->Init();
    xWinCtrl()->RemapDefaults();
    CDisplayBackend* display = PlatformDisplay();
    display->SetTitle(caption);
    display->RaiseWindow();
    return true;
  }

 private:
  bool m_OwnRuntime = false;
  bool m_OwnFont = false;  // the library's own font stands in for the program's
  std::unique_ptr<CResData> m_pBase;
  CScreenBase* m_pOwnScreen = nullptr;
};
// The box's answer does not matter: closed any way, it was seen. Frames are paced as the
// programs pace theirs, also before a program set its pace.
void ShowBox(const char* caption, const char* text, uint32_t closes) {
  const int32_t pace = glb->m_MinimumFrameTime;
  if (pace <= 0) glb->m_MinimumFrameTime = kFrameMs;
  xMessageBoxInShownWindow(caption, text, 0, closes);
  glb->m_MinimumFrameTime = pace;
}

// The box in a window of its own, shown since `closes`: closing that window answers the box and
// nothing more (a start that goes on after its notice must not end for it), also when the close
// came as the window appeared, before the box listened.
void ShowOwnBox(const char* caption, const char* text, uint8_t quit, uint32_t closes) {
  ShowBox(caption, text, closes);
  glb->m_UserWantsToQuit = quit;
}
}  // namespace

bool xShowMessageWindow(const char* caption, const char* text) {
  if (!glb || !sglb || g_Showing || xIsMessageBoxOpen() || !glb->m_pDefaultWindow) return false;
  if (!caption) caption = "";
  if (!text) text = "";
  g_Showing = true;
  bool shown = false;
  {
    CMessageGround ground;
    if (ground.Prepare()) {
      int32_t width = 0, height = 0;
      xMessageBoxSize(caption, text, &width, &height);
      if (ProgramWindowShows(width, height)) {
        PlatformDisplay()->RaiseWindow();
        ShowBox(caption, text, xCloseRequests());
        shown = true;
      } else {
        const uint8_t quit = glb->m_UserWantsToQuit;
        const uint32_t closes = xCloseRequests();
        if (ground.OpenOwnWindow(caption, width, height)) {
          ShowOwnBox(caption, text, quit, closes);
          shown = true;
        }
      }
    }
  }
  g_Showing = false;
  return shown;
}

void xShowMessageOutsideRuntime(const char* caption, const char* text) {
  if (glb || sglb) {
    PlatformShowMessage(caption, text);
    return;
  }
  glb = new (std::nothrow) SGlobals(1);
  sglb = new (std::nothrow) SSysGlobals;
  if (glb && sglb) xCreateGlobals();
  PlatformShowMessage(caption, text);
  xFreeGlobals();
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
}
