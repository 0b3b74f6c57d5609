// The table window itself: made from the game's lobby script, its seats placed from the script's
// data, refreshed from the table list, and the player's clicks.
#include <new>

#include "casino/lobby/controlstate.h"
#include "casino/lobby/seatlayoutkeys.h"
#include "casino/mainclient/controltext.h"
#include "casino/lobby/tabledescription.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/startup/clientresources.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
// Logs the reason under CreateWindow's name and returns 0, so each setup step can fail in one
// statement; detail defaults to empty for single-part messages.
int32_t RefuseView(const char* what, const char* detail = "") {
  xprintf("CTableViewBase::CreateWindow: %s%s", what, detail);
  return 0;
}
}  // namespace

// A seat outside the pictures made by MakeSeatControls gives nullptr instead of an index past the
// vector; before CreateWindow or after DestroyWindow the vector is empty, so every seat does.
CStatic* CTableViewBase::GetSeatPicture(int32_t seat) const {
  return seat >= 0 && seat < static_cast<int32_t>(m_SeatPictures.size())
             ? m_SeatPictures[static_cast<size_t>(seat)].m_pStatic
             : nullptr;
}

// The window goes first, and only then the bitmaps its controls were shown with (seat icons, icon
// sheet, description picture). The method also works when nothing was made, so CreateWindow can
// call it unconditionally.
void CTableViewBase::DestroyWindow() {
  if (m_pWindow) m_pWindow->Destroy();
  m_pWindow.reset();
  m_SeatPictures.clear();
  m_pIconSheet.reset();
  m_pDescriptionPicture.reset();
}

// Rebuilds from scratch on every call: the dialog from the script's TABLEVIEW_WINDOW section, then
// the keys, the icon sheet and the seat controls. Any failure tears down the partial window, so a
// return of 0 leaves m_pWindow null.
int32_t CTableViewBase::CreateWindow() {
  DestroyWindow();
  if (!m_pGameRes) return RefuseView("no game script");
  auto window = std::make_unique<CDialog>();
  // The window is kept only once Create succeeds; this is passed as the user value that
  // DialogCallback casts back.
  if (!window->Create(m_pGameRes.get(), TABLEVIEW_WINDOW, DialogCallback, 0, this)) return RefuseView("no section 110");
  m_pWindow = std::move(window);
  // The order is required: MakeSeatControls uses m_SeatCoords and m_Sheet, which ReadWindowKeys
  // sets. Short-circuiting stops at the first step that fails.
  if (!ReadWindowKeys() || !LoadIconSheet() || !MakeSeatControls()) {
    DestroyWindow();
    return 0;
  }
  // In view-only mode the create button is disabled once here; seat buttons are disabled on each
  // refresh in RefreshSeats.
  if (m_ViewOnly) SetControlState(TABLEVIEW_CREATE, XGUI_DISABLED);
  return 1;
}

int32_t CTableViewBase::ReadWindowKeys() {
  CResData& res = *m_pGameRes;
  // The data chunk entered here is left on every later path, both before the missing-key refusal
  // and before the coordinate check.
  if (!res.EnterDataChunk()) return RefuseView("the game script has no data");
  SSeatLayoutKeys keys;
  // A non-null result names the key that could not be read, and it becomes the log detail.
  if (const char* missing = ReadSeatLayoutKeys(res, keys)) {
    res.ExitDataChunk();
    return RefuseView("missing ", missing);
  }
  m_Sheet = keys.m_Sheet;
  m_NameTagOffset[0] = keys.m_NameTagOffset[0];
  m_NameTagOffset[1] = keys.m_NameTagOffset[1];
  m_JoinButtonOffset[0] = keys.m_JoinButtonOffset[0];
  m_JoinButtonOffset[1] = keys.m_JoinButtonOffset[1];
  // Holds an x,y pair per seat. For example, 3 seats need 6 longs, x0 y0 x1 y1 x2 y2; with 0 seats
  // the lookup is skipped and counts as read.
  m_SeatCoords.assign(static_cast<size_t>(2 * m_SeatCount), 0);
  const bool coords = m_SeatCount == 0 || res.GetItem("SEAT_COORDS", KLONGARRAY, 2 * m_SeatCount, m_SeatCoords.data(), KEND);
  res.ExitDataChunk();
  if (!coords) return RefuseView("SEAT_COORDS lacks 2 longs per seat");
  // The cell size becomes both the size of every seat picture and the size cut from the sheet, so
  // it must be positive.
  if (m_Sheet.m_Width <= 0 || m_Sheet.m_Height <= 0) return RefuseView("the icon size is not positive");
  return 1;
}

int32_t CTableViewBase::LoadIconSheet() {
  // The sheet's file name is a string resource of the game script.
  const char* file = m_pGameRes->GetResString(TABLEVIEW_ICON_SHEET_STRING);
  if (!file) return RefuseView("no icon sheet string 11001");
  auto sheet = std::make_unique<CBitmap>();
  // A bitmap that loads with no size is refused too; m_pIconSheet changes only on success, and
  // DestroyWindow already left it null.
  if (!sheet->Load(file, 0) || sheet->m_Width <= 0 || sheet->m_Height <= 0) return RefuseView("cannot load ", file);
  m_pIconSheet = std::move(sheet);
  return 1;
}

int32_t CTableViewBase::MakeSeatControls() {
  m_SeatPictures.clear();
  m_SeatPictures.resize(static_cast<size_t>(m_SeatCount));
  int32_t dx = 0, dy = 0;
  // The client offset is added only to the join buttons, not to the seat pictures or name tags.
  // For example, a seat at (100,50) with join offset (10,-20) and client offset (3,22) puts the
  // button at (113,52).
  m_pWindow->ClientOffset(dx, dy);
  for (int32_t seat = 0; seat < m_SeatCount; ++seat) {
    const int32_t x = m_SeatCoords[static_cast<size_t>(2 * seat)], y = m_SeatCoords[static_cast<size_t>(2 * seat + 1)];
    auto* picture = new (std::nothrow) CStatic;
    // Both allocations use nothrow so a failure is reported rather than thrown; neither object has
    // been handed to the window yet, so both are deleted here, while earlier seats' pictures
    // already belong to the window.
    auto* record = new (std::nothrow) TGuiCtrl{GUICTRL_STATIC, XCNTRL_STATIC, picture};
    if (!picture || !record) {
      delete picture;
      delete record;
      return RefuseView("out of memory");
    }
    // The sheet keys out the round icon's corners: the table shows through.
    picture->Create("", x, y, m_Sheet.m_Width, m_Sheet.m_Height, CNTRL_TRANSPARENT | CNTRL_HASBITMAP | CNTRL_BMTRANS);
    m_pWindow->AddGuiCtrl(record, 0);
    // Seat pictures start hidden until RefreshSeats gives them an icon.
    picture->SetState(XGUI_HIDDEN);
    m_SeatPictures[static_cast<size_t>(seat)].m_pStatic = picture;
    // The script's name tag for this seat is taken out and added again after being moved, so it is
    // added after the seat picture just made.
    if (TGuiCtrl* tag = m_pWindow->GetGuiCtrl(TABLEVIEW_NAME_TAG + seat)) {
      m_pWindow->RemoveGuiCntrl(tag);
      tag->m_pCntrl->SetPos(x + m_NameTagOffset[0], y + m_NameTagOffset[1]);
      m_pWindow->AddGuiCtrl(tag, 0);
      tag->m_pCntrl->SetState(XGUI_HIDDEN);
    }
    CControlBase* join = m_pWindow->GetCtrl(TABLEVIEW_SEAT_BUTTON + seat);
    // The join button moves only when both offsets are non-zero; an offset of 0 on either axis
    // keeps the script's position.
    if (join && m_JoinButtonOffset[0] && m_JoinButtonOffset[1])
      join->SetPos(x + m_JoinButtonOffset[0] + dx, y + m_JoinButtonOffset[1] + dy);
  }
  return 1;
}

// ---- refresh ----

void CTableViewBase::SetControlState(int32_t id, int32_t state) {
  xApplyControlState(m_pWindow ? m_pWindow->GetCtrl(id) : nullptr, state);
}

void CTableViewBase::Refresh() {
  // Nothing is redrawn while the table list still expects tables, so the view is filled only from
  // a complete list.
  if (!m_pWindow || !m_pTableList || m_pTableList->GetTablesToCome() != 0) return;
  TableListEntry* table = m_pTableList->GetCurrentTable();
  TableListOrder& list = m_pTableList->CurrentList();
  // The description changes only when the current table belongs to the kind of list being shown;
  // otherwise the old text stays, while the buttons and seats below are still refreshed.
  if (table && table->m_ListKind == m_pTableList->GetListKind() && m_pGameTableSettings) {
    const std::string text = TableDescriptionText(*m_pGameTableSettings, table->m_Settings,
                                                  GetMainString(TABLEVIEW_TEXT_NO_VALUES, ""));
    xSetControlText(m_pWindow.get(), TABLEVIEW_DESCRIPTION, text.c_str());
    ShowDescriptionPicture(*table);
  }
  // For example, with 5 tables, position 0 disables Previous and position 4 disables Next; with no
  // table, position -1 disables both.
  const int32_t position = table ? list.PositionOf(table->m_TableId) : -1;
  SetControlState(TABLEVIEW_PREVIOUS, position > 0 ? XGUI_RELEASED : XGUI_DISABLED);
  SetControlState(TABLEVIEW_NEXT, position >= 0 && position + 1 < list.Count() ? XGUI_RELEASED : XGUI_DISABLED);
  const int32_t value = m_pTableList->GetRequester();
  // The second join-any button is hidden rather than disabled for other kinds.
  const bool joinAny = value == TABLE_KIND_PUBLIC || value == TABLE_KIND_PRACTICE;
  SetControlState(TABLEVIEW_JOIN_ANY, joinAny ? XGUI_RELEASED : XGUI_DISABLED);
  SetControlState(TABLEVIEW_JOIN_ANY2, joinAny ? XGUI_RELEASED : XGUI_HIDDEN);
  RefreshSeats(table);
}

void CTableViewBase::RefreshSeats(TableListEntry* table) {
  for (int32_t seat = 0; seat < m_SeatCount; ++seat) {
    // State 0 means an empty seat; with no table, or past the table's seat count, every seat
    // counts as empty.
    const int32_t state = table && seat < table->GetSeatCount() ? table->GetSeatState(seat) : 0;
    if (state != 0) {
      SetControlState(TABLEVIEW_SEAT_BUTTON + seat, XGUI_HIDDEN);
      ShowSeatIcon(seat, state);
      // A non-zero state implies a table, so table is not null here.
      xSetControlText(m_pWindow.get(), TABLEVIEW_NAME_TAG + seat, table->GetSeatName(seat));
      SetControlState(TABLEVIEW_NAME_TAG + seat, XGUI_RELEASED);
    } else {
      SetControlState(TABLEVIEW_SEAT_BUTTON + seat, m_ViewOnly ? XGUI_DISABLED : XGUI_RELEASED);
      // Even an empty seat asks for the icon of state 0; when the sheet has no such cell the
      // picture is hidden.
      ShowSeatIcon(seat, 0);
      SetControlState(TABLEVIEW_NAME_TAG + seat, XGUI_HIDDEN);
    }
  }
}

void CTableViewBase::ShowSeatIcon(int32_t seat, int32_t state) {
  if (seat < 0 || seat >= static_cast<int32_t>(m_SeatPictures.size())) return;
  STableSeatPicture& picture = m_SeatPictures[static_cast<size_t>(seat)];
  if (!picture.m_pStatic) return;
  SPlayerIconCell cell;
  std::unique_ptr<CBitmap> icon;
  // With no sheet, no cell for the state, or a failed cut, icon stays null and the picture is
  // hidden; m_pIcon keeps the previous bitmap.
  if (m_pIconSheet && PlayerIconCellOf(m_Sheet, state, cell))
    icon = CutSheetCell(*m_pIconSheet, cell.m_X, cell.m_Y, m_Sheet.m_Width, m_Sheet.m_Height);
  if (!icon) {
    picture.m_pStatic->SetState(XGUI_HIDDEN);
    picture.m_pStatic->Invalidate();
    return;
  }
  // The control is pointed at the new bitmap before the old one in m_pIcon is released on the next
  // line. The same bitmap serves all four states.
  picture.m_pStatic->SetBitmap(icon.get(), icon.get(), icon.get(), icon.get());
  picture.m_pIcon = std::move(icon);
  picture.m_pStatic->SetState(XGUI_RELEASED);
  picture.m_pStatic->Invalidate();
}

void CTableViewBase::ShowDescriptionPicture(const TableListEntry& table) {
  // Refresh calls this only when m_pGameTableSettings is set, so dereferencing it below relies on
  // that.
  CControlBase* control = m_pWindow->GetCtrl(TABLEVIEW_DESCRIPTION);
  if (!control) return;
  int32_t width = 0, height = 0;
  control->GetSize(width, height);
  std::unique_ptr<CBitmap> picture = TableDescriptionPicture(*m_pGameTableSettings, table.m_Settings, width, height);
  // A null picture skips the conversion and clears the control's bitmap below.
  if (picture) xGuiMakeScreenFormat(picture.get(), 1);
  CBitmap* shown = picture.get();
  control->SetBitmap(shown, shown, shown, shown);
  // Replaced only now: the control held the old picture until here.
  m_pDescriptionPicture = std::move(picture);
  control->Invalidate();
}

// ---- the player's clicks ----

void CTableViewBase::DialogCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  // Only command and checked events act; user is the view passed from CreateWindow.
  if (event != GUIMSG_COMMAND && event != GUIMSG_CHECKED) return;
  if (auto* view = static_cast<CTableViewBase*>(user)) view->OnControl(controlId);
}

bool CTableViewBase::AskForService(int32_t controlId) {
  const ETableViewRequest request = controlId == TABLEVIEW_INFODESK   ? TABLEVIEW_REQUEST_INFODESK
                                    : controlId == TABLEVIEW_SETTINGS ? TABLEVIEW_REQUEST_SETTINGS
                                    : controlId == TABLEVIEW_CASHIER  ? TABLEVIEW_REQUEST_CASHIER
                                                                      : TABLEVIEW_REQUESTS;
  // TABLEVIEW_REQUESTS serves as the no-match value and is never stored.
  if (request == TABLEVIEW_REQUESTS) return false;
  // The flag is only set here; the click is not acted on further in this file.
  m_Requests[request] = 1;
  return true;
}

void CTableViewBase::OnControl(int32_t controlId) {
  // Service buttons are checked first and end the handling.
  if (AskForService(controlId)) return;
  if (controlId >= TABLEVIEW_SEAT_BUTTON && controlId < TABLEVIEW_SEAT_BUTTON + TABLEVIEW_MAX_SEATS) {
    // The range covers TABLEVIEW_MAX_SEATS ids, not m_SeatCount. For example,
    // TABLEVIEW_SEAT_BUTTON + 2 chooses seat 2.
    m_ChosenSeat = controlId - TABLEVIEW_SEAT_BUTTON;
    m_PendingAction = TABLEVIEW_ACTION_JOIN;
    return;
  }
  switch (controlId) {
    case TABLEVIEW_JOIN_ANY:
    case TABLEVIEW_JOIN_ANY2:
      // -1 asks for any free seat.
      m_ChosenSeat = -1;
      m_PendingAction = TABLEVIEW_ACTION_JOIN;
      break;
    case TABLEVIEW_OK:
      m_DialogResult = 1;
      break;
    case TABLEVIEW_CANCEL:
    case XCNTRL_CLOSE:
      // 1 records OK; 2 records both cancel and the window's close button.
      m_DialogResult = 2;
      break;
    case TABLEVIEW_PREVIOUS:
    case TABLEVIEW_NEXT:
      if (m_pTableList) m_pTableList->Scroll(controlId == TABLEVIEW_PREVIOUS ? TABLE_SCROLL_PREVIOUS : TABLE_SCROLL_NEXT);
      // Refresh runs even without a table list, updating the buttons from the current state.
      Refresh();
      break;
    case TABLEVIEW_CREATE:
      m_PendingAction = TABLEVIEW_ACTION_CREATE;
      break;
    case TABLEVIEW_KIND_PUBLIC:
      ChooseKind(TABLE_KIND_PUBLIC);
      break;
    case TABLEVIEW_KIND_RESERVED:
      ChooseKind(TABLE_KIND_RESERVED);
      break;
    case TABLEVIEW_KIND_PRACTICE:
      ChooseKind(TABLE_KIND_PRACTICE);
      break;
    default:
      break;
  }
}

// A radio button may report its choice twice (pressed, then checked): the list is asked once.
void CTableViewBase::ChooseKind(int32_t kind) {
  // Both the list kind and the requester already equal the kind, so the repeated report changes
  // nothing.
  if (m_pTableList && m_pTableList->GetListKind() == kind && m_pTableList->GetRequester() == kind) return;
  SetListKind(kind, kind);
  Refresh();
}
