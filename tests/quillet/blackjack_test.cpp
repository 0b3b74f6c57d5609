// The blackjack round view over its shipped history scripts (data/xrs/history) with the tests'
// card texture: the hands' rows as the logger writes them (kind 0 starts a round, kind 6 is a
// hand, after the logger's "SEAT=<seat>;"), the hand values and their texts, the side-bet column
// of the Super Seven table only, and a picked hand's cards and values in the view's controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "blackjackhistory.h"
#include "historyrow.h"
#include "ostrel/controls/controlbase.h"
#include "quillettest.h"
#include "support/testpaths.h"

namespace {
// The view with the script and the game of a table, as the factory makes it from games.xrs.
class CTestedBlackJack : public CBlackJackHistory {
 public:
  // Stands in for the factory: the script path and game id chosen here replace what games.xrs
  // would supply, and the base gets a null second argument.
  CTestedBlackJack(CResData* res, const char* script, int32_t gameId)
      : CBlackJackHistory(res, nullptr), m_Script(script), m_Game(gameId) {}
  const char* GetHistoryResPath() override { return m_Script; }
  int32_t GetGameId() override { return m_Game; }

 private:
  // Only the pointer is stored, so the string must outlive the view; the callers pass literals.
  const char* m_Script;
  int32_t m_Game;
};

class BlackJackView : public CQuilletTest {
 protected:
  // The base SetUp runs first, so m_Dir exists before both history scripts are copied in from the
  // shipped data and the tests' card texture is put where the view loads it.
  void SetUp() override {
    CQuilletTest::SetUp();
    std::filesystem::create_directories(m_Dir->File("xrs/history"));
    std::filesystem::create_directories(m_Dir->File("pictures/history"));
    for (const char* f : {"blackjack.xrs", "blackjack_ss.xrs"})
      std::filesystem::copy_file(std::string(VORRIN_TEST_DATA_DIR) + "/../../data/xrs/history/" + f,
                                 m_Dir->File(std::string("xrs/history/") + f));
    Copy("cards.bmp", "pictures/history/cards.bmp");
  }

  // Only the side-bet game gets blackjack_ss.xrs. InitGraphics must succeed before parsing, and a
  // null record makes ParseHistoryData produce the header, which is added first so that it is row
  // 0.
  std::unique_ptr<CTestedBlackJack> View(int32_t gameId = 1020000) {
    auto view = std::make_unique<CTestedBlackJack>(
        &m_Window, gameId == BLACKJACK_SIDEBET_GAME ? "xrs/history/blackjack_ss.xrs" : "xrs/history/blackjack.xrs",
        gameId);
    EXPECT_EQ(view->InitGraphics(m_pHost.get()), 1);
    CLList header;
    EXPECT_EQ(view->ParseHistoryData(nullptr, header), 1);
    view->AddRows(header);
    return view;
  }
  // The rows of the records, as the grid reads them one after the other.
  void Read(CTestedBlackJack& view, CRecords& records) {
    // Records go in list order, one after another, because the view groups a hand with the rows
    // added before it in the same round.
    for (CNode* n = records.List().HeadNode(); n; n = n->m_pNext) {
      CLList rows;
      ASSERT_EQ(view.ParseHistoryData(static_cast<THistoryRecord*>(n->m_pData), rows), 1);
      view.AddRows(rows);
    }
  }
  static std::vector<std::string> Cells(const CHistoryRow* row) {
    std::vector<std::string> out;
    for (int32_t c = 0; c < row->NumCells(); ++c) out.push_back(row->GetCell(c)->m_Text);
    return out;
  }
};

TEST_F(BlackJackView, HandValuesAndTheirTexts) {
  auto view = View();
  struct SCase {
    const char* m_Text;
    const char* m_Hand;
    const char* m_Split;
  } cases[] = {
      {"CARDS=0+12;", "BlackJack", ""},                 // ace, king
      {"CARDS=0+12;CARDSSPLIT=13+9;", "21", "21"},      // a split hand: no blackjack
      {"CARDS=0+13+8;", "21", ""},                      // ace, ace, nine
      {"CARDS=12+11+4;", "Bust", ""},                   // king, queen, five
      {"CARDS=0+5+20;", "15", ""},                      // the ace falls back to 1
      {"CARDS=0+13+26+39+12;", "14", ""},               // four aces and a king
      {"CARDS=9+99+-7+3;", "14", ""},                   // codes outside the deck count nothing
      {"CARDS=4+4;CARDSSPLIT=12+11+10;", "10", "Bust"},
      {"BET=5;", "0", ""},
  };
  // Worked case "CARDS=0+5+20;": ace, six and eight make 25 with the ace as 11, so the ace counts
  // 1 and the value is 15.
  for (const SCase& c : cases) {
    std::string hand, split;
    view->HandTexts(c.m_Text, hand, split);
    EXPECT_EQ(hand, c.m_Hand) << c.m_Text;
    EXPECT_EQ(split, c.m_Split) << c.m_Text;
  }
  // 25 cards: the first 20 are read.
  std::string many = "CARDS=1";
  // One card followed by 24 more gives 25 codes, of which xBlackJackCards keeps 20.
  for (int i = 1; i < 25; ++i) many += "+1";
  EXPECT_EQ(xBlackJackCards(many.c_str(), "CARDS=").Count(), 20);
  // 12.75 is rounded to whole dollars, giving "$13"; a text without the key gives an empty string.
  EXPECT_EQ(view->MoneyNoDecimals("WIN=12.75;", "WIN="), "$13");
  EXPECT_EQ(view->MoneyNoDecimals("BET=5;", "WIN="), "");
}

TEST_F(BlackJackView, ARoundsHandsAreOneGroupAndOtherKindsMakeNoRow) {
  auto view = View();
  CRecords records;
  // Kinds 1, 4, 5 and 2 make no row; kind 0 with 1 or 2 starts round 1 or 2, and each kind 6
  // record is a hand.
  records.Add(1020001, 1, 0, "vorrin", "SEAT=2;");
  records.Add(1020001, 0, 1, "vorrin", "SEAT=2;");
  records.Add(1020001, 4, 0, "vorrin", "SEAT=2;5,1;5,1;");  // the framework's bet clicks
  records.Add(1020001, 6, 0, "vorrin",
              "SEAT=2;BET=10;BET2=10;CARDS=7+20;CARDSSPLIT=7+33+1;DLRCARDS=9+5+12;DET=split;WIN=20;NEWBAL=120;");
  records.Add(1020001, 6, 0, "vorrin", "SEAT=2;BET=5;CARDS=0+12;DLRCARDS=9+5+12;DET=second;WIN=0;NEWBAL=99;");
  records.Add(1020001, 5, 0, "vorrin", "SEAT=2;BET=99;");
  records.Add(1020001, 0, 2, "vorrin", "SEAT=2;");
  records.Add(1020001, 6, 0, "vorrin", "SEAT=2;BET=5;S7BET=1;CARDS=12+11+4;DLRCARDS=0+9;WIN=0;NEWBAL=115;");
  records.Add(1020001, 2, 0, "vorrin", "SEAT=2;");
  Read(*view, records);
  // Each of the three kind 6 hands gives one row, plus the header.
  ASSERT_EQ(view->GetNumRows(), 4) << "the header and three hands";
  const CHistoryRow* first = view->GetRow(1);
  const CHistoryRow* second = view->GetRow(2);
  // Traced: 7+20 is eight and eight, so 16; the split 7+33+1 is eight, eight and two, so 18; the
  // dealer's 9+5+12 is ten, six and ten, so 26.
  EXPECT_EQ(Cells(first), (std::vector<std::string>{"1", "vorrin", "$10, $10", "16, 18", "26", "split", "$20", "$120"}));
  EXPECT_EQ(Cells(second), (std::vector<std::string>{"", "", "$5", "BlackJack", "", "second", "$0", ""}))
      << "a later hand of the round: no round, name, dealer or balance";
  // The two hands of round 1 are chained to each other as one group.
  EXPECT_EQ(second->GetPreviousRow(), first);
  EXPECT_EQ(first->GetNextRow(), second);
  EXPECT_EQ(Cells(view->GetRow(3)), (std::vector<std::string>{"2", "vorrin", "$5", "Bust", "21", "", "$0", "$115"}));
  // The first hand of round 2 starts a new group and has no link back to round 1.
  EXPECT_EQ(view->GetRow(3)->GetPreviousRow(), nullptr);
}

TEST_F(BlackJackView, OnlyTheSuperSevenTableShowsTheSideBet) {
  const char* hand = "SEAT=0;BET=5;S7BET=1;CARDS=6+6;DLRCARDS=1+2;WIN=25;NEWBAL=50;";
  // The side-bet game sits between two plain table ids; only it gains the "$1" column after the
  // bet.
  for (int32_t game : {1020000, BLACKJACK_SIDEBET_GAME, 1022000}) {
    SCOPED_TRACE(game);
    auto view = View(game);
    CRecords records;
    records.Add(game + 1, 0, 1, "vorrin", "SEAT=0;");
    records.Add(game + 1, 6, 0, "vorrin", hand);
    Read(*view, records);
    ASSERT_EQ(view->GetNumRows(), 2);
    // 6+6 are two sevens, so 14; the dealer's 1+2 are two and three, so 5.
    std::vector<std::string> want = {"1", "vorrin", "$5", "14", "5", "", "$25", "$50"};
    if (game == BLACKJACK_SIDEBET_GAME) want.insert(want.begin() + 3, "$1");
    EXPECT_EQ(Cells(view->GetRow(1)), want);
    EXPECT_EQ(Cells(view->GetRow(0)).size(), want.size()) << "the header has as many columns";
  }
}

TEST_F(BlackJackView, APickedHandShowsItsCardsAndValues) {
  auto view = View();
  CControlBase* cards = view->FindControl(IDC_BJHIST_CARDS);
  CControlBase* split = view->FindControl(IDC_BJHIST_SPLITCARDS);
  ASSERT_NE(cards, nullptr);
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(cards->GetState(), XGUI_HIDDEN) << "hidden until a hand is picked";
  // The tests' card texture gives cards 6 pixels wide.
  const int32_t spacing = view->GetCardSpacing(), w = view->GetCardWidth();
  ASSERT_EQ(w, 6);
  int32_t cw = 0, ch = 0;
  cards->GetSize(cw, ch);
  // Nineteen spacings plus one full card is the width of the 20 cards that xBlackJackCards reads
  // at most.
  EXPECT_EQ(cw, spacing * 19 + w) << "room for 20 fanned cards";

  CRecords records;
  records.Add(1020001, 6, 0, "vorrin", "SEAT=0;BET=5;CARDS=0+25;DLRCARDS=12+11+4;WIN=10;NEWBAL=60;");
  // A list holding a single hand record shows that hand in the controls.
  view->ShowRound(nullptr, 0, 0, records.List());
  EXPECT_EQ(cards->GetState(), XGUI_RELEASED);
  EXPECT_STREQ(view->FindControl(IDC_BJHIST_VALUE)->GetTextBuffer(0), "BlackJack");
  // King, queen and five: 10 + 10 + 5 = 25.
  EXPECT_STREQ(view->FindControl(IDC_BJHIST_DEALERVALUE)->GetTextBuffer(0), "25") << "the dealer's value";
  EXPECT_EQ(split->GetState(), XGUI_HIDDEN);
  EXPECT_EQ(view->FindControl(IDC_BJHIST_SPLITVALUE)->GetState(), XGUI_HIDDEN);
  const CBitmap* face = cards->GetLook().m_pBitmaps[LOOK_NORMAL];
  // Each card's face is sampled at (2, 4) from its own left edge, one spacing apart.
  EXPECT_TRUE(SameRgb(Pixel(*face, 2, 4), CardColour(0, 0))) << "the ace of the first suit";
  EXPECT_TRUE(SameRgb(Pixel(*face, spacing + 2, 4), CardColour(1, 12))) << "code 25: the second suit's king";
  EXPECT_TRUE(SameRgb(Pixel(*face, 0, 0), HISTORY_KEY_COLOUR)) << "the key pixel";
  EXPECT_TRUE(SameRgb(Pixel(*face, spacing + w + 2, 4), HISTORY_KEY_COLOUR)) << "cleared beyond the cards";

  // A split hand: its cards beside the player's, right of them however many each holds.
  CRecords splitRound;
  // Player 7+20+1+2 is eight, eight, two and three, so 21; the split 7+99 counts only the eight,
  // since 99 lies outside the deck.
  splitRound.Add(1020001, 6, 0, "vorrin", "SEAT=0;CARDS=7+20+1+2;CARDSSPLIT=7+99;DLRCARDS=9;");
  view->ShowRound(nullptr, 0, 0, splitRound.List());
  EXPECT_EQ(split->GetState(), XGUI_RELEASED);
  EXPECT_STREQ(view->FindControl(IDC_BJHIST_VALUE)->GetTextBuffer(0), "21");
  EXPECT_STREQ(view->FindControl(IDC_BJHIST_SPLITVALUE)->GetTextBuffer(0), "8");
  int32_t x = 0, y = 0, sx = 0, sy = 0, vx = 0, vy = 0;
  cards->GetPos(x, y);
  split->GetPos(sx, sy);
  view->FindControl(IDC_BJHIST_SPLITVALUE)->GetPos(vx, vy);
  // The player holds four cards, so their fan ends at three spacings plus one card width; the
  // split cards begin 20 pixels past that.
  EXPECT_EQ(sx, x + 20 + spacing * 3 + w);
  EXPECT_EQ(vx, sx);
  const CBitmap* splitFace = split->GetLook().m_pBitmaps[LOOK_NORMAL];
  EXPECT_TRUE(SameRgb(Pixel(*splitFace, 2, 4), CardColour(0, 7)));
  EXPECT_TRUE(SameRgb(Pixel(*splitFace, spacing + 2, 4), HISTORY_KEY_COLOUR)) << "code 99 draws nothing";

  // A row of two records shows nothing new.
  CRecords two;
  two.Add(1020001, 6, 0, "vorrin", "SEAT=0;CARDS=0+12;");
  two.Add(1020001, 6, 0, "vorrin", "SEAT=0;CARDS=1+1;");
  // With two records the controls keep what the previous round put there, so the value is still
  // "21".
  view->ShowRound(nullptr, 0, 0, two.List());
  EXPECT_STREQ(view->FindControl(IDC_BJHIST_VALUE)->GetTextBuffer(0), "21");
}
}  // namespace
