/*
 * Sets the window fixture up on an 800 x 600, 24-bit windowed screen in the base look, and reads
 * back the picture it shows. SetUp makes the video mode current, then handles the platform's
 * pending messages and loads the base resources. At turns a window-relative place into a pixel of
 * a captured image, and Light scans a band of rows for near-white text. EditGames rewrites the
 * working folder's games list before a test opens the window.
 */
#include "picturefixture.h"

#include <gtest/gtest.h>

#include "ostrel/resources/basepack.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/winmsg.h"
#include "platform/display/headless.h"
#include "support/testpaths.h"

void CHistoryPictureTest::SetUp() {
  CHistoryWindowTest::SetUp();
  CDibScreen* screen = sglb->m_pDibScreen;
  ASSERT_NE(screen, nullptr);
  // The mode is added before it is made current; InitModeRez uses the mode added here.
  ASSERT_EQ(screen->AddWindowVideoMode(800, 600, 24, -1), 1);
  ASSERT_EQ(screen->InitModeRez(800, 600, 24, VMODE_WINDOW), 1);
  glb->m_pCurrentScreen = screen;
  ASSERT_EQ(screen->SetScreenWindowProperties(0, -1, -1), 1);
  TPlatformMessage m;
  while (PlatformDisplay()->PeekMessage(m)) SystemWindowProc(sglb->m_hMainWnd, m.message, m.wParam, m.lParam);
  ASSERT_EQ(xLoadBaseResData(&m_Base, VORRIN_DIST_DIR), 1);
}

void CHistoryPictureTest::TearDown() {
  // The window goes before the base tear-down takes its screen and resources away.
  m_pWindow.reset();
  CHistoryWindowTest::TearDown();
}

TRGBA CHistoryPictureTest::At(const TRgbImage& image, int32_t x, int32_t y) {
  int32_t wx = 0, wy = 0;
  m_pWindow->GetPos(wx, wy);
  // The image is row-major RGB, three bytes a pixel, and the window's place is added. For example,
  // a window at (10, 20), x = 5, y = 2 and width 800 give ((22 * 800) + 15) * 3 = 52845.
  const size_t at = (static_cast<size_t>(wy + y) * static_cast<size_t>(image.width) + static_cast<size_t>(wx + x)) * 3;
  return TRGBA(image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]);
}

bool CHistoryPictureTest::Light(const TRgbImage& image, int32_t x, int32_t y, int32_t h) {
  // The band is 200 pixels wide from x and h rows deep from y. A pixel counts when all three
  // channels are above 200.
  for (int32_t j = y; j < y + h; ++j)
    for (int32_t i = x; i < x + 200; ++i) {
      const TRGBA c = At(image, i, j);
      if (c.r > 200 && c.g > 200 && c.b > 200) return true;
    }
  return false;
}

void CHistoryPictureTest::EditGames(const std::string& from, const std::string& to) {
  std::string games = ReadWholeFile(m_Dir->File("games.xrs"));
  // Only the first occurrence is replaced. Text that is not found fails the test and leaves the
  // file as it was.
  const size_t at = games.find(from);
  ASSERT_NE(at, std::string::npos);
  games.replace(at, from.size(), to);
  WriteWholeFile(m_Dir->File("games.xrs"), games);
}
