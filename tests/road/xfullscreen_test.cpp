// Full screen on an X server without a window manager, which cannot change its mode and would not
// act on a full-screen request: the shipped casino, told by its options to start full screen,
// covers the whole screen with its 800 x 600 picture scaled, proportions kept, and keeps the
// option; the window's close request still ends it.
#include <gtest/gtest.h>

#include <string>

#include "road/kit/roadkit.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kScreenWidth = 1024, kScreenHeight = 768;

class XFullScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!CRoadXServer::Available(&missing)) GTEST_SKIP() << "no " << missing << " (scripts/setup-deps installs them)";
    ASSERT_TRUE(m_Server.Start(kScreenWidth, kScreenHeight)) << m_Server.Error();
  }
  CRoadXServer m_Server;
  CTempDir m_Dir;
};

// Not one colour: the start screen, not an empty window.
bool ShowsAPicture(const TRgbImage& p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const auto at = [&](int32_t x, int32_t y) { return p.rgb[(static_cast<size_t>(y) * p.width + x) * 3]; };
  for (int32_t y = top; y < bottom; y += 7)
    for (int32_t x = left; x < right; x += 7)
      if (at(x, y) != at(left, top)) return true;
  return false;
}

TEST_F(XFullScreen, TheCasinoCoversTheWholeScreenWithItsPictureScaled) {
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  WriteWholeFile(x.File("options.cfg"), "OPT_DISPLAYMODE = 420101\n");
  ASSERT_TRUE(x.Start("casino", {}));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  // 800 x 600 scaled to 1024 x 768: the same proportions, so the picture fills the screen.
  TRgbImage shown;
  EXPECT_TRUE(x.WaitFor(
      [&](const TRgbImage& p) {
        return p.width == kScreenWidth && p.height == kScreenHeight && ShowsAPicture(p, 0, 0, p.width, p.height);
      },
      kRoadPatienceMs, &shown))
      << "the window is " << shown.width << " x " << shown.height << "\n" << x.Log();
  RoadKeepShot("xvfb_fullscreen.png", shown);
  EXPECT_NE(ReadWholeFile(x.File("options.cfg")).find("OPT_DISPLAYMODE = 420101"), std::string::npos);
  EXPECT_TRUE(x.RequestClose());
  EXPECT_EQ(x.WaitEnd(), 1) << x.Log();
}

}  // namespace
