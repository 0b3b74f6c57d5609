/*
 * Keeps, on a connection of its own, the place and size of each top-level window from the root's
 * substructure events, and records the place again whenever a mapped window is mapped or moved or
 * resized. Seen drains the pending events, then filters that record by width; OffCentre reports
 * the entries off the integer centre.
 */
#include "road/kit/roadxplaces.h"

#include <X11/Xlib.h>

namespace {
Display* Dpy(void* display) { return static_cast<Display*>(display); }
}  // namespace

CRoadXPlaces::CRoadXPlaces(const CRoadXServer& server) {
  Display* display = XOpenDisplay(server.Display().c_str());
  // When the display cannot be opened, m_pDisplay stays null: Watching() is false and Seen returns
  // nothing.
  if (!display) return;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  m_pDisplay = display;
}

CRoadXPlaces::~CRoadXPlaces() {
  if (m_pDisplay) XCloseDisplay(Dpy(m_pDisplay));
}

void CRoadXPlaces::TakeEvents() {
  Display* display = Dpy(m_pDisplay);
  // The sync first brings every event the server has sent so far into the queue that XPending
  // drains.
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent e;
    XNextEvent(display, &e);
    switch (e.type) {
      case CreateNotify: {
        const XCreateWindowEvent& c = e.xcreatewindow;
        m_Windows[c.window] = SWindow{SRoadXPlace{c.window, c.x, c.y, c.width, c.height}, false};
        break;
      }
      case ConfigureNotify: {
        const XConfigureEvent& c = e.xconfigure;
        // A window not created under the watch gets an unmapped entry here, so its moves count
        // only once it maps.
        SWindow& w = m_Windows[c.window];
        w.m_Place = SRoadXPlace{c.window, c.x, c.y, c.width, c.height};
        if (w.m_Mapped) m_Shown.push_back(w.m_Place);
        break;
      }
      case MapNotify: {
        SWindow& w = m_Windows[e.xmap.window];
        w.m_Mapped = true;
        m_Shown.push_back(w.m_Place);
        break;
      }
      case UnmapNotify: m_Windows[e.xunmap.window].m_Mapped = false; break;
      case DestroyNotify: m_Windows.erase(e.xdestroywindow.window); break;
      default: break;
    }
  }
}

std::vector<SRoadXPlace> CRoadXPlaces::Seen(int32_t minWidth) {
  std::vector<SRoadXPlace> seen;
  if (!m_pDisplay) return seen;
  TakeEvents();
  for (const SRoadXPlace& p : m_Shown)
    if (p.m_Width >= minWidth) seen.push_back(p);
  return seen;
}

// The centre uses integer division: on a screen 1024 wide, a window 641 wide must be at x 191.
std::string CRoadXPlaces::OffCentre(int32_t screenWidth, int32_t screenHeight, int32_t minWidth) {
  std::string off;
  for (const SRoadXPlace& p : Seen(minWidth))
    if (p.m_X != (screenWidth - p.m_Width) / 2 || p.m_Y != (screenHeight - p.m_Height) / 2)
      off += "a window of " + std::to_string(p.m_Width) + " x " + std::to_string(p.m_Height) + " shown at " +
             std::to_string(p.m_X) + ", " + std::to_string(p.m_Y) + "\n";
  return off;
}
