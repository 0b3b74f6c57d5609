// The card games' round views on generated fixtures: mini baccarat, pai gow poker, the
// red-and-black game, video poker and war; their rows, the cards each picked round shows (the
// very card pictures the views cut), their texts and markers, and the scripts they refuse.
#include <gtest/gtest.h>

#include "historyrow.h"
#include "minibaccarathistory.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resdata.h"
#include "paigowhistory.h"
#include "tqhistory.h"
#include "videopokerhistory.h"
#include "viewfixtures.h"
#include "warhistory.h"

namespace {
using TCells = std::vector<std::string>;

class CardViews : public CViewFixtureTest {
 protected:
  // Each control of the list shows the card of its code (-1: hidden).
  template <class TView>
  static void ExpectCards(TView& view, int32_t first, const std::vector<int32_t>& codes) {
    // Each code i is checked against control first + i, so the card controls of one hand must have
    // consecutive ids.
    for (size_t i = 0; i < codes.size(); ++i) {
      CControlBase* c = view.FindControl(first + static_cast<int32_t>(i));
      // Names the control id in any failure inside the loop, since all codes share one set of
      // expectations.
      SCOPED_TRACE(first + static_cast<int32_t>(i));
      // A fatal assertion here returns from this helper only, so the codes after a missing control
      // go unchecked while the calling test goes on.
      ASSERT_NE(c, nullptr);
      // A negative code expects a hidden control, and its picture and flags are then not looked
      // at.
      if (codes[i] < 0) {
        EXPECT_EQ(c->GetState(), XGUI_HIDDEN);
        continue;
      }
      EXPECT_NE(c->GetState(), XGUI_HIDDEN);
      // The face must be the very bitmap the view hands out for that code, compared as a pointer,
      // so a copy of the picture would not match.
      EXPECT_EQ(FaceOf(c), view.GetCardBitmap(codes[i]));
      // Showing the bitmap also takes the control's bitmap flag. Without it the picture would not
      // count as the control's face.
      EXPECT_TRUE(c->GetFlags() & CNTRL_HASBITMAP);
    }
  }
  // Reads a control's state, with -1 for a missing control. A missing control then fails a
  // comparison with XGUI_HIDDEN or XGUI_RELEASED instead of being dereferenced.
  template <class TView>
  static int32_t State(TView& view, int32_t id) {
    CControlBase* c = view.FindControl(id);
    return c ? c->GetState() : -1;
  }
  // The rows of round texts (kind 5), after an entering and a round start of value 40 and 41.
  template <class TView>
  static std::vector<TCells> Rows(CViewFixtureTest& test, TView& view, const std::vector<std::string>& texts) {
    // The list starts with a kind 1 record of value 40, then a kind 0 record of value 41, for
    // player "ann".
    CRecords records;
    records.Add(1, 1, 40, "ann", "");
    records.Add(1, 0, 41, "ann", "");
    // Each round text follows its own kind 4 record carrying "5,1;". One text therefore yields a
    // pair of records, and a row per text is expected.
    for (const std::string& t : texts) {
      records.Add(1, 4, 0, "ann", "5,1;");
      records.Add(1, HISTORY_KIND_ROUND, 0, "ann", t);
    }
    // The fixture passes the records through the view, which builds one row for each round record.
    test.Read(view, records);
    std::vector<TCells> rows;
    // Rows start at index 1, so row 0 is left out and the result holds one cell list per round
    // text, in order.
    for (int32_t i = 1; i < view.GetNumRows(); ++i) rows.push_back(test.Cells(view.GetRow(i)));
    return rows;
  }
};

TEST_F(CardViews, MiniBaccaratRowsCardsAndResult) {
  auto view = Make<CMiniBaccaratHistory>("views/minibaccarat.xrs", 2050000);
  ASSERT_TRUE(view);
  // Round numbers count the round records, 1 and 2. Amounts print whole values bare ("$10") and
  // fractions with two decimals ("$2.50"). A non-numeric WIN or an absent key leaves its cell
  // empty.
  EXPECT_EQ(Rows(*this, *view, {"BETPLY=10;BETBNK=0;BETTIE=2.5;WIN=20;NEWBAL=120;", "WIN=x;"}),
            (std::vector<TCells>{{"1", "ann", "$10", "$0", "$2.50", "$20", "$120"}, {"2", "ann", "", "", "", "", ""}}));
  // Before any round is shown, every control from the player's cards through the win text is
  // hidden. This relies on those ids lying in one run.
  for (int32_t id = IDC_MBHIST_PLAYER; id <= IDC_MBHIST_WIN; ++id) EXPECT_EQ(State(*view, id), XGUI_HIDDEN);

  // Third player value -1 hides that place. Win id 2 selects "Tie".
  Show(*view, "PLYCARDS=3+16+-1;BNKCARDS=0+51+12;WINID=2;");
  ExpectCards(*view, IDC_MBHIST_PLAYER, {3, 16, -1});
  ExpectCards(*view, IDC_MBHIST_BANKER, {0, 51, 12});
  EXPECT_EQ(Text(view->FindControl(IDC_MBHIST_WIN)), "Tie");
  EXPECT_EQ(State(*view, IDC_MBHIST_WIN), XGUI_RELEASED);
  // The card controls are sized to the view's card width and height, not to the script's control
  // sizes.
  int32_t w = 0, h = 0;
  view->FindControl(IDC_MBHIST_PLAYER)->GetSize(w, h);
  EXPECT_EQ(w, view->GetCardWidth());
  EXPECT_EQ(h, view->GetCardHeight());

  // Two codes (or none) on either side change nothing; win id 7 or -1 leaves the text.
  for (const char* text :
       {"PLYCARDS=1+2;BNKCARDS=4+5+6;WINID=0;", "PLYCARDS=1+2+3;BNKCARDS=4+5;WINID=0;", "BNKCARDS=4+5+6;WINID=0;"}) {
    // Each of these has a side with fewer than three codes, or no banker list at all. The view
    // then redraws nothing, and the cards and text of the previous round stay.
    SCOPED_TRACE(text);
    Show(*view, text);
    ExpectCards(*view, IDC_MBHIST_PLAYER, {3, 16, -1});
    EXPECT_EQ(Text(view->FindControl(IDC_MBHIST_WIN)), "Tie");
  }
  // Both sides have three values here, so the player's cards redraw. Banker codes 52, 99 and -7
  // lie outside 0..51 and are hidden. Win id 7 is out of range, so "Tie" stays.
  Show(*view, "PLYCARDS=1+2+3;BNKCARDS=52+99+-7;WINID=7;");
  ExpectCards(*view, IDC_MBHIST_PLAYER, {1, 2, 3});
  ExpectCards(*view, IDC_MBHIST_BANKER, {-1, -1, -1});  // no cards of the deck: nothing shown
  EXPECT_EQ(Text(view->FindControl(IDC_MBHIST_WIN)), "Tie");
  Show(*view, "PLYCARDS=1+2+3;BNKCARDS=4+5+6;WINID=-1;");
  EXPECT_EQ(Text(view->FindControl(IDC_MBHIST_WIN)), "Tie");
  Show(*view, "PLYCARDS=1+2+3;BNKCARDS=4+5+6;WINID=6;");
  // Win id 6 is the last one that still selects a text.
  EXPECT_EQ(Text(view->FindControl(IDC_MBHIST_WIN)), "Banker pair");
}

TEST_F(CardViews, MiniBaccaratCutsAWinTextToItsControl) {
  const std::string longText(60, 'x');
  // Copies the named script with the first text swapped for the second, under the last name. Make
  // then loads the copy from views/.
  EditScript("minibaccarat.xrs", "\"Player wins\"", "\"" + longText + "\"", "long.xrs");
  auto view = Make<CMiniBaccaratHistory>("views/long.xrs", 2050000);
  ASSERT_TRUE(view);
  Show(*view, "PLYCARDS=1+2+3;BNKCARDS=4+5+6;WINID=0;");
  // A 60-character win text is cut to its first 31 characters in the control.
  EXPECT_EQ(Text(view->FindControl(IDC_MBHIST_WIN)), longText.substr(0, 31));
}

TEST_F(CardViews, PaigowRowsTakeTheScriptsTextsOrPictures) {
  auto view = Make<CPaigowPokerHistory>("views/paigow.xrs", 2030000);
  ASSERT_TRUE(view);
  // Hand and house-way letters are read in either case: w/W gives "Win", L gives "Loss", y gives
  // "Yes", n gives "No". The second text has no HAND2, and that cell reads "Loss".
  EXPECT_EQ(Rows(*this, *view, {"BET=5;HAND1=w;HAND2=L;HWAY=y;WIN=10;NEWBAL=105;", "HAND1=W;HWAY=n;"}),
            (std::vector<TCells>{{"1", "ann", "$5", "Win", "Loss", "Yes", "$10", "$105"},
                                 {"2", "ann", "", "Win", "Loss", "No", "", ""}}));

  // Without STR_WIN the winning hand's cell is the bitmap; without either house-way look there
  // is no cell for it, and the cells after it move up.
  EditScript("paigow.xrs", "STR_WIN = 3200", "STR_NOTWIN = 3200", "nowin.xrs");
  // The edits chain: each reads the copy the previous one wrote. Together they rename the win
  // string and both house-way looks, the string and the bitmap.
  EditScript("nowin.xrs", "STR_HWAYSELECTED = 3202", "STR_NOTHWAY = 3202", "nowin2.xrs");
  EditScript("nowin2.xrs", "bmPgHWaySelected =", "bmNotHWay =", "nowin3.xrs");
  auto bare = Make<CPaigowPokerHistory>("views/nowin3.xrs", 2030000);
  ASSERT_TRUE(bare);
  const auto rows = Rows(*this, *bare, {"BET=5;HAND1=W;HAND2=W;HWAY=Y;WIN=10;NEWBAL=105;"});
  // With no house-way look the column is gone, so a row has 7 cells, not 8, and the WIN and NEWBAL
  // cells shift left by one.
  ASSERT_EQ(bare->GetRow(1)->NumCells(), 7);
  EXPECT_EQ(rows[0], (TCells{"1", "ann", "$5", "", "", "$10", "$105"}));
  // The winning hands' cells carry the win bitmap from the view's local resources, the same
  // pointer, with empty text.
  const CBitmap* win = bare->GetLocalResources()->GetBm("bmPgWin", nullptr, nullptr);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(bare->GetRow(1)->GetCell(3)->m_pBitmap, win);
  EXPECT_EQ(bare->GetRow(1)->GetCell(4)->m_pBitmap, win);
}

TEST_F(CardViews, PaigowShowsBothSidesCardsAndWhoWonEachHand) {
  auto view = Make<CPaigowPokerHistory>("views/paigow.xrs", 2030000);
  ASSERT_TRUE(view);
  // The joker code gets a bitmap of its own, so a joker can be drawn like any card.
  EXPECT_EQ(view->GetCardBitmap(HISTORY_JOKER) != nullptr, true) << "the texture's joker row";
  // The first value of each list is a count, 7 here, followed by the codes. So 0, 13, 26, 39, 52,
  // 12 and 11 are the player's seven cards.
  Show(*view, "CARDS=7+0+13+26+39+52+12+11;DLRCARDS=7+1+2+3+4+5+6+7;HAND1=W;HAND2=l;");
  ExpectCards(*view, IDC_PGHIST_PLAYER, {0, 13, 26, 39, 52, 12, 11});
  ExpectCards(*view, IDC_PGHIST_DEALER, {1, 2, 3, 4, 5, 6, 7});
  // The dealer's side won where the player's lost, and lost where it won.
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_PLAYER_HAND1)), "Win");
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_PLAYER_HAND2)), "Loss");
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_DEALER_HAND1)), "Loss");
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_DEALER_HAND2)), "Win");

  // Lists shorter than eight values leave the places past them empty.
  Show(*view, "CARDS=3+5+6;DLRCARDS=7;");
  ExpectCards(*view, IDC_PGHIST_PLAYER, {5, 6, -1, -1, -1, -1, -1});
  ExpectCards(*view, IDC_PGHIST_DEALER, {-1, -1, -1, -1, -1, -1, -1});
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_PLAYER_HAND1)), "Loss") << "an absent hand is a loss";
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_DEALER_HAND1)), "Win");
}

TEST_F(CardViews, PaigowResultTextsOnlyWhenTheyFitElseThePictures) {
  // "Winner!!" is as long as the buffer of 8: it does not fit, the control keeps its text.
  EditScript("paigow.xrs", "\"Win\"", "\"Winner!!\"", "longwin.xrs");
  auto view = Make<CPaigowPokerHistory>("views/longwin.xrs", 2030000);
  ASSERT_TRUE(view);
  Show(*view, "CARDS=0;HAND1=L;HAND2=L;");
  Show(*view, "CARDS=0;HAND1=W;HAND2=L;");
  // Hand 1 won, but "Winner!!" was refused, so the control still reads "Loss" from the round
  // before.
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_PLAYER_HAND1)), "Loss");
  EXPECT_EQ(Text(view->FindControl(IDC_PGHIST_DEALER_HAND1)), "Loss");

  EditScript("paigow.xrs", "STR_WIN = 3200", "STR_NOTWIN = 3200", "nowin.xrs");
  auto pictures = Make<CPaigowPokerHistory>("views/nowin.xrs", 2030000);
  ASSERT_TRUE(pictures);
  // With STR_WIN renamed, a won hand shows the bmPgWin picture. A lost hand keeps the text "Loss",
  // and the dealer's hand 2, won because the player lost it, shows the picture.
  Show(*pictures, "CARDS=0;HAND1=W;HAND2=L;");
  CResData* local = pictures->GetLocalResources();
  EXPECT_EQ(FaceOf(pictures->FindControl(IDC_PGHIST_PLAYER_HAND1)), local->GetBm("bmPgWin", nullptr, nullptr));
  EXPECT_EQ(Text(pictures->FindControl(IDC_PGHIST_PLAYER_HAND2)), "Loss");
  EXPECT_EQ(FaceOf(pictures->FindControl(IDC_PGHIST_DEALER_HAND2)), local->GetBm("bmPgWin", nullptr, nullptr));
}

TEST_F(CardViews, TqRowsAndResultTexts) {
  auto view = Make<CTqHistory>("views/tq.xrs", 2290000);
  ASSERT_TRUE(view);
  const auto rows =
      Rows(*this, *view, {"TOTBET=20;WINID=1;WIN=40;NEWBAL=140;", "WINID=-1;", "WINID=7;", "TOTBET=1;", "WINID=6;"});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (TCells{"1", "ann", "$20", "Noir", "$40", "$140"})) << "the round of the round start";
  // Win ids -1 and 7, and an absent WINID, all read "Unrecognized".
  for (size_t i : {1, 2, 3}) EXPECT_EQ(rows[i][3], "Unrecognized") << i;
  EXPECT_EQ(rows[4][3], "Refait");
}

TEST_F(CardViews, TqLaysEachRowOutWithinTheSpanNeverWiderThanTheStep) {
  // Cards 71 wide, a span of 200 and a step of 30: four cards would be 43 apart, and lie 30 apart.
  EditScript("tq.xrs", "cardfaces.bmp", "cardswide.bmp", "wide.xrs");
  auto view = Make<CTqHistory>("views/wide.xrs", 2290000);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetCardWidth(), 71);
  // Every place below TQ_ROW_CARDS has a black and a red control, and each red copy starts hidden.
  for (int32_t k = 1; k < TQ_ROW_CARDS; ++k) {
    ASSERT_NE(view->FindControl(IDC_TQHIST_BLACK + k), nullptr) << k;
    ASSERT_NE(view->FindControl(IDC_TQHIST_RED + k), nullptr) << k;
    EXPECT_EQ(State(*view, IDC_TQHIST_RED + k), XGUI_HIDDEN);
  }
  EXPECT_EQ(view->FindControl(IDC_TQHIST_BLACK + TQ_ROW_CARDS), nullptr);
  int32_t x0 = 0, y0 = 0, rx = 0, ry = 0;
  view->FindControl(IDC_TQHIST_BLACK)->GetPos(x0, y0);
  view->FindControl(IDC_TQHIST_RED)->GetPos(rx, ry);
  auto place = [&](int32_t id) {
    int32_t x = 0, y = 0;
    view->FindControl(id)->GetPos(x, y);
    return std::make_pair(x, y);
  };
  // Until a round is shown, the copies stay at the template's position.
  EXPECT_EQ(place(IDC_TQHIST_BLACK + 5), std::make_pair(x0, y0)) << "the copies stand on their template";

  // These lists carry no count: four black codes and eight red ones are all shown.
  Show(*view, "NOIRCARDS=0+14+28+51;ROUGECARDS=3+1+2+4+5+6+7+8;");
  const int32_t black[4] = {0, 14, 28, 51};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(place(IDC_TQHIST_BLACK + i), std::make_pair(x0 + 30 * i, y0)) << i;
    EXPECT_EQ(State(*view, IDC_TQHIST_BLACK + i), XGUI_RELEASED);
    // Pixel (1, 1) of each black card must have the colour of code / 13 and code % 13 in the wide
    // picture. Code 28, for instance, gives (2, 2).
    EXPECT_TRUE(
        SameRgb(Face(view->FindControl(IDC_TQHIST_BLACK + i), 1, 1), WideCardColour(black[i] / 13, black[i] % 13)));
  }
  // Places past the list's four cards are hidden, up to the last one, 29.
  EXPECT_EQ(State(*view, IDC_TQHIST_BLACK + 4), XGUI_HIDDEN);
  EXPECT_EQ(State(*view, IDC_TQHIST_BLACK + 29), XGUI_HIDDEN);
  // Eight red cards: (200 - 71) / 7 = 18 apart, closer than the step.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(place(IDC_TQHIST_RED + i), std::make_pair(rx + 18 * i, ry)) << i;

  // A single card lies at x0; codes off the deck show nothing.
  Show(*view, "NOIRCARDS=5;ROUGECARDS=1+99+2;");
  EXPECT_EQ(place(IDC_TQHIST_BLACK), std::make_pair(x0, y0));
  EXPECT_EQ(State(*view, IDC_TQHIST_BLACK + 1), XGUI_HIDDEN);
  EXPECT_EQ(State(*view, IDC_TQHIST_RED + 1), XGUI_HIDDEN);
  EXPECT_EQ(place(IDC_TQHIST_RED + 2), std::make_pair(rx + 2 * 30, ry));
  // Thirty cards at most; a forty-card list shows the first thirty.
  std::string many = "NOIRCARDS=";
  // Forty codes, 0 to 39, with a trailing "+" before the ";".
  for (int32_t i = 0; i < 40; ++i) many += std::to_string(i) + "+";
  Show(*view, many + ";");
  // Only places 0 to 29 exist, so codes past thirty are dropped. The red row, absent from this
  // text, is hidden.
  EXPECT_EQ(State(*view, IDC_TQHIST_BLACK + 29), XGUI_RELEASED);
  EXPECT_EQ(State(*view, IDC_TQHIST_RED), XGUI_HIDDEN);
}

TEST(TqCardOffset, SpreadOverTheSpanNeverWiderThanTheStep) {
  // Each case gives card index, card count, span, card width and step, with the expected x offset.
  // It is i times min((span - width) / (n - 1), step), with 0 for n below two or a span narrower
  // than a card. For example, (200 - 71) / 7 = 18, so card 7 sits at 126, and a two-billion span
  // still caps at 30, so card 29 sits at 870.
  const struct {
    int32_t m_I, m_N, m_Span, m_Width, m_Step, m_Offset;
  } cases[] = {
      {3, 4, 200, 71, 30, 90},   // 43 apart in the span, capped at the step
      {7, 8, 200, 71, 30, 126},  // 18 apart
      {0, 1, 200, 71, 30, 0},    // a single card at the start
      {5, 0, 200, 71, 30, 0},
      {2, 3, 60, 71, 30, 0},     // a span narrower than a card: stacked, not laid out leftwards
      {29, 30, 2000000000, 1, 30, 870},
      {29, 30, -2000000000, 71, 30, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xTqCardOffset(c.m_I, c.m_N, c.m_Span, c.m_Width, c.m_Step), c.m_Offset) << c.m_I << " of " << c.m_N;
}

TEST_F(CardViews, TqBetsMarkersAndSums) {
  auto view = Make<CTqHistory>("views/tq.xrs", 2290000);
  ASSERT_TRUE(view);
  // Bet k is at IDC_TQHIST_BET + 2k and its marker at IDC_TQHIST_MARKER + 2k. The marker shows
  // only for a positive bet with INS set, so BET0=0 and a non-numeric BET3 print "-" with no
  // marker.
  Show(*view, "BET0=0;INS0=1;BET1=12.5;INS1=1;BET2=7;INS2=0;BET3=x;INS3=1;NOIRSUM=31;ROUGESUM=35;");
  const struct {
    int32_t m_K;
    const char* m_Text;
    int32_t m_Marker;
  } bets[] = {{0, "-", XGUI_HIDDEN}, {1, "$12.50", XGUI_RELEASED}, {2, "$7", XGUI_HIDDEN}, {3, "-", XGUI_HIDDEN}};
  for (const auto& b : bets) {
    SCOPED_TRACE(b.m_K);
    EXPECT_EQ(Text(view->FindControl(IDC_TQHIST_BET + 2 * b.m_K)), b.m_Text);
    // Each bet control stays released whatever its text.
    EXPECT_EQ(State(*view, IDC_TQHIST_BET + 2 * b.m_K), XGUI_RELEASED);
    EXPECT_EQ(State(*view, IDC_TQHIST_MARKER + 2 * b.m_K), b.m_Marker);
  }
  EXPECT_EQ(Text(view->FindControl(IDC_TQHIST_BLACK_SUM)), "31");
  EXPECT_EQ(Text(view->FindControl(IDC_TQHIST_RED_SUM)), "35");
  // A negative bet prints "-" and hides its marker even with INS1=1. With NOIRSUM absent, the
  // black sum shows "-1".
  Show(*view, "BET1=-3;INS1=1;");
  EXPECT_EQ(Text(view->FindControl(IDC_TQHIST_BET + 2)), "-");
  EXPECT_EQ(State(*view, IDC_TQHIST_MARKER + 2), XGUI_HIDDEN);
  EXPECT_EQ(Text(view->FindControl(IDC_TQHIST_BLACK_SUM)), "-1");
}

TEST_F(CardViews, VideoPokerRowsHandsAndHolds) {
  auto view = Make<CVideoPokerHistory>("views/videopoker.xrs", 1060000);
  ASSERT_TRUE(view);
  CRecords records;
  // Win id 9 selects "Royal flush". Ids 10 and -1 both read "Unrecognized".
  records.Add(1, HISTORY_KIND_ROUND, 0, "ann", "DEN=0.25;COINS=5;BET=1.25;WINID=9;WIN=1000;NEWBAL=1100;");
  records.Add(1, HISTORY_KIND_ROUND, 0, "ann", "WINID=10;");
  records.Add(1, HISTORY_KIND_ROUND, 0, "ann", "WINID=-1;");
  Read(*view, records);
  ASSERT_EQ(view->GetNumRows(), 4);
  EXPECT_EQ(Cells(view->GetRow(1)), (TCells{"1", "ann", "$0.25", "5", "$1.25", "Royal flush", "$1000", "$1100"}));
  EXPECT_EQ(Cells(view->GetRow(2))[5], "Unrecognized");
  EXPECT_EQ(Cells(view->GetRow(3))[5], "Unrecognized");
  // Reading writes each round's number into its record's value, so the third record, two nodes
  // past the head, holds 3.
  EXPECT_EQ(static_cast<THistoryRecord*>(records.List().HeadNode()->m_pNext->m_pNext->m_pData)->m_Value, 3)
      << "numbered";

  const struct {
    const char* m_Text;
    std::vector<int32_t> m_Dealt, m_Final;
    bool m_Held[5];
  } cases[] = {
      {"FIRST=0,1,2,3,4;FINAL=0,14,2,29,4;HELD=5;",
       {0, 1, 2, 3, 4},
       {0, 14, 2, 29, 4},
       {true, false, true, false, false}},
      {"FIRST=9,8,7,6,5;FINAL=9,8,7,6,5;", {9, 8, 7, 6, 5}, {9, 8, 7, 6, 5}, {true, true, true, true, true}},
      {"FIRST=9,8,7;FINAL=1,2,3,4,5,6;HELD=16;",
       {9, 8, 7, -1, -1},
       {1, 2, 3, 4, 5},
       {false, false, false, false, true}},
      {"FIRST=9,99,7,6,5;FINAL=;HELD=0;", {9, -1, 7, 6, 5}, {-1, -1, -1, -1, -1}, {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Text);
    Show(*view, c.m_Text);
    ExpectCards(*view, IDC_VPHIST_DEALT, c.m_Dealt);
    ExpectCards(*view, IDC_VPHIST_FINAL, c.m_Final);
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(State(*view, IDC_VPHIST_HELD_FIRST - i), c.m_Held[i] ? XGUI_RELEASED : XGUI_HIDDEN) << i;
    // Not the double-up game: its controls are shown with the rest.
    for (int32_t id : {IDC_VPHIST_DOUBLE, IDC_VPHIST_DOUBLE_WON, IDC_VPHIST_DOUBLE_LOST})
      EXPECT_EQ(State(*view, id), XGUI_RELEASED);
  }
}

TEST_F(CardViews, VideoPokerDoubleUpOnlyForItsGame) {
  // Built for the double-up game, the view sets the states of the double-up controls from the
  // round text.
  auto view = Make<CVideoPokerHistory>("views/videopoker.xrs", VIDEOPOKER_DOUBLE_UP_GAME);
  ASSERT_TRUE(view);
  const struct {
    const char* m_Text;
    int32_t m_Double, m_Won, m_Lost;
  } cases[] = {
      {"DOUBLEBET=0;DOUBLEWIN=0;", XGUI_HIDDEN, XGUI_HIDDEN, XGUI_HIDDEN},
      {"DOUBLEBET=5;DOUBLEWIN=5;", XGUI_RELEASED, XGUI_RELEASED, XGUI_HIDDEN},
      {"DOUBLEBET=5;DOUBLEWIN=0;", XGUI_RELEASED, XGUI_HIDDEN, XGUI_RELEASED},
      {"", XGUI_RELEASED, XGUI_RELEASED, XGUI_HIDDEN},  // both absent (-1): taken and won
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Text);
    Show(*view, std::string("FIRST=1,2,3,4,5;FINAL=1,2,3,4,5;") + c.m_Text);
    EXPECT_EQ(State(*view, IDC_VPHIST_DOUBLE), c.m_Double);
    EXPECT_EQ(State(*view, IDC_VPHIST_DOUBLE_WON), c.m_Won);
    EXPECT_EQ(State(*view, IDC_VPHIST_DOUBLE_LOST), c.m_Lost);
  }
  // Without one of the hands' controls nothing is shown.
  EditScript("videopoker.xrs", "IDC_VP_FINAL4 = 2510", "IDC_VP_FINAL4 = 2590", "nofinal.xrs");
  auto partial = Make<CVideoPokerHistory>("views/nofinal.xrs", 1060000);
  ASSERT_TRUE(partial);
  Show(*partial, "FIRST=1,2,3,4,5;FINAL=1,2,3,4,5;");
  EXPECT_EQ(State(*partial, IDC_VPHIST_DEALT), XGUI_HIDDEN);
}

TEST_F(CardViews, WarRowsActionsAndRows) {
  auto view = Make<CWarHistory>("views/war.xrs", 1110000);
  ASSERT_TRUE(view);
  // ACT is read in either case: "sur" gives "Surrendered" and "WAR" gives "Went to war". An
  // unknown or absent action shows "-".
  EXPECT_EQ(Rows(*this, *view, {"BET=5;ACT=sur;WIN=2.5;NEWBAL=97.5;", "ACT=WAR;", "ACT=x;", ""}),
            (std::vector<TCells>{{"1", "ann", "$5", "Surrendered", "$2.50", "$97.50"},
                                 {"2", "ann", "", "Went to war", "", ""},
                                 {"3", "ann", "", "-", "", ""},
                                 {"4", "ann", "", "-", "", ""}}));
  // With both string ids moved, the rows read "Surrender" and "Go to war".
  EditScript("war.xrs", "IDS_WAR_SURRENDER = 3001", "IDS_WAR_SURRENDER = 3101", "defaults.xrs");
  EditScript("defaults.xrs", "IDS_WAR_WAR = 3002", "IDS_WAR_WAR = 3102", "defaults2.xrs");
  auto plain = Make<CWarHistory>("views/defaults2.xrs", 1110000);
  ASSERT_TRUE(plain);
  EXPECT_EQ(Rows(*this, *plain, {"ACT=Sur;", "ACT=war;"})[0][3], "Surrender");
  EXPECT_EQ(Cells(plain->GetRow(2))[3], "Go to war");
}

TEST_F(CardViews, WarShowsTheCardsFaceDownWhereBurntAndOnlyOneRecord) {
  auto view = Make<CWarHistory>("views/war.xrs", 1110000);
  ASSERT_TRUE(view);
  int32_t x0 = 0, y0 = 0, x = 0, y = 0;
  view->FindControl(IDC_WARHIST_PLAYER)->GetPos(x0, y0);
  // The player's row holds twenty controls, copies placed 30 apart from the first, with none at
  // place 20.
  view->FindControl(IDC_WARHIST_PLAYER + 19)->GetPos(x, y);
  EXPECT_EQ(x, x0 + 19 * 30) << "the copies at the card spacing";
  EXPECT_EQ(y, y0);
  EXPECT_EQ(view->FindControl(IDC_WARHIST_PLAYER + 20), nullptr);

  // In "CARDS=2+10+100" the count is 2. Code 10 is drawn face up, while the value 100 shows the
  // card back, released. "DLR=1+40" shows a single code, 40.
  Show(*view, "CARDS=2+10+100;DLR=1+40;");
  CBitmap* back = view->GetLocalResources()->GetBm("cardBackBm", nullptr, nullptr);
  ASSERT_NE(back, nullptr);
  ExpectCards(*view, IDC_WARHIST_PLAYER, {10});
  EXPECT_EQ(FaceOf(view->FindControl(IDC_WARHIST_PLAYER + 1)), back);
  EXPECT_EQ(State(*view, IDC_WARHIST_PLAYER + 1), XGUI_RELEASED);
  for (int32_t i = 2; i < WAR_ROW_CARDS; ++i) EXPECT_EQ(State(*view, IDC_WARHIST_PLAYER + i), XGUI_HIDDEN) << i;
  ExpectCards(*view, IDC_WARHIST_DEALER, {40, -1, -1});

  // A row of two records shows nothing new.
  CRecords two;
  two.Add(1, HISTORY_KIND_ROUND, 0, "ann", "CARDS=1+5;DLR=1+6;");
  two.Add(1, HISTORY_KIND_ROUND, 0, "ann", "CARDS=1+5;DLR=1+6;");
  // ShowRound with two records leaves the previous cards in place.
  view->ShowRound(nullptr, 0, 0, two.List());
  ExpectCards(*view, IDC_WARHIST_PLAYER, {10});

  // A count past its codes shows those there are; codes off the deck show nothing.
  Show(*view, "CARDS=20+1+2;DLR=3+7+99+8;");
  ExpectCards(*view, IDC_WARHIST_PLAYER, {1, 2, -1, -1});
  ExpectCards(*view, IDC_WARHIST_DEALER, {7, -1, 8, -1});
  // A negative count and an empty list both show nothing.
  Show(*view, "CARDS=-4+1;DLR=;");
  ExpectCards(*view, IDC_WARHIST_PLAYER, {-1});
  ExpectCards(*view, IDC_WARHIST_DEALER, {-1});
}

TEST_F(CardViews, ScriptsMissingTheirKeysOrControlsFail) {
  struct SCase {
    const char* m_Script;
    const char* m_From;
    const char* m_To;
  } cases[] = {
      {"minibaccarat.xrs", "WINSTR", "NOWINSTR"},
      {"minibaccarat.xrs", ", \"Banker pair\"", ""},
      {"minibaccarat.xrs", "STR_CARDSLOCATION", "STR_NOCARDS"},
      {"paigow.xrs", "cardfacesjoker.bmp", "absent.bmp"},
      {"tq.xrs", "WINSTR", "NOWINSTR"},
      {"tq.xrs", ", \"Refait\"", ""},
      {"tq.xrs", "CARDWIDTHSPAN", "NOSPAN"},
      {"tq.xrs", "CARDSTEP", "NOSTEP"},
      {"tq.xrs", "IDC_TQ_RED = 2100", "IDC_TQ_RED = 2190"},
      {"videopoker.xrs", "NUMWINIDS", "NOWINIDS"},
      {"videopoker.xrs", ", \"Royal flush\"", ""},
      {"war.xrs", "IDS_DEALERCARD1 = 2031", "IDS_DEALERCARD1 = 2091"},
      {"war.xrs", "IDS_PLAYERCARD1 = 2001", "IDS_PLAYERCARD1 = 2091"},
      {"war.xrs", "cardfaces.bmp", "absent.bmp"},
  };
  // Each case edits the untouched script named in c.m_Script into edited.xrs, so the cases do not
  // pile up. Every one is expected to make Make return null for that script's view.
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_Script) + ": " + c.m_From);
    EditScript(c.m_Script, c.m_From, c.m_To, "edited.xrs");
    const std::string script = c.m_Script;
    // The script name picks the view type and game id used for the failed load.
    if (script == "minibaccarat.xrs") {
      EXPECT_EQ(Make<CMiniBaccaratHistory>("views/edited.xrs", 2050000), nullptr);
    }
    if (script == "paigow.xrs") {
      EXPECT_EQ(Make<CPaigowPokerHistory>("views/edited.xrs", 2030000), nullptr);
    }
    if (script == "tq.xrs") {
      EXPECT_EQ(Make<CTqHistory>("views/edited.xrs", 2290000), nullptr);
    }
    if (script == "videopoker.xrs") {
      EXPECT_EQ(Make<CVideoPokerHistory>("views/edited.xrs", 1060000), nullptr);
    }
    if (script == "war.xrs") {
      EXPECT_EQ(Make<CWarHistory>("views/edited.xrs", 1110000), nullptr);
    }
  }
}
}  // namespace
