/*
 * Sets up the table view and holds its shared helpers. Init keeps the start data, loads the game
 * script and checks the seat count. It then reads the table settings and the balance check and
 * builds the table list and the join exchange. Without the browse flag it queues a create at once
 * and makes no window; otherwise it fills the window and refreshes. TakeRequest passes the main
 * client the service the player asked for. A process-wide array records which service the player
 * is away at, so the window is enabled again when he returns.
 */
#include "casino/lobby/tableviewbase.h"

#include "casino/connection/messagewindow.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientresources.h"
#include "common/options/gametablesettings.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/base/money.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"
#include "stova/stovarecords.h"

namespace {
// The process has one main client, and the away flags are its: a window made anew while the
// player is at the cashier still owes the cashier's return.
int32_t g_Away[TABLEVIEW_REQUESTS] = {};

constexpr int32_t kRequestCount = 7;
}  // namespace

bool CTableViewBase::BalanceBelowMinimum(const std::string& balance) {
  const TStovaMoney have(balance.c_str());
  const TStovaMoney minimum(TABLEVIEW_MIN_BALANCE);
  // An unreadable balance counts as too low; otherwise only a balance strictly below 0.01 fails,
  // so exactly 0.01 passes.
  return have.GetError() || TStovaMoney::Compare(have, minimum) < 0;
}

int32_t CTableViewBase::ReadDataLong(CResData& res, const char* key, int32_t fallback) {
  int32_t value = fallback;
  // Without a data chunk the fallback stands; FirstItem makes the search start at the chunk's
  // first item.
  if (res.EnterDataChunk()) {
    res.FirstItem();
    // A failed read returns the fallback.
    if (!res.GetItem(key, KLONG, &value, KEND)) value = fallback;
    res.ExitDataChunk();
  }
  return value;
}

int32_t CTableViewBase::ReadMainBool(const char* key) {
  CResData* main = GetMainResources();
  int32_t on = 0;
  // Null main resources or no data chunk give 0.
  if (main && main->EnterDataChunk()) {
    main->FirstItem();
    if (!main->GetItem(key, KBOOL, &on, KEND)) on = 0;
    main->ExitDataChunk();
  }
  return on;
}

int32_t CTableViewBase::LoadGameScript() {
  const char* resPath = m_pGame ? m_pGame->GetRespath() : nullptr;
  // A fresh CResData replaces any earlier script; it is released on failure, so after this call
  // m_pGameRes is null just when no script loaded.
  m_pGameRes = std::make_unique<CResData>();
  if (resPath && m_pGameRes->Load(resPath)) return 1;
  xprintf("CTableViewBase::Init: the game's script %s cannot be loaded", resPath ? resPath : "(none)");
  m_pGameRes.reset();
  return 0;
}

CTableViewBase::CTableViewBase() = default;

CTableViewBase::~CTableViewBase() {
  // The wait and both dialogs close before the window is destroyed, and snooping on the info node
  // is turned off last.
  CloseWait();
  CloseDialog(m_pPasswordDialog);
  CloseDialog(m_pRefusalDialog);
  DestroyWindow();
  if (m_pInfoNode) m_pInfoNode->SnoopSetSnooping(0);
}

void CTableViewBase::KeepStart(const STableViewStart& start) {
  m_pGame = start.m_pGame;
  m_pInfoNode = start.m_pInfoNode;
  m_PlayerId = start.m_PlayerId;
  m_LocalTables = start.m_LocalTables;
  m_ViewOnly = start.m_ViewOnly;
  m_Description = start.m_Game;
}

int32_t CTableViewBase::StartWithoutWindow() {
  // View-only: nothing is created and Init returns 0.
  if (m_ViewOnly) return 0;
  m_PendingAction = TABLEVIEW_ACTION_CREATE;
  // The create itself runs on the first Ticker through DoPendingAction. The practice flag picks
  // kind practice-private with value practice; otherwise private is given for both.
  if (m_Description.m_ListKindFlag)
    SetListKind(TABLE_KIND_PRACTICE_PRIVATE, TABLE_KIND_PRACTICE);
  else
    SetListKind(TABLE_KIND_PRIVATE, TABLE_KIND_PRIVATE);
  return 1;
}

int32_t CTableViewBase::Init(const STableViewStart& start) {
  KeepStart(start);
  if (!LoadGameScript()) return 0;
  m_SeatCount = m_pGameRes->GetResValue(TABLEVIEW_SEAT_COUNT_VALUE);
  // Accepts 0 to 10 seats, the range the seat controls cover; out of range fails Init.
  if (m_SeatCount < 0 || m_SeatCount > TABLEVIEW_MAX_SEATS) {
    xprintf("CTableViewBase::Init: value %d (seats) is %d, not 0 to %d", TABLEVIEW_SEAT_COUNT_VALUE, m_SeatCount,
            TABLEVIEW_MAX_SEATS);
    return 0;
  }
  ReadTableSettings();
  m_SortType = ReadDataLong(*m_pGameRes, "TABLESORTTYPE", 0);
  // Checked only when the view is not view-only and the main script's BALANCE_CHECK is on.
  m_BalanceTooLow = !m_ViewOnly && ReadMainBool("BALANCE_CHECK") && BalanceBelowMinimum(start.m_Balance) ? 1 : 0;

  m_pTableList = std::make_unique<TableList>();
  m_pTableList->Init(m_pInfoNode, m_Description.m_GameBaseId, m_SeatCount, m_LocalTables ? 0 : 1, m_SortType,
                     kRequestCount, 0, 0);
  // The settings were read before the list existed, so the preferred setting is given here; later
  // reads give it from ReadTableSettings.
  m_pTableList->SetPreferredSetting(m_Settings.m_BetLimitSlot, m_Settings.m_BetLimitValue);
  m_pExchange = std::make_unique<TableJoinExchange>(m_pInfoNode);

  // Without the browse flag no window is made, and Init returns StartWithoutWindow's result.
  if (!m_Description.m_Browse) return StartWithoutWindow();
  // With m_MakeWindow 0, m_pWindow stays null, the window steps are skipped and Refresh still
  // runs.
  if (start.m_MakeWindow && !CreateWindow()) return 0;
  if (m_pWindow) {
    const char* showName = m_pGame->GetShowName();
    xSetControlText(m_pWindow.get(), TABLEVIEW_SHOWNAME, showName);
    xSetControlText(m_pWindow.get(), TABLEVIEW_SHOWNAME2, showName);
    if (m_Description.m_ListKindFlag) {
      if (CControlBase* practice = m_pWindow->GetCtrl(TABLEVIEW_KIND_PRACTICE)) practice->SetState(XGUI_CHECKED);
      SetListKind(TABLE_KIND_PRACTICE, TABLE_KIND_PRACTICE);
    }
    // Sets the kind from the first checked button, taken in public, reserved, practice order, so a
    // checked public button outranks the practice flag.
    PickKindFromGroup();
  }
  Refresh();
  return 1;
}

int32_t CTableViewBase::ReadTableSettings() {
  // Replaces any earlier settings object; on a failed load it becomes null, while m_Settings holds
  // the defaults that the type and seat copy.
  m_pGameTableSettings = ReadTableSettingsOf(m_pGame, m_Description.m_PresetBetLimit, m_Settings);
  m_TableType = m_Settings.m_TableType;
  m_ChosenSeat = m_Settings.m_Position;
  if (m_pTableList) m_pTableList->SetPreferredSetting(m_Settings.m_BetLimitSlot, m_Settings.m_BetLimitValue);
  return m_pGameTableSettings ? 1 : 0;
}

void CTableViewBase::SetListKind(int32_t kind, int32_t value) {
  if (m_pTableList) m_pTableList->SetListKind(kind, value);
}

void CTableViewBase::ResendListKind() {
  // Sends the list's current kind and requester back through SetListKind.
  if (m_pTableList) SetListKind(m_pTableList->GetListKind(), m_pTableList->GetRequester());
}

void CTableViewBase::PickKindFromGroup() {
  struct SKindButton {
    int32_t m_Id, m_Kind;
  };
  static constexpr SKindButton kButtons[] = {{TABLEVIEW_KIND_PUBLIC, TABLE_KIND_PUBLIC},
                                             {TABLEVIEW_KIND_RESERVED, TABLE_KIND_RESERVED},
                                             {TABLEVIEW_KIND_PRACTICE, TABLE_KIND_PRACTICE}};
  for (const SKindButton& button : kButtons) {
    CControlBase* control = m_pWindow ? m_pWindow->GetCtrl(button.m_Id) : nullptr;
    // The first checked button wins; with none checked the kind stays as it was.
    if (control && control->GetState() == XGUI_CHECKED) {
      SetListKind(button.m_Kind, button.m_Kind);
      return;
    }
  }
}

int32_t CTableViewBase::GetChosenSeat() { return m_ChosenSeat; }

int32_t CTableViewBase::JoinTableById(int32_t tableId, int32_t kind) {
  if (!m_pTableList) return 0;
  // Marks the list joining and asks for the one table; WaitForTable then waits until it appears.
  m_pTableList->SetJoining(1);
  m_pTableList->RequestTables(tableId, 1);
  SetListKind(kind, kind);
  m_WantedTableId = tableId;
  return 1;
}

int32_t CTableViewBase::WaitForTable() {
  ShowWait(TABLEVIEW_TEXT_JOINING);
  m_JoinState = JOINSTATE_WAIT_FOR_TABLE;
  m_QuitAfterWait = 1;
  return 1;
}

void CTableViewBase::EnableWindow(int32_t on) {
  if (m_pWindow) m_pWindow->Enable(on ? 1 : 0);
  // Enabling also refreshes, so the window shows what changed while it was disabled.
  if (on) Refresh();
}

int32_t CTableViewBase::IsDialogAnswered() { return m_DialogResult != 0 ? 1 : 0; }

void CTableViewBase::ShowReceiveFailure() {
  MessageWindow box(nullptr);
  box.Show("Unable to recv KCBL Packet on InfoNode", MESSAGEWINDOW_PLAIN, "JoinTable Communication Error");
}

void CTableViewBase::DrainInfoNode() {
  if (!m_pInfoNode) return;
  // Received packets are freed unread; a failed receive tells the player and stops the drain.
  while (m_pInfoNode->IsDataAvailable()) {
    if (!m_pInfoNode->RecvKCBLPacket()) {
      ShowReceiveFailure();
      return;
    }
    m_pInfoNode->RecvKCBLFree();
  }
}

int32_t CTableViewBase::TakeRequest(ETableViewRequest request) {
  if (request < 0 || request >= TABLEVIEW_REQUESTS) return 0;
  // A pending request is consumed once. The player is marked away, snooping stops and the window
  // is disabled until a later call finds no request.
  if (m_Requests[request]) {
    m_Requests[request] = 0;
    g_Away[request] = 1;
    if (m_pInfoNode) m_pInfoNode->SnoopSetSnooping(0);
    EnableWindow(0);
    return 1;
  }
  // The first call without a request after an away enables the window again. A return from
  // settings also reloads them and resends the list kind. g_Away is process-wide, so a view made
  // during the away also does this.
  if (g_Away[request]) {
    g_Away[request] = 0;
    EnableWindow(1);
    if (request == TABLEVIEW_REQUEST_SETTINGS) {
      SettingsStoredElsewhere();
      ResendListKind();
    }
  }
  return 0;
}

int32_t CTableViewBase::IsAway(ETableViewRequest request) {
  // A request out of range gives 0.
  return request >= 0 && request < TABLEVIEW_REQUESTS ? g_Away[request] : 0;
}
