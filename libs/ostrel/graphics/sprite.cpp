/*
 * Draws an animated sprite on the screen through the message bus: each frame is an area of one
 * bitmap, found by the corners in m_pFrames. Create makes one background-save picture per screen
 * page in the screen's format, builds the corner list and registers MsgHandler twice for draw
 * messages and once for clear messages. Per page, the m_Saved flag makes the first draw call save
 * the background under the sprite and the next one call Draw, while clear messages put the
 * background back through Restore. Draw advances the frame through Animate, following the
 * animation mode in m_Flags; Free puts back what is drawn and unregisters.
 */
#include "ostrel/graphics/sprite.h"

#include <algorithm>
#include <new>

#include "ostrel/graphics/bitmap.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"

CSprite::~CSprite() { Free(); }

CScreenBase* CSprite::Screen() { return xCurrentScreen(); }

CSprite::SPage& CSprite::CurrentPage() {
  const CScreenBase* screen = Screen();
  // A page number outside 0..SCREEN_PAGES-1 is clamped, and without a screen page 0 is used.
  const int32_t page = screen ? std::clamp(screen->GetCurrentPage(), 0, SCREEN_PAGES - 1) : 0;
  return m_Pages[page];
}

// The drawn size is the smaller of the sprite size and the frame size, never below 0.
int32_t CSprite::DrawWidth() const { return std::max(0, std::min(m_Width, m_FrameWidth)); }
int32_t CSprite::DrawHeight() const { return std::max(0, std::min(m_Height, m_FrameHeight)); }

int32_t CSprite::Create(CBitmap* bitmap, const TPoint* frames, int32_t frameWidth, int32_t frameHeight, int32_t x,
                        int32_t y, int32_t flags, int32_t delay, int32_t mode) {
  Free();
  if (!bitmap) return 0;
  // A frame size below 1 means the whole bitmap; a bitmap with no size still fails.
  if (frameWidth < 1) frameWidth = bitmap->m_Width;
  if (frameHeight < 1) frameHeight = bitmap->m_Height;
  if (frameWidth < 1 || frameHeight < 1) return 0;
  m_pBitmap = bitmap;
  m_FrameWidth = m_Width = frameWidth;
  m_FrameHeight = m_Height = frameHeight;
  m_X = x;
  m_Y = y;
  m_Flags = flags | SPRITE_VISIBLE;
  m_Mode = mode;
  m_Frame = 0;
  m_Status = SPRITE_FORWARD;
  // A delay of 0 or less keeps the previous delay and countdown.
  if (delay > 0) {
    m_Delay = delay;
    m_Countdown = 0;
  }

  CScreenBase* screen = Screen();
  const SVmode* screenMode = screen ? screen->GetActiveMode() : nullptr;
  for (SPage& page : m_Pages) {
    auto* saved = new (std::nothrow) CBitmap;
    page = SPage{};
    if (!saved) {
      Free();
      return 0;
    }
    page.m_pSaved = saved;
    int32_t ok;
    // For an indexed screen mode the save picture is 8-bit with the screen palette; otherwise
    // 24-bit RGB converted to the screen format.
    if (screenMode && screenMode->Indexed) {
      ok = saved->CreateIndex(frameWidth, frameHeight, 8, screen->GetPalette(), 0);
    } else {
      ok = saved->CreateRGB(frameWidth, frameHeight, 24, 8, 8, 8, 16, 8, 0, 0);
      if (ok && screenMode) ok = screen->MakeScreenFormat(saved, 1);
    }
    if (!ok) {
      Free();
      return 0;
    }
  }

  int32_t count = 0;
  if (frames) {
    while (frames[count].x != -1 && frames[count].y != -1) ++count;
  } else {
    // Without a list the frames lie side by side along the top: a bitmap 200 wide with frames 48
    // wide gives 4 frames at x 0, 48, 96 and 144.
    count = bitmap->m_Width / frameWidth;
  }
  if (count > 0) {
    m_pFrames = new (std::nothrow) TPoint[static_cast<size_t>(count)];
    if (!m_pFrames) {
      Free();
      return 0;
    }
    for (int32_t i = 0; i < count; ++i) m_pFrames[i] = frames ? frames[i] : TPoint{i * frameWidth, 0};
  }
  m_NumFrames = count;

  // SPRITE_LATE selects the later draw priority; the save registration uses its own priority.
  xRegisterMsgHandler(this, XMSG_BUS_DRAW, (m_Flags & SPRITE_LATE) ? BUSPRI_SPRITE_DRAW_LATE : BUSPRI_SPRITE_DRAW);
  xRegisterMsgHandler(this, XMSG_BUS_DRAW, BUSPRI_SPRITE_SAVE);
  xRegisterMsgHandler(this, XMSG_BUS_CLEAR, BUSPRI_SPRITE_RESTORE);
  m_OnBus = true;
  return 1;
}

void CSprite::Free() {
  if (m_OnBus) {
    // A frame drawn and not yet put back would stay on the screen for good. One on another page
    // (a screen whose pages are real buffers) cannot be reached now: that page gets it back from
    // the persistent picture at its next clear.
    if (CScreenBase* screen = Screen()) {
      SPage& current = CurrentPage();
      Restore(current);
      for (SPage& page : m_Pages) {
        if (&page == &current || !page.m_Drawn) continue;
        const CRect& r = page.m_DrawnRect;
        // m_DrawnRect holds width and height in right and bottom, so inclusive corners are
        // computed: left 10, width 20 gives 29.
        screen->AddClearAreaGui(r.left, r.top, r.left + r.right - 1, r.top + r.bottom - 1);
        page.m_Drawn = 0;
      }
    }
    // Every entry, whatever flag 64 says now: it may have changed since the registration.
    xRemoveMsgHandlers(this);
    m_OnBus = false;
  }
  delete[] m_pFrames;
  m_pFrames = nullptr;
  m_NumFrames = 0;
  for (SPage& page : m_Pages) {
    delete page.m_pSaved;
    page = SPage{};
  }
  m_pBitmap = nullptr;
}

// Out-of-range frames, non-positive delays and unknown statuses are ignored.
void CSprite::SetCurrentFrame(int32_t frame) {
  if (frame >= 0 && frame < m_NumFrames) m_Frame = frame;
}

void CSprite::SetFrameDelay(int32_t delay) {
  if (delay > 0) m_Delay = delay;
}

void CSprite::SetAnimationStatus(int32_t status) {
  if (status == SPRITE_STOPPED || status == SPRITE_FORWARD || status == SPRITE_BACKWARD) m_Status = status;
}

void CSprite::Restore(SPage& page) {
  if (!page.m_Drawn) return;
  if (CScreenBase* screen = Screen())
    screen->RestoreSpriteScreen(page.m_pSaved, page.m_DrawnRect.left, page.m_DrawnRect.top, page.m_DrawnRect.right,
                                page.m_DrawnRect.bottom);
  // Once only: a second restore would put back what may since have changed underneath.
  page.m_Drawn = 0;
}

int32_t CSprite::MsgHandler(uint32_t message, TMsgParam, TMsgParam) {
  CScreenBase* screen = Screen();
  // Always returns 1; without a screen, or once unregistered, nothing is done.
  if (!screen || !m_OnBus) return 1;
  SPage& page = CurrentPage();
  if (message == XMSG_BUS_DRAW) {
    // An invisible sprite takes its frame off and forgets the saved background, so it saves afresh
    // when shown again.
    if (!(m_Flags & SPRITE_VISIBLE)) {
      Restore(page);
      page.m_Saved = 0;
    } else if (!page.m_Saved) {
      // A frame still up from a flip without a clear goes first, or it would be saved as background.
      Restore(page);
      screen->UpdateSpriteRestore(m_X, m_Y, DrawWidth(), DrawHeight(), 0, 0, page.m_pSaved);
      page.m_Saved = 1;
    } else {
      Draw();
    }
  } else if (message == XMSG_BUS_CLEAR) {
    Restore(page);
  }
  return 1;
}

void CSprite::Draw() {
  CScreenBase* screen = Screen();
  SPage& page = CurrentPage();
  // The next flip saves afresh, whatever happens here.
  page.m_Saved = 0;
  // A frame outside the list draws nothing, and the page keeps its drawn state.
  if (m_Frame < 0 || m_Frame >= m_NumFrames || !screen || !m_pFrames) return;
  const TPoint& corner = m_pFrames[m_Frame];
  const int32_t w = DrawWidth(), h = DrawHeight();
  if (m_Flags & SPRITE_CLIP) {
    if (screen->PushClip()) {
      screen->SetClip(m_Clip.left, m_Clip.top, m_Clip.right, m_Clip.bottom);
      screen->DrawSpriteScreen(m_pBitmap, corner.x, corner.y, m_X, m_Y, w, h, m_Mode, 0);
      screen->PopClip();
    }
  } else {
    screen->DrawSpriteScreen(m_pBitmap, corner.x, corner.y, m_X, m_Y, w, h, m_Mode, 0);
  }
  page.m_DrawnRect.Set(m_X, m_Y, w, h);
  page.m_Drawn = 1;
  // With delay d, the frame changes on every d+1st draw: for d 2 the countdown runs 0 (advance,
  // reset to 2), 2, 1, 0 (advance).
  if (m_Status != SPRITE_STOPPED && (m_Delay == 0 || m_Countdown == 0)) Animate();
  if (m_Countdown < 1) {
    m_Countdown = m_Delay;
  } else {
    --m_Countdown;
  }
}

void CSprite::Animate() {
  const int32_t last = m_NumFrames - 1;
  switch (m_Flags & SPRITE_ANIM_MASK) {
    case SPRITE_ANIM_LOOP:
      // Loop wraps to 0 after the last frame; ONCE stops on the last frame, ONCE_RESET stops back
      // at frame 0.
      m_Frame = m_Frame >= last ? 0 : m_Frame + 1;
      break;
    case SPRITE_ANIM_ONCE:
      if (m_Frame >= last) {
        m_Status = SPRITE_STOPPED;
      } else {
        ++m_Frame;
      }
      break;
    case SPRITE_ANIM_ONCE_RESET:
      if (m_Frame >= last) {
        m_Status = SPRITE_STOPPED;
        m_Frame = 0;
      } else {
        ++m_Frame;
      }
      break;
    case SPRITE_ANIM_PINGPONG:
    // With 3 frames, ping-pong runs 0, 1, 2, 1, 0, 1 and on; the once form stops on reaching frame
    // 0 moving backward, and a single frame stops at once.
    case SPRITE_ANIM_PINGPONG_ONCE: {
      const bool once = (m_Flags & SPRITE_ANIM_MASK) == SPRITE_ANIM_PINGPONG_ONCE;
      if (m_Status == SPRITE_FORWARD) {
        if (m_Frame < last) {
          ++m_Frame;
        } else {
          m_Status = SPRITE_BACKWARD;
          if (m_Frame > 0) --m_Frame;
        }
      } else if (m_Frame >= 1) {
        --m_Frame;
      } else if (!once) {
        m_Status = SPRITE_FORWARD;
        if (last > 0) ++m_Frame;
      }
      if (once && m_Status == SPRITE_BACKWARD && m_Frame == 0) m_Status = SPRITE_STOPPED;
      break;
    }
    default:
      break;
  }
}
