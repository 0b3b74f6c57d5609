/*
 * Handles push-button input and drawing for CButton and its drag variant. GuiMsgHandler turns
 * mouse and key messages into a requested state and notices, and uses m_Press to remember how a
 * hold began: 0 for none, 1 for a mouse press, 2 for a hot-key hold. Invalidate is called at the
 * end of each message. IsHit decides hits, and for see-through bitmap buttons it looks at pixels.
 * CButton draws through DrawButtonFace, while CDragbutton draws its own bevel, bitmap and text
 * with no face fill.
 */
#include "ostrel/controls/button.h"

#include <cstring>

#include "ostrel/controls/bevel.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/input/keyboard.h"

int32_t CButton::Create(int32_t id, const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                        int16_t hotKey, uint32_t flags) {
  CControlBase::Create(id);
  m_Flags = flags;
  SetPos(x, y);
  SetSize(width, height);
  SetHotkey(hotKey);
  // Added keys are cleared, so a re-created button keeps none from before; AddHotKey fills the
  // first zero slot.
  for (int16_t& more : m_MoreKeys) more = 0;
  m_Look.m_Bevel = 1;
  m_Look.m_BitmapX = 0;
  m_Look.m_BitmapY = 0;
  m_Press = 0;
  CWinCtrl* wc = xWinCtrl();
  TakeDefaultLook(wc ? wc->GetDefaultButton() : nullptr, true, GUITEMPLATE_BUTTON);
  SetText(text);
  return 1;
}

int32_t CButton::SetDefault() {
  if (CWinCtrl* wc = xWinCtrl()) wc->SetTemplate(GUITEMPLATE_BUTTON, this);
  return 1;
}

int32_t CButton::IsHit(int32_t x, int32_t y, uint32_t shapeFlags) const {
  if (!m_Rect.IsPntInRect(x, y)) return 0;
  // Only a button that carries every one of the shape flags and is neither extruded nor
  // click-through gets the pixel test; any other is hit by its rectangle.
  if ((m_Flags & shapeFlags) != shapeFlags || (m_Flags & (CNTRL_EXTRUDED | CNTRL_BTNTRANSCLICK))) return 1;
  const CBitmap* bm = m_Look.m_pBitmaps[LOOK_NORMAL];
  // A missing bitmap, or a pixel size other than 2 or 3 bytes, also falls back to the rectangle.
  if (!bm || !bm->m_pData || (bm->m_BytesPerPixel != 2 && bm->m_BytesPerPixel != 3)) return 1;
  // Position inside the bitmap: with the button at x 10, a bitmap offset of 2 and the mouse at 15,
  // px is 3.
  const int32_t px = x - m_X - m_Look.m_BitmapX;
  const int32_t py = y - m_Y - m_Look.m_BitmapY;
  // A point inside the rectangle but off the bitmap counts as a miss.
  if (px < 0 || py < 0 || px >= bm->m_Width || py >= bm->m_Height) return 0;
  const int64_t bpp = bm->m_BytesPerPixel;
  const uint8_t* pixel = bm->m_pData + static_cast<int64_t>(py) * bm->m_Pitch + px * bpp;
  // The top-left pixel is the key colour: a pixel equal to it byte for byte is see-through and
  // misses.
  return std::memcmp(pixel, bm->m_pData, static_cast<size_t>(bpp)) != 0 ? 1 : 0;
}

int32_t CButton::AddHotKey(int16_t key) {
  // Slots fill from the front, so the scan can stop at the first empty one; a key already there is
  // accepted again without taking a second slot.
  for (int16_t& slot : m_MoreKeys) {
    if (slot == key) return 1;
    if (!slot) {
      slot = key;
      return 1;
    }
  }
  return 0;
}

bool CButton::TakesKey(int16_t key) const {
  // Key 0 never matches, so empty slots and a button without a hot key take nothing.
  if (key && m_HotKey == key) return true;
  for (int16_t more : m_MoreKeys)
    if (key && more == key) return true;
  return false;
}

int32_t CButton::HotKeyInput(void* key, int32_t& sent) {
  const auto* k = static_cast<const TQueueChar*>(key);
  if (!k || !k->m_Code) return 0;
  // Codes compare as unsigned 16-bit values, so a negative int16_t key matches its wrapped code.
  bool ours = m_HotKey && k->m_Code == static_cast<uint16_t>(m_HotKey);
  for (int16_t more : m_MoreKeys) ours = ours || (more && k->m_Code == static_cast<uint16_t>(more));
  if (!ours) return 0;
  // A key press starts a keyboard hold (m_Press 2), which the mouse branch below leaves alone
  // while the mouse is outside.
  if (k->m_Flags & XKEYF_PRESSED) {
    m_RequestedState = XGUI_PRESSED;
    m_Press = 2;
    Notify(GUIMSG_HELD);
    sent = 1;
  } else if (m_Press == 2) {
    m_RequestedState = XGUI_RELEASED;
    Notify(GUIMSG_COMMAND);
    m_CommandSent = 1;
    m_Press = 0;
    sent = 1;
  }
  return 1;
}

int32_t CButton::GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) {
  // Cleared on every call, so it reports only this message.
  m_CommandSent = 0;
  if (m_State == XGUI_DISABLED || m_State == XGUI_HIDDEN) return 0;
  int32_t sent = 0;
  if (msg == GUIMSG_KEY) {
    if (!HotKeyInput(d, sent)) return 0;
    Invalidate();
    return 1;
  }
  if (msg != GUIMSG_MOUSE) return 0;
  const bool inside = IsHit(a, b, CNTRL_TRANSPARENT | CNTRL_HASBITMAP | CNTRL_BMTRANS) != 0;
  // Bit 0 of c is the mouse button being held down.
  const bool down = (c & 1) != 0;
  const bool highlight = CntrlWindowLetsHighlight(m_pParent);
  if (inside) {
    // Hovering with the button up gives a highlight when the window allows it, with a notice only
    // on the change from released; otherwise the state goes back to released, with a leave notice
    // when it was highlighted.
    if (m_State != XGUI_PRESSED && !down) {
      if (highlight) {
        m_RequestedState = XGUI_HIGHLIGHT;
        if (m_State == XGUI_RELEASED) {
          Notify(GUIMSG_HIGHLIGHT);
          sent = 1;
        }
      } else {
        m_RequestedState = XGUI_RELEASED;
        if (m_State == XGUI_HIGHLIGHT) {
          Notify(GUIMSG_LEAVE);
          sent = 1;
        }
      }
    }
    // A press that starts inside, or one dragged in while held, arms the button.
    if (m_Press == 0 && down) m_Press = 1;
    // While armed, every message with the button down re-sends the held notice; the command goes
    // out only on a release over a button still shown pressed.
    if (m_Press == 1) {
      if (down) {
        m_RequestedState = XGUI_PRESSED;
        Notify(GUIMSG_HELD);
        sent = 1;
      } else if (m_State == XGUI_PRESSED) {
        m_RequestedState = XGUI_HIGHLIGHT;
        Notify(GUIMSG_COMMAND);
        m_CommandSent = 1;
        sent = 1;
      }
    }
  } else if (m_Press != 2) {
    if (m_State == XGUI_PRESSED) m_RequestedState = XGUI_HIGHLIGHT;
    if (!down) {
      if (m_State == XGUI_HIGHLIGHT) {
        Notify(GUIMSG_LEAVE);
        sent = 1;
      }
      m_Press = 0;
      m_RequestedState = XGUI_RELEASED;
    } else if (m_State == XGUI_HIGHLIGHT && m_Press == 0) {
      Notify(GUIMSG_LEAVE);
      sent = 1;
      m_RequestedState = XGUI_RELEASED;
    }
  }
  // An inactive window shows no highlight.
  if (m_RequestedState == XGUI_HIGHLIGHT && !highlight) {
    m_RequestedState = XGUI_RELEASED;
    if (m_State == XGUI_HIGHLIGHT) {
      Notify(GUIMSG_LEAVE);
      sent = 1;
    }
  }
  const int32_t changed = Invalidate();
  // Also while the mouse rests on it, so a window does not let the mouse through its buttons.
  return (sent || changed || inside) ? 1 : 0;
}

int32_t CButton::Draw(int32_t x, int32_t y, int32_t mode) {
  // Skipped in this pass returns 0; hidden returns 1 without drawing anything, not even the base
  // part.
  if (IsSkipped(mode)) return 0;
  if (m_State == XGUI_HIDDEN) return 1;
  DrawButtonFace(x + m_X, y + m_Y, true);
  return CControlBase::Draw(x, y, mode);
}

// --- Drag buttons ---

int32_t CDragbutton::Create(int32_t id, const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                            int16_t hotKey, uint32_t flags) {
  CButton::Create(id, text, x, y, width, height, hotKey, flags);
  // The normal set for the first three slots.
  if (CWinCtrl* wc = xWinCtrl()) {
    TCntrlColor* const* sets = wc->GetDefaultButton();
    SetColors(sets[0], sets[0], sets[0], sets[3]);
    m_Cursor = wc->GetDefaultCursor();
  }
  return 1;
}

int32_t CDragbutton::GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) {
  m_CommandSent = 0;
  if (m_State == XGUI_DISABLED || m_State == XGUI_HIDDEN) return 0;
  int32_t sent = 0;
  if (msg == GUIMSG_KEY) {
    if (!HotKeyInput(d, sent)) return 0;
    Invalidate();
    return 1;
  }
  if (msg != GUIMSG_MOUSE) return 0;
  const bool inside = IsHit(a, b, CNTRL_TRANSPARENT | CNTRL_HASBITMAP) != 0;
  const bool down = (c & 1) != 0;
  // A drag button sends no highlight or leave notices, and it sends the command on any release
  // inside, whatever state is shown; during a key hold (m_Press 2), mouse messages only lead to
  // the redraw check.
  if (m_Press == 1) {
    if (down) {
      // The hold goes on outside, shown highlighted, and resumes inside.
      m_RequestedState = inside ? XGUI_PRESSED : XGUI_HIGHLIGHT;
      if (inside) {
        Notify(GUIMSG_HELD);
        sent = 1;
      }
    } else {
      if (inside) {
        Notify(GUIMSG_COMMAND);
        m_CommandSent = 1;
        sent = 1;
      }
      m_Press = 0;
      m_RequestedState = inside && CntrlWindowLetsHighlight(m_pParent) ? XGUI_HIGHLIGHT : XGUI_RELEASED;
    }
  } else if (m_Press == 0) {
    if (inside && down) {
      m_Press = 1;
      m_RequestedState = XGUI_PRESSED;
      Notify(GUIMSG_HELD);
      sent = 1;
    } else {
      m_RequestedState = inside && CntrlWindowLetsHighlight(m_pParent) ? XGUI_HIGHLIGHT : XGUI_RELEASED;
    }
  }
  const int32_t changed = Invalidate();
  return (sent || changed || inside) ? 1 : 0;
}

int32_t CDragbutton::Draw(int32_t x, int32_t y, int32_t mode) {
  if (IsSkipped(mode)) return 0;
  if (m_State == XGUI_HIDDEN) return 1;
  const int32_t sx = x + m_X;
  const int32_t sy = y + m_Y;
  xGuiPushClip();
  // There is no face fill here: the bevel and bitmap go straight onto what lies beneath.
  if (m_Flags & CNTRL_EXTRUDED)
    xDrawRaisedBevel(sx, sy, m_Width, m_Height, m_Look.m_Bevel, StateColors(), (m_Flags & CNTRL_BUTTONBORDER) != 0);
  CRect area;
  // The text area is a pixel smaller each way than DrawButtonFace's, and it does not shift when
  // pressed.
  area.SetXYWH(sx, sy, m_Width - 1, m_Height - 1);
  if (m_Flags & CNTRL_EXTRUDED) area.Inflate(-m_Look.m_Bevel, -m_Look.m_Bevel);
  if (m_Flags & CNTRL_HASBITMAP) DrawBitmap(StateBitmap(), sx, sy);
  DrawCntrlText(area, false);
  xGuiPopClip();
  return CControlBase::Draw(x, y, mode);
}
