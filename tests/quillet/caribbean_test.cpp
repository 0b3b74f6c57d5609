// Caribbean poker's round view on generated fixtures: the rows (the base's round number, ante and
// bet, the action read without regard to case) and the picked round's cards.
#include <gtest/gtest.h>

#include "caribbeanhistory.h"
#include "historyrow.h"
#include "ostrel/controls/controlbase.h"
#include "viewfixtures.h"

namespace {
// Takes Make, Read, Cells, Face and the colours from the view fixture without adding anything.
class CaribbeanView : public CViewFixtureTest {};

// Actions match exactly apart from case: "SURR" and "fold" are not accepted. Each row is built
// from a kind-5 record, and the records of kinds 0, 1, 4 and 7 add no row.
TEST_F(CaribbeanView, RowsCarryTheBaseRoundNumberAndTheAction) {
  const struct {
    const char* m_Value;
    const char* m_Action;
  } actions[] = {{"BET", "Bet"}, {"bet", "Bet"}, {"sur", "Surrender"}, {"SuR", "Surrender"},
                 {"fold", "Unknown action"}, {"", "Unknown action"}, {"SURR", "Unknown action"}};
  // Streaming the input names the failing case in a failed expectation.
  for (const auto& a : actions) EXPECT_STREQ(xCaribbeanAction(a.m_Value), a.m_Action) << a.m_Value;

  auto view = Make<CCarribbeanHistory>("views/caribbean.xrs", 1070000);
  // Make gives null when the script's pictures or controls cannot be loaded, as the last test
  // checks.
  ASSERT_TRUE(view);
  CRecords records;
  records.Add(1070001, 1, 100, "bo", "");
  records.Add(1070001, 0, 103, "bo", "");
  records.Add(1070001, 5, 0, "bo", "ANTE=5;BET=10;JPBET=1;ACT=sur;WIN=0;NEWBAL=84;");
  records.Add(1070001, 4, 0, "bo", "ACT=bet;");
  records.Add(1070001, 7, 0, "bo", "ACT=bet;");
  records.Add(1070001, 5, 0, "bo", "ACT=xyz;");
  Read(*view, records);
  // Row 0 is the header, and the two kind-5 records give rows 1 and 2.
  ASSERT_EQ(view->GetNumRows(), 3);
  EXPECT_EQ(Cells(view->GetRow(1)), (std::vector<std::string>{"3", "bo", "$5+$10", "$1", "Surrender", "$0", "$84"}));
  // A record with no amounts still joins its ante and bet cell with "+", leaves the other amount
  // cells empty, and reads an unknown ACT as "Unknown action".
  EXPECT_EQ(Cells(view->GetRow(2)), (std::vector<std::string>{"3", "bo", "+", "", "Unknown action", "", ""}));
}

TEST_F(CaribbeanView, APickedRoundShowsBothHands) {
  auto view = Make<CCarribbeanHistory>("views/caribbean.xrs", 1070000);
  ASSERT_TRUE(view);
  CControlBase* player = view->FindControl(IDC_CARIBHIST_CARDS);
  CControlBase* dealer = view->FindControl(IDC_CARIBHIST_DEALERCARDS);
  ASSERT_TRUE(player && dealer);
  // The card control stays hidden until a round is picked.
  EXPECT_EQ(player->GetState(), XGUI_HIDDEN);
  const int32_t spacing = view->GetCardSpacing();
  ASSERT_EQ(spacing, 4);
  std::string many = "CARDS=0+99+-7+14";
  // 4 codes plus 21 give 25 codes. Only 20 are drawn, so the last one drawn is at index 19.
  for (int i = 0; i < 21; ++i) many += "+51";  // 25 cards: the first 20 are drawn
  CRecords round;
  round.Add(1070001, 5, 0, "bo", many + ";DLRCARDS=12+25+38+51+52;");
  view->ShowRound(nullptr, 0, 0, round.List());
  EXPECT_EQ(player->GetState(), XGUI_RELEASED);
  // The expectations read code c as CardColour(c / 13, c % 13): 0 gives (0, 0), 14 gives (1, 1)
  // and 51 gives (3, 12).
  EXPECT_TRUE(SameRgb(Face(player, 1, 2), CardColour(0, 0)));
  EXPECT_TRUE(SameRgb(Face(player, spacing + 1, 2), HISTORY_KEY_COLOUR)) << "code 99 draws nothing";
  EXPECT_TRUE(SameRgb(Face(player, 2 * spacing + 1, 2), HISTORY_KEY_COLOUR)) << "code -7 draws nothing";
  EXPECT_TRUE(SameRgb(Face(player, 3 * spacing + 1, 2), CardColour(1, 1)));
  EXPECT_TRUE(SameRgb(Face(player, 19 * spacing + 1, 2), CardColour(3, 12))) << "the twentieth card";
  // An x of 5 lies past the slot's 4-pixel spacing, and the twentieth card still shows there
  // because nothing is drawn over it.
  EXPECT_TRUE(SameRgb(Face(player, 19 * spacing + 5, 2), CardColour(3, 12))) << "the last card drawn whole";
  // Only the dealer's first four codes are probed: 12, 25, 38 and 51, each giving rank 12.
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_TRUE(SameRgb(Face(dealer, i * spacing + 1, 2), CardColour(i, 12))) << "the dealer's card " << i;

  // A row of two records changes nothing.
  CRecords two;
  two.Add(1070001, 5, 0, "bo", "CARDS=5;");
  two.Add(1070001, 5, 0, "bo", "CARDS=5;");
  // A list of two records leaves the cards of the previous round on the control.
  view->ShowRound(nullptr, 0, 0, two.List());
  EXPECT_TRUE(SameRgb(Face(player, 1, 2), CardColour(0, 0)));
}

TEST_F(CaribbeanView, AScriptWithoutItsCardsOrControlsFails) {
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"cards.bmp", "absent.bmp"}, {"STR_CARDSLOCATION", "STR_NOCARDS"}, {"= Static, IDC_CARIB_DEALERCARDS", "= Static, 2999"}}) {
    SCOPED_TRACE(from);
    // Each edit makes a new script from the fixture, then loads the view from it.
    EditScript("caribbean.xrs", from, to, "edited.xrs");
    EXPECT_EQ(Make<CCarribbeanHistory>("views/edited.xrs", 1070000), nullptr);
  }
}
}  // namespace
