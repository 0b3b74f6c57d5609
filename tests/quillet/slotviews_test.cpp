// The slot games' round views on generated fixtures: the reel-sheet slot and Gp2, the
// symbol-strip slot and the scripted slot; their rows, the images each picked round shows (pixel
// probes of the fixture's colours), texts, dimmed lines, paylines and win markers, and the
// scripts they refuse.
#include <gtest/gtest.h>

#include "historyrow.h"
#include "jbshistory.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "slotcorehistory.h"
#include "slothistory.h"
#include "viewfixtures.h"

namespace {
using TCells = std::vector<std::string>;

class SlotViews : public CViewFixtureTest {
 protected:
  template <class TView>
  static int32_t State(TView& view, int32_t id) {
    CControlBase* c = view.FindControl(id);
    return c ? c->GetState() : -1;
  }
};

template <class TView>
std::vector<TCells> NumberedRows(CViewFixtureTest& test, TView& view, const std::vector<std::string>& texts) {
  CRecords records;
  records.Add(1, 1, 40, "ann", "");
  for (const std::string& t : texts) {
    records.Add(1, 0, 41, "ann", "");
    records.Add(1, HISTORY_KIND_ROUND, 0, "ann", t);
  }
  test.Read(view, records);
  std::vector<TCells> rows;
  for (int32_t i = 1; i < view.GetNumRows(); ++i) rows.push_back(test.Cells(view.GetRow(i)));
  // Read numbers the round records 1, 2 and so on in list order.
  int32_t round = 0;
  for (CNode* n = records.List().HeadNode(); n; n = n->m_pNext) {
    const auto* r = static_cast<THistoryRecord*>(n->m_pData);
    if (r->m_Kind == HISTORY_KIND_ROUND) {
      EXPECT_EQ(r->m_Value, ++round) << "numbered in the record";
    }
  }
  return rows;
}

TEST_F(SlotViews, SlotRowsAndTheImagesOfTheStops) {
  auto view = Make<CSlotHistory>("views/slot.xrs", 1080000);
  ASSERT_TRUE(view);
  const auto rows = NumberedRows(
      *this, *view, {"DEN=0.25;COINS=2;BET=0.5;WINID=3;WIN=7.5;NEWBAL=50;", "WINID=10;", "WINID=-1;", "WINID=9;"});
  ASSERT_EQ(rows.size(), 4u);
  // Fractional amounts show two decimals ($0.50, $7.50) and whole ones none ($50), while WINID 3
  // reads as "Pays 15".
  EXPECT_EQ(rows[0], (TCells{"1", "ann", "$0.25", "2", "$0.50", "Pays 15", "$7.50", "$50"}));
  // WINID 10 and -1 both read "No win", while 9 reads "Pays 45".
  EXPECT_EQ(rows[1][5], "No win");
  EXPECT_EQ(rows[2][5], "No win");
  EXPECT_EQ(rows[3][5], "Pays 45");
  // Images 0, 7 and 43 of the reel sheet, probed at (1, 1).
  for (int32_t i : {0, 7, 43}) EXPECT_TRUE(SameRgb(Pixel(*view->GetImage(i), 1, 1), SheetColour(i))) << i;

  auto reel = [&](int32_t k) { return Face(view->FindControl(IDC_SLOTHIST_REEL1 + k), 1, 1); };
  // Stop s shows sheet image 2 * s + 1: stop 3 gives 7, stop 0 gives 1, and stop 21 gives 43.
  Show(*view, "R0=3;R1=0;R2=21;");
  EXPECT_TRUE(SameRgb(reel(0), SheetColour(7))) << "stop 3: image 7";
  EXPECT_TRUE(SameRgb(reel(1), SheetColour(1)));
  EXPECT_TRUE(SameRgb(reel(2), SheetColour(43)));
  EXPECT_EQ(Text(view->FindControl(IDC_SLOTHIST_ROUND)), "7") << "the record's round";
  EXPECT_EQ(State(*view, IDC_SLOTHIST_REEL1), XGUI_RELEASED);
  // Stop 22 (image 45) or an absent key leave the reel.
  Show(*view, "R0=22;R2=5;");
  EXPECT_TRUE(SameRgb(reel(0), SheetColour(7)));
  EXPECT_TRUE(SameRgb(reel(1), SheetColour(1)));
  EXPECT_TRUE(SameRgb(reel(2), SheetColour(11)));
  // -1 and the two int32 extremes leave all three reels as the last round set them.
  Show(*view, "R0=-1;R1=2147483647;R2=-2147483648;");
  EXPECT_TRUE(SameRgb(reel(0), SheetColour(7)));
  EXPECT_TRUE(SameRgb(reel(1), SheetColour(1)));
  EXPECT_TRUE(SameRgb(reel(2), SheetColour(11)));
}

TEST_F(SlotViews, Gp2ShowsTheBonusWhateverTheWinIdElseTheResult) {
  auto view = Make<CGp2History>("views/gp2.xrs", 1040000);
  ASSERT_TRUE(view);
  // WINID 23 has a result text and 24 does not, so only the first row shows one.
  EXPECT_EQ(NumberedRows(*this, *view, {"WINID=23;", "WINID=24;"}),
            (std::vector<TCells>{{"1", "ann", "", "", "", "Line pays 23", "", ""},
                                 {"2", "ann", "", "", "", "No win", "", ""}}));
  auto reel = [&](int32_t k) { return Face(view->FindControl(IDC_SLOTHIST_REEL1 + k), 1, 1); };
  // Reads both result controls, with "-" marking one that is hidden.
  auto results = [&]() {
    return std::vector<std::string>{
        State(*view, IDC_GP2HIST_RESULT1) == XGUI_HIDDEN ? "-" : Text(view->FindControl(IDC_GP2HIST_RESULT1)),
        State(*view, IDC_GP2HIST_RESULT2) == XGUI_HIDDEN ? "-" : Text(view->FindControl(IDC_GP2HIST_RESULT2))};
  };
  // A 1024-digit amount, which the view does not take as a bonus.
  const std::string kilo(1024, '9');
  const struct {
    std::string m_Text;
    std::vector<std::string> m_Results;
  } cases[] = {
      {"R0=0;R1=21;R2=22;BONUSWIN=12.5;WINID=5;", {"BONUS WIN: $12.50", "BONUS WIN: $12.50"}},
      {"BONUSWIN=3;WINID=0;", {"BONUS WIN: $3", "BONUS WIN: $3"}},
      {"WINID=0;", {"-", "-"}},
      {"WINID=5;", {"Line pays 5", "Line pays 5"}},
      {"WINID=24;", {"-", "-"}},
      {"BONUSWIN=" + kilo + ";WINID=23;", {"Line pays 23", "Line pays 23"}},  // no amount: the result
      {"BONUSWIN=;WINID=-1;", {"-", "-"}},
  };
  // Only the first case has R keys, so every later case leaves the reels at 0, 21 and the
  // untouched third.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Text.substr(0, 40));
    // A BONUSWIN amount takes both results over WINID; without one, WINID 0, 24 or -1 hides both,
    // and 5 or 23 shows its line text.
    Show(*view, c.m_Text);
    EXPECT_EQ(results(), c.m_Results);
    // Stops 0 and 21 show their images, while stop 22 leaves the third reel at the face colour (1,
    // 2, 3) it had before any round.
    EXPECT_TRUE(SameRgb(reel(0), Gp2Colour(0)));
    EXPECT_TRUE(SameRgb(reel(1), Gp2Colour(21)));
    EXPECT_TRUE(SameRgb(Face(view->FindControl(IDC_SLOTHIST_REEL1 + 2), 1, 1), TRGBA(1, 2, 3)))
        << "stop 22: never shown";
  }
}

TEST_F(SlotViews, Gp2BonusTextsAreCutToTheirControlsAndOnlyOnePatternIsTaken) {
  const struct {
    const char* m_Pattern;
    const char* m_Shown;
  } cases[] = {
      {"Bonus of %s!", "Bonus of $8!"},
      {"%s %s", "BONUS WIN: $8"},
      {"%d won %s", "BONUS WIN: $8"},
      {"A very long bonus text that runs past the box: %s", "A very long bonus text that run"},
  };
  // The script's "BONUS WIN: %s" is replaced by each pattern. A pattern with one %s is used; two
  // %s or a %d are not taken, and the text still reads "BONUS WIN: $8"; the long pattern is kept
  // to its first 31 characters.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Pattern);
    EditScript("gp2.xrs", "\"BONUS WIN: %s\"", std::string("\"") + c.m_Pattern + "\"", "bonus.xrs");
    auto view = Make<CGp2History>("views/bonus.xrs", 1040000);
    ASSERT_TRUE(view);
    // The text holds only BONUSWIN, so the amount 8 shows as $8.
    Show(*view, "BONUSWIN=8;");
    EXPECT_EQ(Text(view->FindControl(IDC_GP2HIST_RESULT1)), c.m_Shown);
  }
}

TEST_F(SlotViews, JbsReelsAboutTheirStopsAndTheDimmedLines) {
  auto view = Make<CJbsHistory>("views/jbs.xrs", 2230000);
  ASSERT_TRUE(view);
  // The Jbs row has seven cells and no result column, and BET=3 shows as a bare 3, unlike DEN and
  // the win.
  EXPECT_EQ(NumberedRows(*this, *view, {"DEN=0.25;COINS=2;BET=3;WIN=5;NEWBAL=100;"}),
            (std::vector<TCells>{{"1", "ann", "$0.25", "2", "3", "$5", "$100"}}));
  // Twenty places per strip, so stops wrap modulo 20.
  ASSERT_EQ(view->GetReelSize(), 20);
  constexpr int32_t h = 30;
  auto expectReel = [&](int32_t k, int32_t stop) {
    CControlBase* reel = view->FindControl(IDC_JBSHIST_REEL1 + k);
    int32_t w = 0, ch = 0;
    reel->GetSize(w, ch);
    // Each reel control is three symbols tall.
    EXPECT_EQ(ch, 3 * h);
    for (int32_t row = 0; row < 3; ++row)
      EXPECT_TRUE(SameRgb(Face(reel, 1, row * h + 1), JbsColour(JbsStrip(k, (stop - 1 + row + 20) % 20))))
          << "reel " << k << " stop " << stop << " row " << row;
  };
  Show(*view, "R0=0;R1=19;R2=5;COINS=1;");
  expectReel(0, 0);  // positions 19, 0 and 1 from the top
  expectReel(1, 19);
  expectReel(2, 5);
  EXPECT_EQ(State(*view, IDC_JBSHIST_LINE2), XGUI_DISABLED);
  EXPECT_EQ(State(*view, IDC_JBSHIST_LINE3), XGUI_DISABLED);
  Show(*view, "R0=20;R1=-1;R2=6;COINS=2;");
  expectReel(0, 0);
  expectReel(1, 19);
  expectReel(2, 6);
  EXPECT_EQ(State(*view, IDC_JBSHIST_LINE2), XGUI_RELEASED);
  EXPECT_EQ(State(*view, IDC_JBSHIST_LINE3), XGUI_DISABLED);
  // Three coins, no COINS key, or zero coins all leave both lines lit.
  for (const char* coins : {"COINS=3;", "", "COINS=0;"}) {
    Show(*view, coins);
    EXPECT_EQ(State(*view, IDC_JBSHIST_LINE2), XGUI_RELEASED) << coins;
    EXPECT_EQ(State(*view, IDC_JBSHIST_LINE3), XGUI_RELEASED) << coins;
  }
}

TEST_F(SlotViews, JbsStripEntriesOffTheSymbolsShowNothing) {
  // Reel 1's strip starts "0, 5, 4, ...": its first two places become 9 and -1.
  EditScript("jbs.xrs", "REEL_SYMBOLS_1 = 0, 5,", "REEL_SYMBOLS_1 = 9, -1,", "offstrip.xrs");
  auto view = Make<CJbsHistory>("views/offstrip.xrs", 2230000);
  ASSERT_TRUE(view);
  // Stop 1 shows places 0, 1 and 2 from the top, so rows 0 and 1 show the edited entries and row 2
  // shows the strip's place 2.
  Show(*view, "R0=1;");
  CControlBase* reel = view->FindControl(IDC_JBSHIST_REEL1);
  // Both probes expect plain (0, 255, 0), not a symbol colour: the entries 9 and -1 draw no
  // symbol.
  EXPECT_TRUE(SameRgb(Face(reel, 1, 1), TRGBA(0, 255, 0))) << "9: the place left empty";
  EXPECT_TRUE(SameRgb(Face(reel, 1, 31), TRGBA(0, 255, 0))) << "-1: the place left empty";
  EXPECT_TRUE(SameRgb(Face(reel, 1, 61), JbsColour(JbsStrip(0, 2))));
}

TEST_F(SlotViews, SlotCoreMakesItsSymbolStaticsPaylinesAndMarkers) {
  auto view = Make<CSlotCoreHistory>("views/slotcore.xrs", 2250000);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetNumReels(), 5);
  ASSERT_EQ(view->GetNumSymbolRows(), 3) << "four visible symbols: three rows";
  ASSERT_EQ(view->GetNumPaylines(), 5);
  int32_t x0 = 0, y0 = 0;
  // Positions are checked relative to reel 0, row 0.
  view->GetSymbolStatic(0, 0)->GetPos(x0, y0);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t j = 0; j < 5; ++j) {
      CControlBase* symbol = view->GetSymbolStatic(r, j);
      ASSERT_NE(symbol, nullptr);
      int32_t x = 0, y = 0, w = 0, h = 0;
      symbol->GetPos(x, y);
      symbol->GetSize(w, h);
      // Reel j, row r sits at (48 j, 34 r) from it, and each symbol is 44 by 32, leaving 4 and 2
      // pixels between symbols.
      EXPECT_EQ(std::make_pair(x - x0, y - y0), std::make_pair(48 * j, 34 * r));
      EXPECT_EQ(std::make_pair(w, h), std::make_pair(44, 32));
      // Ids run 5 r + j, from 0 to 14, and every static stays hidden until a round is shown.
      EXPECT_EQ(symbol->GetID(), 5 * r + j) << "ids in creation order";
      EXPECT_EQ(symbol->GetState(), XGUI_HIDDEN);
    }
  // The area's origin where the window places its script's controls: a loaded control at
  // (20, 212) of the script stands where row 0 of reel 0 does.
  int32_t cx = 0, cy = 0;
  view->FindControl(2400)->GetPos(cx, cy);
  // Control 2400 from the script lands 360 to the right of and 2 below the first symbol: 380 - 20
  // and 214 - 212.
  EXPECT_EQ(std::make_pair(cx - x0, cy - y0), std::make_pair(380 - 20, 214 - 212));
  for (int32_t p = 0; p < 5; ++p) {
    ASSERT_EQ(view->GetPaylineCells(p), 5);
    // Each payline has five cells, so payline p's first cell is id 5 p.
    EXPECT_EQ(view->GetPaylineCell(p, 0)->GetID(), 5 * p) << "the cells number theirs from 0";
    ASSERT_NE(view->FindControl(SLOTCORE_WIN_MARKER + p), nullptr) << p;
  }
  // Markers exist for the five paylines only; SLOTCORE_WIN_MARKER + 5 finds nothing.
  EXPECT_EQ(view->FindControl(SLOTCORE_WIN_MARKER + 5), nullptr);
}

TEST_F(SlotViews, SlotCoreShowsTheRowsAboutTheStopsThePaylinesPlayedAndWon) {
  auto view = Make<CSlotCoreHistory>("views/slotcore.xrs", 2250000);
  ASSERT_TRUE(view);
  // This row adds a paylines column, with NUMPL 3 between the coins and the bet.
  EXPECT_EQ(NumberedRows(*this, *view, {"DEN=0.1;COINS=3;NUMPL=3;BET=0.3;TOTWIN=2;NEWBAL=40;"}),
            (std::vector<TCells>{{"1", "ann", "$0.10", "3", "3", "$0.30", "$2", "$40"}}));
  const int32_t stops[5] = {0, 1, 2, 23, 12};
  auto expectSymbols = [&](const int32_t* at) {
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t j = 0; j < 5; ++j) {
        CControlBase* symbol = view->GetSymbolStatic(r, j);
        // Row r of reel j shows strip place (stop - 1 + r) mod 24; the extra + 24 brings negative
        // remainders into 0 to 23, so stop 0 row 0 gives 23.
        const int32_t m = CoreStrip(j, ((at[j] - 1 + r) % 24 + 24) % 24);
        EXPECT_TRUE(SameRgb(Face(symbol, 1, 1), CoreColour(m))) << r << ", " << j;
        // The bitmap-transparency flag follows kCoreTransparent for the symbol shown.
        EXPECT_EQ((symbol->GetFlags() & CNTRL_BMTRANS) != 0, kCoreTransparent[m] != 0) << r << ", " << j;
        EXPECT_EQ(symbol->GetState(), XGUI_RELEASED);
      }
  };
  // The REELS key at the very start of the text is not taken; the symbols follow the second one,
  // 0, 1, 2, 23, 12.
  Show(*view, "REELS=9,9,9,9,9;NUMPL=3;DEN=1;REELS=0,1,2,23,12;PL0=5;PL1=0;PL3=1;");
  expectSymbols(stops);
  for (int32_t p = 0; p < 5; ++p)
    for (int32_t k = 0; k < 5; ++k)
      EXPECT_EQ(view->GetPaylineCell(p, k)->GetState(), p < 3 ? XGUI_RELEASED : XGUI_HIDDEN) << p;
  // PL0=5 and PL3=1 raise their markers, while PL1=0 and the absent PL2 and PL4 leave theirs
  // hidden; a nonzero PL value lights a marker even on payline 3, which was not played.
  const int32_t markers[5] = {XGUI_RELEASED, XGUI_HIDDEN, XGUI_HIDDEN, XGUI_RELEASED, XGUI_HIDDEN};
  for (int32_t p = 0; p < 5; ++p) EXPECT_EQ(State(*view, SLOTCORE_WIN_MARKER + p), markers[p]) << p;

  // Stops at the very start of the text, too few or too many: no symbol changes.
  for (const char* text :
       {"REELS=3,3,3,3,3;NUMPL=5;", "NUMPL=5;REELS=3,3,3,3;", "NUMPL=5;REELS=;", "NUMPL=5;REELS=3,3,x,3,3;"}) {
    SCOPED_TRACE(text);
    Show(*view, text);
    // In each text the REELS key opens the text, holds four stops, is empty, or has an x, and
    // every symbol keeps the stops shown before.
    expectSymbols(stops);
  }
  // Stops far outside the strip wrap into it.
  Show(*view, "X=1;REELS=-1,2147483647,-2147483648,48,25;NUMPL=0;");
  // -1 wraps to 23, 2147483647 to 7, -2147483648 to 16, 48 to 0 and 25 to 1.
  const int32_t wrapped[5] = {23, 2147483647 % 24, static_cast<int32_t>((-2147483648LL % 24 + 24) % 24), 0, 1};
  expectSymbols(wrapped);
  // NUMPL=0 hides every payline.
  for (int32_t p = 0; p < 5; ++p) EXPECT_EQ(view->GetPaylineCell(p, 0)->GetState(), XGUI_HIDDEN);
}

TEST_F(SlotViews, SlotCoreSymbolsOffTheScriptShowNothing) {
  // Reel 0 begins "0, 5,": symbol 8 is past NumSymbols, 4294967295 ("-1" read unsigned) too.
  EditScript("slotcore.xrs", "Reel0 = 0, 5,", "Reel0 = 8, -1,", "offsymbols.xrs");
  auto view = Make<CSlotCoreHistory>("views/offsymbols.xrs", 2250000);
  ASSERT_TRUE(view);
  // Reel 0's stop 1 shows places 0, 1 and 2: the edited 8 and 4294967295 stay hidden while place 2
  // shows, and reel 1 shows as usual.
  Show(*view, "X=1;REELS=1,2,2,2,2;");
  EXPECT_EQ(view->GetSymbolStatic(0, 0)->GetState(), XGUI_HIDDEN);
  EXPECT_EQ(view->GetSymbolStatic(1, 0)->GetState(), XGUI_HIDDEN);
  EXPECT_EQ(view->GetSymbolStatic(2, 0)->GetState(), XGUI_RELEASED);
  EXPECT_EQ(view->GetSymbolStatic(0, 1)->GetState(), XGUI_RELEASED);
}

TEST_F(SlotViews, SlotCoreScriptsOutOfBoundsOrMissingItemsFail) {
  struct SCase {
    const char* m_From;
    std::string m_To;
  } cases[] = {
      {"NumReels = 5", "NumReels = 0"},
      {"NumReels = 5", "NumReels = 17"},
      {"NumReelPositions = 24", "NumReelPositions = 0"},
      {"NumReelPositions = 24", "NumReelPositions = 1025"},
      {"NumVisibleSymbols = 4", "NumVisibleSymbols = 0"},
      {"NumVisibleSymbols = 4", "NumVisibleSymbols = 17"},
      {"NumSymbols = 8", "NumSymbols = 0"},
      {"NumSymbols = 8", "NumSymbols = 2000000000"},
      {"NumPaylines = 5", "NumPaylines = -1"},
      {"NumPaylines = 5", "NumPaylines = 65"},
      {"NumPaylines = 5", "NumPaylines = 6"},
      {"DisplayArea", "NoDisplayArea"},
      {"SlotReels2D", "NoReels2D"},
      {"SymbolTransparency = 0, 1, 0, 0, 1, 0, 0, 0", "SymbolTransparency = 0, 1"},
      {"Reel4 =", "NoReel4 ="},
      {"Reel2 = 6, 3,", "Reel2 = 6, x,"},
      {"Row2 =", "NoRow2 ="},
      {"Row1 = 0, 34, 48, 34, 96, 34, 144, 34, 192, 34", "Row1 = 0, 34, 48"},
      {"DestCoords = 16, 54, 64, 54, 112, 54, 160, 54, 208, 54", "DestCoords = 16, 54, 64"},
      {"Bmp = bmCell2, bmCell2, bmCell2, bmCell2, bmCell2", "Bmp = bmCell2, bmCell2"},
      {"Bmp = bmCell3", "Bmp = bmNoCell"},
      {
          "bmWinPayline2 =",
          "bmNoWinPayline =",
      },
      {"WinMarkerPos = 244, 9", "WinMarkerPos = 244"},
  };
  // Each case pushes one count out of bounds (0 or 17 reels, 0 or 1025 positions, 0 or 17 visible
  // symbols, 0 or 2000000000 symbols, -1, 65 or 6 paylines), shortens a list, puts in a value that
  // is not a number, or renames a needed item or picture; Make must then return null.
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_From) + " -> " + c.m_To);
    EditScript("slotcore.xrs", c.m_From, c.m_To, "edited.xrs");
    EXPECT_EQ(Make<CSlotCoreHistory>("views/edited.xrs", 2250000), nullptr);
  }
}

TEST_F(SlotViews, SlotCoreStaticsNeverReachTheMarkersIds) {
  // Payline 1 with n cells: its n cells and the other lines' 20 take ids from 0, beside the
  // symbol statics' own 0 to 14.
  auto payline = [](int32_t n) {
    std::string coords, bitmaps;
    for (int32_t k = 0; k < n; ++k) {
      coords += (k ? ", " : "") + std::string("1, 1");
      bitmaps += (k ? ", " : "") + std::string("bmCell0");
    }
    return "NumSymbols = " + std::to_string(n) + "\n        DestCoords = " + coords + "\n        Bmp = " + bitmaps;
  };
  // Payline 1's text in the script, which is replaced whole.
  const std::string line1 =
      "NumSymbols = 5\n        DestCoords = 16, 54, 64, 54, 112, 54, 160, 54, 208, 54\n        Bmp = bmCell0, bmCell0, "
      "bmCell0, bmCell0, bmCell0";
  // The 1981 cells plus the other four lines' 20 take ids 0 to 2000, so the last cell, payline 4's
  // fifth, gets 2000 while the symbol statics keep 0 to 14.
  EditScript("slotcore.xrs", line1, payline(1981), "fits.xrs");
  auto fits = Make<CSlotCoreHistory>("views/fits.xrs", 2250000);
  ASSERT_TRUE(fits) << "ids up to 2000";
  EXPECT_EQ(fits->GetPaylineCell(4, 4)->GetID(), 2000);
  EXPECT_EQ(fits->GetSymbolStatic(2, 4)->GetID(), 14);
  // One more cell puts the last id at 2001, and the view must refuse to build.
  EditScript("slotcore.xrs", line1, payline(1982), "reaches.xrs");
  EXPECT_EQ(Make<CSlotCoreHistory>("views/reaches.xrs", 2250000), nullptr) << "id 2001 is payline 0's marker";
}

TEST_F(SlotViews, ReelScriptsMissingTheirKeysOrPicturesFail) {
  struct SCase {
    const char* m_Script;
    const char* m_From;
    const char* m_To;
  } cases[] = {
      {"slot.xrs", "REELNUMBMX = 8", "REELNUMBMX = 0"},
      {"slot.xrs", "REELNUMBMX", "NOREELNUMBMX"},
      {"slot.xrs", "REELBITMAP", "NOREELBITMAP"},
      {"slot.xrs", "REELBMHEIGHT", "NOREELBMHEIGHT"},
      {"slot.xrs", "slotsheet.bmp", "absent.bmp"},
      {"slot.xrs", ", \"Pays 45\"", ""},
      {"gp2.xrs", "    WINSTR", "    NOWINSTR"},
      {"gp2.xrs", "REELBMWIDTH", "NOREELBMWIDTH"},
      {"gp2.xrs", "REELBMWIDTH = 44", "REELBMWIDTH = 0"},
      {"jbs.xrs", "REELSIZE = 20", "REELSIZE = 0"},
      {"jbs.xrs", "REELSIZE = 20", "REELSIZE = 2000000000"},
      {"jbs.xrs", "REELSIZE = 20", "REELSIZE = 21"},
      {"jbs.xrs", "REEL_SYMBOLS_3", "NOREEL_SYMBOLS_3"},
      {"jbs.xrs", "SYMBOLBMHEIGHT", "NOSYMBOLBMHEIGHT"},
      {"jbs.xrs", "jbssymbols.bmp", "absent.bmp"},
  };
  // Each case removes or renames a key or picture, zeroes or oversizes a count, or cuts a result
  // text; REELSIZE 21 fails as 0 and 2000000000 do, against the 20 the Jbs view reads. Only the
  // view that the edited script belongs to is built.
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_Script) + ": " + c.m_From);
    EditScript(c.m_Script, c.m_From, c.m_To, "edited.xrs");
    const std::string script = c.m_Script;
    if (script == "slot.xrs") {
      EXPECT_EQ(Make<CSlotHistory>("views/edited.xrs", 1080000), nullptr);
    }
    if (script == "gp2.xrs") {
      EXPECT_EQ(Make<CGp2History>("views/edited.xrs", 1040000), nullptr);
    }
    if (script == "jbs.xrs") {
      EXPECT_EQ(Make<CJbsHistory>("views/edited.xrs", 2230000), nullptr);
    }
  }
}
}  // namespace
