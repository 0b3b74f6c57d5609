// A line shortened to a width with the stock font: whole when it fits, else its longest start that
// fits with "..." after it, measured by the font itself.
#include <gtest/gtest.h>

#include <string>

#include "ostrel/graphics/font.h"
#include "ostrel/graphics/textfit.h"
#include "support/runtimefixture.h"
#include "support/testpaths.h"

namespace {

class TextFit : public CRuntimeTest {
 protected:
  void SetUp() override {
    CRuntimeTest::SetUp();
    ASSERT_EQ(m_Font.Load((std::string(VORRIN_DIST_DIR) + "/fonts/sans11.xbf").c_str()), 1);
  }
  int32_t Width(const std::string& text) { return m_Font.GetTextWidth(text.c_str(), -1, -1, TEXT_SINGLELINE); }
  CFont m_Font;
};

TEST_F(TextFit, ALineTooWideEndsInDotsAfterItsLongestStartThatFits) {
  const int32_t plate = 70;
  const struct {
    std::string text;
    int32_t width;
    std::string shown;
  } cases[] = {
      {"Marco", plate, "Marco"},
      {"", plate, ""},
      {"WWWWWWWWWWWWWWWWWWWW", Width("WWWWWW..."), "WWWWWW..."},
      {"WWWWWWWWWWWWWWWWWWWW", Width("WWWWWW...") - 1, "WWWWW..."},
      // The space before the dots goes; the dots follow the last letter.
      {"Maximilian Kowalczyk", Width("Maximilian K") - 1, "Maximilian..."},
      {"Maximilian Kowalczyk", Width("Maximilian Ko..."), "Maximilian Ko..."},
      // Only the first line counts.
      {"Ann\nWWWWWWWWWWWWWWWWWWWW", plate, "Ann\nWWWWWWWWWWWWWWWWWWWW"},
      {"WWWWWWWWWWWWWWWWWWWW\nAnn", Width("WW..."), "WW..."},
      {"WWWW", 2, "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    const std::string shown = xFitLine(m_Font, c.text.c_str(), c.width);
    EXPECT_EQ(shown, c.shown);
    if (shown != "...") {
      EXPECT_LE(Width(shown), c.width);
    }
  }
}

}  // namespace
