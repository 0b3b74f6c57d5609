/*
 * Runs a windowed screen on a device-independent bitmap. Modes come from a fixed table or are
 * added in window and desktop pairs. Once a mode is chosen, InitMode checks it against the
 * desktop, makes the bitmap and colour index block, starts the active mode, and only then
 * registers its messages. FlipPage sends the draw bus message, gathers the page's persistent and
 * clear areas into the layer areas, and presents them to the display backend. ExitMode, which the
 * destructor also runs, unregisters every window message before freeing the mode's objects.
 */
#include "ostrel/screens/dibscreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "ostrel/graphics/bitmap.h"
#include "ostrel/screens/screenpresent.h"
#include "ostrel/system/runtimeobjects.h"
#include "platform/display/display.h"

namespace {
// A built-in mode's size and depth, with the ids of its window and whole-desktop forms.
struct SFixedMode {
  int32_t width, height, bits, windowId, desktopId;
};
constexpr SFixedMode kFixedModes[] = {
    {640, 480, 24, 13, 18},  {640, 480, 16, 14, 17},  {640, 480, 8, 15, 16},
    {800, 600, 8, 19, 20},   {800, 600, 16, 21, 22},  {800, 600, 24, 23, 24},
    {1024, 768, 8, 25, 26},  {1024, 768, 16, 27, 28}, {1024, 768, 24, 29, 30},
};

// 8-bit modes are indexed; 16 bits are 5-5-5 with red highest; 24 bits keep blue in the first
// byte, as device-independent bitmaps do.
SVmode MakeMode(int32_t width, int32_t height, int32_t bits, int32_t kind, int32_t id, const char* name) {
  // Pitch here is width times bytes per pixel: 640 * 3 = 1920 for 640*480 at 24 bits. InitMode
  // replaces it with the bitmap's own pitch. In 16 bits, the shifts 10, 5 and 0 leave the top bit
  // unused.
  SVmode m{};
  m.Width = width;
  m.Height = height;
  m.BitsPerPixel = bits;
  m.BytesPerPixel = bits / 8;
  m.Pitch = width * m.BytesPerPixel;
  if (bits == 8) {
    m.Indexed = 1;
  } else if (bits == 16) {
    m.RedBits = m.GreenBits = m.BlueBits = 5;
    m.RedShift = 10;
    m.GreenShift = 5;
    m.BlueShift = 0;
  } else {
    m.RedBits = m.GreenBits = m.BlueBits = 8;
    m.RedShift = 0;
    m.GreenShift = 8;
    m.BlueShift = 16;
  }
  m.WindowKind = kind;
  m.ModeId = id;
  std::snprintf(m.Name, sizeof m.Name, "%s", name);
  return m;
}

}  // namespace

CDibScreen::CDibScreen() = default;

CDibScreen::~CDibScreen() { ExitMode(); }

// ---- modes ----

int32_t CDibScreen::GetVideoModes() {
  char name[VMODE_NAME_SIZE];
  // Each table row gives two modes with the same name, so nine rows give eighteen. The result is 1
  // whatever AppendMode returns.
  for (const SFixedMode& f : kFixedModes) {
    std::snprintf(name, sizeof name, "Windows %d*%d %dbit", f.width, f.height, f.bits);
    AppendMode(MakeMode(f.width, f.height, f.bits, VMODE_WINDOW, f.windowId, name));
    AppendMode(MakeMode(f.width, f.height, f.bits, VMODE_DESKTOP, f.desktopId, name));
  }
  return 1;
}

int32_t CDibScreen::AddWindowVideoMode(int32_t width, int32_t height, int32_t bits, int32_t id) {
  if ((bits != 8 && bits != 16 && bits != 24) || width < 1 || height < 1) return 0;
  char name[VMODE_NAME_SIZE];
  std::snprintf(name, sizeof name, "Windows %dbit", bits);
  // With id -1 the pair takes two automatic ids, 1024 and 1025 on the first call; a given id 40
  // gives 40 and 41. The automatic counter moves on even when an append fails.
  const int32_t first = id == -1 ? m_NextModeId++ : id;
  if (!AppendMode(MakeMode(width, height, bits, VMODE_WINDOW, first, name))) return 0;
  const int32_t twin = id == -1 ? m_NextModeId++ : id + 1;
  if (!AppendMode(MakeMode(width, height, bits, VMODE_DESKTOP, twin, name))) {
    // The window mode is removed again when its twin cannot be added, so the pair is listed whole
    // or not at all.
    RemoveLastMode();
    return 0;
  }
  return 1;
}

int32_t CDibScreen::InitMode() {
  const SVmode* mode = ModeGet();
  if (!mode) return 0;
  CDisplayBackend* display = PlatformDisplay();
  int32_t desktopWidth = 0, desktopHeight = 0;
  display->GetDesktopSize(desktopWidth, desktopHeight);
  if (mode->Width > desktopWidth || mode->Height > desktopHeight) return 0;
  const SVmode wanted = *mode;
  // The window shows once the mode's window is placed and sized (SetScreenWindowProperties): shown
  // here it would come up at whatever size and place it had last, a message box's for one.
  if (!m_Dib.Create(wanted.Width, wanted.Height, wanted.BitsPerPixel)) return 0;
  auto* block = new (std::nothrow) TColourIndexBlock;
  if (!block) {
    m_Dib.Exit();
    return 0;
  }
  block->Header = *m_Dib.GetInfo();
  block->Header.ClrUsed = 0;
  for (int32_t i = 0; i < 256; ++i) block->Indexes[i] = static_cast<uint16_t>(i);
  delete m_pColourIndex;
  m_pColourIndex = block;

  SVmode active = wanted;
  // Presenting builds its framebuffer from the active mode, so rows are read at the bitmap's real
  // stride.
  active.Pitch = m_Dib.GetPitch();
  if (!StartActiveMode(active)) {
    // Nothing is registered yet, so freeing the bitmap, block, palette and areas undoes the whole
    // attempt.
    ReleaseModeObjects();
    return 0;
  }

  static constexpr uint32_t kMessages[] = {XMSG_ACTIVATEAPP,     XMSG_PAINT, XMSG_QUERYNEWPALETTE,
                                           XMSG_PALETTECHANGED,  XMSG_SIZE,  XMSG_SYSCOMMAND};
  for (uint32_t m : kMessages) RegisterWinMsg(this, m);
  xRegisterMsgHandler(this, XMSG_BUS_DRAW, BUSPRI_SCREEN_GREY);
  const CRect whole = WholeScreen();
  SetClip(whole.left, whole.top, whole.right, whole.bottom);
  m_NumPages = 2;
  m_Page = 0;
  m_LayerAreas.ClearAll();
  return 1;
}

void CDibScreen::ReleaseModeObjects() {
  m_Dib.Exit();
  delete m_pColourIndex;
  m_pColourIndex = nullptr;
  delete m_pDibPal;
  m_pDibPal = nullptr;
  m_LayerAreas.ClearAll();
}

int32_t CDibScreen::ExitMode() {
  // Every window message, the size message included: none may reach a screen without a mode.
  UnRegisterWinMsgAll(this);
  ReleaseModeObjects();
  BaseExitMode();
  return 1;
}

int32_t CDibScreen::GetDepth() { return PlatformDisplay()->GetDesktopDepth(); }

int32_t CDibScreen::SetDefaultScreenWindowProperties(uint32_t flags) {
  m_DefaultFlags = flags;
  return 1;
}

int32_t CDibScreen::SetFlipScreen(int32_t on) {
  // Any non-zero value counts as 1, so a repeated call with 1 or 5 does nothing. Turning flipping
  // on validates every window and marks the whole mode, so the next flip presents the full
  // picture. Turning it off only stores the state.
  on = on ? 1 : 0;
  if (on == m_Flip) return 1;
  m_Flip = on;
  if (on) {
    xWindowManagerValidateAll();
    if (m_pActiveMode) AddLayerArea(CRect(0, 0, m_pActiveMode->Width, m_pActiveMode->Height));
  }
  return 1;
}

int32_t CDibScreen::SetSystemPalette() {
  // Only indexed modes have a palette to set; other modes succeed with nothing done.
  if (!m_pActiveMode || !m_pActiveMode->Indexed) return 1;
  delete m_pDibPal;
  m_pDibPal = new (std::nothrow) CDIBPal;
  if (!m_pDibPal) return 0;
  m_pDibPal->Create(&m_Palette);
  m_pDibPal->SetSysPalColors(sglb ? sglb->m_hDC : nullptr);
  TDisplayColour colours[PALETTE_SIZE];
  TDibColour* table = m_Dib.GetColTabAddress();
  for (int32_t i = 0; i < PALETTE_SIZE; ++i) {
    const TRGBA& c = m_Palette.m_Entries[i];
    colours[i] = {c.r, c.g, c.b};
    // The bitmap's colour table takes blue, green, red and a zero, for only as many entries as it
    // holds. The display gets all PALETTE_SIZE entries.
    if (table && i < m_Dib.GetNumColorEntries()) table[i] = {c.b, c.g, c.r, 0};
  }
  PlatformDisplay()->SetPalette(0, PALETTE_SIZE, colours);
  return 1;
}

// ---- drawing ----

int32_t CDibScreen::AddClearAreaGui(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // One page: the current one.
  GiveBackGuiArea(m_Page, CRect(x1, y1, x2, y2));
  return 1;
}

// ---- the frame ----

bool CDibScreen::PresentLayerAreas() {
  TDisplayRect rects[SCREEN_AREAS_PER_PAGE];
  int32_t count = 0;
  const CRect whole = WholeScreen();
  // Cut to the screen, not to the clip: whatever changed anywhere must reach the window.
  m_LayerAreas.ForEach(m_Page, [&](const CRect& area) {
    // Intersect works on copies. Areas wholly off the screen are dropped; when none is left,
    // nothing is presented and this counts as success.
    CRect r, a(area), w(whole);
    if (r.Intersect(&a, &w)) rects[count++] = xDisplayRect(r);
  });
  if (count == 0) return true;
  const TDisplayFramebuffer fb = xDisplayFramebuffer(m_Dib.GetBits(), *m_pActiveMode);
  return PlatformDisplay()->Present(fb, rects, count, m_OffsetX, m_OffsetY);
}

bool CDibScreen::PresentAll() {
  if (!m_pActiveMode || !m_Dib.GetBits()) return false;
  const TDisplayFramebuffer fb = xDisplayFramebuffer(m_Dib.GetBits(), *m_pActiveMode);
  const TDisplayRect all = xDisplayRect(WholeScreen());
  return PlatformDisplay()->Present(fb, &all, 1, m_OffsetX, m_OffsetY);
}

int32_t CDibScreen::FlipPage() {
  // The draw bus message comes first, so MsgHandler's pending grey copy is in the bitmap before
  // anything is presented.
  xSendMsg(XMSG_BUS_DRAW, 0, 0);
  // Without flipping, an active mode or bits, the page's areas are dropped without being
  // presented.
  if (!m_Flip || !m_pActiveMode || !m_Dib.GetBits()) {
    m_LayerAreas.Clear(m_Page);
    return 1;
  }
  // The page's persistent and clear areas are presented on every flip, along with whatever
  // changed.
  m_PersistentAreas.ForEach(m_Page, [&](const CRect& r) { AddLayerArea(r); });
  m_ClearAreas.ForEach(m_Page, [&](const CRect& r) { AddLayerArea(r); });
  // A refused copy keeps the areas for the next flip.
  if (!PresentLayerAreas()) return 0;
  m_LayerAreas.Clear(m_Page);
  return 1;
}

int32_t CDibScreen::ClearBuffer() {
  xSendMsg(XMSG_BUS_CLEAR, 0, 0);
  RestoreClearAreas();
  return 1;
}

int32_t CDibScreen::Validate() {
  OfferShadowAreas();
  return 1;
}

int32_t CDibScreen::MsgHandler(uint32_t message, TMsgParam, TMsgParam) {
  if (message == XMSG_BUS_DRAW) MakePendingGrey();
  return 1;
}
