/*
 * Builds and draws one table cell of the room view. ReadTableSeatLayout gives the seat places, and
 * Build copies the templates into the window and draws the cell empty. After that, Draw,
 * DrawCreating and SetTableId change only the parts whose state, text or picture differ. The
 * State, Text and Picture helpers make every change and count it in m_Touched. m_Shown,
 * m_LastKind, m_LastState and m_Creating remember what was last drawn and decide what is redrawn.
 */
#include "casino/lobby/tablecell.h"

#include <cstring>
#include <new>
#include <string>

#include "casino/lobby/controlstate.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablecelllook.h"
#include "casino/lobby/tablelist.h"
#include "casino/mainclient/controltext.h"
#include "ostrel/controls/container.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

namespace {
// A free seat's name tag shows a blank, so that its look stays when the tag is forced.
constexpr char kBlank[] = " ";

// Logs why the cell fails and returns 0, so a builder can return the call directly.
int32_t RefuseCell(int32_t cell, const char* what, const char* detail = "") {
  xprintf("CTableJoinView: cell %d cannot be built: %s%s", cell, what, detail);
  return 0;
}

// A seat beyond the count of the copy last shown always counts as changed, so it is drawn.
bool SeatsDiffer(const TableListEntry& shown, int32_t seat, int32_t state, const char* name) {
  if (seat >= shown.GetSeatCount()) return true;
  return shown.GetSeatState(seat) != state || std::strcmp(shown.GetSeatName(seat), name) != 0;
}

bool JoinsNothing(int32_t listKind) { return listKind == TABLE_KIND_PRIVATE || listKind == TABLE_KIND_PRACTICE_PRIVATE; }
}  // namespace

// seats is cleared first, so it is empty on failure, and a seat count of 0 or less succeeds
// without touching the script. Example: cell 3 with 4 seats looks for SEAT_COORDS3, else
// SEAT_COORDS, and needs at least 24 longs. Any longs past those are ignored.
bool ReadTableSeatLayout(CResData& script, int32_t cell, int32_t seatCount, std::vector<STableSeatPlace>& seats) {
  seats.clear();
  if (seatCount <= 0) return true;
  if (!script.EnterDataChunk()) {
    RefuseCell(cell, "the game script has no data");
    return false;
  }
  const std::string own = "SEAT_COORDS" + std::to_string(cell);
  script.FirstItem();
  const std::string key = script.FindItem(own.c_str()) ? own : "SEAT_COORDS";
  const int32_t wanted = TABLECELL_LONGS_PER_SEAT * seatCount;
  std::vector<int32_t> values(static_cast<size_t>(wanted));
  int32_t held = 0;
  script.FirstItem();
  const bool read = script.FindItem(key.c_str()) && script.GetNumArrayItems(0, &held) && held >= wanted &&
                    script.GetLongArray(0, values.data(), wanted);
  // The chunk is left before the failure check, so both paths exit it.
  script.ExitDataChunk();
  if (!read) {
    xprintf("CTableJoinView: cell %d cannot be built: %s holds %d longs, not %d for %d seats", cell, key.c_str(), held,
            wanted, seatCount);
    return false;
  }
  for (int32_t seat = 0; seat < seatCount; ++seat) {
    const int32_t* v = &values[static_cast<size_t>(TABLECELL_LONGS_PER_SEAT * seat)];
    seats.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  return true;
}

CTableCell::CTableCell(int32_t number, STableCellLook& look, int32_t viewOnly)
    : m_Number(number), m_Look(look), m_ViewOnly(viewOnly) {}

// ---- building ----

int32_t CTableCell::Build(CDialog& window, CControlContainer* container, CResData& script,
                          const std::vector<STableSeatPlace>& seats) {
  // m_pWindow must be set before MakeParts, because CopyTemplate creates controls through it.
  // m_LastState starts at -1, so the DrawEmpty after a successful build always draws.
  CControlBase* placeholder = window.GetCtrl(TableCellId(m_Number, TABLECELL_PART_NONE));
  if (!placeholder) return RefuseCell(m_Number, "no placeholder");
  m_pWindow = &window;
  m_pContainer = container;
  placeholder->GetPos(m_X, m_Y);
  if (!script.EnterDataChunk()) return RefuseCell(m_Number, "the game script has no data");
  const int32_t built = MakeParts(script, seats);
  script.ExitDataChunk();
  if (!built) return 0;
  DrawEmpty();
  HidePopup();
  return 1;
}

int32_t CTableCell::MakeParts(CResData& script, const std::vector<STableSeatPlace>& seats) {
  struct SPart {
    CControlBase** m_pControl;
    const char* m_Kind;
    const char* m_Name;
    int32_t m_Part;
  };
  const SPart parts[] = {{&m_pKind, "Static", "CELL_KIND", TABLECELL_PART_KIND},
                         {&m_pJoin, "Button", "CELL_JOIN", TABLECELL_PART_JOIN},
                         {&m_pCreate, "Button", "CELL_CREATE", TABLECELL_PART_CREATE}};
  for (const SPart& part : parts) {
    *part.m_pControl = CopyTemplate(script, part.m_Kind, part.m_Name, TableCellId(m_Number, part.m_Part), nullptr);
    if (!*part.m_pControl) return RefuseCell(m_Number, "no template ", part.m_Name);
  }
  // The seat list is sized before the loop. On failure, the seats made so far stay here and in the
  // window.
  m_Seats.assign(seats.size(), SSeat{});
  for (size_t seat = 0; seat < seats.size(); ++seat) {
    const STableSeatPlace& place = seats[seat];
    const auto s = static_cast<int32_t>(seat);
    SSeat& made = m_Seats[seat];
    const int32_t button[2] = {place.m_ButtonX, place.m_ButtonY};
    const int32_t name[2] = {place.m_NameX, place.m_NameY};
    // Seat templates get the layout's places, while the kind, join, create and pop-up templates
    // keep their own places.
    made.m_pButton = CopyTemplate(script, "Button", "CELL_SEAT", TableCellSeatId(m_Number, s), button);
    made.m_pPicture = MakeSeatPicture(s, place.m_PictureX, place.m_PictureY);
    made.m_pName = CopyTemplate(script, "Static", "CELL_NAME",
                                TableCellSeatId(m_Number, s, TABLECELL_PART_SEAT_NAME), name);
    if (!made.m_pButton || !made.m_pPicture || !made.m_pName) return RefuseCell(m_Number, "a seat's parts cannot be made");
  }
  // The pop-up last: it stands in front of the seats while it shows.
  m_pPopup = CopyTemplate(script, "Static", "CELL_POPUP", TableCellId(m_Number, TABLECELL_PART_POPUP), nullptr);
  return m_pPopup ? 1 : RefuseCell(m_Number, "no template CELL_POPUP");
}

CControlBase* CTableCell::CopyTemplate(CResData& script, const char* kind, const char* name, int32_t id,
                                       const int32_t* place) {
  script.FirstItem();
  // A template is the script's "{" item of that kind and name. The window builds the control from
  // the script's position after the find, and that record keeps the new id.
  TGuiCtrl* record = script.FindItem("{", kind, name) ? m_pWindow->CreateGuiCtrl(&script) : nullptr;
  if (!record || !record->m_pCntrl) return nullptr;
  CControlBase* control = record->m_pCntrl;
  record->m_Id = id;
  control->SetID(id);
  // The template's own place counts from the cell's corner, as the seat layout does.
  int32_t x = 0, y = 0, dx = 0, dy = 0;
  if (place) {
    x = place[0];
    y = place[1];
  } else {
    // Without a given place, the template's window position less the window's client offset is
    // taken as the offset from the cell's corner.
    control->GetPos(x, y);
    m_pWindow->ClientOffset(dx, dy);
    x -= dx;
    y -= dy;
  }
  Adopt(control, x, y);
  return control;
}

CStatic* CTableCell::MakeSeatPicture(int32_t seat, int32_t x, int32_t y) {
  // Both the control and its record must be made, or both are freed. Once added, the record and
  // control belong to the window.
  auto* picture = new (std::nothrow) CStatic;
  auto* record = new (std::nothrow) TGuiCtrl{GUICTRL_STATIC, TableCellSeatId(m_Number, seat, TABLECELL_PART_SEAT_PICTURE),
                                            picture};
  if (!picture || !record) {
    delete picture;
    delete record;
    return nullptr;
  }
  // The sheet keys out the round icon's corners: the table shows through.
  picture->Create("", 0, 0, m_Look.m_Sheet.m_Width, m_Look.m_Sheet.m_Height,
                  CNTRL_TRANSPARENT | CNTRL_HASBITMAP | CNTRL_BMTRANS);
  picture->SetID(record->m_Id);
  m_pWindow->AddGuiCtrl(record, ADDCNTRL_LAST);
  Adopt(picture, x, y);
  return picture;
}

// (x, y) from the cell's corner; the container moves its children by its own place.
void CTableCell::Adopt(CControlBase* control, int32_t x, int32_t y) {
  // Example: a cell at m_X 100 and x 10 gives left 110. Inside a container at x 50, that is set as
  // 60.
  int32_t left = m_X + x, top = m_Y + y;
  if (m_pContainer) {
    int32_t cx = 0, cy = 0;
    m_pContainer->GetPos(cx, cy);
    control->SetPos(left - cx, top - cy);
    m_pContainer->Add(control);
  } else {
    control->SetPos(left, top);
  }
}

// ---- drawing ----

void CTableCell::SetTableId(int32_t tableId) {
  m_TableId = tableId;
  // DrawEmpty draws nothing when the cell is already drawn empty.
  DrawEmpty();
}

void CTableCell::Draw(const TableListEntry* table) {
  if (table && table->m_TableState != 0)
    DrawTable(*table);
  else
    DrawEmpty();
}

void CTableCell::DrawTable(const TableListEntry& table) {
  // A change of kind or state, or the end of a creating display, redraws the kind icon and the
  // join and create buttons. A kind without an icon keeps the picture it had.
  const bool changed = m_Creating || table.m_ListKind != m_LastKind || table.m_TableState != m_LastState;
  if (changed) {
    // Join is hidden on private kinds unless the view is view-only.
    State(m_pJoin, JoinsNothing(table.m_ListKind) && !m_ViewOnly ? XGUI_HIDDEN : XGUI_RELEASED);
    if (CBitmap* icon = m_Look.KindIcon(table.m_ListKind)) Picture(m_pKind, icon);
    State(m_pKind, XGUI_RELEASED);
    State(m_pCreate, XGUI_HIDDEN);
  }
  // The seats' buttons follow the kind: a new kind draws every seat again.
  DrawSeats(&table, changed);
  m_Shown = table;
  m_LastKind = table.m_ListKind;
  m_LastState = table.m_TableState;
  m_Creating = false;
}

void CTableCell::DrawCreating() {
  // Does nothing while already creating. Setting m_LastKind to -1 and m_Creating to true makes the
  // next DrawTable redraw everything.
  if (m_Creating) return;
  State(m_pJoin, XGUI_HIDDEN);
  State(m_pCreate, XGUI_HIDDEN);
  HidePopup();
  Picture(m_pKind, m_Look.m_pKindIcons[TABLEKIND_ICON_CREATING]);
  State(m_pKind, XGUI_RELEASED);
  for (size_t seat = 0; seat < m_Seats.size(); ++seat) DrawEmptySeat(static_cast<int32_t>(seat));
  m_Shown = TableListEntry(0, 0);
  m_LastState = TABLE_STATE_ANNOUNCED;
  m_LastKind = -1;
  m_Creating = true;
}

void CTableCell::DrawEmpty() {
  // Skips only a cell already drawn empty; the -1 start state and the creating display both pass.
  // In a view-only view the create button shows but is disabled.
  if (m_LastState == 0 && !m_Creating) return;
  for (size_t seat = 0; seat < m_Seats.size(); ++seat) DrawEmptySeat(static_cast<int32_t>(seat));
  HidePopup();
  Picture(m_pKind, nullptr);
  State(m_pKind, XGUI_HIDDEN);
  State(m_pJoin, XGUI_HIDDEN);
  State(m_pCreate, m_ViewOnly ? XGUI_DISABLED : XGUI_RELEASED);
  m_Shown = TableListEntry(0, 0);
  m_LastState = 0;
  m_LastKind = -1;
  m_Creating = false;
}

// With all false, only seats whose state or name differ from m_Shown are drawn. Without a table,
// every seat is free and the list kind is -1.
void CTableCell::DrawSeats(const TableListEntry* table, bool all) {
  for (size_t seat = 0; seat < m_Seats.size(); ++seat) {
    const auto s = static_cast<int32_t>(seat);
    // Seats the table does not have are free ones; seats beyond the cell's are not shown.
    const bool held = table && s < table->GetSeatCount();
    const int32_t state = held ? table->GetSeatState(s) : 0;
    const char* name = held ? table->GetSeatName(s) : "";
    if (!all && !SeatsDiffer(m_Shown, s, state, name)) continue;
    DrawSeat(s, state, name, table ? table->m_ListKind : -1);
  }
}

// A taken seat with no icon for its state gets a hidden picture. On a free seat, the sit-down
// button is hidden on private kinds. Otherwise a view-only view shows it in the look's join-button
// state, and any other view shows it released.
void CTableCell::DrawSeat(int32_t seat, int32_t state, const char* name, int32_t listKind) {
  SSeat& parts = m_Seats[static_cast<size_t>(seat)];
  if (state != 0) {
    Text(parts.m_pName, name);
    State(parts.m_pName, XGUI_RELEASED);
    CBitmap* icon = m_Look.Icon(state);
    Picture(parts.m_pPicture, icon);
    State(parts.m_pPicture, icon ? XGUI_RELEASED : XGUI_HIDDEN);
    State(parts.m_pButton, m_Look.m_JoinButtonShow);
    return;
  }
  Text(parts.m_pName, kBlank);
  State(parts.m_pName, m_Look.m_NameTagShow);
  Picture(parts.m_pPicture, nullptr);
  State(parts.m_pPicture, m_Look.m_PlayerIconShow);
  if (JoinsNothing(listKind))
    State(parts.m_pButton, XGUI_HIDDEN);
  else
    State(parts.m_pButton, m_ViewOnly ? m_Look.m_JoinButtonShow : XGUI_RELEASED);
}

void CTableCell::DrawEmptySeat(int32_t seat) {
  SSeat& parts = m_Seats[static_cast<size_t>(seat)];
  // "Nobody" is written only where the name tag shows at all.
  Text(parts.m_pName, m_Look.m_NameTagShow == XGUI_HIDDEN ? kBlank : TABLECELL_NOBODY);
  State(parts.m_pName, m_Look.m_NameTagShow);
  Picture(parts.m_pPicture, nullptr);
  State(parts.m_pPicture, m_Look.m_PlayerIconShow);
  State(parts.m_pButton, m_Look.m_JoinButtonShow);
}

// The pop-up is given the new picture before the old one is freed, so the control never holds a
// freed bitmap.
void CTableCell::ShowPopup(const std::string& text, std::unique_ptr<CBitmap> picture) {
  if (!m_pPopup) return;
  Text(m_pPopup, text.c_str());
  Picture(m_pPopup, picture.get());
  // Replaced only now: the pop-up held the old picture until here.
  m_pPopupPicture = std::move(picture);
  State(m_pPopup, XGUI_RELEASED);
}

void CTableCell::HidePopup() { State(m_pPopup, XGUI_HIDDEN); }

// ---- the counted changes ----

void CTableCell::State(CControlBase* control, int32_t state) {
  // A change is counted only when xApplyControlState returns true.
  if (xApplyControlState(control, state)) ++m_Touched;
}

void CTableCell::Text(CControlBase* control, const char* text) {
  // Writing the same text again is skipped and not counted.
  if (!control) return;
  const char* now = control->GetTextBuffer(0);
  if (now && std::strcmp(now, text) == 0) return;
  xSetControlText(control, text);
  ++m_Touched;
}

void CTableCell::Picture(CControlBase* control, CBitmap* picture) {
  // The normal look's bitmap decides whether the picture differs; a change sets the same bitmap
  // for all four looks.
  if (!control || control->GetLook().m_pBitmaps[LOOK_NORMAL] == picture) return;
  control->SetBitmap(picture, picture, picture, picture);
  control->Validate();
  ++m_Touched;
}

// ---- parts ----

CControlBase* CTableCell::Part(int32_t part) const {
  // The seat parts come from the seat accessors; other part ids give null.
  switch (part) {
    case TABLECELL_PART_JOIN:
      return m_pJoin;
    case TABLECELL_PART_CREATE:
      return m_pCreate;
    case TABLECELL_PART_POPUP:
      return m_pPopup;
    case TABLECELL_PART_KIND:
      return m_pKind;
    default:
      return nullptr;
  }
}

CStatic* CTableCell::SeatPicture(int32_t seat) const {
  // A seat outside the built seats gives null.
  return seat >= 0 && seat < static_cast<int32_t>(m_Seats.size()) ? m_Seats[static_cast<size_t>(seat)].m_pPicture
                                                                    : nullptr;
}

CControlBase* CTableCell::SeatName(int32_t seat) const {
  return seat >= 0 && seat < static_cast<int32_t>(m_Seats.size()) ? m_Seats[static_cast<size_t>(seat)].m_pName
                                                                    : nullptr;
}

CControlBase* CTableCell::SeatButton(int32_t seat) const {
  return seat >= 0 && seat < static_cast<int32_t>(m_Seats.size()) ? m_Seats[static_cast<size_t>(seat)].m_pButton
                                                                    : nullptr;
}
