// The play-history window as the player sees it: on the client's 800 x 600 screen in the base
// look, the session list of the seeded database drawn in its grid, then a session's rounds.
#include <gtest/gtest.h>

#include "blackjackhistory.h"
#include "common/database/stovaconn.h"
#include "gamehistorydisplay.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "ostrel/controls/slider.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/winmsg.h"
#include "platform/display/headless.h"
#include "support/screenshot.h"
#include "viewfactory.h"
#include "windowfixture.h"
#include <filesystem>
#include "support/testpaths.h"

namespace {
class HistoryPicture : public CHistoryWindowTest {
 protected:
  void SetUp() override {
    CHistoryWindowTest::SetUp();
    CDibScreen* screen = sglb->m_pDibScreen;
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->AddWindowVideoMode(800, 600, 24, -1), 1);
    ASSERT_EQ(screen->InitModeRez(800, 600, 24, VMODE_WINDOW), 1);
    glb->m_pCurrentScreen = screen;
    ASSERT_EQ(screen->SetScreenWindowProperties(0, -1, -1), 1);
    TPlatformMessage m;
    while (PlatformDisplay()->PeekMessage(m)) SystemWindowProc(sglb->m_hMainWnd, m.message, m.wParam, m.lParam);
    ASSERT_EQ(xLoadBaseResData(&m_Base, VORRIN_DIST_DIR), 1);
  }
  void TearDown() override {
    m_pWindow.reset();
    CHistoryWindowTest::TearDown();
  }
  // The colour of the shown picture at a place of the window.
  TRGBA At(const TRgbImage& image, int32_t x, int32_t y) {
    int32_t wx = 0, wy = 0;
    m_pWindow->GetPos(wx, wy);
    const size_t at = (static_cast<size_t>(wy + y) * static_cast<size_t>(image.width) + static_cast<size_t>(wx + x)) * 3;
    return TRGBA(image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]);
  }

  // Text drawn in the row at that place (a light pixel).
  bool Light(const TRgbImage& image, int32_t x, int32_t y, int32_t h) {
    for (int32_t j = y; j < y + h; ++j)
      for (int32_t i = x; i < x + 200; ++i) {
        const TRGBA c = At(image, i, j);
        if (c.r > 200 && c.g > 200 && c.b > 200) return true;
      }
    return false;
  }

  // Replaces text in the working folder's games list.
  void EditGames(const std::string& from, const std::string& to) {
    std::string games = ReadWholeFile(m_Dir->File("games.xrs"));
    const size_t at = games.find(from);
    ASSERT_NE(at, std::string::npos);
    games.replace(at, from.size(), to);
    WriteWholeFile(m_Dir->File("games.xrs"), games);
  }

  CResData m_Base;
};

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
