/*
 * A marquee: the text, padded in front with enough spaces to fill the box, is drawn from its
 * current character into a work bitmap, and Draw shows that picture shifted left by a pixel
 * offset. Each timer tick moves the offset on; once a character's width has passed, the next
 * character becomes the first and the picture is redrawn. Some bytes in the text pause the scroll
 * or stop it. ShowStill draws a text once, centred, and stops after a hold time.
 */
#include "ostrel/controls/scrolltext.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "ostrel/controls/guidraw.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/font.h"

namespace {
// Pixels kept clear at the left and right of a still text.
constexpr int32_t kStillMargin = 6;
}  // namespace

CScrollText::~CScrollText() { CScrollText::Destroy(); }

int32_t CScrollText::Create(const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t pixelsPerFrame, uint32_t flags) {
  // An earlier work picture and padded text are freed before a new Create.
  CScrollText::Destroy();
  CStatic::Create(text, x, y, width, height, flags);
  SetPixPerFrame(pixelsPerFrame);
  m_pWork = new (std::nothrow) CBitmap;
  if (!m_pWork) return 0;
  // Draw shifts this picture left by m_PixelOffset, and the 16 extra columns give room for that.
  // The width is in 64 bits so that adding 16 cannot wrap.
  const int64_t workWidth = static_cast<int64_t>(width) + 16;
  // Scripts are read from outside: a picture larger than any screen is refused.
  if (workWidth <= 0 || height <= 0 || workWidth * height > CNTRL_MAX_WORK_PIXELS ||
      !m_pWork->CreateRGB(static_cast<int32_t>(workWidth), height, 24, 8, 8, 8, 16, 8, 0, 0)) {
    delete m_pWork;
    m_pWork = nullptr;
    return 0;
  }
  xGuiMakeScreenFormat(m_pWork, 0);
  // Comes after the work picture exists, so RedrawWork has something to draw into.
  CScrollText::SetText(text);
  return 1;
}

int32_t CScrollText::Destroy() {
  RemoveAllTimers();
  m_Running = 0;
  FreePadded();
  delete m_pWork;
  m_pWork = nullptr;
  return CStatic::Destroy();
}

void CScrollText::FreePadded() {
  // The base's text points into the padded copy.
  if (m_pPadded) CControlBase::SetText(nullptr);
  delete[] m_pPadded;
  m_pPadded = nullptr;
  m_TextLength = 0;
  m_PadLength = 0;
}

int32_t CScrollText::CharWidth(uint8_t code) const {
  const CFont* font = m_Look.m_pFont;
  if (!font) return 0;
  const TFontChar& c = font->GetChar(code);
  // Glyphs take their width plus the font's spacing; other entries take their amount. Without a
  // font, every width is 0.
  return c.type == FONT_CHAR ? c.width + font->GetSpacing() : c.amount;
}

int32_t CScrollText::SetText(const char* text) {
  FreePadded();
  m_Position = 0;
  m_PixelOffset = 0;
  m_PauseCount = 0;
  if (!text) return 1;
  // A font without a word-space amount still pads with one space a pixel.
  const int32_t space = std::max(CharWidth(' '), 1);
  // The padding is one more space than fits in the box, so the text enters from the right edge.
  // For example, a box 200 wide with spaces 5 wide gives 41 spaces; "Hi" then has m_TextLength 43,
  // and the base's text points at "Hi".
  const int64_t pad = static_cast<int64_t>(std::max(m_Width, 0)) / space + 1;
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  if (pad + length + 1 > CNTRL_MAX_BUFFER) return 0;
  m_pPadded = new (std::nothrow) char[static_cast<size_t>(pad + length + 1)];
  if (!m_pPadded) return 0;
  std::memset(m_pPadded, ' ', static_cast<size_t>(pad));
  std::memcpy(m_pPadded + pad, text, static_cast<size_t>(length) + 1);
  m_PadLength = static_cast<int32_t>(pad);
  m_TextLength = static_cast<int32_t>(pad + length);
  CControlBase::SetText(m_pPadded + pad);
  RedrawWork();
  return 1;
}

int32_t CScrollText::SetPixPerFrame(int32_t pixels) {
  m_PixPerFrame = pixels;
  return 1;
}

int32_t CScrollText::Start(uint32_t ms) {
  if (!m_pPadded) return 0;
  m_Still = 0;
  // Start returns 0 until SetText has made a padded text.
  ms = xClampTimerPeriod(ms);  // a script's delay of 0 still scrolls, one step a millisecond
  if (m_Running && m_Period != ms) RemoveTimer(m_Period);
  m_Running = 1;
  m_Period = ms;
  AddTimer(ms);
  return 1;
}

int32_t CScrollText::ShowStill(const char* text, uint32_t holdMs) {
  CFont* font = m_Look.m_pFont;
  if (!text || !font || !m_pWork) return 0;
  size_t length = 0;
  while (static_cast<uint8_t>(text[length]) >= 8) ++length;
  const std::string line(text, length);
  // The height is capped to fit the font's 16-bit sizes.
  const int32_t width = m_Width - 2 * kStillMargin, height = std::min(m_Height, 32767);
  if (line.empty() || width <= 0) return 0;
  // Wrapped into the control's width it must keep to its height: else it scrolls.
  const int32_t unbounded =
      font->GetTextHeight(line.c_str(), static_cast<int16_t>(width), static_cast<int16_t>(TEXT_UNBOUNDED), 0);
  if (unbounded <= 0 || unbounded > height) return 0;
  RemoveAllTimers();
  // With the padded text gone, TimerHandler only counts down the hold.
  FreePadded();
  const TRGBA black(0, 0, 0, 0);
  m_pWork->Fill(&black);
  font->CreateColor(&m_Look.m_TextColor);
  font->Text(m_pWork, line.c_str(), static_cast<int16_t>(kStillMargin), 0, static_cast<int16_t>(width),
             static_cast<int16_t>(height), &m_Look.m_TextColor, nullptr, TEXT_CENTER | TEXT_VCENTER);
  m_PixelOffset = 0;
  m_Still = 1;
  m_StillLeft = holdMs;
  m_Running = 1;
  m_Period = SCROLLTEXT_STILL_PERIOD;
  AddTimer(m_Period);
  Validate();
  return 1;
}

int32_t CScrollText::Stop() {
  m_Still = 0;
  if (m_pWork) {
    const TRGBA black(0, 0, 0, 0);
    m_pWork->Fill(&black);
  }
  RemoveAllTimers();
  // The box is cleared on screen; Start then refuses until SetText is called again.
  xGuiAddClearAreaGui(ScreenRect());
  m_Running = 0;
  FreePadded();
  return 1;
}

void CScrollText::RedrawWork() {
  if (!m_pWork) return;
  const TRGBA black(0, 0, 0, 0);
  m_pWork->Fill(&black);
  if (!m_pPadded || !m_Look.m_pFont) return;
  m_Look.m_pFont->CreateColor(&m_Look.m_TextColor);
  // The text starts at the left edge, from the current character.
  m_Look.m_pFont->Text(m_pWork, m_pPadded + m_Position, 0, 1, -1, static_cast<int16_t>(std::min(m_Height, 32767)),
                       &m_Look.m_TextColor, nullptr, 0);
}

void CScrollText::TimerHandler(uint32_t period) {
  // Ticks of other periods go to the base class.
  if (!m_Running || period != m_Period) {
    CStatic::TimerHandler(period);
    return;
  }
  if (m_Still) {
    // A still text is drawn once; it only counts down its time.
    m_StillLeft = m_StillLeft > period ? m_StillLeft - period : 0;
    if (m_StillLeft == 0) Stop();
    return;
  }
  if (!m_pPadded) return;
  if (m_PauseCount > 0) {
    --m_PauseCount;
  } else {
    const uint8_t code = m_Position < m_TextLength ? static_cast<uint8_t>(m_pPadded[m_Position]) : 0;
    if (code >= 1 && code <= SCROLLTEXT_PAUSE_LAST) {
      // A pause byte holds the scroll for its value times SCROLLTEXT_PAUSE_PERIODS ticks and is
      // then stepped over.
      m_PauseCount = code * SCROLLTEXT_PAUSE_PERIODS;
      if (++m_Position >= m_TextLength) m_Position = 0;
    } else if (code == SCROLLTEXT_STOP) {
      Stop();
      return;
    } else {
      m_PixelOffset += m_PixPerFrame;
      const int32_t width = CharWidth(code);
      if (m_PixelOffset >= width) {
        // The position wraps to 0 after the last byte, so the text loops and enters from the right
        // again. For example, with characters 8 wide at 3 pixels a tick, the offset runs 3, 6, 9;
        // at 9 the next character comes in with an offset of 1.
        if (++m_Position >= m_TextLength) m_Position = 0;
        m_PixelOffset -= width;
        RedrawWork();
      }
    }
  }
  Validate();
}

int32_t CScrollText::Draw(int32_t x, int32_t y, int32_t mode) {
  if (IsSkipped(mode)) return 0;
  if (m_State != XGUI_HIDDEN && m_pWork) {
    CRect area;
    area.SetXYWH(x + m_X, y + m_Y, m_Width, m_Height);
    xGuiPushClip();
    // The shifted picture is clipped to the control's box.
    xGuiSetSubClip(area);
    // The work picture's black is its empty ground: a transparent marquee lets what lies under it show there.
    const int32_t keyed = (m_Flags & CNTRL_TRANSPARENT) ? 1 : 0;
    xGuiDrawBitmap(m_pWork, 0, 0, x + m_X - m_PixelOffset, y + m_Y, m_pWork->m_Width, m_pWork->m_Height, keyed);
    xGuiPopClip();
  }
  CControlBase::Draw(x, y, mode);
  // A running marquee draws again next frame.
  if (m_Running && !m_Still) Validate();
  return 1;
}
