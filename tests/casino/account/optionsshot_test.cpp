// docs/lobby/options.png: the options window's three pages side by side, each as the player sees
// it after choosing its tab, the game page showing the regular blackjack table's settings.
//
//   VORRIN_CLIENT_SHOTS=docs/lobby build/tests/test_casino_account --gtest_filter='OptionsShot.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "casino/account/gamesettingsdlg.h"
#include "optionsfixture.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/globals.h"
#include "support/controlreaders.h"
#include "support/png.h"
#include "support/screenshot.h"

namespace {
constexpr int32_t kGap = 16;

// The window's part of the picture shown.
TRgbImage WindowPart(const CDialog& window) {
  const TRgbImage shown = ShownPicture();
  const CRect r = window.GetRect();
  TRgbImage part;
  part.width = r.right - r.left + 1;
  part.height = r.bottom - r.top + 1;
  for (int32_t y = 0; y < part.height; ++y) {
    const auto* row = shown.rgb.data() + (static_cast<size_t>(r.top + y) * shown.width + r.left) * 3;
    part.rgb.insert(part.rgb.end(), row, row + part.width * 3);
  }
  return part;
}

// The parts side by side on the lobby's dark ground, kGap apart and round them.
TRgbImage SideBySide(const std::vector<TRgbImage>& parts) {
  TRgbImage out;
  out.height = parts.front().height + 2 * kGap;
  out.width = kGap;
  for (const TRgbImage& part : parts) out.width += part.width + kGap;
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 8);
  int32_t x0 = kGap;
  for (const TRgbImage& part : parts) {
    for (int32_t y = 0; y < part.height; ++y)
      std::copy_n(part.rgb.data() + static_cast<size_t>(y) * part.width * 3, part.width * 3,
                  out.rgb.data() + (static_cast<size_t>(y + kGap) * out.width + x0) * 3);
    x0 += part.width + kGap;
  }
  return out;
}

class OptionsShot : public COptionsTest {};

TEST_F(OptionsShot, TheThreePages) {
  ASSERT_TRUE(Open());
  m_pWindow->OpenGameSettings(0);
  std::vector<TRgbImage> parts;
  auto take = [this, &parts](int32_t page) {
    return [this, &parts, page](CDialog&) {
      EXPECT_EQ(ShownPage(), page);
      parts.push_back(WindowPart(*m_pWindow));
    };
  };
  Pilot()
      .Do(IDD_OPTIONS, take(IDD_MUSICSETTINGS), "the music page")
      .Click(IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY)
      .When([this] { return ShownPage() == IDD_GRAPHICSSETTINGS; }, [] {}, "the display page")
      .Do(IDD_OPTIONS, take(IDD_GRAPHICSSETTINGS), "its picture")
      .Click(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES)
      .When([this] { return ShownPage() == IDD_GAMESETTINGS; }, [] {}, "the game page")
      .Do(IDD_OPTIONS, take(IDD_GAMESETTINGS), "its picture")
      .Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  ASSERT_EQ(parts.size(), 3u);
  if (const char* folder = std::getenv("VORRIN_CLIENT_SHOTS")) {
    EXPECT_TRUE(WritePng(std::string(folder) + "/options.png", SideBySide(parts)));
  }
}
}  // namespace
