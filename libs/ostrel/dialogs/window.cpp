/*
 * Windows on one shared screen: CWindowBase keeps a window's place, flags, an unowned control
 * list, focus and activation, and turns the window manager's messages into control messages
 * through GuiMsgHandler, which hands keys to RouteKey, mouse moves to RouteMouse and any unknown
 * message to the control whose id is in c. Loops that call into controls walk a copy of the list
 * and skip any control removed meanwhile, because a handler may add or remove controls. CWindow
 * owns the title bar and frame made in its Create, and draws frame, title bar, then controls, with
 * an opened combobox list last, each once per clip rectangle.
 */
#include "ostrel/dialogs/window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ostrel/controls/button.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/editbase.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/dialogs/frame.h"
#include "ostrel/dialogs/titlebar.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/input/keyboard.h"

namespace {
// Inset that ClientOffset uses when the border and frame flags are both set but no frame object
// exists yet to give its own bevel.
constexpr int32_t kDefaultFrameBevel = 2;

// The controls in drawing order, an opened list after every other control.
std::vector<CControlBase*> PoppedOutLast(std::vector<CControlBase*> controls) {
  // The stable partition keeps the order within both groups, so the opened list is drawn last (on
  // top), and RouteMouse, walking backwards, offers it the mouse first.
  std::stable_partition(controls.begin(), controls.end(), [](CControlBase* c) {
    const auto* combo = dynamic_cast<CCombobox*>(c);
    return !combo || !combo->IsPoppedOut();
  });
  return controls;
}
}  // namespace

CWindowBase::CWindowBase() = default;

CWindowBase::~CWindowBase() {
  // Leaves the manager first, then RemoveAllCntrl resets the parent of every control still listed.
  if (CWinCtrl* wc = xWinCtrl()) wc->RemoveWindow(this);
  RemoveAllCntrl();
}

// --- Place and flags ---

void CWindowBase::UpdateRect() { m_WinRect.SetXYWH(m_X - 1, m_Y - 1, m_Width + 2, m_Height + 2); }

int32_t CWindowBase::Create(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags) {
  m_Id = id;
  m_X = x;
  m_Y = y;
  m_Width = width;
  m_Height = height;
  m_Flags = flags;
  if (flags & XWIN_CENTER) {
    int32_t sw = 0, sh = 0;
    // Inside the part of the picture the program's window shows, whole where it fits.
    if (xGuiViewSize(&sw, &sh)) {
      // A view of 800x600 and a 300x200 window give 250,200; a 900-wide window gives (800-900)/2 =
      // -50, clamped to 0. When the view size is unknown, the given x and y stay.
      m_X = std::max(0, (sw - width) / 2);
      m_Y = std::max(0, (sh - height) / 2);
    }
  }
  UpdateRect();
  m_pFocus = nullptr;
  m_pUnderMouse = nullptr;
  m_StaticCntrls = 0;
  m_Active = 1;
  return 1;
}

int32_t CWindowBase::SetPos(int32_t x, int32_t y) {
  // The old rectangle is queued for clearing before the move, so the place the window left gets
  // repainted; Validate then marks the new place.
  xGuiAddClearAreaGui(m_WinRect);
  m_X = x;
  m_Y = y;
  UpdateRect();
  Validate();
  return 1;
}

int32_t CWindowBase::SetSize(int32_t width, int32_t height) {
  xGuiAddClearAreaGui(m_WinRect);
  m_Width = width;
  m_Height = height;
  UpdateRect();
  Validate();
  return 1;
}

int32_t CWindowBase::GetPos(int32_t& x, int32_t& y) const {
  x = m_X;
  y = m_Y;
  return 1;
}

int32_t CWindowBase::GetSize(int32_t& width, int32_t& height) const {
  width = m_Width;
  height = m_Height;
  return 1;
}

int32_t CWindowBase::SetID(int32_t id) {
  m_Id = id;
  // A container re-adds its children as it is re-parented: walk a copy.
  const std::vector<CControlBase*> controls = m_Controls;
  for (CControlBase* c : controls) c->SetParent(id, this);
  // The title bar and frame are not in m_Controls, so they are re-parented on their own.
  if (m_pTitlebar) m_pTitlebar->SetParent(id, this);
  if (m_pFrame) m_pFrame->SetParent(id, this);
  return 1;
}

int32_t CWindowBase::SetFlag(uint32_t flags) {
  m_Flags |= flags;
  return 1;
}

int32_t CWindowBase::RemoveFlag(uint32_t flags) {
  m_Flags &= ~flags;
  return 1;
}

// --- Controls ---

void CWindowBase::ClientOffset(int32_t& dx, int32_t& dy) const {
  dx = 0;
  // With title bar, border and frame and a bevel of 2, controls move by dx 2, dy 18; border or
  // frame alone adds no bevel.
  dy = (m_Flags & XWIN_TITLEBAR) ? TITLEBAR_HEIGHT : 0;
  if ((m_Flags & XWIN_BORDER) && (m_Flags & XWIN_FRAME)) {
    const int32_t bevel = m_pFrame ? m_pFrame->GetLook().m_Bevel : kDefaultFrameBevel;
    dx += bevel;
    dy += bevel;
  }
}

int32_t CWindowBase::AddCntrl(CControlBase* control, int32_t addFlags) {
  if (!control) return 0;
  // A control already listed is neither moved nor re-parented again, so the offset is applied
  // once.
  if (std::find(m_Controls.begin(), m_Controls.end(), control) != m_Controls.end()) return 1;
  int32_t x = 0, y = 0, dx = 0, dy = 0;
  control->GetPos(x, y);
  ClientOffset(dx, dy);
  // The control's position is read as client-relative; RemoveCntrl does not shift it back, so
  // adding it again adds the offset again.
  control->SetPos(x + dx, y + dy);
  if (addFlags & ADDCNTRL_FIRST)
    m_Controls.insert(m_Controls.begin(), control);
  else
    m_Controls.push_back(control);
  control->SetParent(m_Id, this);
  return 1;
}

int32_t CWindowBase::RemoveCntrl(CControlBase* control) {
  auto it = std::find(m_Controls.begin(), m_Controls.end(), control);
  if (it == m_Controls.end()) return 0;
  const size_t index = static_cast<size_t>(it - m_Controls.begin());
  m_Controls.erase(it);
  // Keeps the cursor on the same control: cursor 3 with index 1 removed becomes 2. Removing the
  // control at the cursor leaves it on the control that followed.
  if (m_Cursor > index) --m_Cursor;
  if (m_pFocus == control) m_pFocus = nullptr;
  if (m_pUnderMouse == control) m_pUnderMouse = nullptr;
  // A control outside every list points at no window, so it never reaches a window gone since.
  CWindowBase* parent = nullptr;
  int32_t parentId = 0;
  if (control->GetParent(&parentId, &parent) && parent == this) control->SetParent(0, nullptr);
  return 1;
}

int32_t CWindowBase::RemoveAllCntrl() {
  while (!m_Controls.empty()) RemoveCntrl(m_Controls.back());
  // Ends any CntrlFirst/CntrlNext walk.
  m_Cursor = 0;
  return 1;
}

int32_t CWindowBase::CntrlFirst() {
  m_Cursor = 0;
  return CntrlExists();
}

int32_t CWindowBase::CntrlNext() {
  // The cursor stops at the end, so further CntrlNext calls keep returning 0.
  if (m_Cursor < m_Controls.size()) ++m_Cursor;
  return CntrlExists();
}

int32_t CWindowBase::CntrlExists() { return m_Cursor < m_Controls.size() ? 1 : 0; }

CControlBase* CWindowBase::GetCntrl() { return m_Cursor < m_Controls.size() ? m_Controls[m_Cursor] : nullptr; }

CControlBase* CWindowBase::FindCntrl(int32_t id) {
  for (CControlBase* c : m_Controls)
    if (c->GetID() == id) return c;
  return nullptr;
}

// --- Focus, visibility, state ---

int32_t CWindowBase::SetFocus(CControlBase* control) {
  m_pFocus = control;
  const int32_t focusId = control ? control->GetID() : 0;
  const std::vector<CControlBase*> controls = m_Controls;
  for (CControlBase* c : controls) {
    // A control removed by an earlier handler in this loop gets no message.
    if (std::find(m_Controls.begin(), m_Controls.end(), c) == m_Controls.end()) continue;
    c->GuiMsgHandler(GUIMSG_FOCUS, m_Id, focusId, c == control ? 1 : 0, nullptr);
  }
  return 1;
}

int32_t CWindowBase::StaticWindowCntrls(int32_t on) {
  // While set, RouteKey stops after the title bar, RouteMouse after the frame, unknown messages go
  // to no control and TypingField finds none.
  m_StaticCntrls = on;
  m_pFocus = nullptr;
  m_pUnderMouse = nullptr;
  return 1;
}

int32_t CWindowBase::Enable(int32_t on) {
  // Goes through the window's own handler with a = m_Id, so the GUIMSG_ENABLE case matches: on 1
  // gives XGUI_RELEASED, anything else XGUI_DISABLED.
  GuiMsgHandler(GUIMSG_ENABLE, m_Id, 0, on, nullptr);
  return 1;
}

int32_t CWindowBase::HideWindow() {
  m_Flags |= XWIN_HIDDEN;
  xGuiAddClearAreaGui(m_WinRect);
  const std::vector<CControlBase*> controls = m_Controls;
  // Hidden controls give up their hot keys.
  for (CControlBase* c : controls) c->LoseHotKey();
  return 1;
}

int32_t CWindowBase::ShowWindow() {
  m_Flags &= ~XWIN_HIDDEN;
  // The manager revalidates, so the window is redrawn where it stands.
  if (CWinCtrl* wc = xWinCtrl()) wc->Validate();
  return 1;
}

int32_t CWindowBase::ToFront() {
  CWinCtrl* wc = xWinCtrl();
  return wc ? wc->SendMessage(GUIMSG_TOFRONT, m_Id, 0, 0, nullptr) : 0;
}

// The base draws and validates nothing; CWindow overrides all three.
int32_t CWindowBase::Draw(int32_t) { return 0; }
int32_t CWindowBase::Validate() { return 0; }
int32_t CWindowBase::Validate(CRect*, int32_t) { return 0; }

int32_t CWindowBase::Destroy() {
  RemoveAllCntrl();
  m_Id = 0;
  m_Flags = 0;
  return 1;
}

// --- Input ---

int32_t CWindowBase::NextTabStop(size_t from) const {
  for (size_t i = from; i < m_Controls.size(); ++i) {
    CControlBase* c = m_Controls[i];
    // A control takes the focus only with CNTRL_TABSTOP set and bit 2 in its state.
    if ((c->GetFlags() & CNTRL_TABSTOP) && (c->GetState() & 2)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CWindowBase::RouteKey(int32_t a, int32_t b, int32_t c, void* key) {
  int32_t taken = 0;
  // The title bar sees every key first; taking it does not stop the routing below.
  if (m_pTitlebar && m_pTitlebar->GuiMsgHandler(GUIMSG_KEY, a, b, c, key)) taken = 1;
  if (m_StaticCntrls) return taken;
  const auto* k = static_cast<const TQueueChar*>(key);
  // Tab moves focus only on the press, and only when a focus exists or KeyFocus recovers one.
  if (k && k->m_Code == XKEY_TAB && (k->m_Flags & XKEYF_PRESSED) && KeyFocus()) {
    auto it = std::find(m_Controls.begin(), m_Controls.end(), m_pFocus);
    // Search starts after the focus: with [A,B,C] and focus B it starts at 2; a focus not in the
    // list starts at 0.
    const size_t from = it == m_Controls.end() ? 0 : static_cast<size_t>(it - m_Controls.begin()) + 1;
    const int32_t next = NextTabStop(from);
    if (next >= 0) {
      SetFocus(m_Controls[static_cast<size_t>(next)]);
    } else {
      CControlBase* old = m_pFocus;
      // No tab stop after the focus: it is told it lost the focus, and the search wraps to the
      // first tab stop.
      old->GuiMsgHandler(GUIMSG_FOCUS, m_Id, old->GetID(), 0, nullptr);
      const int32_t first = NextTabStop(0);
      if (first >= 0) SetFocus(m_Controls[static_cast<size_t>(first)]);
    }
  }
  CControlBase* focus = KeyFocus();
  // The focused tab stop gets the key alone, except Enter into a single-line control, which falls
  // through to every control below.
  if (focus && (focus->GetFlags() & CNTRL_TABSTOP) &&
      (!k || k->m_Code != XKEY_ENTER || (focus->GetFlags() & CNTRL_MULTILINE))) {
    // 1 when the focus took the key, else whatever the title bar gave.
    return focus->GuiMsgHandler(GUIMSG_KEY, a, b, c, key) ? 1 : taken;
  }
  const std::vector<CControlBase*> controls = m_Controls;
  for (CControlBase* control : controls) {
    if (std::find(m_Controls.begin(), m_Controls.end(), control) == m_Controls.end()) continue;
    if (control->GuiMsgHandler(GUIMSG_KEY, a, b, c, key)) taken = 1;
  }
  return taken;
}

namespace {
const CEditBase* AsField(CControlBase* control) {
  const auto* edit = dynamic_cast<const CEditBase*>(control);
  // Fields are edit controls found by dynamic_cast, minus read-only, disabled or hidden ones.
  if (!edit || (control->GetFlags() & CNTRL_READONLY)) return nullptr;
  const int32_t state = control->GetState();
  return state == XGUI_DISABLED || state == XGUI_HIDDEN ? nullptr : edit;
}
}  // namespace

bool CWindowBase::HasField() const {
  return std::any_of(m_Controls.begin(), m_Controls.end(), [](CControlBase* c) { return AsField(c) != nullptr; });
}

// Activation drops the window's focus, while the field itself stays focused and goes on taking
// keys: the field is found by its own mark.
CControlBase* CWindowBase::TypingField() const {
  if (m_StaticCntrls) return nullptr;
  // The window's own focus wins; otherwise the first field carrying its own focused mark.
  if (m_pFocus && AsField(m_pFocus)) return m_pFocus;
  for (CControlBase* c : m_Controls) {
    const CEditBase* field = AsField(c);
    if (field && field->IsFocused()) return c;
  }
  return nullptr;
}

void CWindowBase::TypeKey(void* key) {
  CControlBase* field = TypingField();
  if (!field) return;
  // Its focus, not every control: the window's Esc button is not pressed from behind another.
  if (m_pFocus != field) SetFocus(field);
  // Through GuiMsgHandler so the CGuiWalk guard and RouteKey apply as for a real key.
  GuiMsgHandler(GUIMSG_KEY, 0, 0, 0, key);
}

int32_t CWindowBase::RouteMouse(int32_t x, int32_t y, int32_t button) {
  // m_WinRect is one pixel larger on every side than the window, so edges count as inside.
  const bool inside = m_WinRect.IsPntInRect(x, y);
  const int32_t rx = x - m_X;
  const int32_t ry = y - m_Y;
  int32_t taken = 0;
  // Title bar and frame get window-relative coordinates even when the mouse is outside.
  if (m_pTitlebar && m_pTitlebar->GuiMsgHandler(GUIMSG_MOUSE, rx, ry, button, nullptr) == 1) taken = 1;
  // While dragging no control sees the mouse; the window sits at mouse minus grab: grab 10,5 and
  // mouse 210,105 give 200,100.
  if (m_Flags & XWIN_DRAGGING) {
    const int32_t nx = x - m_GrabX;
    const int32_t ny = y - m_GrabY;
    if (m_Flags & XWIN_SYSTEMWINDOW) {
      // The program's own window moves on the desktop; the picture stays where it is.
      int32_t sx = 0, sy = 0;
      // The desktop window moves by the same delta, nx - m_X, that SetPos would apply.
      if ((nx != m_X || ny != m_Y) && xGuiGetScreenPos(&sx, &sy)) xGuiSetScreenPos(sx + nx - m_X, sy + ny - m_Y);
    } else if (nx != m_X || ny != m_Y) {
      SetPos(nx, ny);
    }
    return 1;
  }
  if (m_pFrame && m_pFrame->GuiMsgHandler(GUIMSG_MOUSE, rx, ry, button, nullptr) == 1) taken = 1;
  // Controls get GUI_MOUSE_OUTSIDE instead of coordinates when the mouse left the window.
  const int32_t cx = inside ? rx : GUI_MOUSE_OUTSIDE;
  const int32_t cy = inside ? ry : GUI_MOUSE_OUTSIDE;
  // Recomputed on every move; stays null when no control reports the mouse.
  m_pUnderMouse = nullptr;
  if (m_StaticCntrls) return taken;
  const std::vector<CControlBase*> controls = PoppedOutLast(m_Controls);
  // Topmost first: a result of 0 means not taken, the first taker whose mouse area holds the point
  // becomes the control under the mouse, and 2 stops the walk.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    CControlBase* control = *it;
    if (std::find(m_Controls.begin(), m_Controls.end(), control) == m_Controls.end()) continue;
    const int32_t result = control->GuiMsgHandler(GUIMSG_MOUSE, cx, cy, button, nullptr);
    if (!result) continue;
    CRect area;
    control->GetMouseArea(&area);
    if (!m_pUnderMouse && area.IsPntInRect(cx, cy)) m_pUnderMouse = control;
    // A control's answer counts as taken only when the mouse is inside the window.
    if (inside) taken = 1;
    if (result == 2) break;
  }
  return taken;
}

void CWindowBase::Activate(int32_t activeId, int32_t on) {
  CWinCtrl* wc = xWinCtrl();
  const int32_t active = on ? 1 : 0;
  if (activeId == m_Id) {
    // Repeating the current state sends nothing.
    if (m_Active == active) return;
    if (m_pTitlebar) m_pTitlebar->GuiMsgHandler(GUIMSG_ACTIVATE, activeId, 0, active, nullptr);
    m_pFocus = nullptr;
    m_Active = active;
    // The manager learns the window's id as b on activation and 0 on deactivation.
    if (wc) wc->SendMessage(GUIMSG_ACTIVATE, m_Id, active ? m_Id : 0, 0, nullptr);
    return;
  }
  // Another window's activation always makes this one inactive; both ways drop the focus, which
  // KeyFocus later recovers.
  m_Active = 0;
  if (m_pTitlebar) m_pTitlebar->GuiMsgHandler(GUIMSG_ACTIVATE, activeId, 0, 0, nullptr);
  m_pFocus = nullptr;
  if (wc) wc->SendMessage(GUIMSG_ACTIVATE, m_Id, activeId, 0, nullptr);
}

// A window that went to the back and came to the front again (a check window opened over the
// form and went) has no focus of its own, while its field still takes what is typed: a Tab must go
// on from that field, not leave the rest of the typing in it.
CControlBase* CWindowBase::KeyFocus() {
  // The recovered field is kept as the window's focus from then on.
  if (!m_pFocus) m_pFocus = TypingField();
  return m_pFocus;
}

void CWindowBase::Paste(const char* text) {
  CControlBase* focus = KeyFocus();
  if (!focus || !text) return;
  const uint32_t flags = focus->GetFlags();
  if (!(flags & CNTRL_TABSTOP) || (flags & CNTRL_READONLY)) return;
  // Any byte outside 32..127 rejects the whole text; nothing is pasted in part.
  for (const char* p = text; *p; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 32 || byte > 127) return;
  }
  // Into the typed text itself (never a digest), and only into a buffer the control owns.
  const int32_t size = focus->GetTextBufferSize();
  if (!focus->IsBufferOwned() || size < 1) return;
  char* buffer = focus->GetUnHashedBuffer(1);
  if (!buffer) return;
  // Buffer size 8 and "hello world" leave "hello w" and a zero; size 1 leaves the buffer empty.
  std::memset(buffer, 0, static_cast<size_t>(size));
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text, n);
}

int32_t CWindowBase::GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) {
  // Callbacks that the controls trigger wait until this call is over.
  CGuiWalk walk;
  switch (msg) {
    case GUIMSG_KEY:
      return RouteKey(a, b, c, d);
    case GUIMSG_MOUSE:
      return RouteMouse(a, b, c);
    case GUIMSG_DRAGSTART:
      // A second start while already dragging keeps the first grab point.
      if (!(m_Flags & XWIN_DRAG)) return 0;
      if (!(m_Flags & XWIN_DRAGGING)) {
        m_GrabX = a;
        m_GrabY = b;
        m_Flags |= XWIN_DRAGGING;
      }
      return 1;
    case GUIMSG_DRAGEND:
      if (!(m_Flags & XWIN_DRAG)) return 0;
      m_Flags &= ~XWIN_DRAGGING;
      return 1;
    case GUIMSG_ACTIVATE:
      Activate(a, c);
      return 1;
    case GUIMSG_ENABLE:
      if (a == m_Id) {
        const std::vector<CControlBase*> controls = m_Controls;
        // Every control, and the result is 0 either way.
        for (CControlBase* control : controls) control->SetState(c == 1 ? XGUI_RELEASED : XGUI_DISABLED);
      }
      return 0;
    case GUIMSG_PASTE:
      Paste(static_cast<const char*>(d));
      return 1;
    default: {
      if (m_StaticCntrls) return 0;
      // c carries the id of the control the message is for; 1 means it was delivered, whatever the
      // control answered.
      CControlBase* target = FindCntrl(c);
      if (!target) return 0;
      target->GuiMsgHandler(msg, a, b, c, d);
      return 1;
    }
  }
}

// --- CWindow ---

CWindow::~CWindow() {
  if (CWinCtrl* wc = xWinCtrl()) wc->RemoveWindow(this);
  // The base destructor runs after this and empties the control list.
  CWindow::Destroy();
}

int32_t CWindow::Create(int32_t id, const char* caption, int32_t x, int32_t y, int32_t width, int32_t height,
                        uint32_t flags) {
  // A second Create first deletes the previous title bar and frame and empties the control list.
  CWindow::Destroy();
  CWindowBase::Create(id, x, y, width, height, flags);
  if (flags & XWIN_TITLEBAR) {
    m_pTitlebar = new (std::nothrow) CTitlebar;
    // On failure the parts made so far stay until Destroy or the destructor deletes them.
    if (!m_pTitlebar) return 0;
    if (!m_pTitlebar->Create(caption, width, TITLEBAR_HEIGHT, this, (flags & XWIN_CLOSE) ? uint32_t{CNTRL_CLOSEBOX} : 0u))
      return 0;
  }
  if (flags & XWIN_FRAME) {
    m_pFrame = new (std::nothrow) CFrame;
    if (!m_pFrame) return 0;
    m_pFrame->Create(caption, width, height, this);
  }
  return 1;
}

void CWindow::DrawPart(CControlBase* control, int32_t mode) {
  if (!control) return;
  xGuiPushClip();
  // Drawn once per clip rectangle; a control with no clip rectangles is not drawn at all.
  for (int32_t i = 0; i < control->GetClipCount(); ++i) {
    xGuiSetClip(control->GetClipRect(i));
    control->Draw(m_X, m_Y, mode);
  }
  xGuiPopClip();
  // Emptied after each draw, so the next validation starts a fresh clip list.
  control->ClearClipListIndex();
}

int32_t CWindow::Draw(int32_t mode) {
  // Later parts paint over earlier ones: frame, title bar, then controls.
  DrawPart(m_pFrame, mode);
  DrawPart(m_pTitlebar, mode);
  const std::vector<CControlBase*> controls = PoppedOutLast(m_Controls);
  for (CControlBase* control : controls) {
    if (std::find(m_Controls.begin(), m_Controls.end(), control) == m_Controls.end()) continue;
    DrawPart(control, mode);
  }
  return 1;
}

int32_t CWindow::Validate(CRect* area, int32_t index) {
  if (!area) return 0;
  CRect mine = m_WinRect;
  CRect theirs = *area;
  CRect part;
  // Without overlap nothing is marked; each part gets only the overlapping rectangle.
  if (!part.Intersect(&mine, &theirs)) return 0;
  if (m_pFrame) m_pFrame->Validate(&part, index);
  if (m_pTitlebar) m_pTitlebar->Validate(&part, index);
  for (CControlBase* control : m_Controls) control->Validate(&part, index);
  return 1;
}

int32_t CWindow::Validate() {
  // A hidden window marks nothing for drawing.
  if (IsHidden()) return 0;
  if (m_pFrame) m_pFrame->Validate();
  if (m_pTitlebar) {
    m_pTitlebar->Validate();
    // The close box is validated apart from the title bar.
    if ((m_Flags & XWIN_CLOSE) && m_pTitlebar->GetCloseBox()) m_pTitlebar->GetCloseBox()->Validate();
  }
  const std::vector<CControlBase*> controls = m_Controls;
  for (CControlBase* control : controls) control->Validate();
  return 1;
}

int32_t CWindow::Destroy() {
  delete m_pFrame;
  // Nulled so a repeated Destroy, or the destructor after Create, deletes nothing twice.
  m_pFrame = nullptr;
  delete m_pTitlebar;
  m_pTitlebar = nullptr;
  return CWindowBase::Destroy();
}
