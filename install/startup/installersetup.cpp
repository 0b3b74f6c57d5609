/*
 * Brings up and tears down the installer's window and display. BSetupWindowAndDisplay runs its
 * steps in a fixed order and throws through BThrow at the first one that cannot go on; BShutdown
 * undoes them in roughly the reverse order. File-level globals hold the loaded resource packs and
 * what has been started, so BShutdown, which may follow a setup that threw partway, skips what was
 * never begun. The communication and 16-bit colour steps go through g_pSteps, which tests may
 * replace.
 */
#include "install/startup/installersetup.h"

#include <memory>

#include "common/info/registrypath.h"
#include "install/engine/bexception.h"
#include "install/engine/installerstate.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/shade.h"
#include "ostrel/graphics/windowicon.h"
#include "ostrel/input/mouse.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/screens/screenlist.h"
#include "ostrel/screens/vmode.h"
#include "ostrel/system/appname.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/otherwindows.h"
#include "ostrelcomm/commlib.h"

namespace {
constexpr int32_t kMaxDepth = 24;
constexpr int32_t kDepthWithoutAnswer = 16;
// Flags of the three pointers as they are registered.
constexpr int16_t kPointerFlags[INSTALLER_POINTER_COUNT] = {0, 8, 8};

// These are kept for the whole run; BShutdown frees and resets them.
std::unique_ptr<CResData> g_pBase;
std::unique_ptr<CResData> g_pOwnResources;
// This is set only after the communication library has started, so BShutdown closes it only then.
bool g_CommStarted = false;
bool g_Initialised = false;

// Only window modes count, and only those of exactly the given bit depth.
bool OffersWindowMode(CScreenBase& screen, int32_t bits) {
  for (screen.ModeFirst(); screen.ModeExists(); screen.ModeNext()) {
    const SVmode* mode = screen.ModeGet();
    if (mode && mode->WindowKind == VMODE_WINDOW && mode->BitsPerPixel == bits) return true;
  }
  return false;
}

// The first driver with a window mode of 24 bits, else of 16, stays active; without one, the last.
void PickScreenDriver() {
  CScreenBaseList* list = glb->m_pScreenList;
  if (!list) return;
  for (list->First(); list->Exists(); list->Next()) {
    CScreenBase* screen = list->Get();
    if (!screen) continue;
    // Each driver is made current as it is looked at, so when none matches, the last one tried
    // stays current.
    glb->m_pCurrentScreen = screen;
    // 24 bits is asked of a driver before 16, yet a driver offering only 16 is still taken before
    // a later one offering 24.
    if (OffersWindowMode(*screen, 24) || OffersWindowMode(*screen, 16)) return;
  }
}

int32_t OpenScreen() {
  CScreenBase* screen = glb->m_pCurrentScreen;
  if (!screen) BThrow("Desktop display area is to small!");
  int32_t depth = screen->GetDepth();
  // A driver that reports depth 0 is opened at 16 bits, and anything deeper than 24 is capped at
  // 24; for example, 32 becomes 24.
  if (depth == 0) depth = kDepthWithoutAnswer;
  if (depth > kMaxDepth) depth = kMaxDepth;
  screen->SetDefaultScreenWindowProperties(0);
  if (!screen->InitModeRez(INSTALLER_MODE_WIDTH, INSTALLER_MODE_HEIGHT, depth, -1))
    BThrow("Desktop display area is to small!");
  return depth;
}

// The window manager's default look (fonts, pictures, colours) that the installer's dialogs stand
// on; without it they still open, in the bare look.
void LoadBasePack() {
  g_pBase = std::make_unique<CResData>();
  // The base pack is looked for in the working folder.
  if (xLoadBaseResData(g_pBase.get(), ".")) return;
  xprintf("BSetupWindowAndDisplay: the base pack %s could not be loaded", XRES_BASE_SCRIPT);
  g_pBase->Free();
  g_pBase.reset();
}

void LoadInstallerResources() {
  LoadBasePack();
  g_pOwnResources = std::make_unique<CResData>();
  // Unlike the base pack, the installer's own script is required; it is reset before the throw, so
  // a pack that failed to load is never registered.
  if (!g_pOwnResources->Load(INSTALLER_SCRIPT_FILE)) {
    g_pOwnResources.reset();
    BThrow("Could not load resource file!");
  }
  BSetInstallerResources(g_pOwnResources.get());
}

void ShapeWindow() {
  uint32_t flags = 0;
  if (g_pOwnResources->EnterDataChunk()) {
    // Items in the script's data chunk switch on the title bar (bit 1) and the frame (bit 2); with
    // neither, the window is bare.
    if (g_pOwnResources->FindItem("WINDOW_TITLEBAR")) flags |= 1;
    if (g_pOwnResources->FindItem("WINDOW_FRAME")) flags |= 2;
    g_pOwnResources->ExitDataChunk();
  }
  glb->m_pCurrentScreen->SetScreenWindowProperties(flags, INSTALLER_WINDOW_WIDTH, INSTALLER_WINDOW_HEIGHT);
}

void SetIcon() {
  const char* file = g_pOwnResources->GetResString(INSTALLER_STRING_ICON);
  CBitmap picture;
  // A missing icon is only logged; setup goes on.
  if (!file || !picture.Load(file, 0) || !xSetWindowIconFromBitmap(&picture))
    xprintf("BSetupWindowAndDisplay: no window icon from %s", file ? file : "(no string 101)");
}

void TitleWindow(int32_t showNormally) {
  CResData common;
  if (!common.Load(COMMON_SCRIPT_FILE)) BThrow("Could not load common.xrs!");
  const char* title = common.GetResString(COMMON_STRING_INSTALLER_TITLE);
  if (!title || !*title) {
    common.Free();
    BThrow("Could not get name of application.");
  }
  xSetMainWindowTitle(title);
  // BInstallerMain asks for a minimised window whenever it was handed command words.
  if (!showNormally) xSetWindowMiniMized(title);
  common.Free();
}

int32_t StartComm() { return xCommStartup(glb, sglb); }

// The 16-bit tables from the active mode's channels.
int32_t SetupColours16() {
  const SVmode* mode = glb->m_pCurrentScreen->GetActiveMode();
  // Each channel passes its shift and 8 minus its bit count; for example, a 5-bit red channel at
  // shift 11 passes 11 and 3.
  return mode &&
                 Set16Bit(static_cast<uint16_t>(mode->RedShift), static_cast<uint16_t>(8 - mode->RedBits),
                          static_cast<uint16_t>(mode->GreenShift), static_cast<uint16_t>(8 - mode->GreenBits),
                          static_cast<uint16_t>(mode->BlueShift), static_cast<uint16_t>(8 - mode->BlueBits)) &&
                 PreCalcShade()
             ? 1
             : 0;
}

constexpr SBSetupSteps kRealSteps{StartComm, SetupColours16};
const SBSetupSteps* g_pSteps = &kRealSteps;

void SetupColours(int32_t depth) {
  // Only depths 16 and 24 get tables, and any other depth gets none.
  if (depth == 16 && !g_pSteps->m_Colours16()) BThrow("Could not init colours");
  if (depth == 24) PreCalcShade24();
}

void SetupMouse() {
  CMouse* mouse = glb->m_pMouse;
  if (!mouse) return;
  mouse->Init();
  for (int32_t n = 0; n < INSTALLER_POINTER_COUNT; ++n) {
    // The pointers' files are consecutive strings, counted from INSTALLER_STRING_POINTER_FIRST.
    const char* file = g_pOwnResources->GetResString(INSTALLER_STRING_POINTER_FIRST + n);
    // The cursor keeps the picture, loaded in the screen's format, until the mouse ends.
    if (!file || !mouse->AllocCursor(file, nullptr, 0, 0, 0, kPointerFlags[n]))
      xprintf("BSetupWindowAndDisplay: no pointer from string %d", INSTALLER_STRING_POINTER_FIRST + n);
  }
  mouse->SetFingerResourceId(INSTALLER_FINGER_ID);
  if (CWinCtrl* windows = glb->m_pWinCtrl) windows->Create();
}

void SetupBuffers() {
  CScreenBase* screen = glb->m_pCurrentScreen;
  // Both persistent settings must answer exactly 1.
  if (screen->SetPersistent(1) != 1 || screen->SetPersistentMode(1) != 1) BThrow("Could not init bitmap!");
  screen->CachePersistentBitmap();
}
}  // namespace

int32_t BSetupWindowAndDisplay(int32_t showNormally) {
  SetApplicationName(" ");
  xHandler();
  g_Initialised = true;
  if (!xInit()) BThrow("Couldn't not xInit");
  // Without the communication library or the colour tables nothing would work: the run ends.
  if (!g_pSteps->m_CommStartup()) BThrow("Could not start communication");
  g_CommStarted = true;
  PickScreenDriver();
  const int32_t depth = OpenScreen();
  // The screen is open before the resources load, and the icon, shape, title and mouse steps that
  // follow all read those resources.
  LoadInstallerResources();
  // The icon is a picture the installer's script names, so it follows the script.
  SetIcon();
  ShapeWindow();
  TitleWindow(showNormally);
  SetupColours(depth);
  SetupMouse();
  SetupBuffers();
  SetMinimumFrameTime(INSTALLER_FRAME_TIME_MS);
  SetUpdateTime(INSTALLER_FRAME_TIME_MS);
  return 1;
}

// Null restores the real steps.
void BSetSetupStepsForTests(const SBSetupSteps* steps) { g_pSteps = steps ? steps : &kRealSteps; }

int32_t BShutdown() {
  // The communication library is closed before the mouse, shading and screen go.
  if (g_CommStarted) xCommClosedown();
  g_CommStarted = false;
  if (glb && glb->m_pMouse) glb->m_pMouse->Exit();
  xHandler();
  DeleteShade();
  xHandler();
  if (glb && glb->m_pCurrentScreen) {
    glb->m_pCurrentScreen->ExitMode();
    glb->m_pCurrentScreen = nullptr;
  }
  // The resources are unregistered before they are freed, so the registered pointer never points
  // at a freed pack.
  BSetInstallerResources(nullptr);
  if (g_pOwnResources) g_pOwnResources->Free();
  g_pOwnResources.reset();
  if (g_pBase) g_pBase->Free();
  g_pBase.reset();
  xHandler();
  // xExit runs only when BSetupWindowAndDisplay got as far as setting g_Initialised.
  if (g_Initialised) xExit();
  g_Initialised = false;
  return 1;
}
