// The poker table picture against the fake user process's poker service: the turbo picture and
// seats of five-seat tables, the figures, the seats as the details fill them, the waiting list
// leaving at 0 and coming back, its buttons, a script with too few seat places, and the small
// icon cut per gender compared by pixels on a sheet of known cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/poker/pokericoncut.h"
#include "casino/poker/pokertablewindow.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "pokerwindowfixture.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tables.h"
#include "support/tempdir.h"

namespace {

constexpr int32_t kTable(int32_t number) { return kPokerBase + number; }

class PokerTableWindow : public CPokerWindowTest {
 protected:
  void TearDown() override {
    m_Work = nullptr;
    m_pWindow.reset();
    CPokerWindowTest::TearDown();
  }
  // The table's record as the service sends it (kind 0).
  bool Record(int32_t tableId, TPokerTable& table) {
    m_pLink->SetListQueue(1);
    m_pLink->SendPokerCommand("PokerTable", tableId);
    m_Work = [this] { m_pLink->Parse(); };
    const bool got = RunUntil([&] { return m_pLink->ListQueueSize() > 0; });
    SPokerMessage message;
    const bool taken = got && m_pLink->PopListMessage(message) && message.Table();
    if (taken) table = *message.Table();
    m_pLink->SetListQueue(0);
    return taken;
  }
  // The picture of that table made and shown; Init's result.
  int32_t Open(int32_t tableId) {
    if (!m_pLink && !StartLink(kPokerGame)) return -1;
    TPokerTable table;
    if (!Record(tableId, table)) return -1;
    m_pWindow = std::make_unique<CPokerTableWindow>(m_Links, table);
    m_pLink->SetTableQueue(1);
    const int32_t made = m_pWindow->Init(0);
    m_pWindow->Show(made);
    m_Work = [this] {
      m_pLink->Parse();
      m_pWindow->Handler();
    };
    return made;
  }
  std::string Text(int32_t control) { return ControlText(POKERTABLE_WINDOW, control); }
  int32_t State(int32_t control) { return ControlState(POKERTABLE_WINDOW, control); }
  void ClientPos(CControlBase* control, int32_t& x, int32_t& y) {
    int32_t dx = 0, dy = 0;
    control->GetPos(x, y);
    m_pWindow->GetDialog()->ClientOffset(dx, dy);
    x -= dx;
    y -= dy;
  }
  CListbox* Waitlist() { return dynamic_cast<CListbox*>(m_pWindow->GetDialog()->GetCtrl(POKERTABLE_WAITLIST)); }

  std::unique_ptr<CPokerTableWindow> m_pWindow;
};

// Five-seat tables take the turbo picture and SEAT_COORDSTURBO; the others the usual picture and
// SEAT_COORDS. Seats without a place are not drawn.
TEST_F(PokerTableWindow, FiveSeatTablesTakeTheTurboPictureAndSeats) {
  struct SCase {
    int32_t m_Table;
    bool m_Turbo;
    int32_t m_Placed;
    int32_t m_FirstX, m_FirstY, m_LastX, m_LastY;
  } const cases[] = {
      {kTable(1), false, 10, 182, 284, 294, 284},
      {kTable(4), true, 5, 238, 284, 432, 212},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Table);
    ASSERT_EQ(Open(c.m_Table), 1);
    EXPECT_EQ(m_pWindow->IsTurbo(), c.m_Turbo);
    CControlBase* picture = m_pWindow->GetDialog()->GetCtrl(POKERTABLE_PICTURE);
    int32_t placed = 0;
    for (int32_t seat = 0; seat < m_pWindow->GetSeatCount(); ++seat) placed += m_pWindow->SeatPlaced(seat) ? 1 : 0;
    EXPECT_EQ(placed, c.m_Placed);
    int32_t x = 0, y = 0;
    ClientPos(m_pWindow->SeatIcon(0), x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.m_FirstX, c.m_FirstY));
    ClientPos(m_pWindow->SeatIcon(c.m_Placed - 1), x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.m_LastX, c.m_LastY));
    // The name tag under the icon and the join button over it, by the script's offsets (-24, 48)
    // and (-6, 13).
    const int32_t last = c.m_Placed - 1;
    ClientPos(m_pWindow->GetDialog()->GetCtrl(POKERTABLE_NAME_TAG + last), x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.m_LastX - 24, c.m_LastY + 48));
    ClientPos(m_pWindow->GetDialog()->GetCtrl(POKERTABLE_JOIN_BUTTON + last), x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.m_LastX - 6, c.m_LastY + 13));
    for (int32_t seat = c.m_Placed; seat < m_pWindow->GetSeatCount(); ++seat) {
      EXPECT_EQ(m_pWindow->SeatIcon(seat), nullptr);
      EXPECT_EQ(State(POKERTABLE_JOIN_BUTTON + seat), XGUI_HIDDEN);
    }
    // In every state; the turbo table's felt is blue, the usual one green.
    CBitmap* shown = picture->GetLook().m_pBitmaps[LOOK_NORMAL];
    ASSERT_NE(shown, nullptr);
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(picture->GetLook().m_pBitmaps[slot], shown);
    TRGBA felt;
    ASSERT_EQ(shown->GetPixel(shown->m_Width / 2 + 100, shown->m_Height / 2 + 60, &felt), 1);
    EXPECT_EQ(felt.b > felt.g, c.m_Turbo) << int(felt.r) << " " << int(felt.g) << " " << int(felt.b);
    m_pWindow.reset();
    m_pLink->SetTableQueue(0);
  }
}

// The figures as text, at most 29 characters; 860 hidden.
TEST_F(PokerTableWindow, TheFiguresAreWrittenAsText) {
  ASSERT_EQ(Open(kTable(1)), 1);
  const std::vector<std::pair<int32_t, std::string>> figures = {
      {849, "Aurora"}, {850, "7"},     {851, "0"},    {852, "17.75"}, {853, "47.50"}, {854, "21.25"},
      {855, "$3.00"},  {856, "0.50"},  {857, "1.00"}, {858, "0"},     {859, "10"},
  };
  for (const auto& [control, text] : figures) EXPECT_EQ(Text(control), text) << control;
  EXPECT_EQ(State(POKERTABLE_FIG_SPARE), XGUI_HIDDEN);
}

// The details fill the seats: a taken seat shows its icon and its name, an empty one neither
// (and its join button); "PokerDetails" was asked for because players sit there.
TEST_F(PokerTableWindow, SeatsShowTheirPlayersAndEmptySeatsNothing) {
  ASSERT_EQ(Open(kTable(1)), 1);
  ASSERT_TRUE(RunUntil([&] { return !m_pWindow->SeatName(0).empty(); }));
  EXPECT_EQ(Sent("PokerDetails", "TableId"), std::vector<int32_t>{kTable(1)});
  EXPECT_TRUE(Sent("PokerGetWaitlist", "TableId").empty());
  int32_t taken = 0;
  for (int32_t seat = 0; seat < m_pWindow->GetSeatCount(); ++seat) {
    SCOPED_TRACE(seat);
    const std::string& name = m_pWindow->SeatName(seat);
    const bool sits = !name.empty();
    taken += sits ? 1 : 0;
    EXPECT_EQ(m_pWindow->SeatIcon(seat)->GetState() != XGUI_HIDDEN, sits);
    EXPECT_EQ(State(POKERTABLE_NAME_TAG + seat) != XGUI_HIDDEN, sits);
    EXPECT_EQ(State(POKERTABLE_JOIN_BUTTON + seat) != XGUI_HIDDEN, !sits);
    if (sits) {
      EXPECT_EQ(Text(POKERTABLE_NAME_TAG + seat), name);
      EXPECT_NE(m_pWindow->SeatPicture(seat), nullptr);
    }
  }
  EXPECT_EQ(taken, 7);
}

// The waiting list: shown with the list the table has, out of sight at a count of 0, back with
// the next list.
TEST_F(PokerTableWindow, TheWaitingListLeavesAtZeroAndReturnsWithTheNextList) {
  ASSERT_EQ(Open(kTable(2)), 1);
  int32_t homeX = 0, homeY = 0, x = 0, y = 0;
  ASSERT_TRUE(RunUntil([&] { return Waitlist()->GetNumRows() == 3 && !m_pWindow->SeatName(0).empty(); }));
  for (int32_t pass = 0; pass < 3; ++pass) Frame();
  EXPECT_TRUE(SaveShot("pokertable-waiting.png"));
  Waitlist()->GetPos(homeX, homeY);
  EXPECT_GT(homeX, 0);

  ASSERT_TRUE(Poker("table " + std::to_string(kTable(2)) + " 0 1 2 10 0 " + Hex("Blue Lagoon")));
  m_pLink->SendPokerCommand("PokerUpdate", kTable(2));
  ASSERT_TRUE(RunUntil([&] { return m_pWindow->GetTable().m_Waiting == 0; }));
  Waitlist()->GetPos(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(POKERTABLE_OUT_OF_SIGHT, POKERTABLE_OUT_OF_SIGHT));
  EXPECT_EQ(Text(POKERTABLE_FIG_WAITING), "0");

  ASSERT_TRUE(Poker("wait " + std::to_string(kTable(2)) + " " + Hex("Latecomer")));
  m_pLink->SendPokerCommand("PokerUpdate", kTable(2));
  ASSERT_TRUE(RunUntil([&] { return Waitlist()->GetNumRows() == 1; }));
  Waitlist()->GetPos(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(homeX, homeY));
  EXPECT_EQ(Waitlist()->GetRow(1)->GetTextBuffer(0), std::string("Latecomer"));
  EXPECT_EQ(Text(POKERTABLE_FIG_WAITING), "1");
}

// The buttons: back writes 3, a seat's join and play 0, the waiting list its two requests.
TEST_F(PokerTableWindow, ButtonsWriteTheirCommandsAndRequests) {
  ASSERT_EQ(Open(kTable(5)), 1);
  struct SCase {
    int32_t m_Button;
    int32_t m_Command;
  } const cases[] = {
      {POKERTABLE_CLOSE, POKERCMD_BACK_TO_LIST}, {POKERTABLE_PLAY, POKERCMD_PLAY},
      {POKERTABLE_JOIN_BUTTON, POKERCMD_PLAY},   {POKERTABLE_JOIN_BUTTON + 9, POKERCMD_PLAY},
      {POKERTABLE_JOINWAITLIST, POKERCMD_NONE},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Button);
    m_Command = POKERCMD_NONE;
    Autopilot().Press(POKERTABLE_WINDOW, c.m_Button);
    while (!Autopilot().ScriptDone()) Frame();
    EXPECT_EQ(m_Command, c.m_Command);
  }
  EXPECT_EQ(Sent("PokerJoinWaitList", "TableId"), std::vector<int32_t>{kTable(5)});
  EXPECT_EQ(Sent("PokerUpdate", "TableId"), std::vector<int32_t>{kTable(5)});
}

// SEAT_COORDS with places for three seats and half of a fourth: those three are drawn, the rest
// are not, and the players of the others do not reach the screen.
TEST_F(PokerTableWindow, ShortSeatPlacesDrawOnlyTheSeatsTheyHold) {
  std::string script = ReadWholeFile(m_Folder.File("xrs/poker.xrs"));
  const std::string from = "SEAT_COORDS = { 182, 284, 78, 255, 32, 158, 78, 61, 182, 32, 294, 32, 398, 61, 444, 158, 398, 255, 294, 284 }";
  const size_t at = script.find(from);
  ASSERT_NE(at, std::string::npos);
  script.replace(at, from.size(), "SEAT_COORDS = { 182, 284, 78, 255, 32, 158, 78 }");
  m_Folder.Write("xrs/poker.xrs", script);
  ASSERT_EQ(Open(kTable(1)), 1);
  ASSERT_TRUE(RunUntil([&] { return !m_pWindow->SeatName(0).empty(); }));
  for (int32_t pass = 0; pass < 3; ++pass) Frame();
  for (int32_t seat = 0; seat < m_pWindow->GetSeatCount(); ++seat) {
    SCOPED_TRACE(seat);
    EXPECT_EQ(m_pWindow->SeatPlaced(seat), seat < 3);
    if (seat >= 3) {
      EXPECT_EQ(m_pWindow->SeatIcon(seat), nullptr);
      EXPECT_EQ(State(POKERTABLE_NAME_TAG + seat), XGUI_HIDDEN);
    }
  }
}

// A sheet of 8 x 8 cells side by side, each cell one colour of its row and number: the cut of
// each icon code holds that cell's colour and nothing of its neighbours; a sheet smaller than its
// counts say gives no icon where a cell would leave it.
TEST_F(PokerTableWindow, TheIconCutPerGenderTakesItsCellByPixels) {
  ASSERT_EQ(StartClient(), 1);
  constexpr int32_t kSide = 8;
  const SPlayerIconSheet sheet{kSide, kSide, 6, 6, 4};
  auto colour = [](int32_t row, int32_t number) {
    return TRGBA(static_cast<uint8_t>(64 * row + 32), static_cast<uint8_t>(32 * number + 16), 200);
  };
  // The sheet as the poker table picture cuts it: cells side by side, rows one below the other.
  CBitmap picture;
  ASSERT_EQ(picture.CreateRGB(6 * kSide, 3 * kSide, 24, 8, 8, 8, 16, 8, 0, 0), 1);
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t number = 0; number < 6; ++number)
      for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
          const TRGBA c = colour(row, number);
          picture.PutPixel(number * kSide + x, row * kSide + y, &c);
        }
  auto code = [](int32_t gender, int32_t index) { return 1 + (index << 8 | gender); };
  struct SCase {
    int32_t m_Code;
    int32_t m_Row, m_Number;  // -1: no icon
  } const cases[] = {
      {code(0, 0), 0, 0},  {code(0, 5), 0, 5}, {code(0, 6), 2, 0},  {code(0, 40), 2, 0}, {code(1, 0), 1, 0},
      {code(1, 5), 1, 5},  {code(1, 6), 2, 1}, {code(1, 99), 2, 1}, {code(2, 0), -1, -1}, {code(255, 1), -1, -1},
      {0, -1, -1},         {-7, -1, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Code);
    SPlayerIconCell cell;
    const bool has = PokerIconCellOf(sheet, c.m_Code, cell);
    ASSERT_EQ(has, c.m_Row >= 0);
    if (!has) continue;
    std::unique_ptr<CBitmap> icon = CutSheetCell(picture, cell.m_X, cell.m_Y, kSide, kSide);
    ASSERT_NE(icon, nullptr);
    const TRGBA want = colour(c.m_Row, c.m_Number);
    int32_t wrong = 0;
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        TRGBA got;
        icon->GetPixel(x, y, &got);
        wrong += got.r != want.r || got.g != want.g || got.b != want.b;
      }
    EXPECT_EQ(wrong, 0);
  }
  // The sheet holds two rows only: the third row's icons leave it.
  CBitmap small;
  ASSERT_EQ(small.CreateRGB(6 * kSide, 2 * kSide, 24, 8, 8, 8, 16, 8, 0, 0), 1);
  SPlayerIconCell cell;
  ASSERT_TRUE(PokerIconCellOf(sheet, code(0, 6), cell));
  EXPECT_EQ(CutSheetCell(small, cell.m_X, cell.m_Y, kSide, kSide), nullptr);
  ASSERT_TRUE(PokerIconCellOf(sheet, code(1, 1), cell));
  EXPECT_NE(CutSheetCell(small, cell.m_X, cell.m_Y, kSide, kSide), nullptr);
}

}  // namespace
