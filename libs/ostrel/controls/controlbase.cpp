/*
 * Implements the shared behaviour of every control: identity, place and flags, a look (fonts,
 * colours, bitmaps, frame animations and scripted animation lines), a state machine, a redraw clip
 * list and a text buffer. A state change is made in two steps: SetState or LoseHotKey sets
 * m_RequestedState, and Invalidate applies it, restarts that state's animation and asks for a
 * redraw through Validate. Timers are keyed by period. Each slot's animation adds a timer of its
 * own delay, the scripts add one of kLineTimer, and ReleaseTimer drops a period only once
 * NeedsTimer finds nothing still using it. Text is either borrowed from the caller or held in an
 * owned buffer, and FreeText, AllocBuffer and FormatText keep m_BufferOwned and m_BufferSize in
 * step with m_pText.
 */
#include "ostrel/controls/controlbase.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ostrel/base/xstring.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/crypto/md5.h"
#include "ostrel/crypto/random.h"
#include "ostrel/dialogs/frame.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/system/clock.h"

namespace {
// Period of the timer that drives the animation scripts: SetAnimLine adds it, and TimerHandler
// runs every slot's script when it fires.
constexpr uint32_t kLineTimer = 20;
// Upper bound on script steps taken in one tick, so a line with zero waits can move several steps
// at once without looping forever.
constexpr int32_t kMaxLineSteps = 5;
constexpr int32_t kHashSize = CMD5::BASE16_SIZE;
// FormatText changes nothing unless at least one of these flags is set.
constexpr uint32_t kCaseFlags = CNTRL_INITIALCAPITAL | CNTRL_UPPERCASE | CNTRL_LOWERCASE;

// The look slot of an animation or script slot number (1 pressed, 2 normal, 3 highlighted,
// 4 disabled); -1 for others.
int32_t LookOfSlotNumber(int32_t slot) {
  switch (slot) {
    case 1: return LOOK_PRESSED;
    case 2: return LOOK_NORMAL;
    case 3: return LOOK_HIGHLIGHT;
    case 4: return LOOK_DISABLED;
    default: return -1;
  }
}

// Edges are inclusive, so rectangles that only touch count as overlapping, e.g. a.right 10 and
// b.left 10.
bool Overlaps(const CRect& a, const CRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Deletes each line and empties the list, but keeps the list object itself; FreeLines deletes
// that.
void DeleteLines(CLList* lines) {
  if (!lines) return;
  for (int16_t more = lines->First(); more; more = lines->Next()) delete static_cast<TAnimLine*>(lines->Get());
  lines->KillAll();
}
}  // namespace

CControlBase::CControlBase() {
  CWinCtrl* wc = xWinCtrl();
  // Without a window controller the cursor falls back to the built-in default.
  m_Cursor = wc ? wc->GetDefaultCursor() : GUI_CURSOR_DEFAULT;
}

CControlBase::~CControlBase() {
  // The qualified call runs the base Destroy: timers, id, text and hash are released before the
  // script lines are freed.
  CControlBase::Destroy();
  FreeLines();
  delete[] m_pHashedText;
  m_pHashedText = nullptr;
  if (CWinCtrl* wc = xWinCtrl()) wc->ForgetTemplate(this);
  // A control deleted while a window still lists it leaves the list.
  if (m_pParent) m_pParent->RemoveCntrl(this);
}

// --- Identity, place and flags ---

int32_t CControlBase::Create(int32_t id) {
  // Only stores the id; derived Create overloads do the rest.
  m_Id = id;
  return 1;
}

// Script lines and the look survive Destroy; only the destructor frees the lines, through
// FreeLines.
int32_t CControlBase::Destroy() {
  RemoveAllTimers();
  m_Id = 0;
  FreeText();
  delete[] m_pHashedText;
  m_pHashedText = nullptr;
  return 1;
}

int32_t CControlBase::Copy(CControlBase* other) {
  // Returns 0 for a null or self source, for text longer than CNTRL_MAX_BUFFER or for a failed
  // allocation; in the last two cases the look, flags and size are already copied.
  if (!other || other == this) return 0;
  CopyLook(other);
  m_Flags = other->m_Flags;
  SetSize(other->m_Width, other->m_Height);
  if (other->m_pText) {
    // A borrowed text is copied with its terminator; an owned one whole.
    const size_t size = other->m_BufferOwned ? static_cast<size_t>(other->m_BufferSize) : std::strlen(other->m_pText) + 1;
    if (size > static_cast<size_t>(CNTRL_MAX_BUFFER)) return 0;
    char* copy = new (std::nothrow) char[size];
    if (!copy) return 0;
    std::memcpy(copy, other->m_pText, size);
    FreeText();
    m_pText = copy;
    m_BufferOwned = 1;
    m_BufferSize = static_cast<int32_t>(size);
  } else {
    FreeText();
  }
  // Setting both fields to the same state means a later Invalidate sees no pending change.
  m_State = m_RequestedState = other->m_State;
  const int32_t slot = SlotOfState(m_State);
  // Only slots 0 to 2 with their animation flag set animate, so only they need a timer at the
  // frame delay.
  if (slot >= 0 && slot < 3 && (m_Flags & AnimFlagOfSlot(slot)) && m_Look.m_pAnims[slot])
    AddTimer(m_Look.m_pAnims[slot]->m_Delay);
  return 1;
}

// Takes the whole look but keeps this control's own script lists and current lines, since each
// control deletes its own lists in FreeLines.
void CControlBase::CopyLook(const CControlBase* other) {
  if (!other || other == this) return;
  CLList* lines[LOOK_SLOTS];
  TAnimLine* current[LOOK_SLOTS];
  std::copy(std::begin(m_Look.m_pLines), std::end(m_Look.m_pLines), lines);
  std::copy(std::begin(m_Look.m_pCurLine), std::end(m_Look.m_pCurLine), current);
  m_Look = other->m_Look;
  std::copy(std::begin(lines), std::end(lines), m_Look.m_pLines);
  std::copy(std::begin(current), std::end(current), m_Look.m_pCurLine);
}

// sets holds four colour sets in the order normal, pressed, highlighted, disabled. The template,
// when templateKind is not negative, is copied last and so overrides the colours and font just
// set. Nothing happens without a window controller.
void CControlBase::TakeDefaultLook(TCntrlColor* const* sets, bool buttonCursor, int32_t templateKind) {
  CWinCtrl* wc = xWinCtrl();
  if (!wc) return;
  if (sets) SetColors(sets[0], sets[1], sets[2], sets[3]);
  m_Look.m_pFont = wc->GetDefaultFont();
  m_Cursor = buttonCursor ? wc->GetButtonCursor() : wc->GetDefaultCursor();
  if (templateKind >= 0) CopyLook(wc->GetTemplate(templateKind));
}

int32_t CControlBase::LoseHotKey() {
  // When m_Press is 2, the held press ends: release is requested, the command is sent, and
  // Invalidate applies the state at once.
  if (m_Press == 2) {
    m_Press = 0;
    m_RequestedState = XGUI_RELEASED;
    Notify(GUIMSG_COMMAND);
    Invalidate();
  }
  return 1;
}

int32_t CControlBase::SetFont(CFont* font, const TRGBA* colour) {
  m_Look.m_pFont = font;
  if (colour) SetTextColor(*colour);
  return 1;
}

int32_t CControlBase::SetTextColor(TRGBA colour) {
  m_Look.m_TextColor = colour;
  // The font is recoloured at once, so text drawn with it afterwards uses the new colour.
  if (m_Look.m_pFont) xGuiFontColor(m_Look.m_pFont, colour);
  return 1;
}

// Arguments come in the order normal, pressed, highlighted, disabled, the same order SetColors
// uses.
int32_t CControlBase::SetBitmap(CBitmap* normal, CBitmap* pressed, CBitmap* highlighted, CBitmap* disabled) {
  m_Look.m_pBitmaps[LOOK_NORMAL] = normal;
  m_Look.m_pBitmaps[LOOK_PRESSED] = pressed;
  m_Look.m_pBitmaps[LOOK_HIGHLIGHT] = highlighted;
  m_Look.m_pBitmaps[LOOK_DISABLED] = disabled;
  return 1;
}

int32_t CControlBase::SetColors(TCntrlColor* normal, TCntrlColor* pressed, TCntrlColor* highlighted,
                                TCntrlColor* disabled) {
  m_Look.m_pColors[LOOK_NORMAL] = normal;
  m_Look.m_pColors[LOOK_PRESSED] = pressed;
  m_Look.m_pColors[LOOK_HIGHLIGHT] = highlighted;
  m_Look.m_pColors[LOOK_DISABLED] = disabled;
  return 1;
}

int32_t CControlBase::SetBevelSize(int32_t bevel) {
  m_Look.m_Bevel = bevel;
  return 1;
}

int32_t CControlBase::SetDefault() { return 1; }

int32_t CControlBase::SetID(int32_t id) {
  m_Id = id;
  return 1;
}

int32_t CControlBase::GetID() { return m_Id; }

int32_t CControlBase::GetPos(int32_t& x, int32_t& y) {
  x = m_X;
  y = m_Y;
  return 1;
}

int32_t CControlBase::SetPos(int32_t x, int32_t y) {
  // m_Rect is rebuilt because mouse tests and clipping read it, not m_X and m_Y.
  m_X = x;
  m_Y = y;
  m_Rect.SetXYWH(m_X, m_Y, m_Width, m_Height);
  return 1;
}

int32_t CControlBase::GetSize(int32_t& width, int32_t& height) {
  width = m_Width;
  height = m_Height;
  return 1;
}

int32_t CControlBase::SetSize(int32_t width, int32_t height) {
  m_Width = width;
  m_Height = height;
  m_Rect.SetXYWH(m_X, m_Y, m_Width, m_Height);
  return 1;
}

int32_t CControlBase::SetHotkey(int16_t key) {
  m_HotKey = key;
  return 1;
}

int16_t CControlBase::GetHotkey() { return m_HotKey; }

int32_t CControlBase::SetFlag(uint32_t flags) {
  // Adds to the flags and never replaces them; RemoveFlag clears only the given bits.
  m_Flags |= flags;
  return 1;
}

uint32_t CControlBase::GetFlags() { return m_Flags; }

int32_t CControlBase::GetParent(int32_t* windowId, CWindowBase** window) {
  // windowId is required and window is optional.
  if (!windowId) return 0;
  *windowId = m_WindowId;
  if (window) *window = m_pParent;
  return 1;
}

int32_t CControlBase::SetParent(int32_t windowId, CWindowBase* window) {
  m_WindowId = windowId;
  m_pParent = window;
  // Caches the window's highlight-when-inactive flag at the time the parent is set.
  m_WinHighlightsInactive = window && (window->GetFlags() & XWIN_HIGHLIGHTIFINACTIVE) ? 1 : 0;
  return 1;
}

int32_t CControlBase::RemoveFlag(uint32_t flags) {
  m_Flags &= ~flags;
  return 1;
}

int32_t CControlBase::GetMouseArea(CRect* area) {
  if (!area) return 0;
  area->Copy(&m_Rect);
  return 1;
}

int32_t CControlBase::GetSelected() { return 0; }
int32_t CControlBase::SetSelected(int32_t) { return 0; }
int32_t CControlBase::GetState() { return m_State; }

int32_t CControlBase::SetAlpha(int32_t alpha) {
  m_Look.m_Alpha = alpha;
  return 1;
}

int32_t CControlBase::SetCntrlMessagingSystem(int32_t parentId) {
  m_MessageTarget = parentId;
  return 1;
}

void CControlBase::SetBkgClip(CRect* clip) {
  if (!clip) return;
  // The clip is normalized, then cut to the control's size. Example: clip (5,5)-(200,40) on a
  // 100x20 control keeps right 104 and bottom 24.
  CRect c = *clip;
  c.Normalize();
  c.right = std::min(c.right, c.left + m_Width - 1);
  c.bottom = std::min(c.bottom, c.top + m_Height - 1);
  m_Look.m_BkgClip = c;
}

CRect CControlBase::ScreenRect() const {
  // Window position plus control offset; without a parent the control's own coordinates are used.
  int32_t wx = 0, wy = 0;
  if (m_pParent) m_pParent->GetPos(wx, wy);
  CRect r;
  r.SetXYWH(wx + m_X, wy + m_Y, m_Width, m_Height);
  return r;
}

int32_t CControlBase::WindowFlagsOr0() const { return m_pParent ? static_cast<int32_t>(m_pParent->GetFlags()) : 0; }

int32_t CControlBase::Notify(int32_t msg) {
  CWinCtrl* wc = xWinCtrl();
  // Sends the message with the window id, the control id and m_MessageTarget; answers 0 without a
  // window controller.
  return wc ? wc->SendMessage(msg, m_WindowId, m_Id, m_MessageTarget, nullptr) : 0;
}

// --- Input and drawing ---

int32_t CControlBase::GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t, void*) {
  // Only mouse messages are handled. m_Hover makes enter and leave go out once per crossing, not
  // on every move.
  if (msg == GUIMSG_MOUSE) {
    const bool inside = m_Rect.IsPntInRect(a, b);
    if (inside && !m_Hover) {
      m_Hover = 1;
      Notify(GUIMSG_MOUSEENTER);
    } else if (!inside && m_Hover) {
      m_Hover = 0;
      Notify(GUIMSG_MOUSELEAVE);
    }
  }
  return 1;
}

int32_t CControlBase::Draw(int32_t x, int32_t y, int32_t mode) {
  if (IsSkipped(mode)) return 0;
  // A frame ignores CNTRL_ALPHA here, but CNTRL_TRANSPARENT still makes it see-through.
  const bool seeThrough = ((m_Flags & CNTRL_ALPHA) && m_Id != XCNTRL_FRAME) || (m_Flags & CNTRL_TRANSPARENT);
  if (seeThrough && (WindowFlagsOr0() & XWIN_ALPHA))
    xGuiAddClearArea(x + m_X, y + m_Y, x + m_X + m_Width + 1, y + m_Y + m_Height + 1);
  m_NeedsDraw = 0;
  return 1;
}

// Adds the control's screen rectangle (grown by 1 for a button border) to the shadow area and
// marks it for drawing. A see-through control that has a parent also gets a clear area, unless
// something opaque is under it and its window is not alpha.
int32_t CControlBase::Validate() {
  CRect r = ScreenRect();
  if (m_Flags & CNTRL_BUTTONBORDER) r.Inflate(1, 1);
  if (m_pParent) xGuiAddShadowArea(r);
  m_NeedsDraw = 1;
  if (!(m_Flags & (CNTRL_ALPHA | CNTRL_TRANSPARENT)) || m_Id == XCNTRL_FRAME || !m_pParent) return 1;
  const uint32_t windowFlags = m_pParent->GetFlags();
  // The control counts as covered when it has an opaque bitmap of its own, or when its window's
  // frame is anything but transparent without a bitmap.
  bool coveredBelow = (m_Flags & CNTRL_HASBITMAP) && !(m_Flags & CNTRL_BMTRANS);
  if (CFrame* frame = m_pParent->GetFrame()) {
    const uint32_t ff = frame->GetFlags();
    if (!((ff & CNTRL_TRANSPARENT) && !(ff & CNTRL_HASBITMAP))) coveredBelow = true;
  }
  if (!coveredBelow || (windowFlags & XWIN_ALPHA)) {
    const CRect s = ScreenRect();
    xGuiAddClearAreaGui(s.left, s.top, s.left + m_Width, s.top + m_Height);
  }
  return 1;
}

int32_t CControlBase::Validate(CRect* area, int32_t) {
  // The index is ignored; only the overlap of area with the control, grown for a button border,
  // reaches the clip list.
  if (!area) return 0;
  CRect mine = ScreenRect();
  if (m_Flags & CNTRL_BUTTONBORDER) mine.Inflate(1, 1);
  return AddClip(mine, *area);
}

int32_t CControlBase::AddClip(CRect mine, const CRect& area) {
  // Returns 0 when the area misses the control. For alpha controls, an overlapping part is merged
  // into the first entry it overlaps rather than added.
  CRect theirs = area;
  CRect part;
  if (!part.Intersect(&mine, &theirs)) return 0;
  if (m_Flags & CNTRL_ALPHA) {
    for (int32_t i = 0; i < m_ClipCount; ++i) {
      if (Overlaps(m_ClipList[i], part)) {
        CRect old = m_ClipList[i];
        m_ClipList[i].Union(&old, &part);
        return 1;
      }
    }
  }
  // Example: entries (0,0)-(9,9) and (20,20)-(29,29) plus part (40,0)-(49,5) leave one entry
  // (0,0)-(49,29).
  if (m_ClipCount == CNTRL_CLIP_SIZE) {
    // A full list becomes its bounding rectangle, which then takes the new part too.
    CRect all = m_ClipList[0];
    for (int32_t i = 1; i < m_ClipCount; ++i) {
      CRect prev = all;
      all.Union(&prev, &m_ClipList[i]);
    }
    m_ClipList[0].Union(&all, &part);
    m_ClipCount = 1;
    return 1;
  }
  m_ClipList[m_ClipCount++] = part;
  return 1;
}

int32_t CControlBase::ClearClipListIndex() {
  m_ClipCount = 0;
  return 1;
}

// Draws inside the control's rectangle, moved by the bitmap offset and shrunk by the bevel when
// extruded; an empty target returns 0. The clip is pushed and popped around every branch.
int32_t CControlBase::DrawBitmap(CBitmap* bitmap, int32_t x, int32_t y) {
  CRect target;
  target.SetXYWH(x + m_Look.m_BitmapX, y + m_Look.m_BitmapY, m_Width, m_Height);
  if (m_Flags & CNTRL_EXTRUDED) target.Inflate(-m_Look.m_Bevel, -m_Look.m_Bevel);
  if (target.right < target.left || target.bottom < target.top) return 0;
  const int32_t mode = (m_Flags & CNTRL_BMTRANS) ? 1 : 0;
  const int32_t w = target.right - target.left + 1;
  const int32_t h = target.bottom - target.top + 1;
  xGuiPushClip();
  xGuiSetSubClip(target);
  // A tile size of 0 or less draws nothing; with a zero step the loops would never end.
  auto tile = [&](CBitmap* src, int32_t sx, int32_t sy, int32_t tw, int32_t th) {
    if (tw <= 0 || th <= 0) return;
    for (int32_t ty = target.top; ty <= target.bottom; ty += th)
      for (int32_t tx = target.left; tx <= target.right; tx += tw) xGuiDrawBitmap(src, sx, sy, tx, ty, tw, th, mode);
  };
  // With no bitmap, the current frame of a sprite-sheet animation is drawn, cropped to the target
  // or tiled.
  if (!bitmap) {
    const CRect* frame = m_Look.m_pCurFrame;
    CBitmap* source = m_Look.m_pFrameSource;
    if (frame && source) {
      const int32_t fw = frame->right - frame->left + 1;
      const int32_t fh = frame->bottom - frame->top + 1;
      if (m_Flags & CNTRL_TILED)
        tile(source, frame->left, frame->top, fw, fh);
      else
        xGuiDrawBitmap(source, frame->left, frame->top, target.left, target.top, std::min(fw, w), std::min(fh, h), mode);
    }
  } else if (m_Flags & CNTRL_TILED) {
    tile(bitmap, 0, 0, bitmap->m_Width, bitmap->m_Height);
  } else if (!m_Look.m_BkgClip.IsNull()) {
    const CRect& c = m_Look.m_BkgClip;
    xGuiDrawBitmap(bitmap, c.left, c.top, target.left, target.top, c.right - c.left + 1, c.bottom - c.top + 1, mode);
  } else {
    xGuiDrawBitmap(bitmap, 0, 0, target.left, target.top, std::min(w, bitmap->m_Width), std::min(h, bitmap->m_Height),
                   mode);
  }
  xGuiPopClip();
  return 1;
}

// --- States ---

int32_t CControlBase::SlotOfState(int32_t state) {
  // Hidden and unknown states give -1; StateColors and StateBitmap then use the normal slot.
  switch (state) {
    case XGUI_PRESSED: return LOOK_PRESSED;
    case XGUI_RELEASED: return LOOK_NORMAL;
    case XGUI_HIGHLIGHT: return LOOK_HIGHLIGHT;
    case XGUI_DISABLED: return LOOK_DISABLED;
    default: return -1;
  }
}

uint32_t CControlBase::AnimFlagOfSlot(int32_t slot) {
  // The disabled slot gets no flag, so it never animates on a timer.
  switch (slot) {
    case LOOK_NORMAL: return CNTRL_ANIMNORMAL;
    case LOOK_PRESSED: return CNTRL_ANIMPRESSED;
    case LOOK_HIGHLIGHT: return CNTRL_ANIMHIGHLIGHT;
    default: return 0;
  }
}

TCntrlColor* CControlBase::StateColors() const {
  const int32_t slot = SlotOfState(m_State);
  return m_Look.m_pColors[slot < 0 ? LOOK_NORMAL : slot];
}

CBitmap* CControlBase::StateBitmap() const {
  const int32_t slot = SlotOfState(m_State);
  return m_Look.m_pBitmaps[slot < 0 ? LOOK_NORMAL : slot];
}

int32_t CControlBase::SetState(int32_t s) {
  // Returns 0 when the state is already current. Example: highlighted, then
  // SetState(XGUI_DISABLED) saves highlighted; a later SetState(XGUI_RELEASED) restores
  // highlighted instead of released.
  if (s == m_State) return 0;
  if (s == XGUI_RELEASED) {
    if (m_SavedState != XGUI_NOSAVEDSTATE) s = m_SavedState;
    m_SavedState = XGUI_NOSAVEDSTATE;
  } else if (s == XGUI_DISABLED) {
    // A pressed or hidden state is not saved, so releasing after a disable from those states gives
    // plain released.
    if (m_State != XGUI_PRESSED && m_State != XGUI_HIDDEN) m_SavedState = m_State;
  } else {
    m_SavedState = XGUI_NOSAVEDSTATE;
  }
  m_RequestedState = s;
  Invalidate();
  return 1;
}

int32_t CControlBase::Invalidate() {
  // Returns 0 with nothing pending.
  if (m_RequestedState == m_State) return 0;
  const int32_t oldSlot = SlotOfState(m_State);
  TCntrlAnim* oldAnim = oldSlot >= 0 && oldSlot < 3 && (m_Flags & AnimFlagOfSlot(oldSlot)) ? m_Look.m_pAnims[oldSlot] : nullptr;
  // m_State changes before the old timer is released, so NeedsTimer checks the new state; if the
  // new animation has the same delay, the timer stays.
  m_State = m_RequestedState;
  const int32_t slot = SlotOfState(m_State);
  // The new state's animation restarts from frame 0, forwards, with its first frame shown at once.
  if (slot >= 0 && slot < 3 && (m_Flags & AnimFlagOfSlot(slot)) && m_Look.m_pAnims[slot]) {
    TCntrlAnim* anim = m_Look.m_pAnims[slot];
    anim->m_Current = 0;
    m_Look.m_Reverse[slot] = 0;
    ShowFrame(slot);
    AddTimer(anim->m_Delay);
  }
  if (oldAnim) ReleaseTimer(oldAnim->m_Delay);
  // Clears the screen area a control leaves when it becomes hidden.
  if (m_State == XGUI_HIDDEN) xGuiAddClearAreaGui(ScreenRect());
  Validate();
  return 1;
}

// --- Frame animations ---

int32_t CControlBase::NeedsTimer(uint32_t period) const {
  // The script period is needed while any slot still has script lines. Any other period is needed
  // only by the current state's animation, not by animations of other states.
  if (period == kLineTimer) {
    for (CLList* lines : m_Look.m_pLines)
      if (lines && lines->GetNumNodes() > 0) return 1;
  }
  const int32_t slot = SlotOfState(m_State);
  if (slot >= 0 && slot < 3 && (m_Flags & AnimFlagOfSlot(slot)) && m_Look.m_pAnims[slot] &&
      m_Look.m_pAnims[slot]->m_Delay == period)
    return 1;
  return 0;
}

void CControlBase::ReleaseTimer(uint32_t period) {
  // Timers are shared by period, so one is removed only when nothing on this control still needs
  // it.
  if (!NeedsTimer(period)) RemoveTimer(period);
}

void CControlBase::ShowFrame(int32_t slot) {
  TCntrlAnim* anim = m_Look.m_pAnims[slot];
  if (!anim || anim->NumFrames() == 0) return;
  // The frame index is clamped, so an index left out of range by a changed animation still shows a
  // valid frame.
  anim->m_Current = std::clamp(anim->m_Current, 0, anim->NumFrames() - 1);
  if (anim->m_pSource) {
    // Sheet frames clear the slot's bitmap, which makes DrawBitmap take the frame from m_pCurFrame
    // and m_pFrameSource.
    m_Look.m_pCurFrame = &anim->m_Rects[static_cast<size_t>(anim->m_Current)];
    m_Look.m_pFrameSource = anim->m_pSource;
    m_Look.m_pBitmaps[slot] = nullptr;
  } else {
    m_Look.m_pBitmaps[slot] = anim->m_Frames[static_cast<size_t>(anim->m_Current)];
  }
}

void CControlBase::StepAnimation(int32_t slot) {
  TCntrlAnim* anim = m_Look.m_pAnims[slot];
  const int32_t n = anim->NumFrames();
  if (n == 0) return;
  int32_t& c = anim->m_Current;
  int32_t& reverse = m_Look.m_Reverse[slot];
  // Example with 3 frames in ping-pong: 0,1,2,2,1,0,1,… The last frame shows twice because the
  // turn takes one tick of its own. Once stops at the last frame; back-loop counts down and wraps
  // to the last.
  switch (m_Look.m_PlayMode[slot]) {
    case ANIM_ONCE:
      if (c + 1 < n) ++c;
      break;
    case ANIM_LOOP:
      c = c + 1 < n ? c + 1 : 0;
      break;
    case ANIM_PINGPONG:
      if (!reverse) {
        if (c + 1 < n) {
          ++c;
        } else {
          c = n - 1;
          reverse = 1;
        }
      } else if (c - 1 > 0) {
        --c;
      } else {
        c = 0;
        reverse = 0;
      }
      break;
    case ANIM_BACKLOOP:
      c = c > 0 ? c - 1 : n - 1;
      break;
    default:
      break;
  }
  ShowFrame(slot);
  // A transparent bitmap needs its area cleared before redraw; an opaque one only a shadow-area
  // redraw.
  if (m_pParent) {
    if (m_Flags & CNTRL_BMTRANS)
      xGuiAddClearAreaGui(ScreenRect());
    else
      xGuiAddShadowArea(ScreenRect());
  }
}

void CControlBase::TimerHandler(uint32_t period) {
  // Scripts run even when the window is hidden, while frame animation pauses then.
  if (period == kLineTimer) AnimLineHandlerAll();
  if (m_pParent && m_pParent->IsHidden()) return;
  const int32_t slot = SlotOfState(m_State);
  if (slot < 0 || slot > 2) return;
  TCntrlAnim* anim = m_Look.m_pAnims[slot];
  // A frame steps only when the period matches the current state's animation delay, so other
  // periods pass it by.
  if (!(m_Flags & AnimFlagOfSlot(slot)) || !anim || anim->m_Delay != period) return;
  StepAnimation(slot);
}

int32_t CControlBase::SetAnimBitmap(TCntrlAnim* anim, int32_t slot, int32_t mode) {
  // Slot numbers 1 to 4 name pressed, normal, highlighted, disabled; anything else or a null
  // animation returns 0.
  const int32_t look = LookOfSlotNumber(slot);
  if (look < 0 || !anim) return 0;
  if (const uint32_t flag = AnimFlagOfSlot(look)) SetFlag(flag);
  m_Look.m_pAnims[look] = anim;
  // Only slots 0 to 2 have a play mode and a direction.
  if (look < 3) {
    m_Look.m_PlayMode[look] = mode;
    m_Look.m_Reverse[look] = 0;
  }
  ShowFrame(look);
  AddTimer(anim->m_Delay);
  return 1;
}

int32_t CControlBase::SetFrameRate(int32_t which, int32_t delay) {
  // A delay below 1 is refused. which 2 changes normal, pressed and highlighted; 1 pressed and
  // highlighted; 3 highlighted only.
  if (delay < 1) return 0;
  int32_t first;
  switch (which) {
    case 2: first = 0; break;
    case 1: first = 1; break;
    case 3: first = 2; break;
    default: return 0;
  }
  // In the order normal, pressed, highlighted.
  static constexpr int32_t kOrder[3] = {LOOK_NORMAL, LOOK_PRESSED, LOOK_HIGHLIGHT};
  int32_t result = 1;
  for (int32_t i = first; i < 3; ++i) {
    const int32_t slot = kOrder[i];
    if (!(m_Flags & AnimFlagOfSlot(slot))) continue;
    TCntrlAnim* anim = m_Look.m_pAnims[slot];
    if (!anim) {
      // A slot whose flag is set but has no animation makes the result 0, while the other slots
      // are still changed.
      result = 0;
      continue;
    }
    const uint32_t old = anim->m_Delay;
    anim->m_Delay = static_cast<uint32_t>(delay);
    // The old period is released only after the delay changes, so NeedsTimer no longer counts this
    // animation for it.
    if (old != anim->m_Delay) ReleaseTimer(old);
    AddTimer(anim->m_Delay);
  }
  return result;
}

// --- Animation scripts ---

int32_t CControlBase::SetAnimLine(int32_t slot, const char* name, uint32_t minBefore, uint32_t maxBefore,
                                  TCntrlAnim* anim, uint32_t minAfter, uint32_t maxAfter, const char* next1,
                                  const char* next2, const char* next3, const char* next4, const char* next5) {
  // Adds a named line to a slot's script, making the slot's list on first use. The name is cut to
  // ANIMLINE_NAME_SIZE-1 characters. Up to five successor names are copied, and null ones are
  // skipped. On any failure the line is deleted and 0 returned. Success starts the script timer.
  const int32_t look = LookOfSlotNumber(slot);
  if (look < 0 || !name) return 0;
  CLList*& lines = m_Look.m_pLines[look];
  if (!lines) {
    lines = new (std::nothrow) CLList;
    if (!lines) return 0;
  }
  auto* line = new (std::nothrow) TAnimLine;
  if (!line) return 0;
  xStrncpy(line->m_Name, name, ANIMLINE_NAME_SIZE - 1);
  line->m_Name[ANIMLINE_NAME_SIZE - 1] = '\0';
  line->m_MinBefore = minBefore;
  line->m_MaxBefore = maxBefore;
  line->m_pAnim = anim;
  line->m_MinAfter = minAfter;
  line->m_MaxAfter = maxAfter;
  line->m_pSuccessors = new (std::nothrow) CLList;
  if (!line->m_pSuccessors) {
    delete line;
    return 0;
  }
  for (const char* next : {next1, next2, next3, next4, next5}) {
    if (next && !SetAnimLine_InsertNewAnimLine(line->m_pSuccessors, next)) {
      delete line;
      return 0;
    }
  }
  if (!lines->InsertLast(line)) {
    delete line;
    return 0;
  }
  return AddTimer(kLineTimer);
}

int32_t CControlBase::SetAnimLine_InsertNewAnimLine(CLList* successors, const char* name) {
  if (!successors || !name) return 0;
  // The successor list owns an xStrdup copy, which is released with xFree if it cannot be
  // inserted.
  char* copy = xStrdup(name);
  if (!copy) return 0;
  if (!successors->InsertLast(copy)) {
    xFree(copy);
    return 0;
  }
  return 1;
}

void CControlBase::FreeLines() {
  // Runs for every look slot, disabled included, and clears the current-line pointers so none
  // points at a deleted line.
  for (int32_t i = 0; i < LOOK_SLOTS; ++i) {
    DeleteLines(m_Look.m_pLines[i]);
    delete m_Look.m_pLines[i];
    m_Look.m_pLines[i] = nullptr;
    m_Look.m_pCurLine[i] = nullptr;
  }
}

int32_t CControlBase::AnimLineHandler(CBitmap*& slotBitmap, TCntrlAnim*& slotAnim, TAnimLine*& line, CLList*& lines,
                                      TPMode& mode, uint32_t animFlag) {
  // Runs one slot's script. Steps 0 and 1 pass through; 2 and 3 wait before; 4 starts the
  // animation; 5 waits for its last frame; 6 and 7 wait after; 8 moves to a successor. An empty or
  // missing list clears the current line and returns 0.
  if (!lines || lines->GetNumNodes() == 0) {
    line = nullptr;
    return 0;
  }
  // A slot without a current line starts at the first line added.
  if (!line) {
    line = static_cast<TAnimLine*>(lines->Get(0));
    line->m_Step = 0;
  }
  // A wait drawn from [min, max); equal bounds wait exactly that long.
  auto drawWait = [&](uint32_t lo, uint32_t hi, int32_t waitStep, int32_t doneStep) {
    // Example: bounds 100 and 300 wait 100 plus xRand(200). A zero wait skips straight to doneStep
    // instead of waiting.
    const uint32_t wait = hi > lo ? lo + xRand(hi - lo) : lo;
    if (wait == 0) {
      line->m_Step = doneStep;
      return;
    }
    line->m_WaitStart = xGetTime();
    line->m_Wait = wait;
    line->m_Step = waitStep;
  };
  // Example with zero waits and no animation, in one tick: 0→1, 1→2, 2→4, 4→6, 6→8; step 8 runs on
  // the next tick.
  for (int32_t i = 0; i < kMaxLineSteps && line; ++i) {
    TAnimLine* const before = line;
    const int32_t step = line->m_Step;
    switch (step) {
      case 0: line->m_Step = 1; break;
      case 1: line->m_Step = 2; break;
      case 2: drawWait(line->m_MinBefore, line->m_MaxBefore, 3, 4); break;
      case 3:
        // The wait is over only when strictly more than m_Wait has passed.
        if (xTimeDiff(line->m_WaitStart, xGetTime()) > line->m_Wait) line->m_Step = 4;
        break;
      case 4:
        if (TCntrlAnim* anim = line->m_pAnim) {
          slotAnim = anim;
          anim->m_Current = 0;
          if (anim->m_pSource) {
            if (!anim->m_Rects.empty()) {
              m_Look.m_pCurFrame = &anim->m_Rects[0];
              m_Look.m_pFrameSource = anim->m_pSource;
            }
            slotBitmap = nullptr;
          } else if (!anim->m_Frames.empty()) {
            slotBitmap = anim->m_Frames[0];
          }
          // The line plays its animation once, then waits for the last frame.
          mode = ANIM_ONCE;
          // The flag lets TimerHandler step the animation at its own delay, and ANIM_ONCE makes it
          // stop on the last frame that step 5 waits for.
          SetFlag(animFlag);
          AddTimer(anim->m_Delay);
          Validate();
          line->m_Step = 5;
        } else {
          line->m_Step = 6;
        }
        break;
      case 5:
        // A missing animation ends the step at once. Otherwise the flag goes, the frame resets to
        // 0 and the frame-delay timer is released if unused.
        if (!slotAnim || slotAnim->IsLastFrame()) {
          TCntrlAnim* anim = slotAnim;
          slotAnim = nullptr;
          RemoveFlag(animFlag);
          if (anim) {
            anim->m_Current = 0;
            ReleaseTimer(anim->m_Delay);
          }
          line->m_Step = 6;
        }
        break;
      case 6: drawWait(line->m_MinAfter, line->m_MaxAfter, 7, 8); break;
      case 7:
        if (xTimeDiff(line->m_WaitStart, xGetTime()) > line->m_Wait) line->m_Step = 8;
        break;
      case 8: {
        TAnimLine* next = nullptr;
        CLList* successors = line->m_pSuccessors;
        const int32_t count = successors ? successors->GetNumNodes() : 0;
        if (count > 0) {
          // One successor name is picked at random; "End", in any case, ends the script, as does a
          // name no line has.
          const auto* name = static_cast<const char*>(successors->Get(static_cast<int32_t>(xRand(static_cast<uint32_t>(count)))));
          if (name && xStricmp(name, "End") != 0) {
            for (int16_t more = lines->First(); more; more = lines->Next()) {
              auto* candidate = static_cast<TAnimLine*>(lines->Get());
              if (xStricmp(candidate->m_Name, name) == 0) {
                next = candidate;
                break;
              }
            }
          }
        }
        if (!next) {
          // The slot's whole script is emptied, so it cannot run again until SetAnimLine adds
          // lines; the script timer then goes if no slot still needs it.
          DeleteLines(lines);
          line = nullptr;
          ReleaseTimer(kLineTimer);
          return 1;
        }
        line = next;
        line->m_Step = 0;
        break;
      }
      default: line->m_Step = 0; break;
    }
    // A step that changed nothing is waiting, so the loop stops early.
    if (line == before && line->m_Step == step) break;
  }
  return 1;
}

int32_t CControlBase::AnimLineHandlerAll() {
  // The disabled slot has no script run.
  static constexpr int32_t kSlots[3] = {LOOK_NORMAL, LOOK_PRESSED, LOOK_HIGHLIGHT};
  for (int32_t slot : kSlots) {
    AnimLineHandler(m_Look.m_pBitmaps[slot], m_Look.m_pAnims[slot], m_Look.m_pCurLine[slot], m_Look.m_pLines[slot],
                    m_Look.m_PlayMode[slot], AnimFlagOfSlot(slot));
  }
  return 1;
}

// --- Text ---

void CControlBase::FreeText() {
  // Only an owned buffer is deleted; a borrowed pointer is only dropped.
  if (m_BufferOwned) delete[] m_pText;
  m_pText = nullptr;
  m_BufferOwned = 0;
  m_BufferSize = 0;
}

int32_t CControlBase::GetTextBufferSize() { return m_BufferSize; }

char* CControlBase::GetTextBuffer(int32_t validate) {
  // 1 asks for a redraw before the text is returned.
  if (validate == 1) Validate();
  // With CNTRL_MD5, the base-16 digest of the text (of "" when there is none) is recomputed on
  // every call into one buffer reused across calls; null is returned if that buffer cannot be
  // made.
  if (!(m_Flags & CNTRL_MD5)) return m_pText;
  if (!m_pHashedText) {
    m_pHashedText = new (std::nothrow) char[kHashSize];
    if (!m_pHashedText) return nullptr;
  }
  const char* text = m_pText ? m_pText : "";
  CMD5 md5;
  md5.DigestBase16(m_pHashedText, text, std::strlen(text));
  return m_pHashedText;
}

char* CControlBase::GetUnHashedBuffer(int32_t validate) {
  if (validate == 1) Validate();
  return m_pText;
}

int32_t CControlBase::GetTextLength() { return m_pText ? static_cast<int32_t>(std::strlen(m_pText)) : 0; }

char* CControlBase::AllocBuffer(int32_t size) {
  // Sizes run from 1 to CNTRL_MAX_BUFFER. The old text is freed only after the new buffer exists,
  // so a failure keeps it. The new buffer starts as an empty string.
  if (size < 1 || size > CNTRL_MAX_BUFFER) return nullptr;
  char* buffer = new (std::nothrow) char[static_cast<size_t>(size)];
  if (!buffer) return nullptr;
  FreeText();
  buffer[0] = '\0';
  m_pText = buffer;
  m_BufferOwned = 1;
  m_BufferSize = size;
  return buffer;
}

int32_t CControlBase::SetText(const char* text) {
  // The caller's string is borrowed, so it must outlive its use here unless FormatText copies it.
  FreeText();
  m_pText = const_cast<char*>(text);  // borrowed: never written through
  FormatText();
  Validate();
  return 1;
}

int32_t CControlBase::FormatText() {
  // Initial capital wins over uppercase, uppercase over lowercase. Example: "hELLO wORLD" with
  // initial capital becomes "Hello world".
  if (!m_pText || !m_pText[0] || !(m_Flags & kCaseFlags)) return 1;
  if (!m_BufferOwned) {
    // The caller's text stays as it is: the converted text is a copy.
    const char* borrowed = m_pText;
    const size_t length = std::strlen(borrowed);
    // Text too long for a buffer returns 0 and stays borrowed and unconverted.
    if (length + 1 > static_cast<size_t>(CNTRL_MAX_BUFFER)) return 0;
    char* copy = AllocBuffer(static_cast<int32_t>(length + 1));
    if (!copy) return 0;
    std::memcpy(copy, borrowed, length + 1);
  }
  char* p = m_pText;
  if (m_Flags & CNTRL_INITIALCAPITAL) {
    for (char* q = p; *q; ++q) *q = xToLowerAscii(*q);
    p[0] = xToUpperAscii(p[0]);
  } else if (m_Flags & CNTRL_UPPERCASE) {
    for (char* q = p; *q; ++q) *q = xToUpperAscii(*q);
  } else {
    for (char* q = p; *q; ++q) *q = xToLowerAscii(*q);
  }
  return 1;
}

// A null window allows highlighting; otherwise the window must be active or flagged to highlight
// while inactive.
bool CntrlWindowLetsHighlight(CWindowBase* window) {
  return !window || window->IsActive() || (window->GetFlags() & XWIN_HIGHLIGHTIFINACTIVE);
}
