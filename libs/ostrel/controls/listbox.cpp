/*
 * Implements a scrolling list of child controls, one per row of fixed height, with an owned
 * CSlider as its scroll bar; the listentries helpers keep row vectors for it and for the combo
 * box. Rows are counted from 1: m_Selected and m_Top index m_Rows from 1, and 0 selects none. The
 * list owns its rows and scroll bar and deletes them in Create, RemoveAll and its destructor.
 * Mouse input goes first to the scroll bar, then picks the row under the pointer; slider messages
 * move m_Top, and Draw clips each visible row to its band and draws it shifted into place.
 */
#include "ostrel/controls/listbox.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "ostrel/controls/container.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/slider.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/input/keyboard.h"

namespace {
// Only ASCII letters are folded, so matching ignores case for a to z alone.
char FoldLetter(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
}  // namespace

// --- Shared with the combo box ---

namespace listentries {
// Returns the entry's 1-based place; an entry already held returns its place without being
// parented again, and null or the owner itself gives 0.
int32_t Append(std::vector<CControlBase*>& entries, const CControlBase* owner, CControlBase* entry, int32_t windowId,
               CWindowBase* window) {
  if (!entry || entry == owner) return 0;
  auto it = std::find(entries.begin(), entries.end(), entry);
  if (it != entries.end()) return static_cast<int32_t>(it - entries.begin()) + 1;
  entry->SetParent(windowId, window);
  entries.push_back(entry);
  return static_cast<int32_t>(entries.size());
}

CControlBase* At(const std::vector<CControlBase*>& entries, int32_t n) {
  // Example: n 1 gives entries[0]; 0, a negative n or one past the end gives null.
  return n >= 1 && static_cast<size_t>(n) <= entries.size() ? entries[static_cast<size_t>(n - 1)] : nullptr;
}

CControlBase* MakeTextEntry(const char* text, int32_t width, int32_t height, uint32_t flags) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  // The text and its terminator must fit in CNTRL_MAX_BUFFER, which also keeps the cast to int32_t
  // below from overflowing.
  if (length + 1 > static_cast<size_t>(CNTRL_MAX_BUFFER)) return nullptr;
  auto* entry = new CStatic;
  entry->Create(text, 0, 0, width, height, flags);
  // The caller's text may be a buffer it reuses for the next entry.
  char* copy = entry->AllocBuffer(static_cast<int32_t>(length + 1));
  if (!copy) {
    delete entry;
    return nullptr;
  }
  std::memcpy(copy, text, length + 1);
  // Formatting runs after the copy so it works from the entry's owned text.
  entry->FormatText();
  return entry;
}

int32_t FindByLetter(const std::vector<CControlBase*>& entries, const void* key) {
  const auto* k = static_cast<const TQueueChar*>(key);
  if (!k) return 0;
  // Only the key code's low byte is compared, case folded; the first row whose text starts with it
  // wins.
  const char letter = FoldLetter(static_cast<char>(k->m_Code & 0xFF));
  for (size_t i = 0; i < entries.size(); ++i) {
    const char* text = entries[i]->GetTextBuffer(0);
    if (text && text[0] && FoldLetter(text[0]) == letter) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

// The entry is moved by (ex, ey) for this draw only and its own position is put back, so it stays
// relative to the list.
void DrawAt(CControlBase* entry, int32_t windowX, int32_t windowY, int32_t ex, int32_t ey, int32_t mode) {
  int32_t ox = 0, oy = 0;
  entry->GetPos(ox, oy);
  entry->SetPos(ex + ox, ey + oy);
  entry->Draw(windowX, windowY, mode);
  entry->SetPos(ox, oy);
}

void DeleteAll(std::vector<CControlBase*>& entries) {
  // The vector is emptied before any entry is deleted, so it never holds a deleted pointer.
  const std::vector<CControlBase*> gone = std::move(entries);
  entries.clear();
  for (CControlBase* e : gone) delete e;
}
}  // namespace listentries

// --- List box ---

CListbox::~CListbox() {
  listentries::DeleteAll(m_Rows);
  delete m_pScrollBar;
  m_pScrollBar = nullptr;
}

int32_t CListbox::Create(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rowHeight,
                         uint32_t flags) {
  // The row height must be at least 1 because UpdateRange and Mouse divide by it.
  if (rowHeight < 1) return 0;
  // Creating again frees the rows and scroll bar of the previous Create.
  listentries::DeleteAll(m_Rows);
  delete m_pScrollBar;
  m_pScrollBar = nullptr;
  CControlBase::Create(id);
  m_Flags = flags;
  m_RowHeight = rowHeight;
  CControlBase::SetPos(x, y);
  CControlBase::SetSize(width, height);
  m_HotKey = 0;
  m_Look.m_Bevel = 1;
  CWinCtrl* wc = xWinCtrl();
  TakeDefaultLook(wc ? wc->GetDefaultButton() : nullptr, false, -1);
  m_pCurColors = wc ? wc->GetDefaultButton()[LOOK_HIGHLIGHT] : nullptr;
  m_pScrollBar = new CSlider;
  // The scroll bar shares this list's id, runs the full height along the right edge, and sends its
  // messages to this list.
  m_pScrollBar->Create(id, x + width - m_ScrollWidth, y, m_ScrollWidth, height, 1, 1, 1, 1, 0);
  m_pScrollBar->SetCntrlMessagingSystem(id);
  if (m_pParent) m_pScrollBar->SetParent(m_WindowId, m_pParent);
  // Selection and top row both start at row 1, and the first click starts a fresh press.
  m_Selected = 1;
  m_Top = 1;
  m_Clicked = 0;
  m_pCurrent = nullptr;
  m_RowOffset = 1;
  return 1;
}

void CListbox::UpdateRange() {
  if (!m_pScrollBar) return;
  // The page is the number of whole rows that fit: height 100, rows 20 gives 5; height 10 gives 1.
  const int32_t count = std::max(1, GetNumRows());
  m_pScrollBar->SetRange(1, count, std::max(1, m_Height / m_RowHeight));
}

int32_t CListbox::NeedsScrollBar() const {
  // Computed in 64 bits; 6 rows of 20 in a height of 100 give 120 > 100, so the bar is shown.
  return static_cast<int64_t>(m_Rows.size()) * m_RowHeight > m_Height ? 1 : 0;
}

CControlBase* CListbox::GetRow(int32_t row) const { return listentries::At(m_Rows, row); }

int32_t CListbox::Add(CControlBase* row) {
  const int32_t n = listentries::Append(m_Rows, this, row, m_WindowId, m_pParent);
  if (!n) return 0;
  UpdateRange();
  // Each add points m_pCurrent back at the first row.
  m_pCurrent = m_Rows.front();
  return n;
}

int32_t CListbox::Add(const char* text) { return Add(listentries::MakeTextEntry(text, m_Width, m_Height, 0)); }

int32_t CListbox::RemoveAll() {
  listentries::DeleteAll(m_Rows);
  m_pCurrent = nullptr;
  UpdateRange();
  m_Top = 1;
  Validate();
  return 1;
}

int32_t CListbox::ReplaceRows(const std::vector<CControlBase*>& rows) {
  // Old rows missing from the new list are deleted only after m_Rows is rebuilt, so a row kept in
  // both is never freed; null entries and the list itself are skipped.
  const std::unordered_set<const CControlBase*> kept(rows.begin(), rows.end());
  std::vector<CControlBase*> gone;
  for (CControlBase* row : m_Rows)
    if (!kept.count(row)) gone.push_back(row);
  m_Rows.clear();
  for (CControlBase* row : rows) {
    if (!row || row == this) continue;
    row->SetParent(m_WindowId, m_pParent);
    m_Rows.push_back(row);
  }
  for (CControlBase* row : gone) delete row;
  UpdateRange();
  m_pCurrent = m_Rows.empty() ? nullptr : m_Rows.front();
  Validate();
  return 1;
}

int32_t CListbox::ReorderRows(std::vector<CControlBase*> rows, const std::vector<CControlBase*>& added) {
  // Only the sizes are compared: rows must have as many entries as m_Rows and added together.
  if (rows.size() != m_Rows.size() + added.size()) return 0;
  for (CControlBase* row : added)
    if (!row || row == this) return 0;
  // Only the added rows are parented here, and no row is deleted.
  for (CControlBase* row : added) row->SetParent(m_WindowId, m_pParent);
  m_Rows = std::move(rows);
  UpdateRange();
  m_pCurrent = m_Rows.empty() ? nullptr : m_Rows.front();
  Validate();
  return 1;
}

int32_t CListbox::SetSelected(int32_t row, int32_t moveScrollBar) {
  // An out-of-range row leaves the selection as it was, resets m_pCurrent and gives 0.
  if (row < 1 || row > GetNumRows()) {
    m_pCurrent = m_Rows.empty() ? nullptr : m_Rows.front();
    return 0;
  }
  m_Selected = row;
  if (moveScrollBar && m_pScrollBar) {
    m_pScrollBar->SetValue(row);
    // The rows shown follow the thumb.
    if (NeedsScrollBar()) m_Top = std::max(1, m_pScrollBar->GetValue());
  }
  Validate();
  // GUIMSG_SELCHANGE is sent even when row is already the selection.
  Notify(GUIMSG_SELCHANGE);
  return 1;
}

void CListbox::ClearSelection() {
  m_Selected = 0;
  Validate();
}

int32_t CListbox::GetFieldHeight(int32_t& rowHeight) {
  rowHeight = m_RowHeight;
  return 1;
}

int32_t CListbox::SetIndex(int32_t top) {
  // The top row is kept at least 1 here but not bounded above.
  m_Top = std::max(1, top);
  Validate();
  return 1;
}

int32_t CListbox::SetOffset(int32_t offset) {
  m_RowOffset = offset;
  return 1;
}

// --- Place, window and redraw ---

int32_t CListbox::SetPos(int32_t x, int32_t y) {
  // The offsets are taken before the base SetPos changes m_X and m_Y, so the scroll bar moves by
  // the same amount.
  const int32_t dx = x - m_X;
  const int32_t dy = y - m_Y;
  CControlBase::SetPos(x, y);
  if (m_pScrollBar) xMoveControl(m_pScrollBar, dx, dy);
  return 1;
}

int32_t CListbox::SetSize(int32_t width, int32_t height) {
  CControlBase::SetSize(width, height);
  if (m_pScrollBar) {
    // Keeps the bar on the right edge at the new width and recomputes its page.
    xPlaceControl(m_pScrollBar, m_X + width - m_ScrollWidth, m_Y, m_ScrollWidth, height);
    UpdateRange();
  }
  return 1;
}

int32_t CListbox::SetParent(int32_t windowId, CWindowBase* window) {
  CControlBase::SetParent(windowId, window);
  // Rows and scroll bar follow the list into the window.
  for (CControlBase* row : m_Rows) row->SetParent(windowId, window);
  if (m_pScrollBar) m_pScrollBar->SetParent(windowId, window);
  return 1;
}

int32_t CListbox::Validate() {
  CControlBase::Validate();
  if (m_pScrollBar) m_pScrollBar->Validate();
  return 1;
}

// Records its redraw areas like any control: a window draws a control only where its clip list
// says, so a list box that kept none would never show.
int32_t CListbox::Validate(CRect* area, int32_t index) { return CControlBase::Validate(area, index); }

int32_t CListbox::ClearClipListIndex() {
  CControlBase::ClearClipListIndex();
  if (m_pScrollBar) m_pScrollBar->ClearClipListIndex();
  return 1;
}

// --- Input ---

void CListbox::TakeFocus() {
  m_Focus = 1;
  if (m_pParent) m_pParent->SetFocus(this);
}

int32_t CListbox::GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) {
  // A disabled or hidden list answers 0 to every message.
  if (m_State == XGUI_DISABLED || m_State == XGUI_HIDDEN) return 0;
  switch (msg) {
    case GUIMSG_KEY:
      if (m_Focus) {
        // Letter keys work only with focus; m_Press 2 marks a hold by the key, which the mouse
        // leaving keeps.
        if (const int32_t row = listentries::FindByLetter(m_Rows, d)) {
          if (m_pScrollBar) m_pScrollBar->SetValue(row);
          SetSelected(row, 1);
          Validate();
          m_Press = 2;
        }
      }
      return 0;
    case GUIMSG_FOCUS:
      // c 1 gives focus; any other value takes it away.
      m_Focus = c == 1 ? 1 : 0;
      return 0;
    case GUIMSG_MOUSE:
      return Mouse(a, b, c, d);
    case GUIMSG_HELD:
    case GUIMSG_COMMAND:
      // The scroll bar's arrows and thumb: held steps, and the release that ends the hold.
      TakeFocus();
      // Only the scroll bar's child ids are passed on: for list id 5, ids 10005 to 10007; any held
      // or command message is still reported handled.
      if (m_pScrollBar && b >= m_Id + CNTRL_SCROLL_CHILD_FIRST && b <= m_Id + CNTRL_SCROLL_CHILD_LAST)
        m_pScrollBar->GuiMsgHandler(msg, a, b, c, d);
      return 1;
    case GUIMSG_SLIDER:
      TakeFocus();
      // A slider value below 1 leaves the top row where it is.
      if (m_pScrollBar && m_pScrollBar->GetValue() >= 1) {
        m_Top = m_pScrollBar->GetValue();
        Validate();
      }
      return 0;
    default:
      return 0;
  }
}

int32_t CListbox::Mouse(int32_t a, int32_t b, int32_t c, void* d) {
  const bool down = (c & 1) != 0;
  // A hidden scroll bar takes no clicks: they belong to the rows under it.
  if (NeedsScrollBar() && m_pScrollBar && m_pScrollBar->GuiMsgHandler(GUIMSG_MOUSE, a, b, c, d) != 0) {
    if (m_Press == 1) m_Press = 0;
    return 1;
  }
  const bool inside = m_Rect.IsPntInRect(a, b) != 0;
  // Example: m_Y 40, row height 20, m_Top 3, pointer at y 85: 45 / 20 = 2, plus 3 gives row 5.
  const int32_t under = inside ? (b - m_Y) / m_RowHeight + m_Top : 0;
  int32_t selection = m_Selected;
  if (inside) {
    // The mouse coming in ends a hold by a letter key.
    if (!down) m_Press = 1;
    // A click selects only on the first press after the pointer was inside unpressed; m_Clicked
    // blocks repeats while the button stays down.
    if (down && m_Press == 1 && !m_Clicked) {
      if (GetRow(under)) selection = under;
      TakeFocus();
      // A click on no row or on the selected row sends GUIMSG_LISTEVENT; a new row is reported
      // below as GUIMSG_SELCHANGE.
      if (!GetRow(under) || under == m_Selected) {
        Notify(GUIMSG_LISTEVENT);
        Validate();
      }
      m_Clicked = 1;
    }
    if (!down) m_Clicked = 0;
  } else if (m_Press != 2) {
    if (!down) {
      m_Clicked = 0;
      if (m_State == XGUI_RELEASED) m_Press = 0;
    } else if (m_State == XGUI_HIGHLIGHT) {
      m_Clicked = 0;
    }
  }
  if (selection != m_Selected) {
    m_Selected = selection;
    Notify(GUIMSG_SELCHANGE);
    Validate();
  }
  // Only the row under the pointer gets the mouse, in row-local coordinates (x from the list's
  // left, y from the row's top by the remainder); the others lose hover, and a row that needs
  // drawing makes the list redraw.
  for (int32_t i = 1; i <= GetNumRows(); ++i) {
    CControlBase* row = m_Rows[static_cast<size_t>(i - 1)];
    if (i != under) {
      row->SetHover(0);
    } else if (row->GuiMsgHandler(GUIMSG_MOUSE, a - m_X, (b - m_Y) % m_RowHeight, c, d) && row->NeedsDraw()) {
      Validate();
    }
  }
  return 0;
}

// --- Drawing ---

int32_t CListbox::Draw(int32_t x, int32_t y, int32_t mode) {
  if (IsSkipped(mode)) return 0;
  // A hidden list draws nothing of its own but still goes through the base Draw.
  if (m_State == XGUI_HIDDEN) return CControlBase::Draw(x, y, mode);
  const int32_t sx = x + m_X;
  const int32_t sy = y + m_Y;
  const TCntrlColor* set = m_Look.m_pColors[LOOK_NORMAL];
  const bool scrolls = NeedsScrollBar() != 0;
  xGuiPushClip();
  // Entry 5 of the normal set fills the face unless see-through; with CNTRL_ALPHA the area is
  // darkened instead.
  if (set && !(m_Flags & (CNTRL_TRANSPARENT | CNTRL_ALPHA))) xGuiFillRect(sx, sy, m_Width, m_Height, set->m_Col[5]);
  if (m_Flags & CNTRL_ALPHA) xGuiFillRectAlpha(sx, sy, m_Width, m_Height, m_Look.m_Alpha);
  CRect inner;
  inner.SetXYWH(sx, sy, m_Width, m_Height);
  // Entry 1 draws the top and left edges, entry 0 the bottom and right; inner shrinks by 1 so rows
  // do not cover the edge.
  if (m_Flags & CNTRL_EXTRUDED) {
    if (set) {
      const int32_t r = inner.right, btm = inner.bottom;
      xGuiDrawLine(sx, sy, r, sy, set->m_Col[1]);
      xGuiDrawLine(sx, sy, sx, btm, set->m_Col[1]);
      xGuiDrawLine(sx, btm, r, btm, set->m_Col[0]);
      xGuiDrawLine(r, sy, r, btm, set->m_Col[0]);
    }
    inner.Inflate(-1, -1);
  }
  if ((m_Flags & CNTRL_HASBITMAP) && m_Look.m_pBitmaps[LOOK_NORMAL]) DrawBitmap(m_Look.m_pBitmaps[LOOK_NORMAL], sx, sy);
  // When the bar is shown, rows stop one pixel short of its column.
  if (scrolls) inner.right = std::min(inner.right, sx + m_Width - m_ScrollWidth - 1);
  for (int32_t i = 0; m_Top + i <= GetNumRows(); ++i) {
    const int32_t rowY = sy + m_RowHeight * i;
    // Each row's band is its rectangle cut to inner: rows 20 high at sy 100 give row 2 the band
    // 140 to 159.
    CRect band(inner.left, std::max(inner.top, rowY), inner.right, std::min(inner.bottom, rowY + m_RowHeight - 1));
    CControlBase* row = GetRow(m_Top + i);
    if (row && band.left <= band.right && band.top <= band.bottom) {
      xGuiPushClip();
      xGuiSetSubClip(band);
      // The selected row gets the highlighted bitmap behind it, the others the normal one.
      CBitmap* back = m_Look.m_pBitmaps[m_Top + i == m_Selected ? LOOK_HIGHLIGHT : LOOK_NORMAL];
      if ((m_Flags & CNTRL_HASBITMAP) && back) DrawBitmap(back, sx, rowY);
      // Rows are placed from the list's position, m_RowOffset pixels in and m_RowHeight per row
      // down.
      listentries::DrawAt(row, x, y, m_X + m_RowOffset, m_Y + m_RowHeight * i, mode);
      xGuiPopClip();
    }
    // The last row drawn may show in part.
    if (static_cast<int64_t>(m_RowHeight) * (i + 1) >= m_Height) break;
  }
  xGuiPopClip();
  CControlBase::Draw(x, y, mode);
  // The scroll bar is drawn last, on top of the rows, and only while the rows overflow.
  if (scrolls && m_pScrollBar) m_pScrollBar->Draw(x, y, mode);
  return 1;
}
