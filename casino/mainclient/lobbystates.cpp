// The lobby: prepared (10), built with its first requests and the optional direct start of a game
// (11), and idle (17), where the quit wish, a jackpot pick and the player's return from the web
// cashier are acted on.
#include <memory>
#include <new>

#include "casino/lobby/forfuntable.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/appfocus.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/input/mouse.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/shell.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr const char kAccountUpdateLink[] = "integration:accountupdate";
constexpr const char kWebCashierCasino[] = "KXV";
// The seat the direct start asks for at its table.
constexpr int32_t kDirectStartSeat = 2;

// The games list's index of a game id; -1 when the list does not hold it.
int32_t GameIndexOf(CGames* games, int32_t gameId) {
  for (int32_t i = 0; GamestxtCFVModule* game = games ? games->Get(i) : nullptr; ++i)
    if (game->GetGameid() == gameId) return i;
  return -1;
}
}  // namespace

int32_t CMainClient::StatePrepareGui() {
  RedrawLobbyBackground(2);
  m_bLobbyBuilt = 1;
  m_nState = MC_CREATEGUI;
  return 1;
}

// A lobby that cannot be built ends the way a failed start does, told as one (what could not be
// used, named): nothing is started or shown over the window that is not there.
int32_t CMainClient::StateCreateGui() {
  if (!CreateLobbyGui()) {
    m_bEndedOnAFailure = 1;
    m_nState = MC_USERQUIT;
    return 1;
  }
  if (!m_pAppFocus) m_pAppFocus = std::make_unique<AppFocus>();
  if (m_bJoinAtStart) {
    SetLobbyActive(0);
    m_nState = MC_PLAY;
  } else {
    LoadTrelvaneLibrary();
    int32_t cashierAtStart = 0;
    CResData* res = GetMainResData();
    if (res && res->EnterDataChunk()) {
      res->GetItem("SHOWCASHIER_AT_STARTUP", KBOOL, &cashierAtStart, KEND);
      if (!res->ExitDataChunk()) return 0;
    }
    const int32_t cashierAllowed = m_pLoginSession && m_pLoginSession->IsCashierAllowed();
    m_nState = cashierAtStart && cashierAllowed && m_nMoneyMode == MONEY_REAL ? MC_CASHIER : MC_LOBBY;
  }
  SendPlayerInfoRequest();
  UpdateLobbyScrollText();
  RequestBalance();
  RefreshBalanceDisplay();
  if (CMouse* mouse = glb ? glb->m_pMouse : nullptr) mouse->SetCursor(mouse->GetCurrentCursor(), 0);
  // A table left open is rejoined first: a direct start would take the player to the lobby
  // instead and leave that table behind.
  if (m_nDirectStartGame && !m_bJoinAtStart) DirectStart();
  if (m_pUserProcessLink) OpenStartFile();
  return 1;
}

void CMainClient::SendPlayerInfoRequest() {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return;
  m_pInfoNode->NewItem("GetPlayerInfo", KSTRING, m_pLoginSession ? m_pLoginSession->m_UserName : "", KEND);
  m_pInfoNode->SendKCBLPacket();
}

// The game's own table, written as the lobby writes every table of play for fun, is opened at
// once; a game the list does not hold, or a module that does not load, leaves the player in the
// lobby.
void CMainClient::DirectStart() {
  m_nJoinMode = kDirectStartSeat;
  m_nTableId = ForFunTableId(m_nDirectStartGame);
  GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(m_nDirectStartGame) : nullptr;
  if (game && !WriteForFunTable(game, m_nTableId))
    xprintf("CMainClient::Ticker (MC_CREATEGUI): the table %d could not be written", m_nTableId);
  SetLobbyActive(0);
  LaunchGameModule();
  m_nDirectStartGame = 0;
  SetLobbyActive(1);
  m_nState = MC_LOBBY;
  m_LobbyStatus = GetMainString(STR_LOBBY_MUSIC, "");
}

void CMainClient::OpenStartFile() {
  const char* file = GetMainString(STR_START_FILE, nullptr);
  if (file && xFileExists(file) && xExecuteFile(file, nullptr) == 0) return;
  xprintf("CMainClient::Ticker (MC_CREATEGUI): Failed to start browser '%s'", file ? file : "");
}

int32_t CMainClient::StateLobby() {
  if (xDoUserWantToQuit()) {
    m_nState = MC_QUITREQUEST;
    return 1;
  }
  if (m_bRestartClient) return 0;
  TrelvaneHandler();
  PollJackpots();
  // What the lobby drew (its room view, a notice's icons) may have met a game's damaged file.
  RepairGameOfUnloadableFiles(m_nGameId);
  WatchFetches();
  RefreshAccountAfterWebCashier();
  LobbyTicker();
  return 1;
}

void CMainClient::PollJackpots() {
  if (!m_pJackpotWindow) return;
  const SJackpotPick* pick = nullptr;
  m_pJackpotWindow->Poll(m_pInfoNode, &pick);
  if (!pick) return;
  const int32_t gameId = pick->m_Value;
  const int32_t index = GameIndexOf(m_pGames.get(), gameId);
  if (GetGameStatus(index) == MODSTATUS_INSTALLED && m_Settings.m_JoinOnJackpotClick && m_nMoneyMode == MONEY_REAL) {
    m_nGameId = gameId;
    m_nJackpotBetSetting = pick->m_BetSetting;
    m_bJoinByType = 1;
    m_nState = MC_JOINTABLE;
    return;
  }
  if (StartGameJoin(index, gameId, pick->m_BetSetting, 0) == MODSTATUS_INSTALLED) return;
  SetLobbyActive(0);
  if (m_pJackpotWindow) m_pJackpotWindow->ShowWindows(1);
  SetLobbyActive(1);
}

// The web cashier took the player to the browser (focus step 1): once he is back, the account is
// asked for again after a while, for the casino whose integration keeps it.
void CMainClient::RefreshAccountAfterWebCashier() {
  const int32_t focused = !m_pAppFocus || m_pAppFocus->HasFocus();
  switch (m_nFocusStep) {
    case 1:
      if (!focused) m_nFocusStep = 2;
      break;
    case 2:
      if (focused) {
        m_nFocusStep = 3;
        m_nFocusStart = xGetTime();
      }
      break;
    case 3:
      if (xTimeDiff(m_nFocusStart, xGetTime()) <= m_nFocusDelay) break;
      m_nFocusStep = 0;
      if (xStricmp(m_MemberType.c_str(), kWebCashierCasino) == 0) SendIntegrationRequest(kAccountUpdateLink);
      break;
    default:
      break;
  }
}
