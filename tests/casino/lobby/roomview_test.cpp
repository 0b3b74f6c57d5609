// The room view: a grid of the game's tables with their kinds, seats and players, paged by
// rooms, with the player's panel, the settings and the jackpots, against the fake user process's
// table model beside the client on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>
#include <set>

#include "casino/account/tablesettingswindow.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablecelllook.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/font.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resflags.h"
#include "platform/display/headless.h"
#include "settingsstrip.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "roomviewfixture.h"

namespace {

class RoomView : public CRoomViewTest {
 protected:
  CControlBase* Control(int32_t id) const { return m_pView->GetWindow()->GetCtrl(id); }
  int32_t State(int32_t id) const { return StateOf(Control(id)); }
  // The first id "JTUpdate" asked for in each request the fake received.
  std::vector<int32_t> UpdatesAsked() {
    std::vector<int32_t> firsts;
    for (const std::string& record : m_Fake.Received()) {
      CKCBL kcbl;
      int32_t kind = 0, first = 0, count = 0;
      if (kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) && kcbl.MainChunk() && kcbl.FirstItem() &&
          kcbl.GetItem("JTUpdate", KLONG, &kind, KLONG, &first, KLONG, &count, KEND))
        firsts.push_back(first);
    }
    return firsts;
  }
};

TEST_F(RoomView, TheShippedRoomShowsEightTablesThePlayerTheSettingsAndTheJackpots) {
  ASSERT_TRUE(StartAll());
  m_Tables.AddGame(kViewBase, 20, kViewSeats);
  ServeJackpots();
  ASSERT_TRUE(OpenRoom());
  EXPECT_EQ(Room().GetTablesPerRoom(), 8);
  EXPECT_EQ(Room().NumCells(), 8);
  for (int32_t k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Cell(k).GetTableId(), kViewBase + k);
    EXPECT_EQ(Cell(k).ShowsTable(), 1);
  }
  EXPECT_EQ(Room().Cell(9), nullptr);
  EXPECT_EQ(TextOf(Control(TABLEVIEW_SHOWNAME)), "Blackjack");
  EXPECT_EQ(TextOf(Control(TABLEVIEW_SHOWNAME2)), "Blackjack");
  EXPECT_EQ(TextOf(Control(TABLEJOIN_PLAYER_NAME)), "Marguerite");
  EXPECT_EQ(TextOf(Control(TABLEJOIN_BALANCE)), "$250.00");
  EXPECT_NE(Control(TABLEJOIN_BIG_ICON)->GetLook().m_pBitmaps[0], nullptr);
  EXPECT_NE(Control(TABLEJOIN_ROOM_NUMBER)->GetLook().m_pBitmaps[0], nullptr);
  EXPECT_EQ(State(TABLEVIEW_PREVIOUS), XGUI_DISABLED);
  EXPECT_EQ(State(TABLEVIEW_NEXT), XGUI_RELEASED);
  // The room's requests: every kind from the room's first table, a room's worth.
  ASSERT_FALSE(UpdatesAsked().empty());
  EXPECT_EQ(m_pView->GetTableList()->GetListKind(), TABLE_KIND_OTHER);
  EXPECT_EQ(m_pView->GetTableList()->GetRequester(), TABLEJOIN_REQUESTER);
  EXPECT_EQ(m_pView->GetTableList()->GetRequestCount(), 8);
  EXPECT_EQ(m_pView->GetTableType(), 5);
  // The settings panel with the game's four settings, the jackpots' list open.
  ASSERT_NE(Room().GetSettingsWindow(), nullptr);
  EXPECT_EQ(Room().GetSettingsWindow()->NumOptionsGroups(), 4);
  EXPECT_FALSE(Room().GetSettingsPanel()->IsHidden());
  ASSERT_NE(Room().GetJackpots(), nullptr);
  EXPECT_EQ(Room().GetJackpots()->NumItems(), 3);
  EXPECT_EQ(Room().GetJackpots()->IsOpen(), 1);
  EXPECT_FALSE(Room().GetJackpots()->GetList()->IsHidden());
  // Without the main script's settings flag there is no panel.
  m_pView.reset();
  EditMainScript("GAMESETTINGS_IN_JOINTABLE = TRUE", "GAMESETTINGS_IN_JOINTABLE = FALSE");
  ASSERT_EQ(RestartClient(), 1);
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(Room().GetSettingsWindow(), nullptr);
  EXPECT_EQ(Room().GetSettingsPanel(), nullptr);
}

// Room 1 disables previous; with 20 defined tables and 10 a room, room 2 disables next. Between
// the request and its list the room's paging and services wait.
TEST_F(RoomView, PagingAsksForTheNextRoomAndEnablesByTheDefinedTables) {
  EditRoomScript("VAL_TABLES_PER_ROOM = 20001, 8", "VAL_TABLES_PER_ROOM = 20001, 10");
  ASSERT_TRUE(StartAll());
  m_Tables.AddGame(kViewBase, 20, kViewSeats);
  ASSERT_TRUE(OpenRoom());
  // The script places eight cells: the ninth and tenth of a room of ten are left out.
  EXPECT_EQ(Room().NumCells(), 8);
  EXPECT_EQ(m_pView->GetTableList()->GetDefinedTables(), 20u);
  EXPECT_EQ(State(TABLEVIEW_PREVIOUS), XGUI_DISABLED);
  EXPECT_EQ(State(TABLEVIEW_NEXT), XGUI_RELEASED);

  Room().OnEvent(GUIMSG_COMMAND, TABLEVIEW_NEXT);
  EXPECT_EQ(Room().GetRoom(), 2);
  for (int32_t id : {TABLEVIEW_PREVIOUS, TABLEVIEW_NEXT, TABLEVIEW_INFODESK, TABLEVIEW_SETTINGS, TABLEVIEW_CASHIER})
    EXPECT_EQ(State(id), XGUI_DISABLED) << id;
  for (int32_t k = 1; k <= 8; ++k) {
    EXPECT_EQ(Cell(k).GetTableId(), kViewBase + 10 + k) << k;
    EXPECT_EQ(Cell(k).ShowsTable(), 0) << "cleared until the list comes: " << k;
  }
  ASSERT_TRUE(RoomListed());
  EXPECT_EQ(UpdatesAsked().back(), kViewBase + 11);
  EXPECT_EQ(State(TABLEVIEW_PREVIOUS), XGUI_RELEASED);
  EXPECT_EQ(State(TABLEVIEW_NEXT), XGUI_DISABLED);
  for (int32_t k = 1; k <= 8; ++k) EXPECT_EQ(Cell(k).Shown().m_TableId, kViewBase + 10 + k) << k;

  // Room 3 starts past the tables' end of a room: refused while 2 shows; back to 1.
  Room().OnEvent(GUIMSG_COMMAND, TABLEVIEW_NEXT);
  EXPECT_EQ(Room().GetRoom(), 3) << "(3 - 1) x 10 does not exceed 20";
  ASSERT_TRUE(RoomListed());
  EXPECT_FALSE(Room().GoToRoom(4));
  Room().OnEvent(GUIMSG_COMMAND, TABLEVIEW_PREVIOUS);
  Room().OnEvent(GUIMSG_COMMAND, TABLEVIEW_PREVIOUS);
  ASSERT_TRUE(RoomListed());
  EXPECT_EQ(Room().GetRoom(), 1);
  EXPECT_EQ(UpdatesAsked().back(), kViewBase + 1);
  EXPECT_EQ(State(TABLEVIEW_PREVIOUS), XGUI_DISABLED);
}

// The digits of the room number as the generated strip has them, on the screen beside the
// arrows.
TEST_F(RoomView, TheRoomNumberIsTheStripsGlyphs) {
  ASSERT_TRUE(StartAll());
  m_Tables.AddGame(kViewBase, 99, kViewSeats);
  ASSERT_TRUE(OpenRoom());
  CBitmap strip;
  ASSERT_EQ(strip.Load("pictures/lobby/roomdigits.bmp", 0), 1);
  const int32_t glyph = strip.m_Width / 10;
  ASSERT_EQ(glyph * 10, strip.m_Width);
  const uint32_t key = PixelOf(strip, 0, 0);
  for (int32_t room : {1, 12}) {
    SCOPED_TRACE(room);
    if (room != Room().GetRoom()) {
      ASSERT_TRUE(Room().GoToRoom(room));
      ASSERT_TRUE(RoomListed());
    }
    for (int i = 0; i < 3; ++i) Frame();
    const TRgbImage shown = ShownPicture();
    int32_t x0 = 0, y0 = 0;
    Control(TABLEJOIN_ROOM_NUMBER)->GetPos(x0, y0);
    const std::string digits = std::to_string(room);
    int32_t compared = 0, differing = 0;
    for (size_t d = 0; d < digits.size(); ++d)
      for (int32_t y = 0; y < strip.m_Height; ++y)
        for (int32_t x = 0; x < glyph; ++x) {
          const uint32_t want = PixelOf(strip, (digits[d] - '0') * glyph + x, y);
          if (want == key) continue;
          const size_t at = 3 * (static_cast<size_t>(y0 + y) * shown.width + x0 + static_cast<int32_t>(d) * glyph + x);
          const uint32_t got = (uint32_t(shown.rgb[at]) << 16) | (uint32_t(shown.rgb[at + 1]) << 8) | shown.rgb[at + 2];
          ++compared;
          differing += got != want;
        }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(differing, 0);
  }
}

// The seats' pictures and the player's big icon, pixel by pixel, are the cells of the client's
// player-icon sheet.
TEST_F(RoomView, SeatIconsAndTheBigIconAreTheSheetsCells) {
  m_Start.m_PlayerGender = 1;
  m_Start.m_PlayerIcon = 7;  // past the six women: the second of the other row
  ASSERT_TRUE(StartAll());
  m_Tables.SetTable(ViewTable(1, TABLE_KIND_PUBLIC, {{1, 101, "Ann"}, {1 + 1 + (3 << 8), 102, "Bea"}, {}, {},
                                                    {1 + 2 + (2 << 8), 105, "Cal"}}));
  ASSERT_TRUE(OpenRoom());
  CBitmap sheet;
  ASSERT_EQ(sheet.Load("pictures/lobby/playericons.bmp", 0), 1);
  const auto same = [&](const CBitmap& shown, int32_t row, int32_t number) {
    int32_t differing = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x)
        differing += PixelOf(shown, x, y) != PixelOf(sheet, number * 49 + 1 + x, row * 49 + 1 + y);
    return differing;
  };
  struct Case {
    int32_t m_Seat, m_Row, m_Number;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 3}, Case{4, 2, 2}}) {
    SCOPED_TRACE(c.m_Seat);
    const CBitmap* shown = Cell(1).SeatPicture(c.m_Seat)->GetLook().m_pBitmaps[0];
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(same(*shown, c.m_Row, c.m_Number), 0);
  }
  const CBitmap* big = Control(TABLEJOIN_BIG_ICON)->GetLook().m_pBitmaps[0];
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(same(*big, 2, 1), 0);
}

TEST_F(RoomView, TheJoinButtonsPopUpShowsTheTablesSettingsWhileThePointerIsOnIt) {
  ASSERT_TRUE(StartAll());
  SFakeTable table = ViewTable(2, TABLE_KIND_PUBLIC, {});
  table.m_Settings = {0, 3, 2, 0, 0, 0, 0};
  m_Tables.SetTable(table);
  ASSERT_TRUE(OpenRoom());
  CTableCell& cell = Cell(2);
  Room().OnEvent(GUIMSG_HIGHLIGHT, TableCellId(2, TABLECELL_PART_JOIN));
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_POPUP)), XGUI_RELEASED);
  EXPECT_EQ(TextOf(cell.Part(TABLECELL_PART_POPUP)), "Bet limits 100 - 5,000 / 30 seconds");
  EXPECT_NE(cell.Part(TABLECELL_PART_POPUP)->GetLook().m_pBitmaps[0], nullptr) << "the settings' signs and levels";
  Room().OnEvent(GUIMSG_LEAVE, TableCellId(2, TABLECELL_PART_JOIN));
  EXPECT_EQ(StateOf(cell.Part(TABLECELL_PART_POPUP)), XGUI_HIDDEN);
  // An empty place has no pop-up.
  Room().OnEvent(GUIMSG_HIGHLIGHT, TableCellId(3, TABLECELL_PART_JOIN));
  EXPECT_EQ(StateOf(Cell(3).Part(TABLECELL_PART_POPUP)), XGUI_HIDDEN);
}

// The real pointer on the screen: resting on a table's join button it shows the pop-up, though
// the room's window is not the active one (its panels stand in front); moved off, it hides it.
TEST_F(RoomView, ThePointerOnAJoinButtonShowsItsPopUp) {
  ASSERT_TRUE(StartAll());
  m_Tables.SetTable(ViewTable(6, TABLE_KIND_PUBLIC, {}));
  ASSERT_TRUE(OpenRoom());
  EXPECT_EQ(m_pView->GetWindow()->IsActive(), 0);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ControlCentre(TABLEVIEW_WINDOW, TableCellId(6, TABLECELL_PART_JOIN), x, y));
  CControlBase* popup = Cell(6).Part(TABLECELL_PART_POPUP);
  // The first move only wakes a mouse that has seen none yet.
  Display().QueueMouseMove(x, y);
  Frame();
  Display().QueueMouseMove(x, y);
  ASSERT_TRUE(RunUntil([&] { return StateOf(popup) == XGUI_RELEASED; }, 20));
  EXPECT_EQ(TextOf(popup), "Bet limits 25 - 2,500 / 20 seconds");
  Display().QueueMouseMove(x, y - 100);
  ASSERT_TRUE(RunUntil([&] { return StateOf(popup) == XGUI_HIDDEN; }, 20));
}

// A jackpot's "Play" makes a table with the jackpot's bet limit: slot 1 its value + 1, the
// window's extra value 1, at the game's own id.
TEST_F(RoomView, AJackpotPickCreatesWithItsBetLimitAndTheExtraValue) {
  ASSERT_TRUE(StartAll());
  ServeJackpots();
  OnCreate(CFakeJoins::EReply::Accept, kViewBase + 40);
  ASSERT_TRUE(OpenRoom());
  Room().GetJackpots()->OnControl(GUIMSG_COMMAND, JACKPOT_LIST, JACKPOT_FIRST_PICK + 2);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 40);
  EXPECT_EQ(m_Result.m_Start, 1);
  EXPECT_EQ(m_Result.m_Extra, 1);
  const std::vector<CFakeJoins::SCreate> creates = Creates();
  ASSERT_EQ(creates.size(), 1u);
  ASSERT_EQ(creates[0].m_Tbl.size(), 10u);
  EXPECT_EQ(creates[0].m_Tbl[0], kViewBase) << "table number cleared";
  EXPECT_EQ(creates[0].m_Tbl[2], TABLEJOIN_REQUESTER);
  EXPECT_EQ(creates[0].m_Tbl[3 + 1], 3) << "bet limit value 2, plus 1";
}

// Pick values a script may hold: -1 names no setting; the largest long has no next value. Either
// way the create goes with the player's own settings and no extra value.
TEST_F(RoomView, AJackpotPickWithoutAUsableSettingKeepsThePlayersSettings) {
  for (const int32_t value : {-1, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(value);
    EditRoomScript("xrs/kavo_jackpots.xrs", "xrs/room_jackpots.xrs");
    std::string jackpots = ReadWholeFile(m_Folder.File("xrs/kavo_jackpots.xrs"));
    const std::string from = "JACKPOTITEM_0 = { 8170, 11, 1020000, 0 }";
    jackpots.replace(jackpots.find(from), from.size(), "JACKPOTITEM_0 = { 8170, 11, 1020000, " + std::to_string(value) + " }");
    m_Folder.Write("xrs/room_jackpots.xrs", jackpots);
    if (!m_pNode) { ASSERT_TRUE(StartAll()); }
    m_Result = SViewResult();
    OnCreate(CFakeJoins::EReply::Accept, kViewBase + 41);
    ASSERT_TRUE(OpenRoom());
    const int32_t own = m_pView->GetPlayerSettings().m_Values[1];
    const size_t before = Creates().size();
    Room().GetJackpots()->OnControl(GUIMSG_COMMAND, JACKPOT_LIST, JACKPOT_FIRST_PICK);
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(m_Result.m_Extra, 0);
    ASSERT_EQ(Creates().size(), before + 1);
    EXPECT_EQ(Creates().back().m_Tbl[3 + 1], own);
    m_pView.reset();
    m_Folder.Write("xrs/lobby_kavo.xrs", ReadWholeFile(std::string(VORRIN_DIST_DIR) + "/xrs/lobby_kavo.xrs"));
  }
}

// The balance from either reply form: the info server's "BalanceInfo", the local user process's
// "BalanceCheck"; money that does not read leaves the balance shown.
TEST_F(RoomView, BalanceRepliesUpdateThePlayersBalance) {
  ASSERT_TRUE(StartAll());
  ASSERT_TRUE(OpenRoom());
  struct Case {
    const char* m_Item;
    const char* m_Money;
    const char* m_Shown;
  };
  const Case cases[] = {
      {"BalanceInfo", "1234.50", "$1234.50"},
      {"BalanceCheck", "77.25", "$77.25"},
      {"BalanceInfo", "twelve", "$77.25"},
      {"Other", "999.00", "$77.25"},
      {"BalanceInfo", "123456.78", "$123456.78"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m_Item << " " << c.m_Money);
    CKCBL record;
    record.NewItem(c.m_Item, KEND);
    record.NewItem("Success", KSTRING, c.m_Money, KSTRING, "0.00", KSTRING, "0.00", KEND);
    ASSERT_TRUE(m_Fake.Push(RecordText(record)));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(TextOf(Control(TABLEJOIN_BALANCE)), c.m_Shown);
  }
}

// Ids and entries the room has no place for: a cell past the room, a kind it does not know.
TEST_F(RoomView, ClicksAndTablesOutsideTheRoomDoNothing) {
  ASSERT_TRUE(StartAll());
  SFakeTable odd = ViewTable(3, 9, {{1, 301, "Ida"}});
  m_Tables.SetTable(odd);
  m_Tables.SetTable(ViewTable(5, TABLE_KIND_PRIVATE, {{1, 501, "Pia"}}));
  m_Tables.SetTable(ViewTable(6, TABLE_KIND_PRACTICE_PRIVATE, {}));
  SFakeTable wide = ViewTable(4, TABLE_KIND_PUBLIC, {});
  wide.m_Seats.assign(12, SFakeSeat{1, 400, "Wide"});
  m_Tables.SetTable(wide);
  ASSERT_TRUE(OpenRoom());
  for (const int32_t id : {1699999, 1609001, 1600001, 1600010, 1601070, 1601000}) {
    SCOPED_TRACE(id);
    Room().OnEvent(GUIMSG_COMMAND, id);
    EXPECT_EQ(m_pView->GetPendingAction(), TABLEVIEW_NO_ACTION);
  }
  EXPECT_EQ(Cell(4).ShowsTable(), 1);
  EXPECT_EQ(TextOf(Cell(4).SeatName(4)), "Wide");
  // Tables of kind 9, and private ones (2, 4), show and take a click, but join nothing.
  EXPECT_EQ(Cell(3).ShowsTable(), 1);
  for (const int32_t id : {TableCellId(3, TABLECELL_PART_JOIN), TableCellSeatId(3, 2), TableCellId(5, TABLECELL_PART_JOIN),
                           TableCellSeatId(6, 0)}) {
    SCOPED_TRACE(id);
    Room().OnEvent(GUIMSG_COMMAND, id);
    EXPECT_EQ(m_pView->GetPendingAction(), TABLEVIEW_ACTION_JOIN);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  }
  EXPECT_TRUE(Settle());
  EXPECT_TRUE(Joins().empty());
}

// A table the server announces (state 3) shows as being made until it opens.
TEST_F(RoomView, AnAnnouncedTableShowsAsBeingMade) {
  ASSERT_TRUE(StartAll());
  ASSERT_TRUE(OpenRoom());
  ASSERT_TRUE(m_Tables.Announce(m_Fake, ViewTable(7, TABLE_KIND_PUBLIC, {})));
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetTableList()->FindTable(kViewBase + 7) != nullptr; }));
  for (int i = 0; i < 3; ++i) Frame();
  CControlBase* kind = Cell(7).Part(TABLECELL_PART_KIND);
  EXPECT_EQ(kind->GetLook().m_pBitmaps[0], Room().GetCellLook().m_pKindIcons[TABLEKIND_ICON_CREATING]);
  EXPECT_EQ(StateOf(kind), XGUI_RELEASED);
  EXPECT_EQ(StateOf(Cell(7).Part(TABLECELL_PART_CREATE)), XGUI_HIDDEN);
  EXPECT_EQ(StateOf(Cell(7).Part(TABLECELL_PART_JOIN)), XGUI_HIDDEN);
}

// The room's scripts as a game may get them wrong.
TEST_F(RoomView, ScriptsWithoutThePartsOfARoom) {
  struct Case {
    const char* m_What;
    const char* m_From;
    const char* m_To;
    int32_t m_Init;
  };
  const Case cases[] = {
      {"no tables per room", "VAL_TABLES_PER_ROOM = 20001, 8", "VAL_TABLES_PER_ROOM = 20001, 0", 0},
      {"a hundred tables per room", "VAL_TABLES_PER_ROOM = 20001, 8", "VAL_TABLES_PER_ROOM = 20001, 100", 0},
      {"a hundred seats", "VAL_SEATS = 20002, 5", "VAL_SEATS = 20002, 100", 0},
      {"a short seat layout", "SEAT_COORDS2 = { 2, 34,", "SEAT_COORDS2 = {", 0},
      {"no kind icon", "    privateIconBm = KindPrivate\n", "", 0},
      {"a kind icon that is no picture", "reservedIconBm = KindReserved", "reservedIconBm = KindNone", 0},
      {"no template", "{ = Button, CELL_JOIN", "{ = Button, CELL_JOINED", 0},
      {"no placeholder 3", "        { = Static, IDC_CELL3", "        { = Static, IDC_SHOWNAME2", 1},
      {"no room digits", "    STR_ROOMNUMBERDIGITS_BITMAP = 12012, \"pictures/lobby/roomdigits.bmp\"\n", "", 1},
      {"no digits picture", "pictures/lobby/roomdigits.bmp", "pictures/lobby/nodigits.bmp", 1},
      {"no practice private icon", "    practicePrivateIconBm = KindPracticePrivate\n", "", 1},
      {"no jackpots", "    STR_JACKPOTS = 12011, \"xrs/kavo_jackpots.xrs\"\n", "", 1},
  };
  const std::string shipped = ReadWholeFile(m_Folder.File("xrs/lobby_kavo.xrs"));
  ASSERT_TRUE(StartAll());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_What);
    m_Folder.Write("xrs/lobby_kavo.xrs", shipped);
    EditRoomScript(c.m_From, c.m_To);
    EXPECT_EQ(InitView(), c.m_Init);
    if (c.m_Init) {
      for (int i = 0; i < 3; ++i) Frame();
      EXPECT_TRUE(IsSectionShown(TABLEVIEW_WINDOW));
    } else {
      EXPECT_FALSE(IsSectionShown(TABLEVIEW_WINDOW)) << "nothing of the room left";
      EXPECT_FALSE(IsSectionShown(TABLEJOIN_SETTINGS_PANEL));
    }
    m_pView.reset();
  }
  // The cases that stand: what each leaves out.
  m_Folder.Write("xrs/lobby_kavo.xrs", shipped);
  EditRoomScript("        { = Static, IDC_CELL3", "        { = Static, IDC_SHOWNAME2");
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(Room().NumCells(), 7);
  EXPECT_EQ(Room().Cell(3), nullptr);
  EXPECT_NE(Room().Cell(4), nullptr);
  m_pView.reset();
  m_Folder.Write("xrs/lobby_kavo.xrs", shipped);
  EditRoomScript("pictures/lobby/roomdigits.bmp", "pictures/lobby/nodigits.bmp");
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(m_pView->GetWindow()->GetCtrl(TABLEJOIN_ROOM_NUMBER)->GetLook().m_pBitmaps[0], nullptr);
  m_pView.reset();
  m_Folder.Write("xrs/lobby_kavo.xrs", shipped);
  EditRoomScript("    practicePrivateIconBm = KindPracticePrivate\n", "");
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(Room().GetCellLook().m_pKindIcons[TABLEKIND_ICON_PRACTICE_PRIVATE],
            Room().GetCellLook().m_pKindIcons[TABLEKIND_ICON_PRIVATE]);
}

// A choice in the settings panel is read at once and the room asked for again; leaving the room
// answers with no table.
TEST_F(RoomView, ASettingsClickRereadsTheSettingsAndLobbyLeaves) {
  ASSERT_TRUE(StartAll());
  ASSERT_TRUE(OpenRoom());
  EXPECT_EQ(m_pView->GetChosenSeat(), 2) << "the shipped default: seat 3";
  ASSERT_FALSE(m_pView->GetTableList()->IsUpdateWanted());
  Autopilot().Click(TABLEJOIN_SETTINGS_PANEL, TABLESETTINGS_GROUP_POSITION + 4);
  ASSERT_TRUE(RunUntil([&] { return Autopilot().ScriptDone() && m_pView->GetChosenSeat() == 4; }));
  EXPECT_TRUE(m_pView->GetTableList()->IsUpdateWanted());
  EXPECT_EQ(m_pView->GetTableList()->GetCurrentTableId(), kViewBase + 1);
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CANCEL);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, 0);
  EXPECT_EQ(m_Result.m_Start, 0);
}

// The main client's services: the room stops taking clicks while the player is away and takes
// them again, with its cells as they were, when he comes back.
TEST_F(RoomView, AwayAtTheCashierTheRoomTakesNoClicks) {
  ASSERT_TRUE(StartAll());
  m_Tables.SetTable(ViewTable(1, TABLE_KIND_PUBLIC, {{1, 101, "Ann"}}));
  ASSERT_TRUE(OpenRoom());
  Room().OnEvent(GUIMSG_COMMAND, TABLEVIEW_CASHIER);
  EXPECT_EQ(m_pView->TakeRequest(TABLEVIEW_REQUEST_CASHIER), 1);
  EXPECT_EQ(CTableViewBase::IsAway(TABLEVIEW_REQUEST_CASHIER), 1);
  Autopilot().Click(TABLEVIEW_WINDOW, TableCellSeatId(1, 2));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  EXPECT_EQ(StateOf(Cell(1).SeatButton(0)), XGUI_HIDDEN) << "the cells keep their look";
  EXPECT_EQ(m_pView->TakeRequest(TABLEVIEW_REQUEST_CASHIER), 0);
  EXPECT_EQ(CTableViewBase::IsAway(TABLEVIEW_REQUEST_CASHIER), 0);
  EXPECT_EQ(StateOf(Cell(1).SeatButton(0)), XGUI_HIDDEN);
  EXPECT_EQ(StateOf(Cell(1).SeatButton(2)), XGUI_RELEASED);
}

// The room's texts whole in their places, as a player reads them at 800x600: the jackpots' text
// until their first amounts come (in this real-money room "Not available", never the for-fun
// room's "Real money only"), the amounts counted, the players' names on their tags, the player's
// name and balance.
TEST_F(RoomView, TheRoomsTextsFitTheirPlaces) {
  const auto unclipped = [](CControlBase* control) {
    const std::string text = TextOf(control);
    CFont* font = control->GetLook().m_pFont ? control->GetLook().m_pFont : xWinCtrl()->GetDefaultFont();
    int32_t width = 0, height = 0;
    control->GetSize(width, height);
    // A static writes inside a pixel of inset and a pixel of margin on each side (plus its bevel
    // when extruded); a single-line text drops the words that pass that.
    const int32_t bevel = (control->GetFlags() & CNTRL_EXTRUDED) ? control->GetLook().m_Bevel : 0;
    width -= 2 * (bevel + 2);
    const int32_t needed = font->GetTextWidth(text.c_str(), -1, -1, TEXT_SINGLELINE);
    EXPECT_LE(needed, width) << "\"" << text << "\" in control " << control->GetID();
    return !text.empty();
  };
  m_Start.m_Balance = "123456.78";
  ASSERT_TRUE(StartAll());
  m_Tables = CFakeTables::Demo();
  ASSERT_TRUE(OpenRoom());
  CDialog* jackpots = Room().GetJackpots()->GetList();
  for (int32_t id = 8170; id <= 8172; ++id) {
    ASSERT_EQ(TextOf(jackpots->GetCtrl(id)), "Not available") << id;
    unclipped(jackpots->GetCtrl(id));
  }
  EXPECT_TRUE(unclipped(Control(TABLEJOIN_PLAYER_NAME)));
  EXPECT_TRUE(unclipped(Control(TABLEJOIN_BALANCE)));
  int32_t names = 0;
  for (int32_t k = 1; k <= kRoomSize; ++k)
    for (int32_t seat = 0; seat < kViewSeats; ++seat)
      if (StateOf(Cell(k).SeatName(seat)) == XGUI_RELEASED) names += unclipped(Cell(k).SeatName(seat));
  EXPECT_GE(names, 20);
  // The demo's largest amount, counted up to.
  m_Jackpots.SetJackpot(13, "131250.05", "0.00");
  m_Jackpots.Serve(m_Fake);
  ASSERT_TRUE(RunUntil([&] { return TextOf(jackpots->GetCtrl(8172)) == "131250.05"; }, 2000));
  unclipped(jackpots->GetCtrl(8172));
}

// The pixels of the seat plates that a name changes: what differs between two pictures of the
// same room, one with the names and one with blank names.
struct SInk {
  int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
  std::vector<std::pair<int32_t, int32_t>> points;  // (x, y)
};

SInk InkBetween(const TRgbImage& named, const TRgbImage& blank, const CRect& within) {
  SInk ink;
  for (int32_t y = within.top; y <= within.bottom; ++y)
    for (int32_t x = within.left; x <= within.right; ++x) {
      const size_t at = 3 * (static_cast<size_t>(y) * named.width + x);
      if (std::equal(&named.rgb[at], &named.rgb[at] + 3, &blank.rgb[at])) continue;
      ink.points.emplace_back(x, y);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// The runs of inked columns from the right end of the ink, each with the highest row it reaches.
std::vector<int32_t> RightmostRunTops(const SInk& ink, size_t runs) {
  std::vector<int32_t> tops;
  int32_t runTop = INT32_MAX;
  for (int32_t x = ink.right; x >= ink.left && tops.size() < runs; --x) {
    int32_t top = INT32_MAX;
    for (const auto& [px, py] : ink.points)
      if (px == x) top = std::min(top, py);
    if (top != INT32_MAX) {
      runTop = std::min(runTop, top);
    } else if (runTop != INT32_MAX) {
      tops.push_back(runTop);
      runTop = INT32_MAX;
    }
  }
  if (runTop != INT32_MAX && tops.size() < runs) tops.push_back(runTop);
  return tops;
}

// The longest nickname the member form takes (its field holds 20 characters), of the widest
// letter and of two words, on the seat plates of a table: no letter of it outside its plate, and
// where it does not fit it ends in three dots after its last whole letter, so the player sees it
// was cut. A name that fits stays whole.
TEST_F(RoomView, ALongNicknameStaysInsideItsPlateEndingInDots) {
  struct {
    const char* name;
    bool cut;
  } const seats[] = {{"WWWWWWWWWWWWWWWWWWWW", true}, {"Maximilian Kowalczyk", true}, {"Marco", false}};
  ASSERT_TRUE(StartAll());
  m_Tables.AddGame(kViewBase, 8, kViewSeats);
  SFakeTable table = *m_Tables.Find(kViewBase + 1);
  for (size_t s = 0; s < std::size(seats); ++s)
    table.m_Seats[s] = {1 + static_cast<int32_t>(s % 2), 70000 + static_cast<int32_t>(s), seats[s].name};
  m_Tables.SetTable(table);
  ASSERT_TRUE(OpenRoom());
  for (int i = 0; i < 3; ++i) Frame();
  const TRgbImage named = ShownPicture();
  for (size_t s = 0; s < std::size(seats); ++s)
    ASSERT_TRUE(m_Tables.ChangeSeat(m_Fake, kViewBase + 1, static_cast<int32_t>(s),
                                    {1 + static_cast<int32_t>(s % 2), 70000 + static_cast<int32_t>(s), " "}));
  ASSERT_TRUE(RunUntil([&] { return TextOf(Cell(1).SeatName(2)) == " "; }));
  for (int i = 0; i < 3; ++i) Frame();
  const TRgbImage blank = ShownPicture();
  const CRect screen(0, 0, named.width - 1, named.height - 1);
  const SInk all = InkBetween(named, blank, screen);
  for (size_t s = 0; s < std::size(seats); ++s) {
    SCOPED_TRACE(seats[s].name);
    const CRect plate = Cell(1).SeatName(static_cast<int32_t>(s))->ScreenRect();
    const SInk ink = InkBetween(named, blank, plate);
    ASSERT_FALSE(ink.points.empty());
    // The dots sit on the baseline: the three runs of columns at the ink's right end keep to the
    // rows below the middle of the letters. The last letter of a whole name rises above it.
    const int32_t middle = (ink.top + ink.bottom) / 2;
    const std::vector<int32_t> tops = RightmostRunTops(ink, 3);
    const bool dots = tops.size() == 3 && std::all_of(tops.begin(), tops.end(), [middle](int32_t top) { return top > middle; });
    EXPECT_EQ(dots, seats[s].cut) << "the name's ink spans columns " << ink.left << ".." << ink.right
                                  << " of the plate's " << plate.left << ".." << plate.right;
  }
  // Every pixel the names change lies on their plates.
  int32_t outside = 0;
  for (const auto& [x, y] : all.points) {
    bool onPlate = false;
    for (size_t s = 0; s < std::size(seats); ++s)
      onPlate = onPlate || Cell(1).SeatName(static_cast<int32_t>(s))->ScreenRect().IsPntInRect(x, y);
    outside += !onPlate;
  }
  EXPECT_EQ(outside, 0) << "pixels of the names outside their plates";
}

// The demo model's first room, as the pictures of docs/lobby show it: tables of mixed kinds, most
// with players.
TEST_F(RoomView, TheDemoRoomHoldsTablesOfMixedKindsWithPlayers) {
  ASSERT_TRUE(StartAll());
  m_Tables = CFakeTables::Demo();
  ServeJackpots();
  ASSERT_TRUE(OpenRoom());
  std::set<int32_t> kinds;
  int32_t seated = 0;
  for (int32_t k = 1; k <= kRoomSize; ++k) {
    ASSERT_EQ(Cell(k).ShowsTable(), 1) << k;
    kinds.insert(Cell(k).Shown().m_ListKind);
    for (int32_t seat = 0; seat < kViewSeats; ++seat) seated += StateOf(Cell(k).SeatPicture(seat)) == XGUI_RELEASED;
  }
  EXPECT_EQ(kinds, (std::set<int32_t>{TABLE_KIND_PUBLIC, TABLE_KIND_RESERVED, TABLE_KIND_PRACTICE}));
  EXPECT_GE(seated, 20);
}

}  // namespace
