#include "platform/display/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/headless.h"
#include "platform/display/sdl/sdldisplay.h"
#include "platform/text/cp1252.h"

namespace {
CDisplayBackend* g_Display = nullptr;
// Set while the backend in use is PlatformChooseDisplay's choice; g_Chosen is what it made (and
// PlatformReleaseDisplay frees), null when the choice fell on the headless one.
bool g_MadeChoice = false;
CDisplayBackend* g_Chosen = nullptr;
TPlatformMessageWindow g_MessageWindow = nullptr;

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

CHeadlessDisplay* PlatformHeadless() {
  static CHeadlessDisplay headless;
  return &headless;
}

CDisplayBackend* PlatformHeadlessDisplay() { return PlatformHeadless(); }

CDisplayBackend* PlatformDisplay() { return g_Display ? g_Display : PlatformHeadlessDisplay(); }

void PlatformSetDisplay(CDisplayBackend* backend) {
  g_Display = backend;
  g_MadeChoice = false;
}

CDisplayBackend* PlatformChooseDisplay() {
  if (g_Display) return g_Display;
  CDisplayBackend* chosen = nullptr;
  if (!EnvIs("VORRIN_DISPLAY", "headless")) {
    // Without any sign of a display SDL is not asked: it would try the console's graphics.
    const bool display = EnvIs("VORRIN_DISPLAY", "sdl") || EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") ||
                         EnvSet("SDL_VIDEODRIVER");
    if (display) chosen = PlatformCreateSdlDisplay();
  }
  g_MadeChoice = true;
  g_Chosen = chosen;
  g_Display = chosen ? chosen : PlatformHeadlessDisplay();
  return g_Display;
}

void PlatformReleaseDisplay() {
  if (g_MadeChoice) g_Display = nullptr;
  delete g_Chosen;
  g_Chosen = nullptr;
  g_MadeChoice = false;
}

std::string PlatformNoDisplayReason() {
  if (g_Display && !g_MadeChoice) return "";
  // A backend asked for by name (a test's headless one, an SDL driver of one's choice) is wanted.
  if (EnvIs("VORRIN_DISPLAY", "headless") || EnvSet("SDL_VIDEODRIVER")) return "";
  PlatformChooseDisplay();
  // SDL falls back on its offscreen driver where no display opens, also when SDL was asked for
  // (VORRIN_DISPLAY=sdl): that shows nobody anything.
  if (g_Chosen && g_Chosen->IsSeen()) return "";
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return std::string("the display \"") + display + "\" cannot be opened";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return std::string("the display \"") + wayland + "\" cannot be opened";
  return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
}

bool PlatformRefuseWithoutDisplay(const char* program) {
  const std::string reason = PlatformNoDisplayReason();
  if (reason.empty()) return false;
  std::fprintf(stderr, "%s: no window can be shown: %s. Start it from a desktop.\n", program ? program : "", reason.c_str());
  PlatformReleaseDisplay();
  return true;
}

void PlatformSetMessageWindow(TPlatformMessageWindow window) { g_MessageWindow = window; }

void PlatformShowMessage(const char* caption, const char* text) {
  if (!caption) caption = "";
  if (!text) text = "";
  CDisplayBackend* display = PlatformChooseDisplay();
  if (g_MessageWindow && display->IsSeen() && g_MessageWindow(caption, text)) {
    // Also for a terminal the program was started from, and for its log.
    std::fprintf(stderr, "%s: %s\n", PlatformUtf8FromCp1252(caption).c_str(), PlatformUtf8FromCp1252(text).c_str());
    return;
  }
  // The window may have chosen another backend on its way out.
  PlatformChooseDisplay()->ShowSystemMessage(caption, text);
}

void PlatformPostQuit(int32_t code) {
  PlatformDisplay()->PostMessage({XMSG_QUIT, static_cast<uintptr_t>(static_cast<uint32_t>(code)), 0});
}
