// The join: the join view made over the lobby (25), polled until it answers with a table or
// without one (26), and the way back to the lobby when it answered without (27).
#include <cstring>
#include <memory>
#include <new>

#include "casino/lobby/tablejoinview.h"
#include "casino/lobby/tableids.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/joinids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/chat/chatclient.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/base/cstring.h"
#include "ostrel/controls/scrolltext.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"

namespace {
// The lobby's table-type choice that asks for the practice tables.
constexpr int32_t kPracticeTableChoice = 3;
constexpr const char* kJoinInitFailed = "Couldn't init jointable";
constexpr const char* kJoinErrorText = "Jointable returned error! For security reason the casino will be shutdown.";
constexpr int32_t kJoinErrorIcon = 1;
// The view shows the player's name as the login's data carries it: 20 characters.
constexpr size_t kViewNameLength = 20;
}  // namespace

std::unique_ptr<CTableViewBase> CMainClient::MakeJoinView(int32_t joinType) {
  switch (joinType) {
    case JOINVIEW_TABLE_WINDOW:
      return std::unique_ptr<CTableViewBase>(new (std::nothrow) CTableViewBase);
    case JOINVIEW_ROOM:
      return std::unique_ptr<CTableViewBase>(new (std::nothrow) CTableJoinView);
    default:
      return nullptr;
  }
}

int32_t CMainClient::CreateJoinView() {
  SetLobbyActive(0);
  StopLobbySound(LOBBYSOUND_MENU);
  if (auto* news = m_pLobbyWindow ? dynamic_cast<CScrollText*>(m_pLobbyWindow->GetCtrl(IDC_LOBBY_NEWS)) : nullptr)
    news->Stop();
  if (!m_pJoinView) m_pJoinView = MakeJoinView(m_nJoinTableType);
  if (m_pChatClient) m_pChatClient->ClearAllData();
  m_bJoinViewExists = m_pJoinView ? 1 : 0;
  return m_bJoinViewExists;
}

void CMainClient::DeleteJoinView() {
  m_pJoinView.reset();
  m_bJoinViewExists = 0;
}

// ---- MC_JOINTABLE ----

int32_t CMainClient::StateJoinTable() {
  if (m_nJoinTableType == JOINVIEW_ROOM && m_pJackpotWindow) {
    CloseJackpotView();
    m_bJackpotClosedByJoin = 1;
  }
  if (!CreateJoinView()) return 1;
  if (!InitJoinView()) {
    JoinViewFailed();
    return 1;
  }
  if (IsVariantClient() == 1) {
    TellViewForFunGames();
  } else if (m_nJoinTableType == JOINVIEW_ROOM && m_nRejoinTableId != -1) {
    const TableList* list = m_pJoinView->GetTableList();
    m_pJoinView->JoinTableById(m_nRejoinTableId, list ? list->GetListKind() : 0);
    m_nRejoinTableId = -1;
  }
  m_nJoinMode = -1;
  m_nState = MC_JOINWAIT;
  return 1;
}

int32_t CMainClient::InitJoinView() {
  GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(m_nGameId) : nullptr;
  if (!game) return 0;
  STableViewStart start;
  start.m_pGame = game;
  start.m_pInfoNode = m_pInfoNode;
  if (m_pLoginSession) {
    start.m_PlayerId = m_pLoginSession->m_PlayerId;
    const char* name = ShownPlayerName();
    start.m_PlayerName.assign(name, strnlen(name, kViewNameLength));
    start.m_PlayerGender = m_pLoginSession->m_Gender;
    start.m_PlayerIcon = m_pLoginSession->m_IconIndex;
    const CString balance = m_pLoginSession->m_Balance.GetString();
    const char* text = balance;
    start.m_Balance = text && *text ? text : "0";
  }
  // The lobby's card of the player, once the server sent it, shows him as the others see him.
  if (m_LobbyPlayer.m_Name[0]) {
    start.m_PlayerGender = m_LobbyPlayer.m_Gender;
    start.m_PlayerIcon = m_LobbyPlayer.m_Icon;
  }
  start.m_pModules = m_pModuleList.get();
  start.m_LocalTables = m_nMoneyMode == MONEY_FORFUN ? 1 : 0;
  start.m_Game.m_GameBaseId = m_nGameId - m_nGameId % kTableIdsPerGame;
  // The lobby's menu asked for a new table at once, or for the practice tables.
  start.m_Game.m_Browse = m_JoinRequest.m_CreateFlag ? 0 : 1;
  start.m_Game.m_ListKindFlag = m_JoinRequest.m_TableType == kPracticeTableChoice ? 1 : 0;
  start.m_Game.m_PresetBetLimit = m_nJoinViewSecond;
  // What the menu or the info desk asked for is taken by this view only.
  m_JoinRequest = SJoinRequest{};
  m_nJoinViewSecond = -1;
  return m_pJoinView->Init(start);
}

void CMainClient::TellViewForFunGames() {
  if (!m_pGames) return;
  CKCBLModStatus status;
  if (!status.LoadFile()) return;
  for (int32_t i = 0; i < m_pGames->GetNumNodes(); ++i) {
    GamestxtCFVModule* game = m_pGames->Get(i);
    const char* module = game ? game->GetModName() : nullptr;
    // Entries of the casino's own modules are no games.
    if (!module || !*module || game->GetGameid() < kTableIdsPerGame ||
        status.GetFlagForThisModule(module) != MODSTATUS_INSTALLED)
      continue;
    STableViewGame told;
    told.m_GameId = game->GetGameid();
    m_pJoinView->AddForFunGame(told);
  }
}

void CMainClient::JoinViewFailed() {
  // A room view that could not use a file of its game is told as the game's repair.
  if (!RepairGameOfUnloadableFiles(m_nGameId))
    ShowClientMessage(GetMainString(STR_MODULE_ERROR, "Error!"), kJoinInitFailed, NOTICE_ICON_ERROR);
  // Without a view no table can be made: a create asked for by the game would loop back here.
  m_bCreateTable = 0;
  m_nState = MC_JOINCANCEL;
}

// ---- MC_JOINWAIT ----

int32_t CMainClient::StateJoinWait() {
  if (!m_pJoinView) {
    m_nState = MC_JOINCANCEL;
    return 1;
  }
  if (IsVariantClient() == 1) {
    if (xDoUserWantToQuit()) {
      m_nState = MC_QUITREQUEST;
      return 1;
    }
  } else if (TakeJoinViewRequest()) {
    return 1;
  }
  int32_t done = 0, tableId = 0, start = 0, extra = 0;
  if (!m_pJoinView->Ticker(&done, &tableId, &start, &extra)) {
    ShowClientMessageAndWait(GetMainString(STR_MODULE_ERROR, "Error!"), kJoinErrorText, kJoinErrorIcon);
    m_nState = MC_USERQUIT;
    return 1;
  }
  if (m_bCreateTable) {
    m_pJoinView->OnControl(TABLEVIEW_CREATE);
    m_bCreateTable = 0;
  }
  if (!done) return 1;
  if (tableId == 0) {
    m_nState = MC_JOINCANCEL;
    return 1;
  }
  m_nJoinFlags = start;
  TakeJoinAnswer(tableId, extra);
  return 1;
}

int32_t CMainClient::TakeJoinViewRequest() {
  if (m_pJoinView->TakeRequest(TABLEVIEW_REQUEST_INFODESK)) {
    m_nState = MC_INFODESK;
    return 1;
  }
  if (m_pJoinView->TakeRequest(TABLEVIEW_REQUEST_SETTINGS)) {
    m_nState = MC_GAMESETTINGS;
    return 1;
  }
  if (m_pJoinView->TakeRequest(TABLEVIEW_REQUEST_CASHIER)) {
    DeleteJoinView();
    m_nJoinMode = -1;
    OnJoinFinished();
    m_nState = MC_CASHIER;
    return 1;
  }
  return 0;
}

void CMainClient::TakeJoinAnswer(int32_t tableId, int32_t extra) {
  // The seat the player picked (or the create's table position) is the seat the game takes.
  m_nJoinMode = m_pJoinView->GetChosenSeat();
  const int32_t joinState = m_pJoinView->GetJoinState();
  m_bJoinCreatedTable = joinState == JOINSTATE_CREATING || joinState == JOINSTATE_LOCAL_CREATED ? 1 : 0;
  if (m_nJoinTableType == JOINVIEW_ROOM) m_nRejoinTableId = tableId;
  if (IsVariantClient() == 1) {
    m_nJoinViewExtra = extra;
    m_nGameId = tableId - tableId % kTableIdsPerGame;
  }
  m_nTableId = tableId;
  m_nState = MC_PLAY;
  SetLobbyActive(0);
  DeleteJoinView();
}

// ---- MC_JOINCANCEL ----

int32_t CMainClient::StateJoinCancel() {
  m_nJoinMode = -1;
  OnJoinFinished();
  DeleteJoinView();
  xHandler();
  SetLobbyActive(1);
  if (m_bCreateTable) {
    m_nState = MC_JOINTABLE;
  } else {
    ReopenJackpotView();
    m_nState = MC_LOBBY;
  }
  SendNavigator(PLACE_LOBBY);
  ChatBackToLobby();
  RequestBalance();
  UpdateLobbyScrollText();
  if (m_pOptions) ApplyMusicOptions(*m_pOptions, 1);
  PlayLobbySound(LOBBYSOUND_MENU, 0);
  RedrawScreen();
  RefreshBalanceDisplay();
  RedrawLobbyBackground(2);
  return 1;
}

void CMainClient::ReopenJackpotView() {
  if (!m_bJackpotClosedByJoin) return;
  m_bJackpotClosedByJoin = 0;
  if (!m_pJackpotWindow) OpenJackpotView(1);
}

void CMainClient::ChatBackToLobby() {
  if (m_pChatClient) m_pChatClient->ChangeChannel(GetMainString(STR_CHAT_CHANNEL, "Lobby"));
}
