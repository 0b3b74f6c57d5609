// The reel games' round views on generated fixtures: the round rows with their result texts, and
// the picked round's symbols (pixel probes of the symbol pictures the views cut), holds and round
// number.
#include <gtest/gtest.h>

#include "fivereelhistory.h"
#include "fourreelhistory.h"
#include "historyrow.h"
#include "ostrel/controls/controlbase.h"
#include "viewfixtures.h"

namespace {
// Adds nothing to CViewFixtureTest; each test builds its view from a fixture script with Make and
// probes it through the base's Read, Cells, Face and Text.
class ReelViews : public CViewFixtureTest {};

template <class TView>
void ExpectReelRows(CViewFixtureTest& test, TView& view) {
  CRecords records;
  records.Add(2130001, 1, 40, "ann", "");
  records.Add(2130001, 0, 41, "ann", "");
  // Money keys gain a dollar sign and keep their own decimals ($0.25, $104.25, a whole $5), COINS
  // stays a bare count, and WINID 2 becomes the script's result text "Win 2".
  records.Add(2130001, 5, 0, "ann", "DEN=0.25;COINS=3;BET=0.75;WINID=2;WIN=5;NEWBAL=104.25;");
  records.Add(2130001, 4, 0, "ann", "5,1;");
  records.Add(2130001, 6, 0, "ann", "BET=1;");
  records.Add(2130001, 5, 0, "ann", "BET=1;WINID=13;");  // no such result: text 0
  // A negative WINID and a DEN that is not a number still make a row; its result reads "No win",
  // as for the unknown id 13.
  records.Add(2130001, 5, 0, "ann", "WINID=-1;DEN=x;");
  records.Add(2130001, 5, 0, "ann", "WINID=12;");
  test.Read(view, records);
  // ASSERT rather than EXPECT, so the GetRow(4) calls below never run past the rows.
  ASSERT_EQ(view.GetNumRows(), 5) << "the header and the four rounds";
  EXPECT_EQ(test.Cells(view.GetRow(1)),
            (std::vector<std::string>{"1", "ann", "$0.25", "3", "$0.75", "Win 2", "$5", "$104.25"}));
  EXPECT_EQ(test.Cells(view.GetRow(2)), (std::vector<std::string>{"2", "ann", "", "", "$1", "No win", "", ""}));
  EXPECT_EQ(test.Cells(view.GetRow(3))[5], "No win");
  EXPECT_EQ(test.Cells(view.GetRow(4))[5], "Win 12");
  // The rounds are numbered in their records.
  int32_t round = 0;
  // Read writes the round number into each round record's value, counting 1 to 4 in list order;
  // the records were added with value 0.
  for (CNode* n = records.List().HeadNode(); n; n = n->m_pNext) {
    const auto* r = static_cast<THistoryRecord*>(n->m_pData);
    if (r->m_Kind == HISTORY_KIND_ROUND) {
      EXPECT_EQ(r->m_Value, ++round);
    }
  }
}

TEST_F(ReelViews, FourReelRowsAndTheirResultTexts) {
  auto view = Make<C4rdHistory>("views/fourreel.xrs", 2130000);
  ASSERT_TRUE(view);
  ExpectReelRows(*this, *view);
}

// Same records and cells as the four-reel test, so both views must format the round texts alike.
TEST_F(ReelViews, FiveReelRowsAndTheirResultTexts) {
  auto view = Make<C5dHistory>("views/fivereel.xrs", 2150000);
  ASSERT_TRUE(view);
  ExpectReelRows(*this, *view);
}

TEST_F(ReelViews, FourReelShowsTheStopsSymbolsAndLeavesAReelWithoutAStop) {
  auto view = Make<C4rdHistory>("views/fourreel.xrs", 2130000);
  ASSERT_TRUE(view);
  // Before any round is shown every reel control is hidden; ShowRound below must release it.
  for (int32_t k = 0; k < FOURREEL_REELS; ++k)
    EXPECT_EQ(view->FindControl(IDC_4RDHIST_REEL1 + k)->GetState(), XGUI_HIDDEN);
  // The six symbols are the reel picture's cells 43, 23, 15, 7, 3 and 11.
  const int32_t cells[FOURREEL_SYMBOLS] = {43, 23, 15, 7, 3, 11};
  // Probes pixel (1, 1) of a reel's face, one point inside the symbol picture the view cut.
  auto reel = [&](int32_t k) { return Face(view->FindControl(IDC_4RDHIST_REEL1 + k), 1, 1); };
  auto expectReel = [&](int32_t k, int32_t position) {
    // The expected colour follows strip k at that position to a symbol from 0 to 5, then to that
    // symbol's cell in the reel picture.
    EXPECT_TRUE(SameRgb(reel(k), ReelColour(cells[g_FourReelStrips[k][position]]))) << "reel " << k << " at " << position;
  };

  CRecords round;
  round.Add(2130001, 5, 7, "ann", "R0=0;R1=1;R2=2;R3=19;");
  // Stops 0, 1, 2 and 19 are all on the strips; the round field shows the record's value 7, which
  // is not a key of its text.
  view->ShowRound(nullptr, 0, 0, round.List());
  expectReel(0, 0);
  expectReel(1, 1);
  expectReel(2, 2);
  expectReel(3, 19);
  EXPECT_EQ(Text(view->FindControl(IDC_4RDHIST_ROUND)), "7");
  // A shown reel goes from hidden to released.
  EXPECT_EQ(view->FindControl(IDC_4RDHIST_REEL1)->GetState(), XGUI_RELEASED);

  // Without "R2=", or with stops off the strip, those reels keep what they showed.
  CRecords next;
  // Reel 0's stop 20 and reel 1's stop -1 fall off the strip and reel 2 has no key, so only reel 3
  // moves, from 19 to 4, while the round field follows the new record's 8.
  next.Add(2130001, 5, 8, "ann", "R0=20;R1=-1;R3=4;");
  view->ShowRound(nullptr, 0, 0, next.List());
  expectReel(0, 0);
  expectReel(1, 1);
  expectReel(2, 2);
  expectReel(3, 4);
  EXPECT_EQ(Text(view->FindControl(IDC_4RDHIST_ROUND)), "8");
}

TEST_F(ReelViews, FiveReelShowsBothReelSetsAboutTheirStopsAndTheHolds) {
  auto view = Make<C5dHistory>("views/fivereel.xrs", 2150000);
  ASSERT_TRUE(view);
  // Symbols are cut bottom up: symbol 13k + j is row 12 - j of picture k.
  for (int32_t s : {0, 12, 13, 51}) EXPECT_TRUE(SameRgb(Pixel(*view->GetSymbol(s), 1, 1), SymbolColour(s))) << s;

  CRecords round;
  // Both reel sets get five stops; reels 1 and 4 differ between the sets, 1 against 5 and 51
  // against 50.
  round.Add(2150001, 5, 0, "ann", "FIRSTREELS=0+1+2+3+51;FINALREELS=0+5+2+3+50;");
  view->ShowRound(nullptr, 0, 0, round.List());
  int32_t ox = 0, oy = 0, fx = 0, fy = 0;
  view->FindControl(IDC_5DHIST_FIRST)->GetPos(ox, oy);
  view->FindControl(IDC_5DHIST_FINAL)->GetPos(fx, fy);
  // Each reel has three symbol controls at index 3 * reel + row, so FIRST_SYMBOL + 13 is reel 4
  // row 1 and FINAL_SYMBOL + 4 is reel 1 row 1.
  struct SCase {
    int32_t m_Control, m_Stop, m_Row, m_Reel, m_X, m_Y;
  } cases[] = {
      {IDC_5DHIST_FIRST_SYMBOL + 0, 0, 0, 0, ox, oy},  // before the first stop: the strip wraps
      {IDC_5DHIST_FIRST_SYMBOL + 1, 0, 1, 0, ox, oy},
      {IDC_5DHIST_FIRST_SYMBOL + 2, 0, 2, 0, ox, oy},
      {IDC_5DHIST_FIRST_SYMBOL + 13, 51, 1, 4, ox, oy},
      {IDC_5DHIST_FIRST_SYMBOL + 14, 51, 2, 4, ox, oy},  // after the last stop: the strip wraps
      {IDC_5DHIST_FINAL_SYMBOL + 4, 5, 1, 1, fx, fy},
      {IDC_5DHIST_FINAL_SYMBOL + 12, 50, 0, 4, fx, fy},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Control);
    CControlBase* symbol = view->FindControl(c.m_Control);
    ASSERT_NE(symbol, nullptr);
    // Row 1 sits on the stop and rows 0 and 2 one place before and after it, wrapping on the
    // 52-place strip: stop 0 row 0 gives 51, and stop 51 row 2 gives 0.
    const int32_t position = (c.m_Stop + c.m_Row - 1 + 52) % 52;
    EXPECT_TRUE(SameRgb(Face(symbol, 1, 1), SymbolColour(FiveReelStrip(position))));
    int32_t x = 0, y = 0;
    symbol->GetPos(x, y);
    // Reels stand 30 pixels apart and rows 22 apart, measured from each set's own origin control.
    EXPECT_EQ(x, c.m_X + 30 * c.m_Reel);
    EXPECT_EQ(y, c.m_Y + 22 * c.m_Row);
    EXPECT_EQ(symbol->GetState(), XGUI_RELEASED);
  }
  // The expected holds are exactly the reels whose first and final stops agree: 0=0, 2=2 and 3=3,
  // against 1/5 and 51/50.
  const bool held[FIVEREEL_REELS] = {true, false, true, true, false};
  for (int32_t r = 0; r < FIVEREEL_REELS; ++r)
    EXPECT_TRUE(SameRgb(Face(view->FindControl(IDC_5DHIST_HOLD + r), 1, 1), HoldColour(held[r], r + 1))) << r;

  // Four stops, six, or none: nothing changes. A stop off the strip leaves its reel.
  for (const char* text : {"FIRSTREELS=1+1+1+1;FINALREELS=1+1+1+1+1;", "FIRSTREELS=1+1+1+1+1+1;FINALREELS=1+1+1+1+1;",
                           "FINALREELS=1+1+1+1+1;", "FIRSTREELS=52+-1+1+1+1;FINALREELS=0+5+2+3+50;"}) {
    SCOPED_TRACE(text);
    CRecords other;
    other.Add(2150001, 5, 0, "ann", text);
    view->ShowRound(nullptr, 0, 0, other.List());
    EXPECT_TRUE(SameRgb(Face(view->FindControl(IDC_5DHIST_FIRST_SYMBOL + 1), 1, 1), SymbolColour(FiveReelStrip(0))));
    EXPECT_TRUE(SameRgb(Face(view->FindControl(IDC_5DHIST_FIRST_SYMBOL + 4), 1, 1), SymbolColour(FiveReelStrip(1))));
  }
}

// Each case cuts or renames one key, count, picture name or result text in a copy of the script;
// the view must then refuse to build, so Make returns null.
TEST_F(ReelViews, ScriptsMissingTheirKeysOrPicturesFail) {
  struct SCase {
    const char* m_Script;
    const char* m_From;
    const char* m_To;
  } cases[] = {
      {"fourreel.xrs", "REELBITMAP", "NOREELBITMAP"},
      {"fourreel.xrs", "REELNUMBMX = 8", "REELNUMBMX = 0"},
      {"fourreel.xrs", "reels4.bmp", "absent.bmp"},
      {"fourreel.xrs", "WINSTR", "NOWINSTR"},
      {"fourreel.xrs", ", \"Win 12\"", ""},
      {"fivereel.xrs", "SYMBOLBITMAP2", "NOSYMBOLBITMAP"},
      {"fivereel.xrs", "symbols3.bmp", "absent.bmp"},
      {"fivereel.xrs", "REEL_SYMBOL_DATA = 0, 7,", "REEL_SYMBOL_DATA = 0,"},
      {"fivereel.xrs", "REEL5POS", "REEL6POS"},
      {"fivereel.xrs", "REELSYMSPACING", "SPACING"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_Script) + ": " + c.m_From);
    EditScript(c.m_Script, c.m_From, c.m_To, "edited.xrs");
    if (std::string(c.m_Script) == "fourreel.xrs")
      EXPECT_EQ(Make<C4rdHistory>("views/edited.xrs", 2130000), nullptr);
    else
      EXPECT_EQ(Make<C5dHistory>("views/edited.xrs", 2150000), nullptr);
  }
}
}  // namespace
