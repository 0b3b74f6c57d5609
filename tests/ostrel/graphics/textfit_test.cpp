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

namespace {
// A wrapped text whose word is wider than its place (a file's path under a message): the word is
// broken into pieces that fit, between the path's folders where it can be, and nothing of it is
// lost; shorter words stay as they are.
TEST_F(TextFit, AWordWiderThanTheLineIsBrokenBetweenFoldersAndKeptWhole) {
  const int32_t width = Width("/home/player/casino/");
  const struct {
    std::string text;
    std::string broken;
  } cases[] = {
      {"The disk is full.", "The disk is full."},
      {"/home/player/casino/srvmap.lst", "/home/player/casino/\nsrvmap.lst"},
      {"Saved:\n/home/player/casino/a/b/c/d/e/f.lst", "Saved:\n/home/player/casino/\na/b/c/d/e/f.lst"},
      // No folder to break at: after the last letter that fits.
      {std::string(40, 'W'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string broken = xBreakLongWords(m_Font, c.text.c_str(), width);
    if (!c.broken.empty()) EXPECT_EQ(broken, c.broken);
    std::string joined;
    size_t from = 0;
    for (size_t at = broken.find('\n'); from <= broken.size(); at = broken.find('\n', from)) {
      const std::string line = broken.substr(from, at == std::string::npos ? std::string::npos : at - from);
      EXPECT_LE(Width(line), width) << line;
      if (at == std::string::npos) break;
      from = at + 1;
    }
    std::string withoutBreaks = broken;
    std::string original = c.text;
    std::erase(withoutBreaks, '\n');
    std::erase(original, '\n');
    EXPECT_EQ(withoutBreaks, original) << "nothing is lost";
  }
}
}  // namespace
