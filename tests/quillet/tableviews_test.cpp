// The table games' round views on generated fixtures: craps and roulette (chips on the table from
// the packed bet array), and the money wheel (markers from "BETS=", the outcome's picture cell).
#include <gtest/gtest.h>

#include "crapshistory.h"
#include "historyrow.h"
#include "moneywheelhistory.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resdata.h"
#include "roulettehistory.h"
#include "viewfixtures.h"

namespace {
// Fixture for the craps, roulette and money wheel views; its Show hides the base class's one and
// sends the round as a single kind-5 record from player "cy" with amount 0.
class TableViews : public CViewFixtureTest {
 protected:
  // The hidden or shown state and text of each chip.
  template <class TView>
  static std::vector<std::string> Chips(TView& view, int32_t count) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) {
      CControlBase* chip = view.GetChip(i);
      out.push_back(chip->GetState() == XGUI_HIDDEN ? "-" : Text(chip));
    }
    return out;
  }
  // The expected value for a table that shows no chip: count entries of "-".
  static std::vector<std::string> Hidden(int32_t count) { return std::vector<std::string>(static_cast<size_t>(count), "-"); }
  static void Show(CGameHistoryDisplay& view, const std::string& text) {
    CRecords round;
    round.Add(1, 5, 0, "cy", text);
    view.ShowRound(nullptr, 0, 0, round.List());
  }
};

TEST_F(TableViews, CrapsRowsAndChips) {
  auto view = Make<CCrapsHistory>("views/craps.xrs", 2040000);
  ASSERT_TRUE(view);
  CRecords records;
  records.Add(2040001, 1, 10, "cy", "");
  records.Add(2040001, 0, 12, "cy", "");
  records.Add(2040001, 5, 0, "cy", "BET=5;POINT=6;DICE1=2;DICE2=4;WIN=10;NEWBAL=105;BETARRAY=x");
  records.Add(2040001, 3, 0, "cy", "BET=5;");
  // Only the kind-5 record becomes a row, so the grid holds the header as row 0 and one round as
  // row 1; the kind 1, 0 and 3 records add none.
  Read(*view, records);
  ASSERT_EQ(view->GetNumRows(), 2);
  EXPECT_EQ(Cells(view->GetRow(1)), (std::vector<std::string>{"2", "cy", "$5", "6", "2, 4", "$10", "$105"}));

  // Each chip is centred on its point of the table.
  CControlBase* table = view->FindControl(IDC_CRAPSHIST_TABLE);
  int32_t tx = 0, ty = 0, cx = 0, cy = 0, cw = 0, ch = 0;
  table->GetPos(tx, ty);
  view->GetChip(13)->GetPos(cx, cy);
  view->GetChip(13)->GetSize(cw, ch);
  EXPECT_EQ(cw, 16);
  // Chip 13 is 16 pixels wide, so subtracting 8 from its point centres it there; with the table at
  // 0, 0 it sits at x 15 + 52 - 8 = 59 and y 15 + 24 - 8 = 31.
  EXPECT_EQ(cx, tx + 15 + 26 * 2 - 8);
  EXPECT_EQ(cy, ty + 15 + 24 * 1 - 8);
  // Before any round is shown, the table itself is hidden.
  EXPECT_EQ(table->GetState(), XGUI_HIDDEN);

  // A 264-byte block of 66 zero counts makes the table appear, but every chip stays hidden because
  // a zero count shows nothing.
  Show(*view, "BETARRAY=" + PackBetArray(std::vector<int32_t>(66, 0), 0, 264));
  EXPECT_EQ(table->GetState(), XGUI_RELEASED) << "all zeros: only the table";
  EXPECT_EQ(Chips(*view, 66), Hidden(66));

  std::vector<int32_t> counts(66, 0);
  counts[3] = 5;
  counts[65] = 12;
  // The test expects a negative count to leave its chip hidden, as a zero does; the 12 in the last
  // slot checks that the block's final four bytes are read.
  counts[7] = -4;
  Show(*view, "POINT=4;BETARRAY=" + PackBetArray(counts, 0, 264));
  std::vector<std::string> want = Hidden(66);
  want[3] = "5";
  want[65] = "12";
  EXPECT_EQ(Chips(*view, 66), want);

  // A short block: the points past it count 0.
  std::vector<int32_t> some(66, 0);
  some[0] = 2;
  some[3] = 9;
  // With an 8-byte block, PackBetArray writes only counts 0 and 1, because its loop stops once
  // offset + 4 * i + 4 passes 8. The 9 at index 3 never reaches the block, so only chip 0 shows
  // "2".
  Show(*view, "BETARRAY=" + PackBetArray(some, 0, 8));
  std::vector<std::string> shortWant = Hidden(66);
  shortWant[0] = "2";
  EXPECT_EQ(Chips(*view, 66), shortWant);

  // Bet arrays that cannot be read leave the chips as they were.
  const std::string packed = PackBetArray(counts, 0, 264);
  // rfind finds the last line-feed escape, and keeping 3 of its 5 characters leaves only a
  // backslash, 0 and x at the end, with the rest of the text dropped.
  const std::string cut = packed.substr(0, packed.rfind("\\0x0A") + 3);
  // Each bad case follows the short-block round, so shortWant stays the expectation. The cases are
  // text that is not UU, a 268-byte block, the cut text, the packed text padded with 1100 spaces,
  // and a round with no BETARRAY key at all.
  for (const std::string& bad : {std::string("BETARRAY=not uu text"), "BETARRAY=" + PackBetArray(counts, 0, 268),
                                 "BETARRAY=" + cut, "BETARRAY=" + packed + std::string(1100, ' '), std::string("BET=1;")}) {
    SCOPED_TRACE(bad.substr(0, 40));
    Show(*view, bad);
    EXPECT_EQ(Chips(*view, 66), shortWant);
  }
}

TEST_F(TableViews, RouletteRowsSpinsAndChips) {
  auto view = Make<CRouletteHistory>("views/roulette.xrs", 1010000);
  ASSERT_TRUE(view);
  // The roulette script gives 161 chip positions, as many as the counts below cover.
  ASSERT_EQ(view->GetChipCount(), 161);
  const struct {
    const char* m_Text;
    const char* m_Spin;
  } spins[] = {{"SPIN=0;", "0"}, {"SPIN=37;", "00"}, {"SPIN=36;", "36"}, {"SPIN=38;", ""}, {"BET=1;", ""}, {"SPIN=-1;", ""}};
  CRecords records;
  records.Add(1010001, 1, 0, "di", "");
  for (const auto& s : spins) records.Add(1010001, 5, 0, "di", std::string("BET=2;RECV=1;WIN=3;NEWBAL=4;") + s.m_Text);
  records.Add(1010001, 6, 0, "di", "SPIN=1;");
  Read(*view, records);
  // The kind-1 and kind-6 records add no rows, so the grid holds the header plus one row for each
  // of the six kind-5 records, numbered 1 to 6 in cell 0.
  ASSERT_EQ(view->GetNumRows(), 1 + static_cast<int32_t>(std::size(spins)));
  EXPECT_EQ(Cells(view->GetRow(1)), (std::vector<std::string>{"1", "di", "$2", "0", "$1", "$3", "$4"}));
  for (size_t i = 0; i < std::size(spins); ++i) {
    EXPECT_EQ(Cells(view->GetRow(static_cast<int32_t>(i) + 1))[0], std::to_string(i + 1));
    EXPECT_EQ(Cells(view->GetRow(static_cast<int32_t>(i) + 1))[3], spins[i].m_Spin) << spins[i].m_Text;
  }

  std::vector<int32_t> counts(161, 0);
  counts[0] = 12;
  counts[160] = 1;
  counts[5] = 0;
  // Counts are packed from ROULETTE_COUNTS_OFFSET inside a ROULETTE_BET_BLOCK-sized block; the
  // explicit 0 at index 5 keeps that chip hidden.
  Show(*view, "BETARRAY=" + PackBetArray(counts, ROULETTE_COUNTS_OFFSET, ROULETTE_BET_BLOCK));
  std::vector<std::string> want = Hidden(161);
  want[0] = "12";
  want[160] = "1";
  EXPECT_EQ(Chips(*view, 161), want);
  EXPECT_EQ(view->FindControl(IDC_ROULETTEHIST_TABLE)->GetState(), XGUI_RELEASED);
  // The counts start at byte 128: what lies before them is no count.
  std::vector<int32_t> before(193, 0);
  before[0] = 7;
  // The 7 lands in bytes 0 to 3 of a block that ends before the counts start. The test expects
  // this to clear every chip, not to be read as chip 0's count.
  Show(*view, "BETARRAY=" + PackBetArray(before, 0, 4));
  EXPECT_EQ(Chips(*view, 161), Hidden(161));

  // Puts the two chips back so that each bad case below can be checked against want.
  Show(*view, "BETARRAY=" + PackBetArray(counts, ROULETTE_COUNTS_OFFSET, ROULETTE_BET_BLOCK));
  // A round without BETARRAY, a 776-byte block and text that is not UU must each leave the chips
  // as the last good array set them.
  for (const std::string& bad : {std::string("SPIN=3;"), "BETARRAY=" + PackBetArray(counts, 128, 776), std::string("BETARRAY=!!!!")}) {
    Show(*view, bad);
    EXPECT_EQ(Chips(*view, 161), want) << bad.substr(0, 30);
  }
}

TEST_F(TableViews, RouletteAndCrapsScriptsOutOfBoundsFail) {
  // In each case the first match of m_From in the script is replaced by m_To, and every edited
  // script must make Make return null.
  struct SCase {
    const char* m_Script;
    const char* m_From;
    const char* m_To;
  } cases[] = {
      {"roulette.xrs", "NUMCHIPBETPOS = 161", "NUMCHIPBETPOS = 162"},
      {"roulette.xrs", "NUMCHIPBETPOS = 161", "NUMCHIPBETPOS = -1"},
      {"roulette.xrs", "NUMCHIPBETPOS", "NOCHIPS"},
      {"roulette.xrs", "CHIPCOORDS = 10, 10,", "CHIPCOORDS ="},
      {"roulette.xrs", "markerBm", "otherBm"},
      {"roulette.xrs", "IDS_ROULETTETABLE = 2001", "IDS_ROULETTETABLE = 2999"},
      {"craps.xrs", "CHIPCOORDS = 15, 15,", "CHIPCOORDS ="},
      {"craps.xrs", "chipBm", "otherBm"},
      {"craps.xrs", "IDS_ROULETTETABLE = 2001", "IDS_ROULETTETABLE = 2999"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_Script) + ": " + c.m_To);
    EditScript(c.m_Script, c.m_From, c.m_To, "edited.xrs");
    // Both scripts are edited into the same edited.xrs, so the class tried follows the script that
    // was edited.
    if (std::string(c.m_Script) == "roulette.xrs")
      EXPECT_EQ(Make<CRouletteHistory>("views/edited.xrs", 1010000), nullptr);
    else
      EXPECT_EQ(Make<CCrapsHistory>("views/edited.xrs", 2040000), nullptr);
  }
  // Fewer positions than the table has points: only those are made.
  EditScript("roulette.xrs", "NUMCHIPBETPOS = 161", "NUMCHIPBETPOS = 2", "two.xrs");
  // Two positions is fewer than the 161 the block counts. The view accepts this and makes exactly
  // chips 0 and 1.
  auto two = Make<CRouletteHistory>("views/two.xrs", 1010000);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->GetChipCount(), 2);
  EXPECT_EQ(two->FindControl(IDC_ROULETTEHIST_CHIP + 2), nullptr);
}

TEST_F(TableViews, MoneyWheelOutcomePicturesAndMarkers) {
  auto view = Make<CMoneyWheelHistory>("views/moneywheel.xrs", 2200000);
  ASSERT_TRUE(view);
  CRecords records;
  records.Add(2200001, 1, 50, "ed", "");
  records.Add(2200001, 0, 51, "ed", "");
  records.Add(2200001, 5, 0, "ed", "TOTBET=8;OUTCOME=4;WIN=0;NEWBAL=92;");
  records.Add(2200001, 5, 0, "ed", "TOTBET=8;WIN=0;NEWBAL=92;");
  records.Add(2200001, 5, 0, "ed", "OUTCOME=9;");
  records.Add(2200001, 2, 0, "ed", "OUTCOME=4;");
  Read(*view, records);
  // The kind-2 record adds no row; the three kind-5 records become rows 1 to 3 after the header.
  ASSERT_EQ(view->GetNumRows(), 4);
  EXPECT_EQ(Cells(view->GetRow(1)), (std::vector<std::string>{"1", "ed", "$8", "", "$0", "$92"}));
  // Cell 3 carries the outcome as a picture with empty text: the bitmap named bmHistBetPos4 from
  // the view's local resources, whose pixel at 1, 1 is the generator's OutcomeColour(4).
  const THistoryCell* outcome = view->GetRow(1)->GetCell(3);
  ASSERT_NE(outcome->m_pBitmap, nullptr);
  EXPECT_EQ(outcome->m_pBitmap, view->GetLocalResources()->GetBm("bmHistBetPos4", nullptr, nullptr));
  EXPECT_TRUE(SameRgb(Pixel(*outcome->m_pBitmap, 1, 1), OutcomeColour(4)));
  // The picture name is built from any number, even -1. An outcome whose picture the script lacks,
  // such as 9 below, leaves the cell empty.
  EXPECT_EQ(xMoneyWheelOutcomeBitmap(-1), "bmHistBetPos-1");
  EXPECT_TRUE(view->GetRow(2)->GetCell(3)->IsEmpty()) << "no outcome: no picture";
  EXPECT_TRUE(view->GetRow(3)->GetCell(3)->IsEmpty()) << "outcome 9: no such picture";

  // Reads the MONEYWHEEL_BETS markers by control id, "-" for a hidden one and otherwise its text;
  // the comparisons with Hidden(7) take that count as seven.
  auto markers = [&] {
    std::vector<std::string> out;
    for (int32_t i = 0; i < MONEYWHEEL_BETS; ++i) {
      CControlBase* m = view->FindControl(IDC_MWHIST_MARKER + i);
      out.push_back(m->GetState() == XGUI_HIDDEN ? "-" : Text(m));
    }
    return out;
  };
  EXPECT_EQ(markers(), Hidden(7));
  // Each of the seven values separated by + sets its marker, and the zeros leave their markers
  // hidden.
  Show(*view, "BETS=1+0+2+0+0+5+0;");
  const std::vector<std::string> want = {"1", "-", "2", "-", "-", "5", "-"};
  EXPECT_EQ(markers(), want);
  // A BETS list shorter than seven is ignored, as is a round with no BETS key, so the markers keep
  // the last full list.
  Show(*view, "BETS=1+2;");
  EXPECT_EQ(markers(), want) << "two values change nothing";
  Show(*view, "OUTCOME=1;");
  EXPECT_EQ(markers(), want);
  // The eighth value is dropped, and the zeros now hide markers that were shown before.
  Show(*view, "BETS=0+3+0+0+0+0+1+9;");
  EXPECT_EQ(markers(), (std::vector<std::string>{"-", "3", "-", "-", "-", "-", "1"})) << "the first seven values";

  // Each marker centred on its bet position of the table.
  int32_t tx = 0, ty = 0, mx = 0, my = 0;
  view->FindControl(IDC_MWHIST_TABLE)->GetPos(tx, ty);
  view->FindControl(IDC_MWHIST_MARKER + 2)->GetPos(mx, my);
  // The script's BETPOS begins 20, 40, 53, 40, so positions step 33 across at height 40. Marker
  // 2's point is therefore x 20 + 66 = 86, and the 9 subtracted puts the marker's middle on it.
  EXPECT_EQ(mx, tx + 20 + 33 * 2 - 9);
  EXPECT_EQ(my, ty + 40 - 9);
}

TEST_F(TableViews, MoneyWheelScriptsMissingTheirKeysFail) {
  // Each edit must make the view fail: BETPOS cut to one position, the marker bitmap renamed, the
  // table string id moved, and an Empty section placed before WheelSpecific.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"BETPOS = 20, 40, 53, 40,", "BETPOS = 20, 40,"}, {"bmMarker", "otherBm"},
           {"IDS_MWTABLE = 2001", "IDS_MWTABLE = 2999"}, {"{ = WheelSpecific", "{ = Empty\n    }\n    { = WheelSpecific"}}) {
    SCOPED_TRACE(to);
    EditScript("moneywheel.xrs", from, to, "edited.xrs");
    EXPECT_EQ(Make<CMoneyWheelHistory>("views/edited.xrs", 2200000), nullptr);
  }
}
}  // namespace
