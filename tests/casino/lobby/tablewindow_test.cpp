// The table window's face: what Init and CreateWindow make of the lobby script (and refuse), what
// Refresh shows of the table list, where the seat icons are cut from, the seat buttons and the
// requests to the main client.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "casino/lobby/playericoncut.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/graphics/bitmap.h"
#include "settingsstrip.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "tableviewfixture.h"

namespace {

class TableWindow : public CTableViewTest {};

TEST_F(TableWindow, InitMakesTheWindowWithTheShowNameAndTheSeats) {
  ASSERT_TRUE(OpenWithTables());
  EXPECT_EQ(m_pView->GetSeatCount(), kViewSeats);
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_SHOWNAME), "Blackjack");
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_SHOWNAME2), "Blackjack");
  // The first table: seats 0 and 3 taken by Ann and Bo, the others free.
  for (int32_t seat = 0; seat < kViewSeats; ++seat) {
    SCOPED_TRACE(seat);
    const bool taken = seat == 0 || seat == 3;
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + seat), taken ? XGUI_HIDDEN : XGUI_RELEASED);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_NAME_TAG + seat), taken ? XGUI_RELEASED : XGUI_HIDDEN);
    ASSERT_NE(m_pView->GetSeatPicture(seat), nullptr);
    EXPECT_EQ(m_pView->GetSeatPicture(seat)->GetState(), taken ? XGUI_RELEASED : XGUI_HIDDEN);
  }
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_NAME_TAG + 0), "Ann");
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_NAME_TAG + 3), "Bo");
  // The name tag under the seat's icon, the join button over it.
  int32_t ix = 0, iy = 0, tx = 0, ty = 0, bx = 0, by = 0;
  m_pView->GetSeatPicture(2)->GetPos(ix, iy);
  SectionControl(TABLEVIEW_WINDOW, TABLEVIEW_NAME_TAG + 2)->GetPos(tx, ty);
  SectionControl(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 2)->GetPos(bx, by);
  EXPECT_EQ(tx - ix, -16);
  EXPECT_EQ(ty - iy, 50);
  EXPECT_EQ(bx - ix, -6);
  EXPECT_EQ(by - iy, 8);
}

TEST_F(TableWindow, TheDescriptionShowsTheTablesValuesWithoutTypePositionOrChips) {
  ASSERT_TRUE(OpenWithTables());
  // The first setting's description, then the limit and the time of the table (2 and 1).
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_DESCRIPTION), "Chips 25 - 2500 / 20 seconds");
}

// Pixels of the cell that are not the strip's key and differ at (x, y) of the picture.
int32_t CellDifferences(const CBitmap& picture, int32_t x, int32_t y, const CBitmap& strip, int32_t cell) {
  const uint32_t key = PixelOf(strip, 0, 0);
  int32_t differing = 0;
  for (int32_t j = 0; j < kCellH; ++j)
    for (int32_t i = 0; i < kCellW; ++i) {
      const uint32_t want = PixelOf(strip, cell * kCellW + i, j);
      differing += want != key && PixelOf(picture, x + i, y + j) != want;
    }
  return differing;
}

// Control 170 of the shown table holds the four cells (limits' sign, its level, time's sign, its
// level) in a row, 2 pixels within a setting and 12 between, centred at the bottom, on the key.
void ExpectDescriptionCells(CTableViewBase& view, const std::array<int32_t, 4>& cells) {
  std::unique_ptr<CBitmap> strip = LoadSettingsStrip();
  ASSERT_NE(strip, nullptr);
  CControlBase* description = view.GetWindow()->GetCtrl(TABLEVIEW_DESCRIPTION);
  ASSERT_NE(description, nullptr);
  int32_t w = 0, h = 0;
  description->GetSize(w, h);
  const int32_t left = (w - (4 * kCellW + 2 + 12 + 2)) / 2, top = h - kCellH;
  const int32_t places[4] = {left, left + kCellW + 2, left + 2 * kCellW + 14, left + 3 * kCellW + 16};
  const CBitmap* picture = description->GetLook().m_pBitmaps[0];
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->m_Width, w);
  ASSERT_EQ(picture->m_Height, h);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(CellDifferences(*picture, places[i], top, *strip, cells[i]), 0) << i;
  // Above the row and before it the colour key, which the control leaves out.
  EXPECT_EQ(PixelOf(*picture, 0, 0), PixelOf(*picture, w - 1, top - 1));
  EXPECT_EQ(PixelOf(*picture, 0, 0), PixelOf(*picture, left - 1, h - 1));
}

TEST_F(TableWindow, TheDescriptionPictureShowsEachSettingsSignBesideTheTablesLevel) {
  ASSERT_TRUE(StartAll());
  SFakeTable second = ViewTable(2, TABLE_KIND_PUBLIC, {});
  second.m_Settings = {0, 3, 2, 0, 0, 0, 0};
  m_Tables.SetTable(ViewTable(1, TABLE_KIND_PUBLIC, {}));
  m_Tables.SetTable(second);
  ASSERT_EQ(InitView(), 1);
  ASSERT_TRUE(RunUntil([&] {
    return m_pView->GetTableList()->GetCurrentTableId() == kViewBase + 1 &&
           m_pView->GetTableList()->GetTablesToCome() == 0;
  }));
  struct Case {
    int32_t m_Table;
    std::array<int32_t, 4> m_Cells;  // limits' sign, its level, time's sign, its level
  };
  for (const Case& c : {Case{1, {0, 3, 1, 2}}, Case{2, {0, 4, 1, 3}}}) {
    SCOPED_TRACE(c.m_Table);
    if (c.m_Table == 2) m_pView->OnControl(TABLEVIEW_NEXT);
    ASSERT_EQ(m_pView->GetTableList()->GetCurrentTableId(), kViewBase + c.m_Table);
    ExpectDescriptionCells(*m_pView, c.m_Cells);
  }
}

// The blackjack games' plain window with the limits scripts as the install folder ships them:
// the table's bet and time levels in words and in the strip's pictures.
TEST_F(TableWindow, TheShippedLimitsShowTheTablesLevelsInPictures) {
  m_Game.SetRespath(kPlainKavoScript);
  ASSERT_TRUE(StartAll());
  SFakeTable table = ViewTable(1, TABLE_KIND_PUBLIC, {});
  table.m_Settings = {0, 3, 2, 0, 0, 0, 0};
  m_Tables.SetTable(table);
  for (const char* limits : {"xrs/kavo_limits.xrs", "xrs/kavo_ss_limits.xrs", "xrs/kavo_onedeck_limits.xrs"}) {
    SCOPED_TRACE(limits);
    m_Game.SetLimitpath(limits);
    ASSERT_EQ(InitView(), 1);
    ASSERT_TRUE(RunUntil([&] { return m_pView->GetTableList()->GetCurrentTableId() == kViewBase + 1; }));
    EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_DESCRIPTION), "Bet limits 100 - 5,000 / 30 seconds");
    ExpectDescriptionCells(*m_pView, {0, 4, 1, 3});
    m_pView.reset();
  }
}

TEST_F(TableWindow, LimitsWithoutPicturesLeaveTheDescriptionText) {
  std::string limits = ReadWholeFile(m_Folder.File("xrs/lobby_limits.xrs"));
  limits.resize(limits.find("{ = GameTableSettingsBitmaps"));
  m_Folder.Write("xrs/lobby_limits.xrs", limits);
  ASSERT_TRUE(OpenWithTables());
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_DESCRIPTION), "Chips 25 - 2500 / 20 seconds");
  EXPECT_EQ(m_pView->GetWindow()->GetCtrl(TABLEVIEW_DESCRIPTION)->GetLook().m_pBitmaps[0], nullptr);
}

TEST_F(TableWindow, RefreshEnablesTheStepsAndTheJoinAnyButtonsByPlaceAndKind) {
  ASSERT_TRUE(OpenWithTables());
  struct Case {
    int32_t m_Scroll;  // before the check: 0 none, else TABLE_SCROLL_PREVIOUS / NEXT
    int32_t m_Table;
    int32_t m_Previous, m_Next;
  };
  const Case steps[] = {{0, 1, XGUI_DISABLED, XGUI_RELEASED},
                        {TABLEVIEW_NEXT, 2, XGUI_RELEASED, XGUI_RELEASED},
                        {TABLEVIEW_NEXT, 3, XGUI_RELEASED, XGUI_DISABLED},
                        {TABLEVIEW_PREVIOUS, 2, XGUI_RELEASED, XGUI_RELEASED}};
  for (const Case& c : steps) {
    SCOPED_TRACE(c.m_Table);
    if (c.m_Scroll) m_pView->OnControl(c.m_Scroll);
    EXPECT_EQ(m_pView->GetTableList()->GetCurrentTableId(), kViewBase + c.m_Table);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_PREVIOUS), c.m_Previous);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_NEXT), c.m_Next);
  }
  struct KindCase {
    int32_t m_Kind, m_Value, m_JoinAny, m_JoinAny2;
  };
  const KindCase kinds[] = {{0, 0, XGUI_RELEASED, XGUI_RELEASED},
                            {1, 1, XGUI_DISABLED, XGUI_HIDDEN},
                            {2, 2, XGUI_DISABLED, XGUI_HIDDEN},
                            {4, 3, XGUI_RELEASED, XGUI_RELEASED}};
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.m_Value);
    m_pView->GetTableList()->SetListKind(k.m_Kind, k.m_Value);
    m_pView->Refresh();
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_JOIN_ANY), k.m_JoinAny);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_JOIN_ANY2), k.m_JoinAny2);
  }
}

TEST_F(TableWindow, TheKindButtonsSetTheListKind) {
  ASSERT_TRUE(OpenWithTables());
  EXPECT_EQ(m_pView->GetTableList()->GetListKind(), TABLE_KIND_PUBLIC);
  const std::pair<int32_t, int32_t> buttons[] = {
      {TABLEVIEW_KIND_RESERVED, TABLE_KIND_RESERVED}, {TABLEVIEW_KIND_PRACTICE, TABLE_KIND_PRACTICE},
      {TABLEVIEW_KIND_PUBLIC, TABLE_KIND_PUBLIC}};
  for (const auto& [button, kind] : buttons) {
    m_pView->OnControl(button);
    EXPECT_EQ(m_pView->GetTableList()->GetListKind(), kind);
    EXPECT_EQ(m_pView->GetTableList()->GetRequester(), kind);
  }
}

TEST_F(TableWindow, TheListKindFlagChecksThePracticeButton) {
  m_Start.m_Game.m_ListKindFlag = 1;
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_KIND_PRACTICE), XGUI_CHECKED);
  EXPECT_EQ(m_pView->GetTableList()->GetListKind(), TABLE_KIND_PRACTICE);
}

TEST_F(TableWindow, EverySeatButtonPicksItsSeatAndTheJoinAnyButtonsAnySeat) {
  ASSERT_TRUE(OpenWithTables());
  for (int32_t id = TABLEVIEW_SEAT_BUTTON; id < TABLEVIEW_SEAT_BUTTON + TABLEVIEW_MAX_SEATS; ++id) {
    m_pView->OnControl(id);
    EXPECT_EQ(m_pView->GetChosenSeat(), id - TABLEVIEW_SEAT_BUTTON) << id;
    EXPECT_EQ(m_pView->GetPendingAction(), TABLEVIEW_ACTION_JOIN) << id;
  }
  for (int32_t id : {TABLEVIEW_JOIN_ANY, TABLEVIEW_JOIN_ANY2}) {
    m_pView->OnControl(TABLEVIEW_SEAT_BUTTON + 4);
    m_pView->OnControl(id);
    EXPECT_EQ(m_pView->GetChosenSeat(), -1) << id;
  }
  // The control past the ten seats is another one's.
  m_pView->OnControl(TABLEVIEW_SEAT_BUTTON + 2);
  m_pView->OnControl(TABLEVIEW_SEAT_BUTTON + TABLEVIEW_MAX_SEATS);
  EXPECT_EQ(m_pView->GetChosenSeat(), 2);
}

TEST_F(TableWindow, TheThreeRequestsDisableTheWindowUntilTheClientIsBack) {
  ASSERT_TRUE(OpenWithTables());
  struct Case {
    int32_t m_Button;
    ETableViewRequest m_Request;
  };
  const Case cases[] = {{TABLEVIEW_INFODESK, TABLEVIEW_REQUEST_INFODESK},
                        {TABLEVIEW_SETTINGS, TABLEVIEW_REQUEST_SETTINGS},
                        {TABLEVIEW_CASHIER, TABLEVIEW_REQUEST_CASHIER}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_Button);
    for (const Case& other : cases) EXPECT_EQ(m_pView->TakeRequest(other.m_Request), 0);
    m_pView->OnControl(c.m_Button);
    for (const Case& other : cases)
      EXPECT_EQ(m_pView->TakeRequest(other.m_Request), other.m_Request == c.m_Request ? 1 : 0);
    EXPECT_EQ(CTableViewBase::IsAway(c.m_Request), 1);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_CREATE), XGUI_DISABLED);
    // The next question finds the player back: the window is enabled and the flag cleared.
    EXPECT_EQ(m_pView->TakeRequest(c.m_Request), 0);
    EXPECT_EQ(CTableViewBase::IsAway(c.m_Request), 0);
    EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_CREATE), XGUI_RELEASED);
  }
}

TEST_F(TableWindow, BackFromTheGameSettingsTheWindowReadsThemAgain) {
  ASSERT_TRUE(OpenWithTables());
  EXPECT_EQ(m_pView->GetChosenSeat(), 2);
  m_pView->OnControl(TABLEVIEW_SETTINGS);
  ASSERT_EQ(m_pView->TakeRequest(TABLEVIEW_REQUEST_SETTINGS), 1);
  // The player chose the first seat meanwhile.
  std::string limits = ReadWholeFile(m_Folder.File("xrs/lobby_limits.xrs"));
  limits.replace(limits.find("FALSE, \"First\""), 5, "TRUE");
  limits.replace(limits.find("TRUE, \"Third\""), 4, "FALSE");
  m_Folder.Write("xrs/lobby_limits.xrs", limits);
  EXPECT_EQ(m_pView->TakeRequest(TABLEVIEW_REQUEST_SETTINGS), 0);
  EXPECT_EQ(m_pView->GetChosenSeat(), 0);
}

// ---- the script ----

TEST_F(TableWindow, ScriptsTheWindowCannotStandOnAreRefused) {
  struct Case {
    const char* m_What;
    const char* m_From;
    const char* m_To;
  };
  const Case cases[] = {
      {"eleven seats", "VAL_SEATS = 20002, 5", "VAL_SEATS = 20002, 11"},
      {"negative seats", "VAL_SEATS = 20002, 5", "VAL_SEATS = 20002, -1"},
      {"no section 110", "{ = Window, IDD_TABLEWINDOW", "{ = Window, IDD_OTHERWINDOW"},
      {"short SEAT_COORDS", "405, 273, 480, 195 }", "405, 273, 480 }"},
      {"SEAT_COORDS not an array", "{ 112, 195, 187, 273, 296, 302, 405, 273, 480, 195 }", "112"},
      {"no icon width", "SMALLPLAYERICONS_WIDTH = 48", "SMALL_WIDTH = 48"},
      {"no join offset", "JOINBUTOFFSETY = 8", "JOINBUTOFFSET = 8"},
      {"no icon sheet string", "STR_PLAYERICONS = 11001", "STR_PLAYERICONS = 11002"},
      {"a missing icon sheet", "pictures/lobby/playericons.bmp", "pictures/lobby/nosuch.bmp"},
      {"an icon sheet that is no picture", "pictures/lobby/playericons.bmp", "xrs/lobby_limits.xrs"},
  };
  ASSERT_TRUE(StartAll());
  const std::string script = Script();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_What);
    WriteScript(script);
    EditScript(c.m_From, c.m_To);
    EXPECT_EQ(InitView(), 0);
    EXPECT_EQ(m_pView->GetWindow(), nullptr);
    EXPECT_FALSE(IsSectionShown(TABLEVIEW_WINDOW));
    m_pView.reset();
  }
}

// The blackjack games' own lobby script, as the install folder ships it.
TEST_F(TableWindow, TheShippedLobbyScriptMakesTheWindowOfFiveSeats) {
  m_Game.SetRespath("xrs/lobby_kavo.xrs");
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(m_pView->GetSeatCount(), 5);
  EXPECT_EQ(m_pView->GetIconSheet().m_Male, 6);
  EXPECT_EQ(m_pView->GetIconSheet().m_Other, 4);
  for (int32_t seat = 0; seat < 5; ++seat) EXPECT_NE(m_pView->GetSeatPicture(seat), nullptr) << seat;
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_WINDOW));
  CResData script;
  ASSERT_EQ(script.Load("xrs/lobby_kavo.xrs"), 1);
  for (int32_t section : {TABLEVIEW_WAIT, TABLEVIEW_PASSWORD, TABLEVIEW_REFUSAL}) {
    CDialog dialog;
    EXPECT_EQ(dialog.Create(&script, section, nullptr, 0, nullptr), 1) << section;
    dialog.Destroy();
  }
  EXPECT_EQ(script.GetResValue(20001), 8);
}

TEST_F(TableWindow, WithoutASeatCountTheWindowHasNoSeats) {
  EditScript("    VAL_SEATS = 20002, 5\n", "");
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(m_pView->GetSeatCount(), 0);
  EXPECT_EQ(m_pView->GetSeatPicture(0), nullptr);
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_WINDOW));
}

TEST_F(TableWindow, WithoutItsDialogsTheWindowGoesOnWithoutThem) {
  std::string script = Script();
  for (const char* name : {"{ = Window, IDD_TABLEWAIT", "{ = Window, IDD_TABLEPASSWORD", "{ = Window, IDD_TABLEREFUSED"})
    script.replace(script.find(name), std::string(name).size(), "{ = Window, IDD_UNUSED");
  WriteScript(script);
  m_Joins.OnJoin(CFakeJoins::EReply::Refuse);
  ASSERT_TRUE(StartAll());
  m_Tables.SetTable(ViewTable(1, TABLE_KIND_PUBLIC, {}));
  ASSERT_EQ(InitView(), 1);
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetTableList()->GetCurrentTable() != nullptr; }));
  // A refused join without its refusal dialog, then the password step without its dialog.
  m_pView->OnControl(TABLEVIEW_JOIN_ANY);
  ASSERT_TRUE(RunUntil([&] { return !m_Joins.Joins().empty() && m_pView->GetJoinState() == JOINSTATE_IDLE; }));
  m_pView->GetTableList()->SetListKind(TABLE_KIND_PUBLIC, TABLE_KIND_RESERVED);
  m_pView->OnControl(TABLEVIEW_JOIN_ANY);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  EXPECT_EQ(m_Joins.Joins().size(), 1u);
  EXPECT_FALSE(m_Result.m_Done);
}

// ---- the seat icons ----

// The generated sheet as the client ships it.
std::unique_ptr<CBitmap> LoadSheet() {
  auto sheet = std::make_unique<CBitmap>();
  if (!sheet->Load("pictures/lobby/playericons.bmp", 0)) return nullptr;
  return sheet;
}

TEST_F(TableWindow, SeatIconsAreTheSheetsCellsAndNeverLeaveIt) {
  ASSERT_TRUE(StartAll());
  std::unique_ptr<CBitmap> sheet = LoadSheet();
  ASSERT_NE(sheet, nullptr);
  // The lobby script repeats the sheet's cells: 6 male, 6 female, 4 other icons of 48 x 48.
  const SPlayerIconSheet cells{48, 48, 6, 6, 4};
  ASSERT_EQ(sheet->m_Width, 6 * 49 + 1);
  ASSERT_EQ(sheet->m_Height, 3 * 49 + 1);
  const auto state = [](int32_t row, int32_t number) { return 1 + row + (number << 8); };
  struct Case {
    const char* m_What;
    int32_t m_State;
    int32_t m_Row, m_Number;  // -1: no icon
  };
  const Case cases[] = {
      {"the first male", state(0, 0), 0, 0},
      {"the last female", state(1, 5), 1, 5},
      {"the first other", state(2, 0), 2, 0},
      {"a male past his row", state(0, 7), 2, 1},
      {"a female past her row", state(1, 9), 2, 3},
      {"row byte 200", state(200, 2), 2, 2},
      {"past the third row", state(0, 10), -1, -1},
      {"the third row past its end", state(7, 4), -1, -1},
      {"seat state -1", -1, -1, -1},
      {"seat state 0x7FFFFFFF", 0x7FFFFFFF, -1, -1},
      {"a free seat", 0, -1, -1},
  };
  m_Tables.SetTable(ViewTable(1, TABLE_KIND_PUBLIC, {}));
  ASSERT_EQ(InitView(), 1);
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetTableList()->GetCurrentTable() != nullptr; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_What);
    SPlayerIconCell cell;
    ASSERT_EQ(PlayerIconCellOf(cells, c.m_State, cell), c.m_Row >= 0);
    // Through the window: the picture of seat 1 shows the cell, pixel by pixel, or stays hidden.
    TableListEntry* table = m_pView->GetTableList()->GetCurrentTable();
    table->SetSeat(1, c.m_State, 700);
    m_pView->Refresh();
    CStatic* picture = m_pView->GetSeatPicture(1);
    EXPECT_EQ(picture->GetState(), c.m_Row >= 0 ? XGUI_RELEASED : XGUI_HIDDEN);
    if (c.m_Row < 0) continue;
    EXPECT_EQ(cell.m_Row, c.m_Row);
    EXPECT_EQ(cell.m_Number, c.m_Number);
    const CBitmap* shown = picture->GetLook().m_pBitmaps[0];
    ASSERT_NE(shown, nullptr);
    int32_t differing = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x)
        differing += PixelOf(*shown, x, y) != PixelOf(*sheet, c.m_Number * 49 + 1 + x, c.m_Row * 49 + 1 + y);
    EXPECT_EQ(differing, 0);
  }
}

// The kind buttons as the player sees them: the look's round pictures, the checked one with its
// dot, the other two alike.
TEST_F(TableWindow, TheCheckedKindButtonShowsItsDot) {
  ASSERT_TRUE(OpenWithTables());
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_KIND_PUBLIC), XGUI_CHECKED);
  const TRgbImage shown = ShownPicture();
  int32_t wx = 0, wy = 0;
  m_pView->GetWindow()->GetPos(wx, wy);
  // Each button's box: its caption offset square at the button's place.
  auto box = [&](int32_t id) {
    int32_t x = 0, y = 0;
    SectionControl(TABLEVIEW_WINDOW, id)->GetPos(x, y);
    std::vector<uint8_t> pixels;
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 16; ++i) {
        const size_t at = 3 * (static_cast<size_t>(wy + y + j) * static_cast<size_t>(shown.width) + (wx + x + i));
        pixels.insert(pixels.end(), shown.rgb.begin() + at, shown.rgb.begin() + at + 3);
      }
    return pixels;
  };
  const std::vector<uint8_t> checked = box(TABLEVIEW_KIND_PUBLIC), reserved = box(TABLEVIEW_KIND_RESERVED),
                             practice = box(TABLEVIEW_KIND_PRACTICE);
  EXPECT_EQ(reserved, practice) << "two unchecked buttons look alike";
  int32_t differing = 0;
  for (size_t i = 0; i < checked.size(); i += 3)
    differing += checked[i] != reserved[i] || checked[i + 1] != reserved[i + 1] || checked[i + 2] != reserved[i + 2];
  EXPECT_GE(differing, 9) << "the dot of the checked one";
  size_t lit = 0;
  for (size_t i = 0; i < reserved.size(); i += 3) lit += reserved[i] != reserved[0] || reserved[i + 1] != reserved[1];
  EXPECT_GE(lit, 20u) << "a round is drawn, not a plain box";
}

// The kind group's caption as the player sees it, in the tests' script and the blackjack one: the
// group keeps its text without drawing it, so the window draws "Tables" itself, in dark letters
// on the strip of the group's light panel above its first button.
TEST_F(TableWindow, TheKindGroupsCaptionShowsOnItsPanel) {
  constexpr int32_t kKindsCaption = 508;
  for (const char* script : {"xrs/lobby_test.xrs", kPlainKavoScript}) {
    SCOPED_TRACE(script);
    m_Game.SetRespath(script);
    ASSERT_TRUE(OpenWithTables());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, kKindsCaption), "Tables");
    int32_t wx = 0, wy = 0, gx = 0, gy = 0, gw = 0, gh = 0, bx = 0, by = 0;
    m_pView->GetWindow()->GetPos(wx, wy);
    CControlBase* group = SectionControl(TABLEVIEW_WINDOW, TABLEVIEW_KIND_GROUP);
    ASSERT_NE(group, nullptr);
    group->GetPos(gx, gy);
    group->GetSize(gw, gh);
    SectionControl(TABLEVIEW_WINDOW, TABLEVIEW_KIND_PUBLIC)->GetPos(bx, by);
    const TRgbImage shown = ShownPicture();
    const auto pixel = [&](int32_t x, int32_t y) {
      const size_t at = 3 * (static_cast<size_t>(wy + y) * static_cast<size_t>(shown.width) + (wx + x));
      return std::array<int32_t, 3>{shown.rgb[at], shown.rgb[at + 1], shown.rgb[at + 2]};
    };
    // The panel under the last button.
    const std::array<int32_t, 3> panel = pixel(gx + gw - 3, gy + gh - 3);
    ASSERT_GT(panel[0] + panel[1] + panel[2], 450) << "a light panel";
    int32_t dark = 0, other = 0;
    for (int32_t y = gy; y < by; ++y)
      for (int32_t x = gx; x < gx + gw; ++x) {
        const std::array<int32_t, 3> p = pixel(x, y);
        if (p != panel) (p[0] + p[1] + p[2] < 300 ? dark : other) += 1;
      }
    EXPECT_GE(dark, 30) << "the caption's letters";
    EXPECT_LT(other, dark) << "nothing but letters on the panel";
    m_pView.reset();
  }
}

// docs/lobby/tablewindow.png: the plain window with three of five seats taken.
// The window as the blackjack games lay it out.
TEST_F(TableWindow, Screenshot) {
  m_Game.SetRespath(kPlainKavoScript);
  m_Game.SetLimitpath("xrs/kavo_limits.xrs");
  ASSERT_TRUE(StartAll());
  m_Tables.SetTable(ViewTable(1, TABLE_KIND_PUBLIC,
                              {{1, 101, "Ann"}, {}, {1 + 1 + (2 << 8), 102, "Marguerite"}, {}, {1 + 2 + (1 << 8), 103, "Kim Lee"}}));
  m_Tables.SetTable(ViewTable(2, TABLE_KIND_PUBLIC, {}));
  ASSERT_EQ(InitView(), 1);
  ASSERT_TRUE(RunUntil([&] {
    TableListEntry* table = m_pView->GetTableList()->GetCurrentTable();
    return table && table->m_TableId == kViewBase + 1;
  }));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(ControlText(TABLEVIEW_WINDOW, TABLEVIEW_NAME_TAG + 4), "Kim Lee");
  EXPECT_TRUE(SaveShot("tablewindow.png"));
}

}  // namespace
