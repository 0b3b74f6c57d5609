#include "casino/startup/appinit.h"

#include <functional>
#include <string>
#include <vector>

#include "casino/startup/clientgraphics.h"
#include "casino/startup/clientmain.h"
#include "casino/startup/clientresources.h"
#include "casino/startup/leftovertables.h"
#include "casino/startup/ownfilerepair.h"
#include "casino/startup/relaunch.h"
#include "casino/startup/screenmode.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/files/unloadable.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/appname.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/otherwindows.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/tls.h"
#include "platform/display/display.h"
#include "platform/files/fileproblem.h"
#include "platform/files/resolver.h"

namespace {
// Runs work on the player's options as the option script names them, then saves them. 0 when
// the script or the options cannot be had or work fails. A save that fails is no failure of the
// start: the options live on in memory for the run and the player is told why (optionsstore.h);
// *saved says whether the file holds them.
int32_t WithScreenOptions(const std::function<bool(COptions&)>& work, bool* saved = nullptr) {
  CResData names;
  if (!names.Load(SCREEN_OPTIONS_SCRIPT)) {
    xprintf("InitApplication: %s could not be loaded", SCREEN_OPTIONS_SCRIPT);
    return 0;
  }
  int32_t ok = 0;
  {
    COptions options(&names);
    ok = options.Load(nullptr, nullptr) && work(options);
    const bool written = ok && options.Save();
    if (saved) *saved = written;
    options.Exit();
  }
  names.Free();
  return ok;
}

// 1 with the mode read. Only the options window's two values mean anything: any other (a number
// it never stores, a text, no value) is window mode, and is stored so. A mode read wrong must not
// lock the player out: a new installation keeps the options file.
int32_t ReadScreenMode(bool& fullScreen) {
  return WithScreenOptions([&](COptions& options) {
    int32_t mode = 0;
    fullScreen = options.GetLong(OPTION_DISPLAYMODE, &mode) && mode == OPTION_FULLSCREEN;
    if (!fullScreen && mode != OPTION_WINDOWMODE) options.SetLong(OPTION_DISPLAYMODE, OPTION_WINDOWMODE);
    return true;
  });
}

// Whether the application named the authority the links trust (and forgets it at its exit).
bool g_AuthorityNamed = false;
// What the program ends with after a start that failed.
int32_t g_EndCode = 0;

// The operator's authority, where the main resources name one, becomes the only one the TLS links
// of the casino and its modules trust; without one the trust stays as it is. The file is read as
// every link will read it: one that cannot be would fail every link, and the player had better hear
// why at once. Empty when the authority stands (or none is named), else what the player is told.
std::string TrustTheOperatorsAuthority() {
  const std::string& name = GetClientSettings().m_OperatorAuthority;
  if (name.empty()) return "";
  const std::string path = PlatformResolvePath(name.c_str());
  std::string reason;
  if (xTlsReadTrustFile(path.c_str(), &reason)) {
    g_AuthorityNamed = xSetTlsTrustFile(path.c_str()) != 0;
    if (g_AuthorityNamed) return "";
    reason = "out of memory";
  }
  xprintf("InitApplication: the operator's authority %s cannot be read: %s", name.c_str(), reason.c_str());
  const EFileProblem problem = PlatformFileReadProblem(path);
  // A file the installer can fetch again is repaired; a folder the player may not read is his to
  // mend, and no installing would.
  if (problem == EFileProblem::Damaged || problem == EFileProblem::Missing) return RequestOwnFileRepair(name);
  return PlatformFileProblemText(CLIENT_AUTHORITY_UNREADABLE, problem, PlatformFileFullName(name.c_str()));
}

int32_t StartError(const char* caption, const char* text) {
  PlatformShowMessage(caption, text);
  return 0;
}

// The full-screen screen open and seen by the player; false, with no screen running, otherwise.
bool OpenFullScreen() {
  // A display without full-screen video lists no full-screen screen: that start failed too.
  if (!FindScreenMode(SCREENTYPE_FULLSCREEN)) return false;
  if (!OpenClientScreen(SCREENTYPE_FULLSCREEN)) {
    glb->m_pCurrentScreen = nullptr;
    return false;
  }
  // Granted is not shown: a full screen the player cannot see is a full screen that failed.
  if (FullScreenShows()) return true;
  xprintf("InitApplication: full screen was granted but the window does not cover the desktop");
  glb->m_pCurrentScreen->ExitMode();
  glb->m_pCurrentScreen = nullptr;
  return false;
}

// Full screen could not be had: window mode is stored and the updater restarts the client in a
// window (true: this start ends). Where window mode cannot be stored, a restart would try full
// screen again and again: this run goes on in a window, the player told why (false).
bool RestartInWindowMode() {
  bool saved = false;
  WithScreenOptions([](COptions& options) { return options.SetLong(OPTION_DISPLAYMODE, OPTION_WINDOWMODE) != 0; },
                    &saved);
  if (!saved) {
    xprintf("InitApplication: window mode could not be saved; this run goes on in a window");
    PlatformShowMessage(CLIENT_END_CAPTION, CLIENT_FULLSCREEN_FAILED);
    return false;
  }
  SRelaunch relaunch;
  relaunch.m_Kind = RELAUNCH_WINDOW_MODE;
  StartRelaunch(relaunch);
  return true;
}

void ShapeWindow(uint32_t style) {
  if (CScreenBase* screen = glb->m_pCurrentScreen) screen->SetScreenWindowProperties(style, -1, -1);
  // The debug screen keeps the window at the picture's size.
  if (!glb->m_DebugScreen) PlatformDisplay()->MaximizeWindow();
}

void SetWindowTitle() {
  CResData names;
  if (!names.Load(NAMES_SCRIPT)) {
    xprintf("InitApplication: %s could not be loaded; the window keeps its title", NAMES_SCRIPT);
    return;
  }
  if (const char* title = names.GetResString(STR_APPLICATION_TITLE)) xSetMainWindowTitle(title);
  names.Free();
}
}  // namespace

int32_t ApplicationEndCode() { return g_EndCode; }

int32_t InitApplication(int32_t, char**) {
  g_EndCode = 0;
  SetApplicationName(" ");
  if (!xInit() || !xCommStartup(glb, sglb)) return 0;
  bool fullScreen = false;
  if (!ReadScreenMode(fullScreen)) {
    // The options script did not read: named, and fetched again as any file of the casino's own.
    const std::vector<std::string> failed = xTakeUnloadableFiles();
    const std::string text = failed.empty() ? CLIENT_BROKEN_INSTALLATION : RequestOwnFileRepair(failed.front());
    return StartError(CLIENT_END_CAPTION, text.c_str());
  }
  if (fullScreen && !OpenFullScreen()) {
    if (RestartInWindowMode()) return 0;
    fullScreen = false;
  }
  if (!fullScreen) {
    if (!FindScreenMode(SCREENTYPE_WINDOW)) return StartError("Error: Display", "Couldn't set screenmode!");
    if (!OpenClientScreen(SCREENTYPE_WINDOW)) {
      glb->m_pCurrentScreen = nullptr;
      return StartError("Error: Minimum resolution", "Desktop display area is to small!");
    }
  }
  DeleteLeftoverTableFiles();
  std::string damaged;
  if (!LoadClientResources(&damaged)) return StartError(CLIENT_END_CAPTION, RequestOwnFileRepair(damaged).c_str());
  const std::string untrusted = TrustTheOperatorsAuthority();
  if (!untrusted.empty()) {
    g_EndCode = CLIENT_EXIT_NO_AUTHORITY;
    return StartError(CLIENT_END_CAPTION, untrusted.c_str());
  }
  if (!fullScreen) ShapeWindow(GetClientSettings().m_WindowStyle);
  SetWindowTitle();
  SetupClientGraphics(GetMainResources());
  SetMinimumFrameTime(CLIENT_FRAME_TIME_MS);
  SetUpdateTime(CLIENT_FRAME_TIME_MS);
  return 1;
}

int32_t ExitApplication() {
  ReleaseClientGraphics();
  FreeClientResources();
  if (g_AuthorityNamed) xSetTlsTrustFile(nullptr);
  g_AuthorityNamed = false;
  xCommClosedown();
  xExit();
  return 1;
}
