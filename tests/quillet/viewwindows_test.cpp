// Every view of the factory opened end to end: a session of its game written through the tables'
// logger into the fake user process's history database, the games list naming the view's
// generated script, the window listing the session, the session opened and its newest round
// picked through the autopilot, the round shown in the view's controls. The new card and slot
// views' windows are kept as pictures (docs/quillet/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>

#include "common/database/stovaconn.h"
#include "fourreelhistory.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "minibaccarathistory.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resdata.h"
#include "paigowhistory.h"
#include "picturefixture.h"
#include "slotcorehistory.h"
#include "slothistory.h"
#include "jbshistory.h"
#include "support/testpaths.h"
#include "tqhistory.h"
#include "videopokerhistory.h"
#include "viewfactory.h"
#include "warhistory.h"

namespace {
using TText = std::function<std::string(int32_t round)>;
using TCheck = std::function<void(CGameHistoryDisplay& view)>;

// Whole numbers as plain text, used to build the round texts.
std::string N(int64_t n) { return std::to_string(n); }

// Rounds of each seeded session: the grid's page full.
constexpr int32_t kRounds = 7;

// The value of a card code as the red-and-black game counts it (ace 1, faces 10).
int32_t Pips(int32_t code) { return std::min(code % 13 + 1, 10); }

// One game opened end to end: the class the factory must make, the games list name, the game id,
// the script under views/, an optional picture, the text of round r, and checks on the controls of
// the newest round. The game's table id is the game id + 1.
struct SViewGame {
  const char* m_Class;
  const char* m_Showname;
  int32_t m_GameId;
  const char* m_Script;
  const char* m_Shot;  // null: no picture
  TText m_Text;
  TCheck m_Check;
};

// Returns the control with that id, and records a failure without stopping the test when the
// control is missing.
CControlBase* Control(CGameHistoryDisplay& view, int32_t id) {
  CControlBase* c = view.FindControl(id);
  EXPECT_NE(c, nullptr) << id;
  return c;
}
// A missing control reads as -1, after Control has already reported it.
int32_t StateOf(CGameHistoryDisplay& view, int32_t id) {
  CControlBase* c = Control(view, id);
  return c ? c->GetState() : -1;
}
// A missing control or text buffer reads as an empty string.
std::string TextOf(CGameHistoryDisplay& view, int32_t id) {
  CControlBase* c = Control(view, id);
  const char* text = c ? c->GetTextBuffer(0) : nullptr;
  return text ? text : "";
}
CBitmap* FaceOf(CGameHistoryDisplay& view, int32_t id) {
  CControlBase* c = Control(view, id);
  return c ? c->GetLook().m_pBitmaps[LOOK_NORMAL] : nullptr;
}
// A reference dynamic_cast throws std::bad_cast when the view is of another class, which ends that
// check.
template <class TView>
TView& As(CGameHistoryDisplay& view) {
  return dynamic_cast<TView&>(view);
}

// Each text depends on the round r, and each check sees round kRounds, which is 7, because that is
// the round the window picks.
const std::vector<SViewGame>& Games() {
  static const std::vector<SViewGame> games = {
      {"CMiniBaccaratHistory", "Mini Baccarat", 2050000, "minibaccarat.xrs", "minibaccarat.png",
       [](int32_t r) {
         // For r = 7 the player's cards are 7, 16 and -1 and the banker's are 26, 49 and 40. WINID
         // is 7 % 3 = 1, which the check expects to read "Banker wins".
         return "BETPLY=" + N(10 * r) + ";BETBNK=0;BETTIE=5;PLYCARDS=" + N(r) + "+16+-1;BNKCARDS=26+" + N(7 * r) +
                "+40;WINID=" + N(r % 3) + ";WIN=" + N(20 * r) + ";NEWBAL=" + N(500 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CMiniBaccaratHistory>(v);
         EXPECT_EQ(FaceOf(view, IDC_MBHIST_PLAYER), view.GetCardBitmap(7));
         // The -1 third card is expected to leave that place hidden.
         EXPECT_EQ(StateOf(view, IDC_MBHIST_PLAYER + 2), XGUI_HIDDEN);
         EXPECT_EQ(FaceOf(view, IDC_MBHIST_BANKER + 1), view.GetCardBitmap(49));
         EXPECT_EQ(TextOf(view, IDC_MBHIST_WIN), "Banker wins");
       }},
      {"CPaigowPokerHistory", "Pai Gow Poker", 2030000, "paigow.xrs", "paigow.png",
       [](int32_t r) {
         // Odd rounds, the newest among them, give HAND2=L and WIN=25. The checks expect the
         // player's hands to read Win and Loss and the dealer's the reverse.
         return "BET=25;CARDS=7+" + N(r) + "+14+28+52+9+22+35;DLRCARDS=7+1+" + N(13 + r) +
                "+27+41+6+19+50;HAND1=W;HAND2=" + (r % 2 ? "L" : "W") + ";HWAY=y;WIN=" + (r % 2 ? "25" : "47.5") +
                ";NEWBAL=" + N(400 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CPaigowPokerHistory>(v);
         EXPECT_EQ(FaceOf(view, IDC_PGHIST_PLAYER + 3), view.GetCardBitmap(HISTORY_JOKER));
         EXPECT_EQ(TextOf(view, IDC_PGHIST_PLAYER_HAND1), "Win");
         EXPECT_EQ(TextOf(view, IDC_PGHIST_PLAYER_HAND2), "Loss");
         EXPECT_EQ(TextOf(view, IDC_PGHIST_DEALER_HAND1), "Loss");
         EXPECT_EQ(TextOf(view, IDC_PGHIST_DEALER_HAND2), "Win");
       }},
      {"CTqHistory", "Red and Black", 2290000, "tq.xrs", "tq.png",
       [](int32_t r) {
         // With Pips, round 7's black cards 9, 22, 7 and 12 count 10 + 10 + 8 + 10 = 38, and the
         // red cards 8, 34, 4, 17 and 28 count 9 + 9 + 5 + 5 + 3 = 31. Red is lower, so WINID is
         // 0, and the check reads the red sum as 31.
         const int32_t black = Pips(9) + Pips(22) + Pips(r) + Pips(12),
                       red = Pips(8) + Pips(34) + Pips(4) + Pips(17) + Pips(28);
         return "TOTBET=30;NOIRCARDS=9+22+" + N(r) +
                "+12;ROUGECARDS=8+34+4+17+28;BET0=10;INS0=1;BET1=0;INS1=1;"
                "BET2=12.5;BET3=7.5;NOIRSUM=" +
                N(black) + ";ROUGESUM=" + N(red) + ";WINID=" + (red < black ? "0" : "1") +
                ";WIN=20;NEWBAL=" + N(300 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CTqHistory>(v);
         // The third black card is the round number, 7, and with only four black cards dealt the
         // fifth place is expected to be hidden.
         EXPECT_EQ(FaceOf(view, IDC_TQHIST_BLACK + 2), view.GetCardBitmap(kRounds));
         EXPECT_EQ(StateOf(view, IDC_TQHIST_BLACK + 4), XGUI_HIDDEN);
         EXPECT_EQ(TextOf(view, IDC_TQHIST_BET), "$10");
         EXPECT_EQ(StateOf(view, IDC_TQHIST_MARKER), XGUI_RELEASED);
         EXPECT_EQ(TextOf(view, IDC_TQHIST_BET + 2), "-");
         EXPECT_EQ(StateOf(view, IDC_TQHIST_MARKER + 2), XGUI_HIDDEN);
         EXPECT_EQ(TextOf(view, IDC_TQHIST_RED_SUM), "31");
       }},
      {"CVideoPokerHistory", "Video Poker", VIDEOPOKER_DOUBLE_UP_GAME, "videopoker.xrs", "videopoker.png",
       [](int32_t r) {
         // Round 7 deals 0, 20, 26, 5 and 9. With HELD=7 the check expects three hold marks shown
         // and two hidden, and DOUBLEWIN=0 after a double bet shows the lost mark.
         return "DEN=0.25;COINS=5;BET=1.25;FIRST=0," + N(13 + r) +
                ",26,5,9;FINAL=0,13,26,39,22;HELD=7;DOUBLEBET=5;"
                "DOUBLEWIN=0;WINID=3;WIN=3.75;NEWBAL=" +
                N(90 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CVideoPokerHistory>(v);
         EXPECT_EQ(FaceOf(view, IDC_VPHIST_DEALT + 1), view.GetCardBitmap(13 + kRounds));
         for (int32_t id : {2515, 2514, 2513}) EXPECT_EQ(StateOf(view, id), XGUI_RELEASED) << id;
         for (int32_t id : {2512, 2511}) EXPECT_EQ(StateOf(view, id), XGUI_HIDDEN) << id;
         EXPECT_EQ(StateOf(view, IDC_VPHIST_DOUBLE), XGUI_RELEASED);
         EXPECT_EQ(StateOf(view, IDC_VPHIST_DOUBLE_WON), XGUI_HIDDEN);
         EXPECT_EQ(StateOf(view, IDC_VPHIST_DOUBLE_LOST), XGUI_RELEASED);
       }},
      {"CWarHistory", "Casino War", 1110000, "war.xrs", "war.png",
       [](int32_t r) {
         // In round 7 the player's second listed code is 17 and the dealer's is 30. The check
         // expects the 100 codes to show the card back bitmap.
         return "BET=10;ACT=war;CARDS=4+" + N(10 + r) + "+100+100+12;DLR=4+" + N(23 + r) +
                "+100+100+5;WIN=20;NEWBAL=" + N(200 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CWarHistory>(v);
         EXPECT_EQ(FaceOf(view, IDC_WARHIST_PLAYER), view.GetCardBitmap(10 + kRounds));
         EXPECT_EQ(FaceOf(view, IDC_WARHIST_PLAYER + 1),
                   view.GetLocalResources()->GetBm("cardBackBm", nullptr, nullptr));
         EXPECT_EQ(StateOf(view, IDC_WARHIST_PLAYER + 4), XGUI_HIDDEN);
         EXPECT_EQ(FaceOf(view, IDC_WARHIST_DEALER + 3), view.GetCardBitmap(5));
       }},
      {"CSlotHistory", "Classic Slot", 1080000, "slot.xrs", "slot.png",
       [](int32_t r) {
         // Round 7 stops the reels at 7, 9 and 12, and the check expects image 2 * stop + 1 on the
         // first and third reels.
         return "DEN=0.25;COINS=3;BET=0.75;R0=" + N(r) + ";R1=" + N(r + 2) + ";R2=" + N(r + 5) + ";WINID=" + N(r) +
                ";WIN=" + N(5 * r) + ";NEWBAL=" + N(60 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CSlotHistory>(v);
         EXPECT_EQ(FaceOf(view, IDC_SLOTHIST_REEL1), view.GetImage(2 * kRounds + 1));
         EXPECT_EQ(FaceOf(view, IDC_SLOTHIST_REEL1 + 2), view.GetImage(2 * (kRounds + 5) + 1));
         EXPECT_EQ(TextOf(view, IDC_SLOTHIST_ROUND), N(kRounds));
       }},
      {"CGp2History", "Bonus Slot", 1040000, "gp2.xrs", "gp2.png",
       [](int32_t r) {
         // BONUSWIN is written only in round kRounds, the round that is opened, and both result
         // lines are expected to show it.
         return "DEN=1;COINS=1;BET=1;R0=" + N(r) + ";R1=" + N(2 * r) + ";R2=" + N(3 * r) + ";" +
                (r == kRounds ? "BONUSWIN=25;" : "") + "WINID=4;WIN=25;NEWBAL=" + N(100 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CGp2History>(v);
         EXPECT_EQ(FaceOf(view, IDC_SLOTHIST_REEL1 + 2), view.GetImage(3 * kRounds));
         EXPECT_EQ(TextOf(view, IDC_GP2HIST_RESULT1), "BONUS WIN: $25");
         EXPECT_EQ(TextOf(view, IDC_GP2HIST_RESULT2), "BONUS WIN: $25");
       }},
      {"CJbsHistory", "Strip Slot", 2230000, "jbs.xrs", "jbs.png",
       [](int32_t r) {
         return "DEN=0.25;COINS=2;BET=2;R0=" + N(r) + ";R1=" + N(r + 7) + ";R2=" + N(19 - r) + ";WIN=" + N(r) +
                ";NEWBAL=" + N(80 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         // For this two-coin round, the check expects the second line shown and the third
         // disabled.
         EXPECT_EQ(StateOf(v, IDC_JBSHIST_LINE2), XGUI_RELEASED);
         EXPECT_EQ(StateOf(v, IDC_JBSHIST_LINE3), XGUI_DISABLED);
         EXPECT_EQ(StateOf(v, IDC_JBSHIST_REEL1), XGUI_RELEASED);
       }},
      {"CSlotCoreHistory", "Five-Line Slot", 2250000, "slotcore.xrs", "slotcore.png",
       [](int32_t r) {
         return "DEN=0.1;COINS=1;NUMPL=3;BET=0.3;REELS=" + N(r) + "," + N(r + 5) + ",0,23," + N(2 * r) +
                ";PL0=1;PL2=2;TOTWIN=1.5;NEWBAL=" + N(70 + r) + ";";
       },
       [](CGameHistoryDisplay& v) {
         auto& view = As<CSlotCoreHistory>(v);
         CResData& local = *view.GetLocalResources();
         // Reel 2 at stop 0: the strip's last position on top.
         EXPECT_EQ(view.GetSymbolStatic(0, 2)->GetLook().m_pBitmaps[LOOK_NORMAL],
                   local.GetBm(("bmSymbol" + N((5 * 23 + 6) % 8)).c_str(), nullptr, nullptr));
         EXPECT_EQ(view.GetPaylineCell(2, 0)->GetState(), XGUI_RELEASED);
         EXPECT_EQ(view.GetPaylineCell(3, 0)->GetState(), XGUI_HIDDEN);
         EXPECT_EQ(StateOf(view, SLOTCORE_WIN_MARKER), XGUI_RELEASED);
         EXPECT_EQ(StateOf(view, SLOTCORE_WIN_MARKER + 1), XGUI_HIDDEN);
         EXPECT_EQ(StateOf(view, SLOTCORE_WIN_MARKER + 2), XGUI_RELEASED);
       }},
      {"C4rdHistory", "Four Reels", 2130000, "fourreel.xrs", nullptr,
       [](int32_t r) { return "DEN=1;COINS=1;BET=1;R0=" + N(r) + ";R1=1;R2=2;R3=3;WINID=2;WIN=5;NEWBAL=9;"; },
       [](CGameHistoryDisplay& v) { EXPECT_EQ(TextOf(v, IDC_4RDHIST_ROUND), N(kRounds)); }},
      {"C5dHistory", "Five Reels", 2150000, "fivereel.xrs", nullptr,
       [](int32_t r) { return "BET=1;FIRSTREELS=" + N(r) + "+1+2+3+4;FINALREELS=0+5+2+3+50;WINID=1;"; }, nullptr},
      {"CCarribbeanHistory", "Caribbean Poker", 1070000, "caribbean.xrs", nullptr,
       [](int32_t r) { return "ANTE=5;BET=10;CARDS=5+" + N(r) + "+1+2+3+4;DLRCARDS=5+9+10+11+12+13;ACT=bet;"; },
       nullptr},
      {"CCrapsHistory", "Craps", 2040000, "craps.xrs", nullptr,
       [](int32_t r) { return "BET=5;POINT=6;DICE1=" + N(r) + ";DICE2=4;WIN=10;NEWBAL=105;"; }, nullptr},
      {"CRouletteHistory", "Roulette", 1010000, "roulette.xrs", nullptr,
       [](int32_t r) { return "BET=5;SPIN=" + N(10 + r) + ";WIN=0;NEWBAL=95;"; }, nullptr},
      {"CMoneyWheelHistory", "Money Wheel", 2200000, "moneywheel.xrs", nullptr,
       [](int32_t r) { return "BET=5;OUTCOME=" + N(r) + ";BETS=1+0+2+0+0+5+0;WIN=0;NEWBAL=95;"; }, nullptr},
      {"CKenoHistory", "Keno", 1090000, "keno.xrs", nullptr,
       [](int32_t r) { return "BET=1;ROUND=" + N(r) + ";HITS=1;PLYNUM=5+17;WINNUM=17+30;WIN=2;NEWBAL=20;"; }, nullptr},
  };
  return games;
}

// Each parameter is one SViewGame. The fixture swaps in the real four-reel view, and TearDown
// restores the previous maker before the base fixture tears down.
class ViewWindows : public CHistoryPictureTest, public ::testing::WithParamInterface<SViewGame> {
 protected:
  void SetUp() override {
    CHistoryPictureTest::SetUp();
    // The generated scripts and pictures go under views/, where the historypath written by
    // ListGame points.
    std::filesystem::copy(std::string(VORRIN_DIST_DIR) + "/../tests/quillet_views", m_Dir->File("views"),
                          std::filesystem::copy_options::recursive);
    // The suite's test view stands for the four-reel game; this test opens the real one.
    m_Replaced = xSetHistoryViewMaker("C4rdHistory", xMakeHistoryView<C4rdHistory>);
  }
  void TearDown() override {
    xSetHistoryViewMaker("C4rdHistory", m_Replaced);
    CHistoryPictureTest::TearDown();
  }

  // The games list of the one game: its view's script as history path, installed (status 1).
  void ListGame(const SViewGame& g) {
    // A single game entry whose historypath is views/<script>, so the window loads that view's
    // generated script.
    WriteWholeFile(m_Dir->File("games.xrs"), std::string("{ = Game\n    name = Game\n    id = ") + N(g.m_GameId) +
                                                 "\n    order = 1\n    Showname = \"" + g.m_Showname +
                                                 "\"\n    historypath = views/" + g.m_Script + "\n}\n");
    WriteWholeFile(m_Dir->File("modstatus.lst"), "modstatus = \"Game\", 1\n");
  }

  // The newest round of the listed session at that row, picked; the view shown.
  CGameHistoryDisplay* OpenRound(int32_t sessionRow) {
    // Clicks the session row, waits for it to settle, then presses next round and lets three
    // passes run before the view is read.
    ClickRow(sessionRow);
    EXPECT_TRUE(Settle());
    Press(IDC_HISTORY_NEXTROUND);
    for (int i = 0; i < 3; ++i) Pass();
    // The view the window now shows, or null if none was opened.
    return m_pWindow->GetView();
  }

  // The maker replaced in SetUp, put back in TearDown.
  THistoryViewMaker m_Replaced = nullptr;
};

TEST_P(ViewWindows, ASessionWrittenByTheLoggerOpensInItsView) {
  const SViewGame& g = GetParam();
  ListGame(g);
  // The table id is the game id + 1, for example 2040001 for craps. The table is public, which the
  // status line shows as "(Public)".
  const auto table = static_cast<uint32_t>(g.m_GameId + 1);
  ASSERT_TRUE(m_pHistory->AddTable(table, STOVA_TABLE_PUBLIC));
  // kRounds rounds of kind 5 are logged for the fixture's player, with round r carrying
  // g.m_Text(r).
  ASSERT_TRUE(m_pHistory->SeedSession(table, m_Player, kRounds, HISTORY_KIND_ROUND, g.m_Text));
  ASSERT_EQ(Open(), 1);
  ASSERT_TRUE(Settle());
  // Exactly one session must be listed, in row 1.
  ASSERT_EQ(ListedSessions(), std::vector<int32_t>{1});
  CGameHistoryDisplay* view = OpenRound(1);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(std::string(typeid(*view).name()).find(g.m_Class), std::string::npos) << typeid(*view).name();
  EXPECT_EQ(Status(), std::string(g.m_Showname) + " (Public)");
  // One row is expected for each seeded round, after the header.
  EXPECT_EQ(view->GetNumRows(), 1 + kRounds) << "the header and the rounds";
  ASSERT_NE(m_pWindow->GetSelectedRow(), nullptr);
  // The stored text begins with SEAT=0;, and the selected row's first record is round kRounds.
  EXPECT_EQ(std::string(m_pWindow->GetSelectedRow()->FirstRecord()->RoundText()), "SEAT=0;" + g.m_Text(kRounds))
      << "the newest round first, as the logger wrote it";
  // Games with no check or picture still go through the whole path above.
  if (g.m_Check) g.m_Check(*view);
  if (g.m_Shot) {
    EXPECT_TRUE(SaveShot(g.m_Shot));
  }
}

// Test names come from the class names, which are all different within Games().
INSTANTIATE_TEST_SUITE_P(EveryView, ViewWindows, ::testing::ValuesIn(Games()),
                         [](const ::testing::TestParamInfo<SViewGame>& info) {
                           return std::string(info.param.m_Class);
                         });

// The logger writes a row without "SEAT=" for a seat outside the table: a scripted slot's text
// that begins with "REELS=" shows no symbol; the same stops behind the seat's prefix do.
TEST_F(ViewWindows, ScriptedSlotStopsAtTheTextsStartShowNoSymbol) {
  // Index 8 is the five-line slot, and the assertion catches a reordered list.
  const SViewGame& g = Games()[8];
  ASSERT_STREQ(g.m_Class, "CSlotCoreHistory");
  ListGame(g);
  ASSERT_TRUE(m_pHistory->AddTable(2250001, STOVA_TABLE_PUBLIC));
  const TText text = [](int32_t r) { return "REELS=" + N(r) + ",1,2,3,4;NUMPL=5;PL0=1;BET=0.5;"; };
  // Seeded with the trailing 1, the stored texts carry no SEAT= prefix, as the text check below
  // confirms.
  ASSERT_TRUE(m_pHistory->SeedSession(2250001, m_Player, kRounds, HISTORY_KIND_ROUND, text, 1));
  ASSERT_EQ(Open(), 1);
  ASSERT_TRUE(Settle());
  auto* view = dynamic_cast<CSlotCoreHistory*>(OpenRound(1));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(m_pWindow->GetSelectedRow(), nullptr);
  EXPECT_EQ(std::string(m_pWindow->GetSelectedRow()->FirstRecord()->RoundText()), text(kRounds));
  // Every symbol of every row and reel must have no bitmap.
  for (int32_t r = 0; r < view->GetNumSymbolRows(); ++r)
    for (int32_t j = 0; j < view->GetNumReels(); ++j)
      EXPECT_EQ(view->GetSymbolStatic(r, j)->GetLook().m_pBitmaps[LOOK_NORMAL], nullptr) << r << ", " << j;
  // With NUMPL=5, payline 4, the last of the five, is expected to be shown.
  EXPECT_EQ(view->GetPaylineCell(4, 0)->GetState(), XGUI_RELEASED) << "shown with the rest, no more";
}
}  // namespace
