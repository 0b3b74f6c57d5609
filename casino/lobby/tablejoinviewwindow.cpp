// The room view's windows: the room (section 110) with its grid of cells, the room number and the
// player's panel, the settings panel laid over section 111, and the game's jackpots; the rooms'
// paging and the drawing of the cells from the table list.
#include <string>

#include "casino/account/memberrules.h"
#include "casino/account/tablesettingswindow.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/lobby/playericoncut.h"
#include "casino/lobby/roomdigits.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablecelllook.h"
#include "casino/lobby/tabledescription.h"
#include "casino/lobby/tablejoinview.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/info/translate.h"
#include "common/options/gametablesettings.h"
#include "ostrel/controls/container.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

namespace {
constexpr char kDigitsString[] = "STR_ROOMNUMBERDIGITS_BITMAP";
// A balance text's room when the script gives the control no buffer of its own.
constexpr int32_t kBalanceBufferSize = 64;

// Logs why the window cannot be made and returns 0 for the caller to pass on.
int32_t RefuseWindow(const char* what, const char* detail = "") {
  xprintf("CTableJoinView::CreateWindow: %s%s", what, detail);
  return 0;
}

// A long of the data chunk, entered; false when missing.
bool DataLong(CResData& res, const char* key, int32_t& value) {
  // Rewinds first so that each key is found wherever it sits in the chunk.
  res.FirstItem();
  return res.GetItem(key, KLONG, &value, KEND) != 0;
}
}  // namespace

// A linear search by number, not an index: cells without a placeholder are left out, so a cell's
// position need not be its number minus one.
CTableCell* CTableJoinView::Cell(int32_t number) const {
  for (const std::unique_ptr<CTableCell>& cell : m_Cells)
    if (cell->GetNumber() == number) return cell.get();
  return nullptr;
}

// ---- building ----

int32_t CTableJoinView::CreateWindow() {
  // Any earlier window, its cells and its panels go first, so a second call builds on nothing
  // stale. On failure, m_pWindow stays null.
  DestroyViewWindows();
  if (!m_pGameRes) return RefuseWindow("no game script");
  auto window = std::make_unique<CDialog>();
  if (!window->Create(m_pGameRes.get(), TABLEVIEW_WINDOW, Callback, 0, this)) return RefuseWindow("no section 110");
  // The room stays behind its panels when the player clicks it.
  window->SetFlag(XWIN_NOCLICKTOFRONT);
  m_pWindow = std::move(window);
  return 1;
}

int32_t CTableJoinView::BuildGrid() {
  // The old cells go before the look is read again, because they point into it and
  // ReadTableCellLook resets it first.
  m_Cells.clear();
  if (!ReadTableCellLook(*m_pGameRes, m_SeatCount, m_CellLook)) return 0;
  // This is null when control 610 is missing or is not a container; the pointer is handed to each
  // cell as it is.
  auto* container = dynamic_cast<CControlContainer*>(m_pWindow->GetCtrl(TABLEJOIN_CELLS));
  const int32_t first = TableRoomFirstId(m_Room, 1);
  // A cell without a placeholder only loses its own place. An unreadable seat layout or a failed
  // build refuses the whole grid, which Init then destroys.
  for (int32_t number = 1; number <= m_Room.m_TablesPerRoom; ++number) {
    if (!m_pWindow->GetCtrl(TableCellId(number, TABLECELL_PART_NONE))) {
      xprintf("CTableJoinView: cell %d has no placeholder in section 110 and is left out", number);
      continue;
    }
    std::vector<STableSeatPlace> seats;
    if (!ReadTableSeatLayout(*m_pGameRes, number, m_SeatCount, seats)) return 0;
    auto cell = std::make_unique<CTableCell>(number, m_CellLook, m_ViewOnly);
    if (!cell->Build(*m_pWindow, container, *m_pGameRes, seats)) return 0;
    // Cells start on the run of room 1; GoToRoom gives them the ids of another room.
    cell->SetTableId(first + number - 1);
    m_Cells.push_back(std::move(cell));
  }
  return 1;
}

void CTableJoinView::DestroyViewWindows() {
  // Teardown frees what depends on other objects first: the settings before the panel they lie
  // over, the cells before the window that holds their controls, and the look only after the cells
  // that point into it.
  m_pJackpots.reset();
  if (m_pSettings) m_pSettings->DestroySettings();
  m_pSettings.reset();
  if (m_pSettingsPanel) m_pSettingsPanel->Destroy();
  m_pSettingsPanel.reset();
  m_Cells.clear();
  DestroyWindow();
  // The controls that showed them are gone with the window.
  m_pRoomNumber.reset();
  m_pBigIcon.reset();
  m_pRoomDigits.reset();
  m_CellLook.Reset();
}

void CTableJoinView::ShowViewWindows(int32_t show) {
  for (CDialog* dialog : {m_pWindow.get(), m_pSettingsPanel.get()}) {
    if (!dialog) continue;
    if (show)
      dialog->ShowWindow();
    else
      dialog->HideWindow();
  }
  if (m_pJackpots) m_pJackpots->ShowWindows(show);
}

// ---- the player's panel ----

void CTableJoinView::ShowPlayer(const STableViewStart& start) {
  // A balance string that does not parse shows no balance rather than a wrong one; the name and
  // icon are still set.
  const TKCBLMoney balance(start.m_Balance.c_str());
  if (!balance.GetError()) ShowBalance(balance, TABLEJOIN_BALANCE_FORMAT);
  xSetControlText(m_pWindow.get(), TABLEJOIN_PLAYER_NAME, start.m_PlayerName.c_str());
  ShowBigIcon(start);
}

// The amount goes into the control's own buffer, emptied first: the currency text appends.
void CTableJoinView::ShowBalance(const TKCBLMoney& amount, const char* format) {
  CControlBase* control = m_pWindow ? m_pWindow->GetCtrl(TABLEJOIN_BALANCE) : nullptr;
  if (!control) return;
  // A buffer the control owns is used when it has room for more than the terminator. Otherwise a
  // 64-byte buffer is allocated, and size is set to match before the text is written.
  int32_t size = control->IsBufferOwned() ? control->GetTextBufferSize() : 0;
  char* buffer = size > 1 ? control->GetUnHashedBuffer(0) : control->AllocBuffer(size = kBalanceBufferSize);
  if (!buffer) return;
  buffer[0] = '\0';
  CMainClient* client = GetMainClient();
  // Without a main client, a default CTranslate formats the amount.
  const CTranslate plain;
  (client ? client->GetTranslate() : plain).CreateCurrStr(buffer, static_cast<size_t>(size), format, amount);
  control->FormatText();
  control->Validate();
}

void CTableJoinView::ShowBigIcon(const STableViewStart& start) {
  CControlBase* control = m_pWindow->GetCtrl(TABLEJOIN_BIG_ICON);
  // Nothing is read without the control, and once the chunk is entered, every path below leaves it
  // again.
  if (!control || !m_pGameRes->EnterDataChunk()) return;
  CResData& res = *m_pGameRes;
  SIconSheet sheet;
  // The && chain stops at the first missing key, so one absent size or row leaves the player
  // without a picture.
  const bool sized = DataLong(res, "PLAYERICONS_WIDTH", sheet.m_Width) &&
                     DataLong(res, "PLAYERICONS_HEIGHT", sheet.m_Height) &&
                     DataLong(res, "PLAYERICONS_MALE", sheet.m_Male) &&
                     DataLong(res, "PLAYERICONS_FEMALE", sheet.m_Female) &&
                     DataLong(res, "PLAYERICONS_OTHER", sheet.m_Other);
  CBitmap* icons = nullptr;
  res.FirstItem();
  if (sized && res.FindItem("playerIconBigBm")) {
    int32_t width = 0, height = 0;
    icons = res.GetBitmap(0, &width, &height);
  }
  res.ExitDataChunk();
  if (!icons) {
    xprintf("CTableJoinView: no player icon: playerIconBigBm or the icons' size is missing");
    return;
  }
  int32_t x = 0, y = 0;
  // xIconCell turns the player's gender and icon number into the position that is cut below.
  xIconCell(sheet, start.m_PlayerGender, start.m_PlayerIcon, x, y);
  std::unique_ptr<CBitmap> icon = CutSheetCell(*icons, x, y, sheet.m_Width, sheet.m_Height);
  CBitmap* shown = icon.get();
  // The control shows the new cut before m_pBigIcon takes it over. The previous cut is freed only
  // once the control no longer uses it.
  control->SetBitmap(shown, shown, shown, shown);
  control->Validate();
  m_pBigIcon = std::move(icon);
}

// ---- the panels beside the room ----

void CTableJoinView::OpenSettingsPanel(const STableViewStart& start) {
  auto panel = std::make_unique<CDialog>();
  // A panel or settings that cannot be made are logged and left out; the members stay null and the
  // room works without them.
  if (!panel->Create(m_pGameRes.get(), TABLEJOIN_SETTINGS_PANEL, Callback, 0, this)) {
    xprintf("CTableJoinView: no settings panel (section %d)", TABLEJOIN_SETTINGS_PANEL);
    return;
  }
  auto settings = std::make_unique<CTableSettingsWindow>(start.m_pModules);
  if (!settings->CreateSettings(panel.get(), m_Description.m_GameBaseId)) {
    xprintf("CTableJoinView: the game's settings cannot be laid over the panel");
    // The panel is destroyed here because it never reaches m_pSettingsPanel.
    panel->Destroy();
    return;
  }
  m_pSettingsPanel = std::move(panel);
  m_pSettings = std::move(settings);
}

void CTableJoinView::SettingsStoredElsewhere() {
  // The settings are read even when no panel shows them, so the view's own copy follows the stored
  // settings.
  ReadTableSettings();
  if (!m_pSettings || !m_pSettingsPanel) return;
  if (!m_pSettings->CreateSettings(m_pSettingsPanel.get(), m_Description.m_GameBaseId))
    xprintf("CTableJoinView: the game's settings cannot be laid over the panel again");
  m_pSettingsPanel->Validate();
}

void CTableJoinView::OpenJackpots() {
  const char* file = m_pGameRes->GetResString(TABLEJOIN_JACKPOTS_STRING);
  // A script without the jackpots string opens no jackpots; m_pJackpots stays null, and the other
  // methods check for that.
  if (!file) return;
  auto jackpots = std::make_unique<JackpotWindow>();
  if (!jackpots->Create(file, {})) return;
  // "Real money only" is for play for fun; a real-money room reads its script's own words.
  if (!m_LocalTables) jackpots->ShowRealMoney();
  jackpots->ShowWindows(1);
  // The room has the jackpots' list in plain sight.
  jackpots->OpenList();
  m_pJackpots = std::move(jackpots);
}

// ---- rooms ----

bool CTableJoinView::GoToRoom(int32_t room, bool forced) {
  // The move is refused without a table list or when TableRoomCanGo rejects it; the room then
  // stays as it is.
  if (!m_pTableList || !TableRoomCanGo(m_Room, room, m_pTableList->GetDefinedTables(), forced)) return false;
  m_Room.m_Room = room;
  const int32_t first = TableRoomFirstId(m_Room, room);
  m_pTableList->RequestTables(first, m_Room.m_TablesPerRoom);
  // Each cell takes its place in the new run: with first 5021, cell 3 shows table 5023.
  for (const std::unique_ptr<CTableCell>& cell : m_Cells) cell->SetTableId(first + cell->GetNumber() - 1);
  DrawRoomNumber();
  // The room's request goes with the next one the list sends, answered by the list after those
  // already asked for.
  m_RoomPending = 1;
  // For example, with 3 updates sent, the room's list is the 4th, and Refresh draws nothing until
  // 4 lists have been received.
  m_RoomList = m_pTableList->GetUpdatesSent() + 1;
  // Paging and services stay disabled until that list is in; Refresh enables them again.
  SetRoomButtons(XGUI_DISABLED);
  return true;
}

void CTableJoinView::SetRoomButtons(int32_t state) {
  for (int32_t id : {TABLEVIEW_PREVIOUS, TABLEVIEW_NEXT, TABLEVIEW_INFODESK, TABLEVIEW_SETTINGS, TABLEVIEW_CASHIER})
    SetControlState(id, state);
}

void CTableJoinView::DrawRoomNumber() {
  CControlBase* control = m_pWindow ? m_pWindow->GetCtrl(TABLEJOIN_ROOM_NUMBER) : nullptr;
  if (!control) return;
  // The digits picture is loaded once and kept. When it is missing, nothing is drawn and the next
  // call tries again.
  if (!m_pRoomDigits) {
    const char* file = m_pGameRes->GetResString(kDigitsString, nullptr);
    auto digits = std::make_unique<CBitmap>();
    if (!file || !digits->Load(file, 0)) {
      xprintf("CTableJoinView: no room digits: %s %s", kDigitsString, file ? "names no picture" : "is missing");
      return;
    }
    m_pRoomDigits = std::move(digits);
  }
  std::unique_ptr<CBitmap> picture = RoomNumberPicture(*m_pRoomDigits, m_Room.m_Room);
  CBitmap* shown = picture.get();
  control->SetBitmap(shown, shown, shown, shown);
  control->Validate();
  // Replaced only now: the control held the old picture until here.
  m_pRoomNumber = std::move(picture);
}

// ---- drawing ----

void CTableJoinView::Refresh() {
  // Nothing is drawn while the list still waits for tables, so cells never show a half-received
  // list.
  if (!m_pWindow || !m_pTableList || m_pTableList->GetTablesToCome() != 0) return;
  // A room asked for stays closed to paging and services until its list is in.
  if (m_RoomPending) {
    if (m_pTableList->GetListsReceived() < m_RoomList) return;
    m_RoomPending = 0;
  }
  // Previous and next follow the room's place among the defined tables, and the three services
  // come back as soon as a room's list is in.
  SetControlState(TABLEVIEW_PREVIOUS, TableRoomHasPrevious(m_Room) ? XGUI_RELEASED : XGUI_DISABLED);
  SetControlState(TABLEVIEW_NEXT,
                  TableRoomHasNext(m_Room, m_pTableList->GetDefinedTables()) ? XGUI_RELEASED : XGUI_DISABLED);
  for (int32_t id : {TABLEVIEW_INFODESK, TABLEVIEW_SETTINGS, TABLEVIEW_CASHIER}) SetControlState(id, XGUI_RELEASED);
  const TableListOrder& list = m_pTableList->CurrentList();
  for (const std::unique_ptr<CTableCell>& cell : m_Cells) {
    // A table that is announced but not yet created is drawn as being created. Any other table, or
    // null when the list holds none for the cell's id, goes to Draw.
    const TableListEntry* table = list.Find(cell->GetTableId());
    if (table && table->m_TableState == TABLE_STATE_ANNOUNCED)
      cell->DrawCreating();
    else
      cell->Draw(table);
  }
}

void CTableJoinView::ShowCellPopup(CTableCell& cell) {
  CControlBase* popup = cell.Part(TABLECELL_PART_POPUP);
  // This needs the cell's pop-up control and the game's settings; without either, the highlight
  // shows nothing.
  if (!popup || !m_pGameTableSettings) return;
  const TableListEntry& table = cell.Shown();
  const std::string text = TableDescriptionText(*m_pGameTableSettings, table.m_Settings,
                                                GetMainString(TABLEVIEW_TEXT_NO_VALUES, ""));
  int32_t width = 0, height = 0;
  popup->GetSize(width, height);
  // The picture is sized to the pop-up control and is null when no setting has a picture; a null
  // picture is passed on as it is.
  std::unique_ptr<CBitmap> picture = TableDescriptionPicture(*m_pGameTableSettings, table.m_Settings, width, height);
  if (picture) xGuiMakeScreenFormat(picture.get(), 1);
  // The cell takes ownership of the picture.
  cell.ShowPopup(text, std::move(picture));
}
