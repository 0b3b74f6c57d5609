/*
 * Implements a drop-down selection box that owns a CButton to open it, a CSlider to scroll its
 * list and a vector of entry controls, with m_pShown pointing at the entry drawn in its face.
 * Entry numbers (m_Selected, m_Top, m_Hot, m_Pointer) count from 1. Open fits the list above or
 * below the box and requests the pressed state, which Draw takes as open. Mouse offers each mouse
 * message to the drop button, then the scroll bar, then the list rows, then the face. Child
 * messages come back through GuiMsgHandler under the box's id or the button's offset id.
 */
#include "ostrel/controls/combobox.h"

#include <algorithm>

#include "ostrel/controls/button.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/slider.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"

namespace {
// Flags of a text entry: see-through, centred vertically, one line.
constexpr uint32_t kTextEntryFlags = CNTRL_TRANSPARENT | CNTRL_CENTERV | CNTRL_NOWORDWRAP;
// This set lacks CNTRL_TRANSPARENT, so CButton::IsHit tests the drop button by its rectangle
// alone.
constexpr uint32_t kButtonFlags = CNTRL_HASBITMAP | CNTRL_BMTRANS;
// Room kept between an opened list and its window's edge.
constexpr int32_t kWindowMargin = 4;

// Top and left in one colour, bottom and right in another; a ring per call.
void DrawEdge(const CRect& r, const TRGBA& topLeft, const TRGBA& bottomRight) {
  xGuiDrawLine(r.left, r.top, r.right, r.top, topLeft);
  xGuiDrawLine(r.left, r.top, r.left, r.bottom, topLeft);
  // The bottom and right lines are drawn after the top and left ones, so they overwrite the
  // bottom-left and top-right corners with the second colour.
  xGuiDrawLine(r.left, r.bottom, r.right, r.bottom, bottomRight);
  xGuiDrawLine(r.right, r.top, r.right, r.bottom, bottomRight);
}
}  // namespace

CCombobox::~CCombobox() { CCombobox::Destroy(); }

// m_pShown points into m_Entries, so it is cleared before the entries are deleted; Create calls
// this first, so a second Create leaves no old parts behind.
int32_t CCombobox::Destroy() {
  delete m_pScrollBar;
  m_pScrollBar = nullptr;
  delete m_pButton;
  m_pButton = nullptr;
  m_pShown = nullptr;
  listentries::DeleteAll(m_Entries);
  return CControlBase::Destroy();
}

int32_t CCombobox::Create(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t listHeight,
                          int16_t hotKey, uint32_t flags) {
  CCombobox::Destroy();
  CControlBase::Create(id);
  m_Flags = flags;
  CControlBase::SetPos(x, y);
  CControlBase::SetSize(width, height);
  m_HotKey = hotKey;
  m_Look.m_Bevel = 1;
  // m_MadeListHeight keeps the height asked for, and FitListIntoWindow later trims m_ListHeight
  // from it.
  m_ListHeight = m_MadeListHeight = listHeight;
  m_ListAbove = 0;
  m_ListArea.SetXYWH(x, y + height, width, listHeight);
  CWinCtrl* wc = xWinCtrl();
  TakeDefaultLook(wc ? wc->GetDefaultButton() : nullptr, false, -1);
  m_pCurColors = wc ? wc->GetDefaultFourth()[0] : nullptr;

  const int32_t bevel = m_Look.m_Bevel;
  m_pButton = new CButton;
  // The drop button's id is the box id plus COMBO_BUTTON_ID_OFFSET, which is how its command is
  // told apart in GuiMsgHandler.
  m_pButton->Create(id + COMBO_BUTTON_ID_OFFSET, nullptr, x + width - m_ScrollWidth - bevel, y + bevel, m_ScrollWidth,
                    height - 2 * bevel, 0, CNTRL_EXTRUDED);
  m_pButton->SetFlag(kButtonFlags);
  if (wc) {
    CBitmap* const* drop = wc->GetDefaultDrop();
    m_pButton->SetBitmap(drop[0], drop[1], drop[2], drop[3]);
  }
  m_pButton->SetCntrlMessagingSystem(id);
  m_pScrollBar = new CSlider;
  // The scroll bar shares the box's own id, which is how the GUIMSG_SLIDER case recognises it.
  m_pScrollBar->Create(id, x + width - 16, y + height, m_ScrollWidth, listHeight - 3, 1, 1, 1, 1, 0);
  // Its moves must reach the combo box, or the opened list would never scroll.
  m_pScrollBar->SetCntrlMessagingSystem(id);
  if (m_pParent) {
    m_pButton->SetParent(m_WindowId, m_pParent);
    m_pScrollBar->SetParent(m_WindowId, m_pParent);
  }
  m_Open = 0;
  m_Selected = m_Top = m_Hot = m_Pointer = 1;
  m_ListPressed = 0;
  m_NeedsScroll = 0;
  return 1;
}

// --- Entries ---

int32_t CCombobox::EntryStep() const { return std::max(1, m_Height - 2 * m_Look.m_Bevel); }

// This is how many box heights fit into the list: a list 100 high with a box 20 high gives 5, used
// as the slider's page.
int32_t CCombobox::ListPage() const { return m_ListHeight / std::max(1, m_Height); }

void CCombobox::UpdateRange(int32_t page) {
  if (m_pScrollBar) m_pScrollBar->SetRange(1, std::max(1, GetNumEntries()), std::max(1, page));
  m_NeedsScroll = NeedsScrollBar();
}

int32_t CCombobox::NeedsScrollBar() const {
  // Counted in 64 bits. With 6 entries of step 18, 6*18+6 = 114 exceeds a list of 100, so a scroll
  // bar is needed.
  return !m_Entries.empty() && m_ListHeight < static_cast<int64_t>(m_Entries.size()) * EntryStep() + 6 ? 1 : 0;
}

CControlBase* CCombobox::GetEntry(int32_t n) const { return listentries::At(m_Entries, n); }

int32_t CCombobox::Add(CControlBase* entry) {
  // Append gives the new entry's number, or 0 when nothing was added.
  const int32_t n = listentries::Append(m_Entries, this, entry, m_WindowId, m_pParent);
  if (!n) return 0;
  UpdateRange(ListPage());
  // Every add shows the first entry in the face again.
  m_pShown = m_Entries.front();
  return n;
}

int32_t CCombobox::Add(const char* text) {
  return Add(listentries::MakeTextEntry(text, m_Width, m_Height, kTextEntryFlags));
}

int32_t CCombobox::DeleteFirst() {
  if (m_Entries.empty()) return 0;
  CControlBase* first = m_Entries.front();
  m_Entries.erase(m_Entries.begin());
  delete first;
  UpdateRange(ListPage() + 1);
  // Numbers above 1 drop by one so they keep naming the same entries; a number at 1 now names the
  // new first entry.
  for (int32_t* n : {&m_Selected, &m_Top, &m_Hot, &m_Pointer})
    if (*n > 1) --*n;
  // The entry shown stays shown; when it was the one deleted, the selected one takes its place.
  if (m_pShown == first) m_pShown = GetEntry(m_Selected) ? GetEntry(m_Selected) : GetEntry(1);
  Validate();
  return 1;
}

int32_t CCombobox::RemoveAll() {
  listentries::DeleteAll(m_Entries);
  m_pShown = nullptr;
  m_Top = 1;
  UpdateRange(ListPage());
  Validate();
  return 1;
}

int32_t CCombobox::SetSelected(int32_t n) {
  // Out of range, which includes any number on an empty list, the first entry is shown and
  // selected without a notice, and 0 is returned.
  if (n < 1 || n > GetNumEntries()) {
    m_pShown = GetEntry(1);
    m_Selected = 1;
    return 0;
  }
  m_Selected = n;
  Validate();
  m_pShown = GetEntry(n);
  // The notice goes out even when n was already selected.
  Notify(GUIMSG_SELCHANGE);
  return 1;
}

// --- Place, window and redraw ---

CRect CCombobox::ScreenArea() const {
  // The box's rectangle is stretched by the list height on the side the list opens, covering all
  // that an open list takes up.
  CRect r = ScreenRect();
  if (m_ListAbove)
    r.top -= m_ListHeight;
  else
    r.bottom += m_ListHeight;
  return r;
}

void CCombobox::PlaceParts() {
  const int32_t bevel = m_Look.m_Bevel;
  m_ListArea.SetXYWH(m_X, ListTop(), m_Width, m_ListHeight);
  if (m_pButton) m_pButton->SetPos(m_X + m_Width - m_ScrollWidth - bevel, m_Y + bevel);
  if (m_pScrollBar) m_pScrollBar->SetPos(m_X + m_Width - 16, ListTop());
}

void CCombobox::FitListIntoWindow() {
  int32_t windowWidth = 0, windowHeight = 0;
  // Without a parent or a usable window size, the list keeps its last height and side.
  if (!m_pParent || !m_pParent->GetSize(windowWidth, windowHeight) || windowHeight <= 0) return;
  // A list of few entries needs no more room than they take (drawn a row's pixel and its edges).
  const int32_t wanted = std::min<int64_t>(m_MadeListHeight, static_cast<int64_t>(GetNumEntries()) * EntryStep() + 9);
  const int32_t below = windowHeight - (m_Y + m_Height) - kWindowMargin;
  const int32_t above = m_Y - kWindowMargin;
  // The list opens above only when the room below is short and the room above is larger: a window
  // 200 high with a box at y 150 and 20 high gives 26 below and 146 above, so it opens above.
  m_ListAbove = below < wanted && above > below ? 1 : 0;
  // At least three rows (3*step+6) are kept even when the room is smaller, unless fewer are
  // wanted; in that example the height stays 100.
  m_ListHeight = std::max(std::min(wanted, m_ListAbove ? above : below), std::min(wanted, 3 * EntryStep() + 6));
  if (m_pScrollBar) m_pScrollBar->SetSize(m_ScrollWidth, m_ListHeight - 3);
  PlaceParts();
  UpdateRange(ListPage());
}

int32_t CCombobox::SetPos(int32_t x, int32_t y) {
  CControlBase::SetPos(x, y);
  PlaceParts();
  return 1;
}

int32_t CCombobox::SetSize(int32_t width, int32_t height) {
  CControlBase::SetSize(width, height);
  PlaceParts();
  if (m_pButton) m_pButton->SetSize(m_ScrollWidth, height - 2 * m_Look.m_Bevel);
  UpdateRange(ListPage());
  return 1;
}

int32_t CCombobox::SetParent(int32_t windowId, CWindowBase* window) {
  CControlBase::SetParent(windowId, window);
  for (CControlBase* entry : m_Entries) entry->SetParent(windowId, window);
  if (m_pButton) m_pButton->SetParent(windowId, window);
  if (m_pScrollBar) m_pScrollBar->SetParent(windowId, window);
  return 1;
}

int32_t CCombobox::Validate() {
  if (m_pButton) m_pButton->Validate();
  // The scroll bar is validated only while it is needed.
  if (m_NeedsScroll && m_pScrollBar) m_pScrollBar->Validate();
  if (!m_Open) return CControlBase::Validate();
  // While open, the whole list area becomes a shadow area and the box is marked to be drawn again
  // instead of being validated.
  if (m_pParent) xGuiAddShadowArea(ScreenArea());
  m_NeedsDraw = 1;
  return 1;
}

int32_t CCombobox::Validate(CRect* area, int32_t) { return area ? AddClip(ScreenArea(), *area) : 0; }

int32_t CCombobox::ClearClipListIndex() {
  CControlBase::ClearClipListIndex();
  if (m_pScrollBar) m_pScrollBar->ClearClipListIndex();
  if (m_pButton) m_pButton->ClearClipListIndex();
  return 1;
}

// --- Input ---

TCntrlColor* CCombobox::ColorsOf(CControlBase* control) {
  const int32_t slot = SlotOfState(control->GetState());
  return control->GetLook().m_pColors[slot < 0 ? LOOK_NORMAL : slot];
}

void CCombobox::TakeFocus() {
  m_Focus = 1;
  if (m_pParent) m_pParent->SetFocus(this);
}

void CCombobox::Open() {
  TakeFocus();
  // The area is cleared before fitting, so the side the list used last is the one that gets
  // cleared.
  if (m_pParent) xGuiAddClearAreaGui(ScreenArea());
  FitListIntoWindow();
  m_NeedsScroll = NeedsScrollBar();
  if (m_NeedsScroll && m_pScrollBar) {
    // m_Top takes whatever value the slider kept, which may differ from the selection.
    m_pScrollBar->SetValue(m_Selected);
    m_Top = m_pScrollBar->GetValue();
  }
  m_RequestedState = XGUI_PRESSED;
  if (m_pShown) m_pShown->SetState(XGUI_RELEASED);
  m_Open = 1;
  Invalidate();
}

void CCombobox::Close() {
  m_RequestedState = XGUI_RELEASED;
  m_Open = 0;
  m_ListPressed = 0;
  if (m_pParent) xGuiAddClearAreaGui(ScreenArea());
  Invalidate();
}

int32_t CCombobox::GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) {
  if (m_State == XGUI_DISABLED || m_State == XGUI_HIDDEN) return 0;
  // A state set from outside (a window enabled again) leaves the list closed.
  if (m_Open && m_State != XGUI_PRESSED && m_RequestedState != XGUI_PRESSED) m_Open = 0;
  switch (msg) {
    case GUIMSG_KEY:
      if (m_Focus) {
        // FindByLetter gives the matching entry's number or 0; a match becomes both the top row
        // and the selection, yet the key is reported as not taken (0) either way.
        if (const int32_t n = listentries::FindByLetter(m_Entries, d)) {
          m_Top = n;
          if (m_pScrollBar) m_pScrollBar->SetValue(n);
          SetSelected(n);
          Validate();
        }
      }
      return 0;
    case GUIMSG_FOCUS:
      // A c of 1 gives focus; any other value takes it away.
      m_Focus = c == 1 ? 1 : 0;
      return 0;
    case GUIMSG_MOUSE:
      return Mouse(a, b, c, d);
    case GUIMSG_COMMAND:
      // Commands under other ids go to the scroll child range; the drop button's command toggles
      // the list.
      if (b != m_Id + COMBO_BUTTON_ID_OFFSET) return ScrollChildMessage(msg, a, b, c, d);
      if (m_Open)
        Close();
      else
        Open();
      return 2;
    case GUIMSG_HELD:
      return ScrollChildMessage(msg, a, b, c, d);
    case GUIMSG_SLIDER:
      if (b != m_Id) return 0;
      TakeFocus();
      if (m_NeedsScroll && m_pScrollBar) {
        m_Top = m_pScrollBar->GetValue();
        Validate();
      }
      return 2;
    default:
      return 0;
  }
}

int32_t CCombobox::ScrollChildMessage(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) {
  if (b < m_Id + CNTRL_SCROLL_CHILD_FIRST || b > m_Id + CNTRL_SCROLL_CHILD_LAST) return 0;
  TakeFocus();
  // Without a needed scroll bar, the message is still taken (2) but goes nowhere.
  if (m_NeedsScroll && m_pScrollBar) m_pScrollBar->GuiMsgHandler(msg, a, b, c, d);
  return 2;
}

int32_t CCombobox::Mouse(int32_t a, int32_t b, int32_t c, void* d) {
  const bool down = (c & 1) != 0;
  // The drop button goes first; when it takes the mouse, the colours follow its state and nothing
  // else sees the message.
  if (m_pButton && m_pButton->GuiMsgHandler(GUIMSG_MOUSE, a, b, c, d) != 0) {
    m_pCurColors = ColorsOf(m_pButton);
    return 1;
  }
  int32_t result = 0;
  int32_t selection = m_Selected;
  if (m_Open) {
    // While the list is open, the scroll bar goes next and ends the walk with 2, dropping an armed
    // press.
    if (m_NeedsScroll && m_pScrollBar && m_pScrollBar->GuiMsgHandler(GUIMSG_MOUSE, a, b, c, d) != 0) {
      if (m_Press == 1) m_Press = 0;
      m_pCurColors = ColorsOf(m_pScrollBar);
      return 2;
    }
    if (!m_ListArea.IsPntInRect(a, b)) {
      // A press outside the list closes it, except for a press that is armed or the one that
      // opened it from the face; a release clears both marks.
      if (down && m_Press != 1 && !m_OpenedByFace)
        Close();
      else if (!down && m_Press == 1)
        m_Press = 0;
      if (!down) m_OpenedByFace = 0;
    } else {
      result = 2;
      // A release inside arms the list, so from then on the pointed entry follows the mouse.
      if (!down) m_Press = 1;
      if (m_Press == 1) {
        // The row comes from the mouse position: a list top of 40, box height 20, step 18, top row
        // 1 and mouse at 45 give (45-20)/18-1+1 = 1.
        const int32_t under = (b - (ListTop() - m_Height)) / EntryStep() - 1 + m_Top;
        if (GetEntry(under)) m_Pointer = under;
        if (down) {
          m_ListPressed = 1;
        } else if (m_ListPressed) {
          m_ListPressed = 0;
          selection = m_Pointer;
          Close();
        }
      }
    }
  }
  if (m_Rect.IsPntInRect(a, b)) {
    // While closed the face gives result 1; while open it keeps the list's result.
    if (!m_Open) {
      m_RequestedState = XGUI_HIGHLIGHT;
      result = 1;
    }
    if (!down) {
      m_Press = 1;
    } else if (m_Press == 1) {
      // The box's face opens and closes the list as its drop button does; the press that opened
      // it, held or moved, leaves it open.
      if (m_Open) {
        Close();
        if (m_pShown) m_pShown->SetState(XGUI_RELEASED);
        TakeFocus();
      } else {
        Open();
        m_OpenedByFace = 1;
      }
      m_Press = 0;
    }
    // While closed, the shown entry gets the mouse in box-relative coordinates; if it takes it,
    // the function returns before any selection change below.
    if (!m_Open && m_pShown && m_pShown->GuiMsgHandler(GUIMSG_MOUSE, a - m_X, b - m_Y, c, d) != 0) {
      m_pCurColors = ColorsOf(m_pShown);
      Invalidate();
      return 1;
    }
  } else if (result == 0 && m_Press != 2) {
    // Off the face and list with nothing taken, the shown entry goes back to released on a press
    // while highlighted or a release while released.
    if ((down && m_State == XGUI_HIGHLIGHT) || (!down && m_State == XGUI_RELEASED)) {
      if (m_pShown) m_pShown->SetState(XGUI_RELEASED);
      if (!down) m_Press = 0;
    }
  }
  if (selection != m_Selected && GetEntry(selection)) {
    m_Selected = selection;
    m_pShown = GetEntry(selection);
    Notify(GUIMSG_SELCHANGE);
  }
  // The hot row follows the pointer, and a change validates the box again.
  if (m_Pointer != m_Hot) {
    m_Hot = m_Pointer;
    Validate();
  }
  Invalidate();
  return result;
}

// --- Drawing ---

int32_t CCombobox::Draw(int32_t x, int32_t y, int32_t mode) {
  // This is recomputed on every draw, because entries may have changed since the last range
  // update.
  m_NeedsScroll = NeedsScrollBar();
  // When hidden, only the base part is drawn, not the drop button or the scroll bar.
  if (m_State == XGUI_HIDDEN) return CControlBase::Draw(x, y, mode);
  int32_t result = 0;
  if (!IsSkipped(mode)) {
    const int32_t sx = x + m_X;
    const int32_t sy = y + m_Y;
    const int32_t bevel = m_Look.m_Bevel;
    const TCntrlColor* set = m_Look.m_pColors[LOOK_NORMAL];
    const TCntrlColor* face = m_Look.m_pColors[m_State == XGUI_DISABLED ? LOOK_DISABLED : LOOK_NORMAL];
    xGuiPushClip();
    if (face && !(m_Flags & (CNTRL_TRANSPARENT | CNTRL_ALPHA))) xGuiFillRect(sx, sy, m_Width, m_Height, face->m_Col[2]);
    if (m_Flags & CNTRL_ALPHA) xGuiFillRectAlpha(sx, sy, m_Width, m_Height, m_Look.m_Alpha);
    if (m_Flags & CNTRL_HASBITMAP) {
      if (CBitmap* bm = m_Look.m_pBitmaps[m_State == XGUI_DISABLED ? LOOK_DISABLED : LOOK_NORMAL]) DrawBitmap(bm, sx, sy);
    }
    if (m_pShown) {
      xGuiPushClip();
      xGuiSetSubClip(CRect(sx + bevel, sy + bevel, sx + m_Width - 1 - bevel, sy + m_Height - 1 - bevel));
      listentries::DrawAt(m_pShown, x, y, m_X + bevel, m_Y + bevel, mode);
      xGuiPopClip();
    }
    const int32_t step = EntryStep();
    const int64_t n = GetNumEntries();
    int32_t listH = m_ListHeight - 2;
    // The list is drawn 2 short of its height, or only as tall as its rows when they fit: 3
    // entries of step 18 in a list of 100 give 55.
    if (n * step + 6 < m_ListHeight - 2) listH = static_cast<int32_t>(n * step + 1);
    const bool open = m_State == XGUI_PRESSED;
    const int32_t ly = y + ListTop();
    // Rows are counted from one box height above the list's top.
    const int32_t rowBase = ListTop() - m_Height;
    if (open && listH > 0) {
      if (m_Flags & CNTRL_ALPHA)
        xGuiFillRectAlpha(sx, ly, m_Width, listH, m_Look.m_Alpha);
      else if (set && !(m_Flags & CNTRL_TRANSPARENT))
        xGuiFillRect(sx, ly, m_Width, listH, set->m_Col[5]);
      // Entry k (from 1, counted from the top entry) stands at y + 2 + step * k; the rows stop
      // before passing the list height less 6.
      auto fits = [&](int64_t k) { return 2 + step * (k + 1) - m_Height <= m_ListHeight - 6; };
      // With step 18, a box 20 high and a list of 100, row 5 ends at 90 and fits within 94, while
      // row 6 at 108 does not, so 5 rows show.
      int32_t shown = 0;
      while (shown < n && fits(shown + 1)) ++shown;
      // A list with a scroll bar is full at its end; one without shows every entry from the first.
      const int32_t lastTop = m_NeedsScroll ? std::max<int32_t>(1, static_cast<int32_t>(n) - shown + 1) : 1;
      // 10 entries with 5 shown give a last top of 6, so m_Top is clamped into 1..6.
      m_Top = std::clamp(m_Top, 1, lastTop);
      xGuiPushClip();
      xGuiSetSubClip(CRect(sx + 2, ly + 1, sx + m_Width - 3, ly + listH - 3));
      for (int32_t k = 1; k <= shown && m_Top + k - 1 <= n; ++k) {
        const int32_t e = m_Top + k - 1;
        const int32_t rowY = rowBase + 2 + step * k;
        // The hot entry's row gets the highlight bitmap.
        CBitmap* back = m_Look.m_pBitmaps[e == m_Hot ? LOOK_HIGHLIGHT : LOOK_NORMAL];
        if ((m_Flags & CNTRL_HASBITMAP) && back) DrawBitmap(back, sx, y + rowY);
        listentries::DrawAt(GetEntry(e), x, y, m_X + 3, rowY, mode);
      }
      xGuiPopClip();
    }
    if ((m_Flags & CNTRL_EXTRUDED) && set) {
      DrawEdge(CRect(sx, sy, sx + m_Width - 1, sy + m_Height - 1), set->m_Col[3], set->m_Col[1]);
      if (open && listH > 0) {
        CRect ring(sx, ly, sx + m_Width - 1, ly + listH - 1);
        // The outer ring uses the box's colours and the inner ring uses them swapped.
        DrawEdge(ring, set->m_Col[3], set->m_Col[1]);
        ring.Inflate(-1, -1);
        DrawEdge(ring, set->m_Col[1], set->m_Col[3]);
      }
    }
    xGuiPopClip();
    result = CControlBase::Draw(x, y, mode);
  }
  // The drop button is drawn even in a skipped pass, with the same mode passed on to its own Draw.
  if (m_pButton) m_pButton->Draw(x, y, mode);
  // The scroll bar is drawn only while the list is open and needs it.
  if (m_State == XGUI_PRESSED && m_NeedsScroll && m_pScrollBar) m_pScrollBar->Draw(x, y, mode);
  return result;
}
