#include "ostrel/dialogs/messagebox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/controls/button.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/readabletext.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/frame.h"
#include "ostrel/dialogs/titlebar.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/font.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/input/keycodes.h"
#include "ostrel/system/debug.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/screens/vmode.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/winmsg.h"
#include "platform/display/display.h"

namespace {
constexpr int32_t kUnbounded = 65535;
constexpr int32_t kOkId = 1;
constexpr int32_t kLabelMargin = 6;
const TRGBA kBoxTextColour{1, 0, 0, 0};

bool g_BoxOpen = false;

int32_t TextWidth(int32_t size) { return size & 0xFFFF; }
int32_t TextHeight(int32_t size) { return (size >> 16) & 0xFFFF; }

// The text's size laid out in lines no wider than width (unbounded: each line as long as it is).
int32_t Measure(const char* text, int32_t width = kUnbounded) {
  CWinCtrl* wc = xWinCtrl();
  if (!wc || !text) return 0;
  return xGuiTextSize(wc->GetDefaultFont(), text, width, kUnbounded, 0);
}

// The tallest box: the picture it stands on (the running screen, else the desktop) less a margin;
// the old fixed bound where neither tells its size.
int32_t TallestBox() {
  constexpr int32_t kMargin = 10, kWithoutScreen = 470;
  const CScreenBase* screen = xCurrentScreen();
  const SVmode* mode = screen ? screen->GetActiveMode() : nullptr;
  int32_t height = mode ? mode->Height : 0;
  if (!mode) {
    int32_t width = 0;
    PlatformDisplay()->GetDesktopSize(width, height);
  }
  return height > kWithoutScreen ? height - kMargin : kWithoutScreen;
}

// A text taller than the box can show: the label shows it from a line on, which Up, Down, Page
// Up, Page Down, Home and End move.
class CBoxScroll {
 public:
  CBoxScroll(CStatic* label, const char* text, int32_t width, int32_t height) : m_pLabel(label), m_Text(text ? text : "") {
    CWinCtrl* wc = xWinCtrl();
    CFont* font = wc ? wc->GetDefaultFont() : nullptr;
    if (!font || font->GetLineAdvance() <= 0) return;
    TTextInfo info{};
    for (int32_t line = 1; font->GetLineIndex(m_Text.c_str(), static_cast<int16_t>(width), -1, line, &info, 0); ++line)
      m_Starts.push_back(info.firstIndex);
    m_Visible = height / font->GetLineAdvance();
  }
  // One pass: the keys pressed since the last move the first line shown.
  void Step() {
    const auto lines = static_cast<int32_t>(m_Starts.size());
    CKeyboard* keys = glb ? glb->m_pKeyboard : nullptr;
    if (!keys || m_Visible <= 0 || lines <= m_Visible) return;
    const auto pressed = [keys](uint16_t key) { return (keys->IsPressed(key) & 2) != 0; };
    const int32_t page = std::max(m_Visible - 1, 1);
    int32_t top = m_Top;
    if (pressed(XKEY_DOWN)) ++top;
    if (pressed(XKEY_UP)) --top;
    if (pressed(XKEY_PAGEDOWN)) top += page;
    if (pressed(XKEY_PAGEUP)) top -= page;
    if (pressed(XKEY_HOME)) top = 0;
    if (pressed(XKEY_END)) top = lines - m_Visible;
    top = std::clamp(top, 0, lines - m_Visible);
    if (top == m_Top) return;
    m_Top = top;
    m_pLabel->SetText(m_Text.c_str() + m_Starts[static_cast<size_t>(top)]);
  }

 private:
  CStatic* m_pLabel;
  std::string m_Text;
  std::vector<uint16_t> m_Starts;  // the first character of each line
  int32_t m_Visible = 0;
  int32_t m_Top = 0;
};

void BoxCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* result = static_cast<int32_t*>(user);
  if (event != GUIMSG_COMMAND) return;
  if (controlId == kOkId)
    *result = 1;
  else if (controlId == XCNTRL_CLOSE)
    *result = 2;
}
}  // namespace

bool xIsMessageBoxOpen() { return g_BoxOpen; }

void xMessageBoxSize(const char* caption, const char* text, int32_t* width, int32_t* height) {
  int32_t w = std::max(TextWidth(Measure(text)), TextWidth(Measure(caption))) + 20;
  if (w > 640) w = 630;
  w = std::max(w, 100);
  // The height of the text as the label wraps it, in the label's width: a line wider than the box
  // takes the lines it wraps into.
  int32_t h = TextHeight(Measure(text, w - 2 * kLabelMargin)) + 65;
  // Past the picture's height the text scrolls.
  h = std::min(h, TallestBox());
  if (width) *width = w;
  if (height) *height = h;
}

int32_t xMessageBox(const char* caption, const char* text, uint32_t flags) {
  return xMessageBoxInShownWindow(caption, text, flags, xCloseRequests());
}

int32_t xMessageBoxInShownWindow(const char* caption, const char* text, uint32_t flags, uint32_t closes) {
  CWinCtrl* wc = xWinCtrl();
  if (!wc || !glb->m_pDefaultWindow || !glb->m_pStockStatic || !glb->m_pStockButton) return 0;
  // One box at a time: a second would rebuild the window the first is still showing.
  if (g_BoxOpen) return 0;
  g_BoxOpen = true;
  CWindow* window = glb->m_pDefaultWindow;
  CStatic* label = glb->m_pStockStatic;
  CButton* ok = glb->m_pStockButton;

  int32_t width = 0, height = 0;
  xMessageBoxSize(caption, text, &width, &height);
  const int32_t okSize = Measure("OK");
  const int32_t buttonWidth = TextWidth(okSize) + 40;
  const int32_t buttonHeight = TextHeight(okSize) + 6;

  window->Create(0, caption, 0, 0, width, height,
                 flags | XWIN_TITLEBAR | XWIN_FRAME | XWIN_CLOSE | XWIN_MODAL | XWIN_DRAG | XWIN_CENTER | XWIN_BORDER);
  if (CFrame* frame = window->GetFrame()) frame->SetAlpha(50);
  if (CTitlebar* titlebar = window->GetTitlebar()) {
    if (CStatic* captionStatic = titlebar->GetCaption()) {
      captionStatic->RemoveFlag(captionStatic->GetFlags());
      captionStatic->SetFlag(CNTRL_TRANSPARENT);
    }
  }
  label->Create(text, kLabelMargin, kLabelMargin, width - 2 * kLabelMargin, height - 50, 0);
  label->RemoveFlag(label->GetFlags());
  label->SetFlag(CNTRL_TRANSPARENT);
  ok->Create(kOkId, "OK", (width - buttonWidth) / 2, height - buttonHeight - 25, buttonWidth, buttonHeight, XKEY_ENTER,
             CNTRL_EXTRUDED | CNTRL_CENTERH | CNTRL_CENTERV | CNTRL_BUTTONBORDER);
  // A notice takes Return, Space and Esc alike, and its close box.
  ok->AddHotKey(XKEY_SPACE);
  ok->AddHotKey(XKEY_ESC);
  label->SetTextColor(xReadableTextColour(wc->GetDefaultFrame() ? wc->GetDefaultFrame()[0] : nullptr, kBoxTextColour));
  ok->SetTextColor(xReadableTextColour(wc->GetDefaultButton() ? wc->GetDefaultButton()[0] : nullptr, kBoxTextColour));
  window->AddCntrl(label, ADDCNTRL_LAST);
  window->AddCntrl(ok, ADDCNTRL_LAST);

  // What the player was told, in the words every notice leaves in the diagnostics.
  xprintf("notice: %s: %s\n", caption ? caption : "", text ? text : "");
  int32_t result = 0;
  wc->AddWindow(window, BoxCallback, &result);
  window->ShowWindow();
  // A close request of the window the box stands in answers the box (the caller decides whether
  // it also meant the program), counted rather than read off the quit flag: the flag may be up
  // already, from the program or from a close handled before the box listened.
  CBoxScroll scroll(label, text, width - 2 * kLabelMargin, height - 50);
  while (result == 0) {
    if (xCloseRequests() != closes) {
      result = 2;
      break;
    }
    if (xHandler() != 0) break;
    scroll.Step();
  }
  wc->RemoveWindow(window);
  window->Destroy();
  label->Destroy();
  ok->Destroy();
  wc->Validate();
  g_BoxOpen = false;
  xHandler();
  return result == 1 ? 1 : 0;
}
