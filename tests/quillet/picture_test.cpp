// The play-history window as the player sees it: on the client's 800 x 600 screen in the base
// look, the session list of the seeded database drawn in its grid, then a session's rounds.
#include <gtest/gtest.h>

#include "blackjackhistory.h"
#include "common/database/stovaconn.h"
#include "gamehistorydisplay.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "ostrel/controls/slider.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "viewfactory.h"
#include "picturefixture.h"
#include <filesystem>
#include "support/testpaths.h"

namespace {
class HistoryPicture : public CHistoryPictureTest {};

TEST_F(HistoryPicture, TheSessionListAndARoundAreDrawnWhereThePlayerSeesThem) {
  Seed();
  ASSERT_EQ(Open(), 1);
  ASSERT_TRUE(Settle());
  for (int i = 0; i < 3; ++i) Pass();
  TRgbImage picture = ShownPicture();
  ASSERT_EQ(picture.width, 800);
  const int32_t gx = m_pWindow->GetGridX(), gy = m_pWindow->GetGridY(), rh = m_pWindow->GetRowHeight();
  // The header row in its colour, the rows below in theirs, the grid's lines in gold.
  EXPECT_TRUE(SameRgb(At(picture, gx + 100, gy + rh / 2), TRGBA(30, 32, 36)) || Light(picture, gx, gy, rh));
  EXPECT_TRUE(SameRgb(At(picture, gx, gy + rh + 3), TRGBA(212, 175, 55)));
  EXPECT_TRUE(SaveShot("playerhistory-sessions.png"));

  // A session of the four-reel game opened, its second round picked.
  int32_t n = 1;
  CGameHistoryDisplay* view = m_pWindow->GetView();
  while (m_SessionTables[kSessions - view->GetRow(n)->FirstRecord()->m_SessionId] != kReelsTable) ++n;
  dynamic_cast<CSlider*>(m_pWindow->GetCtrl(IDC_HISTORY_SLIDER))->SetValue(n - 1);
  ClickRow(1);
  ASSERT_TRUE(Settle());
  Press(IDC_HISTORY_NEXTROUND);
  Press(IDC_HISTORY_NEXTROUND);
  for (int i = 0; i < 3; ++i) Pass();
  picture = ShownPicture();
  EXPECT_TRUE(SameRgb(At(picture, gx + 100, gy + 2 * rh + rh / 2), TRGBA(40, 124, 86)) ||
              Light(picture, gx, gy + 2 * rh, rh))
      << "the picked round in the selection colour";
  EXPECT_TRUE(SaveShot("playerhistory-rounds.png"));
}
// A blackjack session of 20 rounds written through the logger, opened with the game's own view.
TEST_F(HistoryPicture, ABlackjackSessionShowsItsHandsAndCards) {
  // The games list names the shipped view's script; the real view stands for blackjack.
  EditGames("historypath = testview.xrs", "historypath = xrs/history/blackjack.xrs");
  std::filesystem::create_directories(m_Dir->File("xrs/history"));
  std::filesystem::create_directories(m_Dir->File("pictures/history"));
  std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/xrs/history/blackjack.xrs", m_Dir->File("xrs/history/blackjack.xrs"));
  std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/pictures/history/cards.bmp", m_Dir->File("pictures/history/cards.bmp"));
  xSetHistoryViewMaker("CBlackJackHistory", xMakeHistoryView<CBlackJackHistory>);

  ASSERT_TRUE(m_pHistory->AddTable(kBlackjackTable, STOVA_TABLE_PUBLIC));
  auto hand = [](int32_t round) {
    return "BET=10;CARDS=" + std::to_string(round % 13) + "+" + std::to_string(13 + (round * 5) % 13) +
           ";DLRCARDS=" + std::to_string(26 + round % 13) + "+51+" + std::to_string(39 + (round * 3) % 13) +
           ";DET=round " + std::to_string(round) + ";WIN=" + std::to_string(round % 3 * 10) +
           ";NEWBAL=" + std::to_string(500 + round) + ";";
  };
  ASSERT_TRUE(m_pHistory->SeedSession(kBlackjackTable, m_Player, 20, HISTORY_KIND_HAND, hand));
  ASSERT_EQ(Open(), 1);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(ListedSessions(), std::vector<int32_t>{1});
  ClickRow(1);
  ASSERT_TRUE(Settle());
  auto* view = dynamic_cast<CBlackJackHistory*>(m_pWindow->GetView());
  ASSERT_NE(view, nullptr) << "the blackjack view";
  EXPECT_EQ(Status(), "Blackjack (Public)");
  EXPECT_EQ(m_pWindow->GetRecords().GetNumNodes(), 2 + 2 * 20);
  EXPECT_EQ(view->GetNumRows(), 21) << "the header and a row per hand";
  // Shown newest first: the first row is round 20's hand, as the logger wrote it.
  std::string text, split;
  Press(IDC_HISTORY_NEXTROUND);
  ASSERT_NE(m_pWindow->GetSelectedRow(), nullptr);
  const THistoryRecord* record = m_pWindow->GetSelectedRow()->FirstRecord();
  EXPECT_EQ(std::string(record->RoundText()), "SEAT=0;" + hand(20));
  view->HandTexts(record->RoundText(), text, split);
  EXPECT_STREQ(view->FindControl(IDC_BJHIST_VALUE)->GetTextBuffer(0), text.c_str());
  EXPECT_EQ(view->FindControl(IDC_BJHIST_CARDS)->GetState(), XGUI_RELEASED);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_TRUE(SaveShot("blackjack-session.png"));
}
}  // namespace
