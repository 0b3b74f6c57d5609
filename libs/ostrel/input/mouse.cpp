/*
 * Keeps the pointer's position in picture coordinates, a button word with pressed and released
 * event bits, and a ring of recent presses, and manages cursor pictures made through the
 * TCursorPictures table. CMouse fills this from window messages: OnPointer either adds up relative
 * moves while warping the pointer back to a fixed point of the window, or maps the window position
 * onto the scaled picture, then updates the button bits and press records. Init picks by the
 * current screen's window kind: own sprite cursors with the desktop pointer hidden and followed on
 * a timer, or desktop cursors.
 */
#include "ostrel/input/mouse.h"

#include <algorithm>

#include "ostrel/input/cursorsprite.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/runtimeobjects.h"

namespace {
// Relative mode keeps the pointer at this point of the window.
constexpr int32_t kCentreX = 320;
constexpr int32_t kCentreY = 240;
// Period of the timer, in milliseconds, that moves an own cursor to the pointer.
constexpr uint32_t kFollowPeriodMs = 20;
// The window kind for which Init keeps the desktop pointer.
constexpr int32_t kWindowMode = 1;
}  // namespace

CMouseBase::CMouseBase() = default;

CMouseBase::~CMouseBase() { Exit(); }

TMouseCursor* CMouseBase::FindCursor(uint32_t id) {
  for (TMouseCursor& c : m_Cursors) {
    if (c.m_Id == id) return &c;
  }
  return nullptr;
}

// The sprite is always deleted; the bitmap only when the record owns it, that is when it was
// loaded from a file, and through the table's delete function.
void CMouseBase::FreeCursorRecord(TMouseCursor& c) {
  delete c.m_pSprite;
  c.m_pSprite = nullptr;
  if (c.m_pOwnedBitmap) {
    if (const TCursorPictures* pictures = xGetCursorPictures(); pictures && pictures->m_pDelete) {
      pictures->m_pDelete(c.m_pOwnedBitmap);
    }
    c.m_pOwnedBitmap = nullptr;
  }
}

uint32_t CMouseBase::AllocCursor(CBitmap* bitmap, TPoint* frames, int32_t frameWidth, int32_t frameHeight, int16_t a,
                                 int16_t b) {
  const TCursorPictures* pictures = xGetCursorPictures();
  if (!bitmap || !pictures || !pictures->m_pCreate) return 0;
  CCursorSprite* sprite = pictures->m_pCreate(bitmap, frames, frameWidth, frameHeight, m_X, m_Y);
  if (!sprite) return 0;
  const uint32_t id = m_NextCursorId++;
  // Given a bitmap directly, the record owns none; the caller keeps the bitmap and must keep it
  // alive for the sprite.
  m_Cursors.push_back({id, sprite, nullptr, a, b});
  // The first cursor made becomes current when none is.
  if (!m_CurrentCursor) m_CurrentCursor = id;
  // A sprite is made visible; without own cursors none may show.
  if (!(m_Flags & XMOUSE_OWNCURSOR)) sprite->Show(0);
  return id;
}

uint32_t CMouseBase::AllocCursor(const char* file, TPoint* frames, int32_t frameWidth, int32_t frameHeight, int16_t a,
                                 int16_t b) {
  const TCursorPictures* pictures = xGetCursorPictures();
  if (!file || !pictures || !pictures->m_pLoad) return 0;
  CBitmap* bitmap = pictures->m_pLoad(file);
  if (!bitmap) return 0;
  // On failure the loaded bitmap is deleted here, since no record owns it yet.
  const uint32_t id = AllocCursor(bitmap, frames, frameWidth, frameHeight, a, b);
  if (!id) {
    if (pictures->m_pDelete) pictures->m_pDelete(bitmap);
    return 0;
  }
  // Ownership is set only after success, so FreeCursorRecord frees the bitmap later.
  FindCursor(id)->m_pOwnedBitmap = bitmap;
  return id;
}

int32_t CMouseBase::FreeCursor(uint32_t id) {
  for (auto it = m_Cursors.begin(); it != m_Cursors.end(); ++it) {
    if (it->m_Id != id) continue;
    FreeCursorRecord(*it);
    // The loop returns right after erasing, so the invalidated iterator is never used.
    m_Cursors.erase(it);
    // With the current cursor freed none is current, and StartAnim without an id and StopAnim do
    // nothing until SetCursor picks one.
    if (m_CurrentCursor == id) m_CurrentCursor = 0;
    return 1;
  }
  return 0;
}

void CMouseBase::FreeAllCursors() {
  for (TMouseCursor& c : m_Cursors) FreeCursorRecord(c);
  m_Cursors.clear();
  m_CurrentCursor = 0;
}

void CMouseBase::Exit() {
  FreeAllCursors();
  m_DeltaHandlers.clear();
}

void CMouseBase::SetCursor(uint32_t id, int32_t frame) {
  // With own cursors, shows the cursor with this id, hides all others and stops its animation; an
  // unknown id hides every cursor and leaves m_CurrentCursor as it was. Frame 0 keeps the sprite's
  // frame.
  if (m_Flags & XMOUSE_OWNCURSOR) {
    for (TMouseCursor& c : m_Cursors) {
      if (c.m_Id != id) {
        c.m_pSprite->Show(0);
        continue;
      }
      c.m_pSprite->Show(1);
      m_CurrentCursor = id;
      if (frame != 0) c.m_pSprite->SetFrame(frame);
      c.m_pSprite->StopAnim();
    }
  } else {
    for (TMouseCursor& c : m_Cursors) c.m_pSprite->Show(0);
  }
  m_CursorSet = 1;
}

void CMouseBase::StartAnim(uint32_t id, int32_t flags, float delay) {
  // Id 0 animates the current cursor without changing it.
  if (id != 0) SetCursor(id, 0);
  if (TMouseCursor* c = FindCursor(m_CurrentCursor)) c->m_pSprite->StartAnim(flags, delay);
}

void CMouseBase::StopAnim() {
  if (TMouseCursor* c = FindCursor(m_CurrentCursor)) c->m_pSprite->StopAnim();
}

void CMouseBase::SetPos(int32_t x, int32_t y) {
  m_X = x;
  m_Y = y;
  m_DX = 0;
  m_DY = 0;
}

void CMouseBase::GetState(int32_t* x, int32_t* y, uint8_t* buttons) const {
  if (x) *x = m_X;
  if (y) *y = m_Y;
  if (buttons) *buttons = static_cast<uint8_t>(m_Buttons & 0xFF);
}

void CMouseBase::GetBtnState(int32_t* buttons) {
  if (buttons) *buttons = static_cast<int32_t>(m_Buttons);
  // Reading clears the pressed and released event bits, so each event is seen once; the held bits
  // stay.
  m_Buttons &= ~XMOUSE_EVENT_BITS;
}

bool CMouseBase::PressAfter(uint32_t serial, TMousePress& press) const {
  if (serial >= m_PressSerial) return false;
  // The last kPressesKept presses are kept; with 8 kept and m_PressSerial 10 the oldest kept is 3,
  // so asking after serial 1 gives press 3 and after serial 5 gives press 6.
  const uint32_t oldestKept = m_PressSerial > kPressesKept ? m_PressSerial - kPressesKept + 1 : 1;
  press = m_Presses[std::max(serial + 1, oldestKept) % kPressesKept];
  return true;
}

void CMouseBase::RecordPress(int32_t button) {
  // Serial is raised before storing, so slot serial % kPressesKept holds the press with that
  // serial, as PressAfter and RecordRelease expect.
  ++m_PressSerial;
  TMousePress& press = m_Presses[m_PressSerial % kPressesKept];
  press = TMousePress{m_PressSerial, m_X, m_Y, static_cast<uint8_t>(1u << button), false};
  // Notes how many keys were queued before the press, so a reader can let earlier keys go first.
  if (const CKeyboard* keyboard = glb ? glb->m_pKeyboard : nullptr) press.m_KeysBefore = keyboard->QueuedSoFar();
  m_LastPressOf[button] = m_PressSerial;
}

void CMouseBase::RecordRelease(int32_t button) {
  TMousePress& press = m_Presses[m_LastPressOf[button] % kPressesKept];
  // The slot may since hold a newer press; then the release is not recorded.
  if (press.m_Serial != m_LastPressOf[button]) return;
  press.m_Released = true;
  press.m_ReleaseX = m_X;
  press.m_ReleaseY = m_Y;
}

void CMouseBase::GetDelta(int32_t* dx, int32_t* dy, uint8_t* buttons) {
  if (dx) *dx = m_DX;
  if (dy) *dy = m_DY;
  if (buttons) *buttons = static_cast<uint8_t>(m_Buttons & 0xFF);
  m_DX = 0;
  m_DY = 0;
}

int32_t CMouseBase::GetDeltaHandler(int32_t* id) {
  if (!id) return 0;
  const int32_t newId = m_NextDeltaId++;
  // Each handler starts with zero deltas; ids rise from m_NextDeltaId.
  m_DeltaHandlers.push_back({newId, 0, 0});
  *id = newId;
  return newId;
}

void CMouseBase::SetMouseScale(int32_t pictureWidth, int32_t pictureHeight, int32_t shownWidth,
                               int32_t shownHeight) {
  // Any zero or negative size turns scaling off by zeroing all four; WindowToPicture then only
  // subtracts m_AddX and m_AddY.
  const bool on = pictureWidth > 0 && pictureHeight > 0 && shownWidth > 0 && shownHeight > 0;
  m_PictureWidth = on ? pictureWidth : 0;
  m_PictureHeight = on ? pictureHeight : 0;
  m_ShownWidth = on ? shownWidth : 0;
  m_ShownHeight = on ? shownHeight : 0;
}

void CMouseBase::WindowToPicture(int32_t wx, int32_t wy, int32_t& x, int32_t& y) const {
  x = wx - m_AddX;
  y = wy - m_AddY;
  if (m_PictureWidth == 0) return;
  // The pointer may stand on the border around the picture; the picture's edge is nearest.
  const int64_t sx = static_cast<int64_t>(x) * m_PictureWidth / m_ShownWidth;
  const int64_t sy = static_cast<int64_t>(y) * m_PictureHeight / m_ShownHeight;
  x = static_cast<int32_t>(std::clamp<int64_t>(sx, 0, m_PictureWidth - 1));
  y = static_cast<int32_t>(std::clamp<int64_t>(sy, 0, m_PictureHeight - 1));
}

CMouse::CMouse() {
  static constexpr uint32_t kMessages[] = {XMSG_MOUSEMOVE, XMSG_LBUTTONDOWN, XMSG_LBUTTONUP,  XMSG_RBUTTONDOWN,
                                           XMSG_RBUTTONUP, XMSG_ACTIVATEAPP, XMSG_SETCURSOR};
  for (uint32_t m : kMessages) RegisterWinMsg(this, m);
  const CDisplayBackend* display = PlatformDisplay();
  // The hand and text-beam cursors are used only if the desktop has them; otherwise m_Finger and
  // m_Beam keep their initial values.
  if (display->HasSystemCursor(EDisplayCursor::Hand)) m_Finger = EDisplayCursor::Hand;
  if (display->HasSystemCursor(EDisplayCursor::TextBeam)) m_Beam = EDisplayCursor::TextBeam;
}

CMouse::~CMouse() { Exit(); }

int32_t CMouse::Init() {
  CDisplayBackend* display = PlatformDisplay();
  // Without a mouse, 0 and nothing is changed.
  if (!display->HasMouse()) return 0;
  const int32_t kind = xCurrentScreenWindowKind();
  // Without a screen mode yet the window is an ordinary one.
  if (kind >= 0 && kind != kWindowMode) {
    SetFlag(XMOUSE_OWNCURSOR, 1);
    display->ShowPointer(false);
    AddTimer(kFollowPeriodMs);
  } else {
    SetFlag(XMOUSE_OWNCURSOR, 0);
    display->ShowPointer(true);
    RemoveTimer(kFollowPeriodMs);
  }
  return 1;
}

void CMouse::SetCursor(uint32_t id, int32_t frame) {
  CMouseBase::SetCursor(id, frame);
  if (m_Flags & XMOUSE_OWNCURSOR) return;
  // Only the text-beam and finger ids map to their desktop cursors; any other id shows m_Arrow.
  const EDisplayCursor cursor = id == XCURSOR_TEXTBEAM ? m_Beam : id == XCURSOR_FINGER ? m_Finger : m_Arrow;
  PlatformDisplay()->SetSystemCursor(cursor);
}

void CMouse::SetFingerResourceId(uint16_t) {
  // The program may have put its own finger picture in place of a hand cursor the desktop lacks.
  if (PlatformDisplay()->HasSystemCursor(EDisplayCursor::Hand)) m_Finger = EDisplayCursor::Hand;
}

intptr_t CMouse::WinMsgHandler(TWindowHandle, uint32_t message, uintptr_t wParam, intptr_t) {
  switch (message) {
    case XMSG_ACTIVATEAPP:
      // On activation (non-zero wParam) with relative moves or own cursors the pointer is put at
      // the centre; deactivation leaves it.
      if (wParam && (m_Flags & (XMOUSE_NEEDDELTA | XMOUSE_OWNCURSOR))) WarpToCentre();
      break;
    case XMSG_MOUSEMOVE:
      // The first move message is dropped, changing neither position nor buttons.
      if (!m_SeenFirstMove) {
        m_SeenFirstMove = true;
        break;
      }
      OnPointer(wParam);
      break;
    case XMSG_LBUTTONDOWN:
    case XMSG_LBUTTONUP:
    case XMSG_RBUTTONDOWN:
    case XMSG_RBUTTONUP:
      OnPointer(wParam);
      break;
    default:
      break;
  }
  return 0;
}

void CMouse::WarpToCentre() {
  // The centre of the window, where relative mode holds the pointer (the desktop's (320, 240) in
  // full screen): a window elsewhere must not see the warp as a move.
  CDisplayBackend* display = PlatformDisplay();
  int32_t wx = 0, wy = 0, ww = 0, wh = 0;
  display->GetWindowRect(wx, wy, ww, wh);
  display->WarpPointer(wx + kCentreX, wy + kCentreY);
}

void CMouse::OnPointer(uintptr_t keyFlags) {
  CDisplayBackend* display = PlatformDisplay();
  int32_t cx = 0, cy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
  display->GetPointerPos(cx, cy);
  display->GetWindowRect(wx, wy, ww, wh);
  if (m_Flags & XMOUSE_NEEDDELTA) {
    // The pointer is held at the centre; the move the warp itself causes lands there and counts
    // for nothing.
    const int32_t dx = cx - (wx + kCentreX);
    // With the window at (100, 50) and the pointer at (425, 290): dx 5, dy 0, and the pointer is
    // warped back to (420, 290).
    const int32_t dy = cy - (wy + kCentreY);
    if (dx != 0 || dy != 0) {
      m_X += dx;
      m_Y += dy;
      m_DX += dx;
      m_DY += dy;
      // Warping only after a real move, so the warp's own move gives a zero delta and causes no
      // further warp.
      display->WarpPointer(wx + kCentreX, wy + kCentreY);
    }
  } else {
    // Absolute mode writes straight into m_X and m_Y, from coordinates relative to the window's
    // corner.
    WindowToPicture(cx - wx, cy - wy, m_X, m_Y);
  }

  static constexpr uintptr_t kKeyFlag[3] = {XMK_LBUTTON, XMK_RBUTTON, XMK_MBUTTON};
  // Event bits not yet read by GetBtnState stay set; the held bits are rebuilt from keyFlags on
  // every message.
  uint32_t word = m_Buttons & XMOUSE_EVENT_BITS;
  for (int i = 0; i < 3; ++i) {
    const bool down = (keyFlags & kKeyFlag[i]) != 0;
    const uint32_t bit = 1u << i;
    if (down) word |= bit;
    // A press is a button down that m_Down had as up, whatever the message was, so a missed down
    // message is still caught at the next move.
    if (down && !m_Down[i]) {
      word |= bit << XMOUSE_PRESSED_SHIFT;
      RecordPress(i);
    }
    if (!down && m_Down[i]) {
      word |= bit << XMOUSE_RELEASED_SHIFT;
      RecordRelease(i);
    }
    m_Down[i] = down ? 1 : 0;
  }
  m_Buttons = word;
  m_PrevButtons = word;
  // The update callback, when set, gets picture coordinates and the whole button word, event bits
  // included.
  if (m_pUpdate) m_pUpdate(m_X, m_Y, static_cast<int32_t>(word));
}

void CMouse::TimerHandler(uint32_t) {
  // Without own cursors nothing follows the pointer here; the desktop draws it.
  if (!(m_Flags & XMOUSE_OWNCURSOR)) return;
  // Where the pointer stands on the picture, as the mouse messages see it.
  const CDisplayBackend* display = PlatformDisplay();
  int32_t cx = 0, cy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
  display->GetPointerPos(cx, cy);
  display->GetWindowRect(wx, wy, ww, wh);
  WindowToPicture(cx - wx, cy - wy, m_X, m_Y);
  // With no current cursor only the position is updated.
  if (TMouseCursor* c = FindCursor(m_CurrentCursor)) c->m_pSprite->SetPosition(m_X, m_Y);
  if (m_pUpdate) m_pUpdate(m_X, m_Y, static_cast<int32_t>(m_Buttons));
}
