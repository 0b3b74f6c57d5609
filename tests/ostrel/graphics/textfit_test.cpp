// A line shortened to a width with the stock font: whole when it fits, else its longest start that
// fits with "..." after it, measured by the font itself; and a word too wide for its line broken
// alike by every wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/controls/editmetrics.h"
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
// Every wrapping of the toolkit (the font's layout, which the controls draw with, and the edit's
// lines) breaks a word wider than its line (a file's path under a message) the same way: into
// pieces that fit, between the path's folders where it can be, else after the last character that
// fits, and nothing of it is lost; shorter words stay whole.
class WordBreak : public TextFit {
 public:
  // The lines of text as the font lays it out in width.
  std::vector<std::string> LaidOut(const std::string& text, int32_t width) {
    std::vector<std::string> lines;
    TTextInfo info{};
    for (int32_t line = 1; m_Font.GetLineIndex(text.c_str(), static_cast<int16_t>(width), int16_t{-1}, line, &info, 0); ++line)
      lines.push_back(Trimmed(text.substr(info.firstIndex, info.lastIndex - info.firstIndex)));
    return lines;
  }
  // The lines of text as an edit wraps it in width.
  std::vector<std::string> Edited(const std::string& text, int32_t width) {
    CEditMetrics metrics;
    metrics.Use(&m_Font);
    std::vector<int32_t> starts;
    metrics.Wrap(text.c_str(), static_cast<int32_t>(text.size()), width, starts);
    std::vector<std::string> lines;
    for (size_t n = 0; n < starts.size(); ++n) {
      const size_t end = n + 1 < starts.size() ? static_cast<size_t>(starts[n + 1]) : text.size();
      lines.push_back(Trimmed(text.substr(starts[n], end - starts[n])));
    }
    return lines;
  }
  // A line without the new line or the spaces that end it.
  static std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
  }
};

TEST_F(WordBreak, AWordWiderThanTheLineIsBrokenBetweenFoldersAndKeptWholeByEveryWrapping) {
  // Room for a few letters after the folders: the break goes back to the last "/".
  const int32_t width = Width("/home/player/casino/srv");
  const struct {
    std::string text;
    std::vector<std::string> lines;  // none: only that each fits and nothing is lost
  } cases[] = {
      {"The disk is full.", {"The disk is full."}},
      {"/home/player/casino/srvmap.lst", {"/home/player/casino/", "srvmap.lst"}},
      {"Saved:\n/home/player/casino/srvmap.lst", {"Saved:", "/home/player/casino/", "srvmap.lst"}},
      {"Saved:\n/home/player/casino/a/b/c/d/e/f.lst", {}},
      {"C:\\Vorrin\\Casino\\Saved\\srvmap.lst", {}},
      // A folder's name wider than the line: after the last letter that fits.
      {"/" + std::string(40, 'W') + "/x", {}},
      // No folder to break at.
      {std::string(40, 'W'), {}},
  };
  using Wrapping = std::vector<std::string> (WordBreak::*)(const std::string&, int32_t);
  const struct {
    const char* name;
    Wrapping wrap;
  } wrappings[] = {{"the font's layout", &WordBreak::LaidOut}, {"an edit's lines", &WordBreak::Edited}};
  for (const auto& w : wrappings) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ": " + c.text);
      const std::vector<std::string> lines = (this->*w.wrap)(c.text, width);
      if (!c.lines.empty()) {
        EXPECT_EQ(lines, c.lines);
      }
      std::string joined, original = c.text;
      for (const std::string& line : lines) {
        EXPECT_LE(Width(line), width) << line;
        joined += line;
      }
      std::erase(original, '\n');
      EXPECT_EQ(joined, original) << "nothing is lost";
    }
  }
  // The Windows path breaks between its folders too.
  EXPECT_EQ(LaidOut("C:\\Vorrin\\Casino\\Saved\\srvmap.lst", Width("C:\\Vorrin\\Casino\\Sa")).front(),
            "C:\\Vorrin\\Casino\\");
}
}  // namespace
