/*
 * Helpers that start an X server for each test, run the installer on it and judge its screenshots
 * pixel by pixel. SetUpWindow comes before StartInWindow, which fills m_pWindow for the waits and
 * Shot; TearDown drops the program before stopping the server. The free checks read pixels through
 * one helper that treats points outside the picture as black.
 */
#include "installerwindow.h"

#include <gtest/gtest.h>

namespace {
// What a pixel of the picture holds; black outside it.
void Pixel(const TRgbImage& p, int32_t x, int32_t y, uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  // Rows follow each other with three bytes per pixel, widened to size_t before multiplying; pixel
  // (2,1) of a 4-wide picture starts at byte (1*4+2)*3 = 18.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3;
  for (int c = 0; c < 3; ++c) rgb[c] = p.rgb[at + static_cast<size_t>(c)];
}
}  // namespace

void CInstallerWindowRun::SetUpWindow() {
  std::string missing;
  if (!CRoadXServer::Available(&missing)) GTEST_SKIP() << "no " << missing << " (scripts/setup-deps installs them)";
  ASSERT_TRUE(m_X.Start()) << m_X.Error();
}

void CInstallerWindowRun::TearDown() {
  // The program goes before the X server it draws on is stopped.
  m_pWindow.reset();
  m_X.Stop();
  CInstallerRun::TearDown();
}

bool CInstallerWindowRun::StartInWindow(const std::vector<std::string>& words) {
  m_pWindow = std::make_unique<CRoadXProgram>(m_X, m_Home);
  return m_pWindow->Start("install", words) && m_pWindow->WaitForWindow();
}

bool CInstallerWindowRun::WaitForDialog(int32_t ms) {
  return m_pWindow->WaitFor(
      [](const TRgbImage& p) {
        uint8_t rgb[3];
        Pixel(p, SInstallerPlaces::kDialogBarX, SInstallerPlaces::kDialogBarY, rgb);
        // Only this exact grey counts as a dialog's title bar.
        return rgb[0] == 28 && rgb[1] == 28 && rgb[2] == 28;
      },
      ms);
}

bool CInstallerWindowRun::WaitForEnabled(const SRoadRect& face, int32_t ms) {
  return m_pWindow->WaitFor([&face](const TRgbImage& p) { return InstallerWindowHasWhite(p, face); }, ms);
}

TRgbImage CInstallerWindowRun::Shot(const std::string& name) {
  TRgbImage picture = m_pWindow->Shot();
  RoadKeepShot(name, picture);
  return picture;
}

bool InstallerWindowHasWhite(const TRgbImage& picture, const SRoadRect& rect) {
  // Right and bottom edges are exclusive.
  for (int32_t y = rect.m_Top; y < rect.m_Bottom; ++y)
    for (int32_t x = rect.m_Left; x < rect.m_Right; ++x) {
      uint8_t rgb[3];
      Pixel(picture, x, y, rgb);
      if (rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200) return true;
    }
  return false;
}

double InstallerWindowBlackShare(const TRgbImage& picture) {
  return InstallerWindowBlackShare(picture, {0, 0, picture.width, picture.height});
}

double InstallerWindowBlackShare(const TRgbImage& picture, const SRoadRect& rect) {
  // An empty rectangle or picture reads as all black, so a below-threshold check fails.
  if (rect.Empty() || picture.width <= 0 || picture.height <= 0) return 1.0;
  size_t black = 0;
  for (int32_t y = rect.m_Top; y < rect.m_Bottom; ++y)
    for (int32_t x = rect.m_Left; x < rect.m_Right; ++x) {
      uint8_t rgb[3];
      Pixel(picture, x, y, rgb);
      black += rgb[0] < 16 && rgb[1] < 16 && rgb[2] < 16;
    }
  // Pixels past the picture's edge count as black; 5 black pixels in a 10 x 10 rectangle give
  // 0.05.
  return static_cast<double>(black) / (static_cast<double>(rect.m_Right - rect.m_Left) * (rect.m_Bottom - rect.m_Top));
}
