// The room view against the fake user process hosted as a process of its own, reached over the
// client's loopback link, driven by the autopilot's clicks on the headless display: a seat, a
// join button, a create in an empty place, the next room, and the balance's answer.
#include <gtest/gtest.h>

#include "casino/lobby/tablecellid.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resflags.h"
#include "support/controlreaders.h"
#include "support/tables.h"
#include "roomviewfixture.h"

namespace {

class RoomClicks : public CRoomViewTest {
 protected:
  // The hosted fake with twelve tables of the game (tables 1-6 of room 1 listed, 7 and 8 empty
  // places: the game's pattern fills table 1's seats 0-2 only), the room open on it.
  bool OpenHosted(int32_t tables = 6) {
    if (!StartHosted() || !m_Hosted.Order("tables game " + std::to_string(kViewBase) + " " + std::to_string(tables) + " 5"))
      return false;
    return InitView() == 1 && RoomListed();
  }
  // The longs of the first item of each record the fake received with that keyword.
  std::vector<std::vector<int32_t>> Asked(const char* keyword, int32_t count) {
    std::vector<std::vector<int32_t>> all;
    for (const std::string& text : m_Hosted.Records(keyword)) {
      CKCBL record;
      std::vector<int32_t> values(static_cast<size_t>(count));
      if (!record.Import(text.c_str(), static_cast<int32_t>(text.size())) || !record.MainChunk() || !record.FirstItem())
        continue;
      for (int32_t i = 0; i < count; ++i) record.GetLong(i, &values[static_cast<size_t>(i)]);
      all.push_back(values);
    }
    return all;
  }
};

TEST_F(RoomClicks, ASeatButtonJoinsThatTableAtThatSeat) {
  ASSERT_TRUE(OpenHosted());
  ASSERT_EQ(ControlState(TABLEVIEW_WINDOW, TableCellSeatId(1, 3)), XGUI_RELEASED);
  Autopilot().Click(TABLEVIEW_WINDOW, TableCellSeatId(1, 3));
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 1);
  EXPECT_EQ(m_Result.m_Start, 1);
  EXPECT_EQ(m_pView->GetChosenSeat(), 3);
  const std::vector<CFakeJoins::SJoin> joins = Joins();
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].m_Keyword, "JoinTable");
  EXPECT_EQ(joins[0].m_TableId, kViewBase + 1);
  EXPECT_EQ(joins[0].m_Seat, 3);
}

TEST_F(RoomClicks, AJoinButtonJoinsAtAnySeat) {
  ASSERT_TRUE(OpenHosted());
  Autopilot().Click(TABLEVIEW_WINDOW, TableCellId(3, TABLECELL_PART_JOIN));
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 3);
  const std::vector<CFakeJoins::SJoin> joins = Joins();
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].m_Keyword, "JoinTable");
  EXPECT_EQ(joins[0].m_TableId, kViewBase + 3);
  EXPECT_EQ(joins[0].m_Seat, -1);
}

// An empty place of the room opens its own table: the game's id plus the place's number, at the
// seat of the settings (the shipped default: seat index 2), with the room's list kind value.
TEST_F(RoomClicks, ACreateInAnEmptyPlaceAsksForThatTable) {
  ASSERT_TRUE(OpenHosted());
  OnCreate(CFakeJoins::EReply::Accept, kViewBase + 7);
  ASSERT_EQ(ControlState(TABLEVIEW_WINDOW, TableCellId(7, TABLECELL_PART_CREATE)), XGUI_RELEASED);
  ASSERT_EQ(ControlState(TABLEVIEW_WINDOW, TableCellId(7, TABLECELL_PART_JOIN)), XGUI_HIDDEN);
  Autopilot().Click(TABLEVIEW_WINDOW, TableCellId(7, TABLECELL_PART_CREATE));
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 7);
  EXPECT_EQ(m_Result.m_Start, 1);
  EXPECT_EQ(m_Result.m_Extra, 0);
  const std::vector<CFakeJoins::SCreate> creates = Creates();
  ASSERT_EQ(creates.size(), 1u);
  ASSERT_GE(creates[0].m_Tbl.size(), 3u);
  EXPECT_EQ(creates[0].m_Tbl[0], kViewBase + 7);
  EXPECT_EQ(creates[0].m_Tbl[1], 2);
  EXPECT_EQ(creates[0].m_Tbl[2], TABLEJOIN_REQUESTER);
  EXPECT_TRUE(Joins().empty());
}

TEST_F(RoomClicks, TheNextArrowAsksForTheNextRoom) {
  ASSERT_TRUE(OpenHosted(12));
  ASSERT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_NEXT), XGUI_RELEASED);
  const size_t before = Asked("JTUpdate", 4).size();
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_NEXT);
  ASSERT_TRUE(RunUntil([&] { return Room().GetRoom() == 2; }));
  ASSERT_TRUE(RoomListed());
  ASSERT_TRUE(Settle());
  const std::vector<std::vector<int32_t>> asked = Asked("JTUpdate", 4);
  ASSERT_GT(asked.size(), before);
  // Every kind, from the room's first table, a room's worth.
  EXPECT_EQ(asked.back(), (std::vector<int32_t>{TABLE_KIND_OTHER, kViewBase + 9, 8, 0}));
  for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(Cell(k).Shown().m_TableId, kViewBase + 8 + k) << k;
  for (int32_t k = 5; k <= 8; ++k) EXPECT_EQ(Cell(k).ShowsTable(), 0) << k;
  EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_NEXT), XGUI_DISABLED);
  EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_PREVIOUS), XGUI_RELEASED);
}

TEST_F(RoomClicks, TheBalanceInfoAnswerShowsInThePlayersPanel) {
  ASSERT_TRUE(StartHosted());
  CKCBL answer;
  answer.NewItem("BalanceInfo", KEND);
  answer.NewItem("Success", KSTRING, "1500.75", KSTRING, "20.00", KSTRING, "0.00", KEND);
  ASSERT_TRUE(m_Hosted.Order("answer BalanceInfo " + Hex(RecordText(answer))));
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEJOIN_BALANCE), "$250.00") << "the balance the view starts with";
  ASSERT_TRUE(RunUntil([&] { return ControlText(TABLEVIEW_WINDOW, TABLEJOIN_BALANCE) == "$1500.75"; }));
  EXPECT_EQ(m_Hosted.Records("BalanceInfo").size(), 1u);
}

}  // namespace
