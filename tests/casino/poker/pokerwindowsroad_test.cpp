// The poker lobby view with its real windows against the fake's poker service, driven by the
// autopilot: the list fills, its picture button opens the table with queue B on, the picture's
// back button returns to the list, play sends "PokerPlay" and leave reports play with table 0.
// The pictures of both windows are kept when VORRIN_CLIENT_SHOTS names a folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/tableviewbase.h"
#include "casino/poker/pokerlistwindow.h"
#include "casino/poker/pokerlobbyview.h"
#include "casino/poker/pokertablewindow.h"
#include "pokerwindowfixture.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

// The view as the client makes it; its picture window finds the poker script in the test's games
// list (the client's own games list is not there without the main client).
class CPokerViewWithGames : public CPokerLobbyView {
 public:
  CPokerViewWithGames(const CGames* games, int32_t tableId) : CPokerLobbyView(tableId), m_pGames(games) {}

 protected:
  std::unique_ptr<CPokerTableWindowBase> MakeTableWindow(const SPokerWindowLinks& links,
                                                         const TPokerTable& table) override {
    SPokerWindowLinks mine = links;
    mine.m_pGames = m_pGames;
    return MakePokerTableWindow(mine, table);
  }

 private:
  const CGames* m_pGames;
};

class PokerWindowsRoad : public CPokerWindowTest {
 protected:
  void TearDown() override {
    m_Work = nullptr;
    m_pView.reset();
    CPokerWindowTest::TearDown();
  }
  CPokerListWindow* List() { return dynamic_cast<CPokerListWindow*>(m_pView->GetListWindow()); }
  CPokerTableWindow* Picture() { return dynamic_cast<CPokerTableWindow*>(m_pView->GetTableWindow()); }

  std::unique_ptr<CPokerViewWithGames> m_pView;
  int32_t m_Done = 0, m_TableId = -1, m_Start = -1, m_Extra = -1;
};

TEST_F(PokerWindowsRoad, ListPicturePlayAndLeaveThroughTheButtons) {
  ASSERT_TRUE(StartLink(kPokerGame));
  STableViewStart start;
  start.m_pGame = &m_Game;
  start.m_pInfoNode = Node();
  start.m_PlayerId = 4711;
  start.m_Balance = "100.00";
  start.m_Game.m_GameBaseId = kPokerBase;
  m_pView = std::make_unique<CPokerViewWithGames>(m_pGames.get(), kPokerBase);
  ASSERT_EQ(m_pView->Init(start), 1);
  ASSERT_NE(List(), nullptr);
  m_Work = [this] {
    if (m_pView && !m_Done) m_pView->Ticker(&m_Done, &m_TableId, &m_Start, &m_Extra);
  };
  ASSERT_TRUE(RunUntil([&] { return List()->GetCount() == 8; }));
  EXPECT_TRUE(IsSectionShown(POKERLIST_WINDOW));
  for (int32_t pass = 0; pass < 3; ++pass) Frame();
  EXPECT_TRUE(SaveShot("pokerlist.png"));

  // The table picture of the selected table, fed from queue B.
  Autopilot().Press(POKERLIST_WINDOW, POKERLIST_TABLEVIEW);
  RunPilot();
  ASSERT_NE(Picture(), nullptr);
  EXPECT_EQ(Picture()->GetTable().m_TableId, kPokerBase + 1);
  EXPECT_EQ(m_pView->GetPokerLink()->IsTableQueueOn(), 1);
  EXPECT_TRUE(IsSectionShown(POKERTABLE_WINDOW));
  ASSERT_TRUE(RunUntil([&] { return !Picture()->SeatName(0).empty(); }));
  for (int32_t pass = 0; pass < 3; ++pass) Frame();
  EXPECT_TRUE(SaveShot("pokertable.png"));

  // Back to the list.
  Autopilot().Press(POKERTABLE_WINDOW, POKERTABLE_CLOSE);
  RunPilot();
  Frame();
  EXPECT_EQ(m_pView->GetTableWindow(), nullptr);
  EXPECT_EQ(m_pView->GetPokerLink()->IsTableQueueOn(), 0);
  EXPECT_FALSE(IsSectionShown(POKERTABLE_WINDOW));
  EXPECT_TRUE(IsSectionShown(POKERLIST_WINDOW));

  // Play, then leave.
  ASSERT_TRUE(Poker("play silent"));
  Autopilot().Press(POKERLIST_WINDOW, POKERLIST_PLAY);
  RunPilot();
  Frame();
  EXPECT_EQ(Sent("PokerPlay", "TableId"), std::vector<int32_t>{kPokerBase + 1});
  Autopilot().Press(POKERLIST_WINDOW, POKERLIST_CLOSE);
  RunPilot();
  ASSERT_TRUE(RunUntil([&] { return m_Done == 1; }));
  EXPECT_EQ(m_TableId, 0);
  EXPECT_EQ(m_Start, 0);
  EXPECT_EQ(m_pView->GetListWindow(), nullptr);
}

}  // namespace
