// The room view's pieces on their own: the cells' control ids read back by one rule, the rooms'
// arithmetic, and a cell drawn from list entries: what it shows for each kind and seat, and how
// little it touches when nothing changed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablecelllook.h"
#include "casino/lobby/tableroom.h"
#include "ostrel/controls/static.h"
#include "ostrel/resources/resflags.h"
#include "roomviewfixture.h"
#include "settingsstrip.h"

namespace {

TEST(TableCellIds, EveryIdDecodesByOneRule) {
  struct Case {
    int32_t m_Id;
    bool m_Decoded;
    int32_t m_Cell, m_Button, m_Seat;
  };
  const Case cases[] = {
      // The two examples: cell 2's join button, and its button of seat index 2 (the third seat).
      {1602001, true, 2, TABLECELL_BUTTON_JOIN, -1},
      {1602030, true, 2, 0, 3},
      {1603002, true, 3, TABLECELL_BUTTON_CREATE, -1},
      {1608003, true, 8, TABLECELL_BUTTON_POPUP, -1},
      {1601004, true, 1, TABLECELL_BUTTON_KIND, -1},
      {1601010, true, 1, 0, 1},
      {1605990, true, 5, 0, 99},
      // The cell's own place: seat 0, which no seat button has.
      {1604000, true, 4, 0, 0},
      // A seat's picture and name tag name a "button" no one handles.
      {1601015, true, 1, TABLECELL_ID_FIRST + 5, -1},
      // The range's last id: cell 99, part 9.
      {1699999, true, 99, TABLECELL_ID_FIRST + 9, -1},
      // Outside 1600000-1699999: nothing.
      {1599999, false, 0, 0, -1},
      {1700000, false, 0, 0, -1},
      {1701001, false, 0, 0, -1},
      {0, false, 0, 0, -1},
      {-1602001, false, 0, 0, -1},
      {402, false, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_Id);
    STableCellId id;
    EXPECT_EQ(DecodeTableCellId(c.m_Id, id), c.m_Decoded);
    EXPECT_EQ(id.m_Cell, c.m_Cell);
    EXPECT_EQ(id.m_Button, c.m_Button);
    EXPECT_EQ(id.m_Seat, c.m_Seat);
  }
  EXPECT_EQ(TableCellId(2, TABLECELL_PART_JOIN), 1602001);
  EXPECT_EQ(TableCellSeatId(2, 2), 1602030);
  EXPECT_EQ(TableCellSeatId(99, TABLECELL_MAX_SEATS - 1), 1699990) << "the last seat still inside its cell";
}

TEST(TableRooms, PagingRulesAndTheFirstTableOfARoom) {
  struct Case {
    int32_t m_PerRoom, m_Room;
    uint32_t m_Defined;
    bool m_Previous, m_Next;
    int32_t m_FirstId;
  };
  const Case cases[] = {
      {10, 1, 20, false, true, 1020001},  // room 1 disables previous
      {10, 2, 20, true, false, 1020011},  // 20 defined, 10 a room: room 2 disables next
      {8, 2, 20, true, true, 1020009},
      {8, 3, 20, true, false, 1020017},
      {8, 1, 0, false, false, 1020001},   // nothing defined (play for fun)
      {99, 4, 1000, true, true, 1020298},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m_PerRoom << " a room, room " << c.m_Room << ", " << c.m_Defined);
    const STableRoom room{1020000, c.m_PerRoom, c.m_Room};
    EXPECT_EQ(TableRoomHasPrevious(room), c.m_Previous);
    EXPECT_EQ(TableRoomHasNext(room, c.m_Defined), c.m_Next);
    EXPECT_EQ(TableRoomFirstId(room, c.m_Room), c.m_FirstId);
    EXPECT_EQ(TableRoomTableNumber(room, 1), c.m_FirstId - 1020000);
  }
  const STableRoom room{1020000, 10, 2};
  EXPECT_FALSE(TableRoomCanGo(room, 2, 20, false)) << "the room shown";
  EXPECT_TRUE(TableRoomCanGo(room, 2, 20, true));
  EXPECT_TRUE(TableRoomCanGo(room, 3, 20, false)) << "(3 - 1) x 10 does not exceed 20";
  EXPECT_FALSE(TableRoomCanGo(room, 4, 20, false));
  EXPECT_FALSE(TableRoomCanGo(room, 0, 20, true));
  EXPECT_FALSE(TableRoomCanGo(room, -5, 20, true));
  // A room number far beyond the tables stays refused, not wrapped.
  EXPECT_FALSE(TableRoomCanGo(STableRoom{1020000, 99, 1}, 0x7FFFFFFF, 1000, false));
}

// A cell of the shipped room drawn by hand from list entries.
class TableCells : public CRoomViewTest {
 protected:
  TableListEntry Table(int32_t kind, const std::vector<SFakeSeat>& seats = {}) {
    TableListEntry entry(kViewSeats, 0);
    entry.m_TableId = kViewBase + 1;
    entry.m_TableState = 1;
    entry.m_ListKind = kind;
    for (size_t seat = 0; seat < seats.size(); ++seat) {
      entry.SetSeat(static_cast<int32_t>(seat), seats[seat].m_State, seats[seat].m_PlayerId);
      entry.SetSeatName(static_cast<int32_t>(seat), seats[seat].m_Name.c_str());
    }
    return entry;
  }
  bool Open() {
    if ((!m_pNode && !StartAll()) || InitView() != 1) return false;
    for (int i = 0; i < 3; ++i) Frame();
    return true;
  }
};

TEST_F(TableCells, APrivateTablesJoinButtonShowsOnlyToTheViewOnly) {
  struct Case {
    int32_t m_Kind;
    int32_t m_ViewOnly;
    int32_t m_Join;
    int32_t m_FreeSeatButton;
  };
  const Case cases[] = {
      {TABLE_KIND_PUBLIC, 0, XGUI_RELEASED, XGUI_RELEASED},
      {TABLE_KIND_RESERVED, 0, XGUI_RELEASED, XGUI_RELEASED},
      {TABLE_KIND_PRIVATE, 0, XGUI_HIDDEN, XGUI_HIDDEN},
      {TABLE_KIND_PRACTICE, 0, XGUI_RELEASED, XGUI_RELEASED},
      {TABLE_KIND_PRACTICE_PRIVATE, 0, XGUI_HIDDEN, XGUI_HIDDEN},
      {TABLE_KIND_PRIVATE, 1, XGUI_RELEASED, XGUI_HIDDEN},
      {TABLE_KIND_PRACTICE_PRIVATE, 1, XGUI_RELEASED, XGUI_HIDDEN},
      // In view-only a free seat's button takes the script's join-button state (hidden).
      {TABLE_KIND_PUBLIC, 1, XGUI_RELEASED, XGUI_HIDDEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.m_Kind << (c.m_ViewOnly ? ", view-only" : ""));
    m_Start.m_ViewOnly = c.m_ViewOnly;
    ASSERT_TRUE(Open());
    CTableCell& cell = Cell(1);
    const TableListEntry table = Table(c.m_Kind, {{1, 101, "Ann"}});
    cell.Draw(&table);
    EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_JOIN)), c.m_Join);
    EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_CREATE)), XGUI_HIDDEN);
    EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_KIND)), XGUI_RELEASED);
    EXPECT_EQ(cell.Part(TABLECELL_PART_KIND)->GetLook().m_pBitmaps[0], Room().GetCellLook().KindIcon(c.m_Kind));
    EXPECT_EQ(StateOf(cell.SeatButton(1)), c.m_FreeSeatButton);
    EXPECT_EQ(StateOf(cell.SeatButton(0)), XGUI_HIDDEN) << "a taken seat's button";
    EXPECT_EQ(TextOf(cell.SeatName(0)), "Ann");
    m_pView.reset();
  }
}

TEST_F(TableCells, ADrawTouchesOnlyWhatChanged) {
  ASSERT_TRUE(Open());
  CTableCell& cell = Cell(3);
  const int32_t empty = cell.TouchCount();
  cell.Draw(nullptr);
  EXPECT_EQ(cell.TouchCount(), empty) << "an empty cell drawn empty again";

  TableListEntry table = Table(TABLE_KIND_PUBLIC, {{1, 101, "Ann"}, {}, {1 + (1 << 8), 103, "Bo"}});
  cell.Draw(&table);
  const int32_t first = cell.TouchCount();
  EXPECT_GT(first, empty);
  cell.Draw(&table);
  EXPECT_EQ(cell.TouchCount(), first) << "the same table again";

  // Seat 3 taken: its name (text, shown), its picture (icon, shown) and its button (hidden).
  table.SetSeat(3, 1 + (4 << 8), 104);
  table.SetSeatName(3, "Cy");
  cell.Draw(&table);
  EXPECT_EQ(cell.TouchCount(), first + 5);
  EXPECT_EQ(TextOf(cell.SeatName(3)), "Cy");
  EXPECT_EQ(StateOf(cell.SeatPicture(3)), XGUI_RELEASED);
  EXPECT_EQ(StateOf(cell.SeatButton(3)), XGUI_HIDDEN);

  // The same seats at a private table: the join button and the free seats' buttons go.
  const int32_t before = cell.TouchCount();
  table.m_ListKind = TABLE_KIND_PRIVATE;
  cell.Draw(&table);
  EXPECT_EQ(cell.TouchCount(), before + 1 + 1 + 2) << "join hidden, kind icon, seats 1 and 4 hidden";

  // Gone from the list: the empty place with its create button.
  cell.Draw(nullptr);
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_CREATE)), XGUI_RELEASED);
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_JOIN)), XGUI_HIDDEN);
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_KIND)), XGUI_HIDDEN);
  EXPECT_EQ(cell.Part(TABLECELL_PART_KIND)->GetLook().m_pBitmaps[0], nullptr);
  for (int32_t seat = 0; seat < kViewSeats; ++seat) {
    EXPECT_EQ(StateOf(cell.SeatName(seat)), XGUI_HIDDEN) << seat;
    EXPECT_EQ(StateOf(cell.SeatPicture(seat)), XGUI_HIDDEN) << seat;
    EXPECT_EQ(StateOf(cell.SeatButton(seat)), XGUI_HIDDEN) << seat;
  }
}

TEST_F(TableCells, ATableBeingMadeShowsTheHourglassAndNoButtons) {
  ASSERT_TRUE(Open());
  CTableCell& cell = Cell(2);
  cell.DrawCreating();
  EXPECT_EQ(cell.Part(TABLECELL_PART_KIND)->GetLook().m_pBitmaps[0], Room().GetCellLook().m_pKindIcons[TABLEKIND_ICON_CREATING]);
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_KIND)), XGUI_RELEASED);
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_JOIN)), XGUI_HIDDEN);
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_CREATE)), XGUI_HIDDEN);
  EXPECT_EQ(cell.ShowsTable(), 0);
  // Once open it draws whole, as a table of its kind.
  const TableListEntry table = Table(TABLE_KIND_PUBLIC);
  cell.Draw(&table);
  EXPECT_EQ(cell.ShowsTable(), 1);
  EXPECT_EQ(cell.Part(TABLECELL_PART_KIND)->GetLook().m_pBitmaps[0], Room().GetCellLook().KindIcon(TABLE_KIND_PUBLIC));
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_JOIN)), XGUI_RELEASED);
}

// What a server may send that the cell has no place for: seats beyond its own, a kind it does
// not know, icons past the sheet.
TEST_F(TableCells, SeatsBeyondTheCellAndUnknownKindsDrawNothingOutside) {
  ASSERT_TRUE(Open());
  CTableCell& cell = Cell(4);
  TableListEntry wide(12, 0);
  wide.m_TableId = kViewBase + 4;
  wide.m_TableState = 1;
  wide.m_ListKind = 9;
  for (int32_t seat = 0; seat < 12; ++seat) {
    wide.SetSeat(seat, 1 + (seat << 8), 200 + seat);
    wide.SetSeatName(seat, "Far");
  }
  // Icon number 60 of the male row: past every row of the sheet.
  wide.SetSeat(1, 1 + (60 << 8), 201);
  cell.Draw(&wide);
  EXPECT_EQ(cell.SeatPicture(kViewSeats), nullptr);
  EXPECT_EQ(StateOf(cell.SeatPicture(1)), XGUI_HIDDEN) << "an icon the sheet does not hold";
  EXPECT_EQ(StateOf(cell.SeatPicture(0)), XGUI_RELEASED);
  EXPECT_EQ(cell.Part(TABLECELL_PART_KIND)->GetLook().m_pBitmaps[0], nullptr) << "kind 9 has no icon";
  // Fewer seats than the cell's: the rest are free.
  TableListEntry narrow(2, 0);
  narrow.m_TableId = kViewBase + 4;
  narrow.m_TableState = 1;
  narrow.SetSeat(0, 1, 300);
  narrow.SetSeatName(0, "Near");
  cell.Draw(&narrow);
  EXPECT_EQ(TextOf(cell.SeatName(0)), "Near");
  for (int32_t seat = 1; seat < kViewSeats; ++seat) EXPECT_EQ(StateOf(cell.SeatButton(seat)), XGUI_RELEASED) << seat;
}

// A script that forces empty seats' parts: an empty place shows every seat's icon, button and a
// name tag that reads "John Doe"; a table's free seat shows a blank tag.
TEST_F(TableCells, ForcedShowStatesShowEmptySeatsParts) {
  for (const char* key : {"FORCEPLAYERICONS", "FORCEJOINBUTTONS", "FORCENAMETAGS"})
    EditRoomScript(std::string(key) + " = FALSE", std::string(key) + " = TRUE");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Room().GetCellLook().m_NameTagShow, XGUI_RELEASED);
  CTableCell& cell = Cell(5);
  for (int32_t seat = 0; seat < kViewSeats; ++seat) {
    SCOPED_TRACE(seat);
    EXPECT_EQ(StateOf(cell.SeatName(seat)), XGUI_RELEASED);
    EXPECT_EQ(TextOf(cell.SeatName(seat)), TABLECELL_NOBODY);
    EXPECT_EQ(StateOf(cell.SeatPicture(seat)), XGUI_RELEASED);
    EXPECT_EQ(StateOf(cell.SeatButton(seat)), XGUI_RELEASED);
  }
  const TableListEntry table = Table(TABLE_KIND_PUBLIC, {{1, 101, "Ann"}});
  cell.Draw(&table);
  EXPECT_EQ(TextOf(cell.SeatName(0)), "Ann");
  EXPECT_EQ(TextOf(cell.SeatName(1)), " ");
  EXPECT_EQ(StateOf(cell.SeatName(1)), XGUI_RELEASED);
  EXPECT_EQ(StateOf(cell.SeatButton(0)), XGUI_RELEASED) << "a taken seat's button takes the forced state";
}

}  // namespace

namespace {

// The six kind icons as the room shows them at 20 pixels: no two alike in outline or mark, and
// no two of one colour.
TEST_F(TableCells, EachKindIconHasItsOwnShapeAndColour) {
  ASSERT_EQ(StartClient(), 1);
  CBitmap strip;
  ASSERT_EQ(strip.Load("pictures/lobby/tablekinds.bmp", 0), 1);
  ASSERT_EQ(strip.m_Width, 6 * 20);
  ASSERT_EQ(strip.m_Height, 20);
  const uint32_t key = PixelOf(strip, 0, 0);
  struct SIcon {
    std::vector<int> m_Shape;  // 0 outside, 1 face, 2 light mark
    double m_R = 0, m_G = 0, m_B = 0;
  };
  std::vector<SIcon> icons(6);
  for (int32_t k = 0; k < 6; ++k) {
    int faces = 0;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        const uint32_t p = PixelOf(strip, k * 20 + x, y);
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        const int part = p == key ? 0 : r + g + b > 600 ? 2 : 1;
        icons[k].m_Shape.push_back(part);
        if (part == 1) {
          icons[k].m_R += r;
          icons[k].m_G += g;
          icons[k].m_B += b;
          ++faces;
        }
      }
    ASSERT_GT(faces, 40) << k;
    icons[k].m_R /= faces;
    icons[k].m_G /= faces;
    icons[k].m_B /= faces;
  }
  for (int32_t a = 0; a < 6; ++a)
    for (int32_t b = a + 1; b < 6; ++b) {
      SCOPED_TRACE(testing::Message() << "icons " << a << " and " << b);
      int differing = 0;
      for (size_t i = 0; i < icons[a].m_Shape.size(); ++i) differing += icons[a].m_Shape[i] != icons[b].m_Shape[i];
      EXPECT_GE(differing, 25);
      const double colour = std::abs(icons[a].m_R - icons[b].m_R) + std::abs(icons[a].m_G - icons[b].m_G) +
                            std::abs(icons[a].m_B - icons[b].m_B);
      EXPECT_GE(colour, 60.0);
    }
}

}  // namespace
