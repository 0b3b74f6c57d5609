// The room view's life and its player: Init, the clicks in the room, the pending create or join,
// and what arrives on the info node (the balance, the jackpots).
#include "casino/lobby/tablejoinview.h"

#include <limits>

#include "casino/account/tablesettingswindow.h"
#include "casino/connection/messagewindow.h"
#include "casino/lobby/balancereply.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablecelllook.h"
#include "casino/mainclient/controltext.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/base/money.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr char kJoinErrorCaption[] = "JoinTable Joining Error";
constexpr char kNoTable[] = "Didn't find table to join!";
// The settings' table type the view creates with.
constexpr int32_t kViewTableType = 5;

void ShowMessage(const char* caption, const char* text) {
  MessageWindow box(nullptr);
  box.Show(text, MESSAGEWINDOW_PLAIN, caption);
}
}  // namespace

CTableJoinView::CTableJoinView() = default;

CTableJoinView::~CTableJoinView() { DestroyViewWindows(); }

int32_t CTableJoinView::Init(const STableViewStart& start) {
  KeepStart(start);
  m_Room = STableRoom{m_Description.m_GameBaseId, 0, 1};
  if (!LoadGameScript() || !ReadValues()) return 0;
  m_SettingsInView = ReadMainBool("GAMESETTINGS_IN_JOINTABLE");
  m_BalanceTooLow = !m_ViewOnly && ReadMainBool("BALANCE_CHECK") && BalanceBelowMinimum(start.m_Balance) ? 1 : 0;
  ReadTableSettings();
  // The room shows a run of tables of every kind; a practice room only practice tables.
  m_ListKind = m_Description.m_ListKindFlag ? TABLE_KIND_PRACTICE : TABLE_KIND_OTHER;
  const bool browse = m_Description.m_Browse != 0;
  if (browse && start.m_MakeWindow && !CreateWindow()) return 0;

  m_pTableList = std::make_unique<TableList>();
  m_pTableList->Init(m_pInfoNode, m_Description.m_GameBaseId, m_SeatCount, m_LocalTables ? 0 : 1, m_SortType,
                     m_Room.m_TablesPerRoom, m_ListKind, TABLEJOIN_REQUESTER);
  m_pTableList->SetPreferredSetting(m_Settings.m_BetLimitSlot, m_Settings.m_BetLimitValue);
  m_pExchange = std::make_unique<TableJoinExchange>(m_pInfoNode);

  if (!browse) return StartWithoutWindow();
  if (m_pWindow) {
    if (!BuildGrid()) {
      DestroyViewWindows();
      return 0;
    }
    const char* showName = m_pGame->GetShowName();
    xSetControlText(m_pWindow.get(), TABLEVIEW_SHOWNAME, showName);
    xSetControlText(m_pWindow.get(), TABLEVIEW_SHOWNAME2, showName);
    DrawRoomNumber();
    SetControlState(TABLEVIEW_PREVIOUS, XGUI_DISABLED);
    ShowPlayer(start);
    if (m_SettingsInView) OpenSettingsPanel(start);
    OpenJackpots();
  }
  SendBalanceRequest();
  ResendListKind();
  Refresh();
  return 1;
}

int32_t CTableJoinView::ReadValues() {
  CResData& res = *m_pGameRes;
  m_Room.m_TablesPerRoom = res.GetResValue(TABLEJOIN_TABLES_PER_ROOM_VALUE);
  if (m_Room.m_TablesPerRoom < 1 || m_Room.m_TablesPerRoom > TABLEROOM_MAX_TABLES) {
    xprintf("CTableJoinView::Init: value %d (tables per room) is %d, not 1 to %d", TABLEJOIN_TABLES_PER_ROOM_VALUE,
            m_Room.m_TablesPerRoom, TABLEROOM_MAX_TABLES);
    return 0;
  }
  m_SeatCount = res.GetResValue(TABLEVIEW_SEAT_COUNT_VALUE);
  if (m_SeatCount < 0 || m_SeatCount > TABLECELL_MAX_SEATS) {
    xprintf("CTableJoinView::Init: value %d (seats) is %d, not 0 to %d", TABLEVIEW_SEAT_COUNT_VALUE, m_SeatCount,
            TABLECELL_MAX_SEATS);
    return 0;
  }
  m_SortType = ReadDataLong(res, "TABLESORTTYPE", 0);
  return 1;
}

int32_t CTableJoinView::ReadTableSettings() {
  const int32_t read = CTableViewBase::ReadTableSettings();
  m_TableType = kViewTableType;
  return read;
}

void CTableJoinView::ResendListKind() {
  if (!m_pTableList) return;
  SetListKind(m_ListKind, TABLEJOIN_REQUESTER);
  // The list asks from its current table, which a transfer moves: the room's own run is asked.
  m_pTableList->RequestTables(TableRoomFirstId(m_Room, m_Room.m_Room), m_Room.m_TablesPerRoom);
}

int32_t CTableJoinView::IsDialogAnswered() { return m_Done; }

void CTableJoinView::EnableWindow(int32_t on) {
  // Input stops and comes back without touching the controls' states: what the cells hide stays
  // hidden.
  for (CDialog* dialog : {m_pWindow.get(), m_pSettingsPanel.get()})
    if (dialog) dialog->StaticWindowCntrls(on ? 0 : 1);
  if (m_pJackpots) m_pJackpots->EnableWindows(on);
  if (on) Refresh();
}

// ---- the player's clicks ----

void CTableJoinView::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  if (auto* view = static_cast<CTableJoinView*>(user)) view->OnEvent(event, controlId);
}

void CTableJoinView::OnEvent(int32_t event, int32_t controlId) {
  if (event == GUIMSG_CHECKED) {
    // A choice in the settings panel: the settings as stored now.
    ReadTableSettings();
    ResendListKind();
    return;
  }
  STableCellId cellId;
  if (DecodeTableCellId(controlId, cellId)) {
    OnCellEvent(event, controlId);
    return;
  }
  if (event != GUIMSG_COMMAND || AskForService(controlId)) return;
  if (controlId == TABLEVIEW_CANCEL) m_Done = 1;
  if (controlId == TABLEVIEW_PREVIOUS) GoToRoom(m_Room.m_Room - 1);
  if (controlId == TABLEVIEW_NEXT) GoToRoom(m_Room.m_Room + 1);
}

void CTableJoinView::OnCellEvent(int32_t event, int32_t controlId) {
  STableCellId id;
  DecodeTableCellId(controlId, id);
  CTableCell* cell = Cell(id.m_Cell);
  if (!cell) return;
  if (id.m_Button == TABLECELL_BUTTON_JOIN && (event == GUIMSG_HIGHLIGHT || event == GUIMSG_LEAVE)) {
    if (event == GUIMSG_LEAVE)
      cell->HidePopup();
    else if (cell->ShowsTable())
      ShowCellPopup(*cell);
    return;
  }
  if (event != GUIMSG_COMMAND) return;
  const int32_t number = TableRoomTableNumber(m_Room, id.m_Cell);
  // A click is the player's own choice: a table the client named before (to rejoin) is not it.
  m_WantedTableId = 0;
  if (id.m_Button == TABLECELL_BUTTON_JOIN) {
    m_TableNumber = number;
    m_ChosenSeat = -1;
    m_PendingAction = TABLEVIEW_ACTION_JOIN;
  } else if (id.m_Button == TABLECELL_BUTTON_CREATE) {
    m_TableNumber = number;
    m_PendingAction = TABLEVIEW_ACTION_CREATE;
  } else if (id.m_Button == 0 && id.m_Seat >= 1 && id.m_Seat <= m_SeatCount) {
    m_TableNumber = number;
    m_ChosenSeat = id.m_Seat - 1;
    m_PendingAction = TABLEVIEW_ACTION_JOIN;
  }
}

// ---- the pending action ----

void CTableJoinView::DoPendingAction() {
  const int32_t action = m_PendingAction;
  m_PendingAction = TABLEVIEW_NO_ACTION;
  if (action == TABLEVIEW_ACTION_CREATE) {
    if (m_ViewOnly) return;
    m_ChosenSeat = m_Settings.m_Position;
    Create(m_TableNumber);
    return;
  }
  if (action != TABLEVIEW_ACTION_JOIN || !m_pTableList) return;
  // The table waited for is taken once: a later click joins the table clicked.
  const int32_t tableId = m_WantedTableId ? m_WantedTableId : m_Description.m_GameBaseId + m_TableNumber;
  m_WantedTableId = 0;
  TableListEntry* table = m_pTableList->FindTable(tableId);
  if (!table) {
    ShowMessage(kJoinErrorCaption, kNoTable);
    return;
  }
  m_pTableList->SelectTable(tableId);
  if (m_ViewOnly) return;
  switch (table->m_ListKind) {
    case TABLE_KIND_PUBLIC:
    case TABLE_KIND_PRACTICE:
    case TABLE_KIND_OTHER:
      Join();
      break;
    case TABLE_KIND_RESERVED: {
      bool seated = false;
      for (int32_t seat = 0; seat < table->GetSeatCount(); ++seat)
        if (table->GetSeatState(seat) != 0 && table->GetSeatPlayerId(seat) == m_PlayerId) seated = true;
      if (m_SeatCount > 0 && seated) {
        Join();
      } else {
        m_JoinState = JOINSTATE_ASK_PASSWORD;
      }
      break;
    }
    default:
      // Private tables (2, 4) and kinds the view does not know join nothing.
      break;
  }
}

// ---- the info node ----

void CTableJoinView::DrainInfoNode() {
  PollJackpots();
  if (!m_pInfoNode || !m_pInfoNode->IsDataAvailable()) return;
  if (!m_pInfoNode->RecvKCBLPacket()) {
    ShowReceiveFailure();
    return;
  }
  TKCBLMoney balance;
  if (ReadBalanceReply(m_pInfoNode->m_RecvKCBL, balance)) ShowBalance(balance, TABLEJOIN_BALANCE_UPDATE_FORMAT);
  if (m_pJackpots) m_pJackpots->HandleReply(m_pInfoNode);
  m_pInfoNode->RecvKCBLFree();
}

void CTableJoinView::PollJackpots() {
  if (!m_pJackpots) return;
  const SJackpotPick* picked = nullptr;
  m_pJackpots->Poll(m_pInfoNode, &picked);
  if (!picked) return;
  m_TableNumber = 0;
  m_PendingAction = TABLEVIEW_ACTION_CREATE;
  ResendListKind();
  // A pick's setting value comes from a script: one that has no next value names none.
  const int32_t value = picked->m_BetSetting;
  if (value >= 0 && value < std::numeric_limits<int32_t>::max()) {
    m_WindowExtra = 1;
    m_Settings.m_Values[1] = value + 1;
  }
}

void CTableJoinView::SendBalanceRequest() {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return;
  m_pInfoNode->NewItem("BalanceInfo", KEND);
  m_pInfoNode->SendKCBLPacket();
}
