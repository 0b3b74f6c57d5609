// The lobby's dialog callback: the lobby window, the info desk, the refer-a-friend and comp
// windows, the server message, the notice and the lobby's modal dialogs all report here, and each
// button turns into a state of the machine or a service of the client.
#include <cstring>
#include <string>

#include "casino/installer/installerlink.h"
#include "casino/lobby/gamelistholder.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/compids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "casino/startup/pokerclients.h"
#include "common/info/registrypath.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/otherwindows.h"
#include "ostrel/system/shell.h"

namespace {
// Buttons that only move the machine, and whether they click.
struct SStateButton {
  // The control id the callback receives; OnStateButton compares it with each entry in turn, so
  // the first entry with that id wins.
  int32_t m_Control;
  // The machine state handed to SetState when that control reports a command.
  int32_t m_State;
  // Whether a click sound plays before the state changes; only the history button moves the
  // machine silently.
  bool m_Click;
};
// OnLobbyCommand tries this table before the info desk's rows and both switches, so an id listed
// here never reaches them.
constexpr SStateButton kStateButtons[] = {
    {IDC_LOBBY_INFODESK, MC_INFODESK, true},
    {IDC_LOBBY_INFODESK2, MC_INFODESK, true},
    {IDC_LOBBY_FIRSTPAGE, MC_OPENFIRSTPAGE, true},
    {IDC_LOBBY_FIRSTPAGE2, MC_OPENFIRSTPAGE, true},
    {IDC_LOBBY_SECONDPAGE, MC_OPENSECONDPAGE, true},
    {IDC_LOBBY_REFERFRIEND, MC_REFERFRIEND, true},
    {IDC_LOBBY_HISTORY, MC_HISTORY, false},
    {IDC_INFODESK_CLOSE, MC_INFODESKCLOSE, true},
    {IDC_INFODESK_DETAILS, MC_MEMBERINFO, true},
    {IDC_REFER_CLOSE, MC_REFERFRIENDCLOSE, true},
    {IDC_COMP_CLOSE, MC_COMPPROGRAMCLOSE, true},
    {IDC_COMP_HISTORY, MC_COMPDETAILA, true},
    {IDC_LOBBY_COMP, MC_COMPPROGRAM, true},
    {IDC_COMP_HISTORY_CLOSE, MC_COMPDETAILCLOSE, true},
    {IDC_COMP_CASHBACK_HISTORY, MC_COMPDETAILB, true},
};

// The index of the poker client of that name; -1 when none has it.
int32_t FindPokerClient(const PokerClientEntry* clients, uint32_t count, const char* name) {
  // The loop ends at once when the list or the name is null. Each entry's name is read only up to
  // the size of its field, so a name that fills the field without a terminator is still compared.
  // The comparison is exact and case-sensitive.
  for (uint32_t i = 0; clients && name && i < count; ++i)
    if (std::string(clients[i].name, strnlen(clients[i].name, sizeof clients[i].name)) == name)
      return static_cast<int32_t>(i);
  // Also the answer for a count of zero.
  return -1;
}
}  // namespace

// The static entry point given to the lobby's dialogs. Owner is the client given at creation
// (OpenLobbyModalDialog passes this), and a null owner drops the event.
void CMainClient::LobbyDialogProc(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* owner) {
  if (auto* client = static_cast<CMainClient*>(owner)) client->OnLobbyEvent(event, windowId, controlId, value);
}

// Each event goes first to the game menu when one exists, so a menu result and a command can both
// follow from one event.
void CMainClient::OnLobbyEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value) {
  if (m_pGameMenu) OnGameMenuResult(m_pGameMenu->HandleEvent(event, windowId, controlId, value));
  // The pop-up is asked for when its button is held, not on a command; this only raises the
  // request flag.
  if (event == GUIMSG_HELD && controlId == IDC_LOBBYPOPUP_OPEN) m_LobbyRequests.m_OpenPopup = 1;
  if (event == GUIMSG_COMMAND) OnLobbyCommand(windowId, controlId);
}

// Result comes from the menu's HandleEvent; any value not listed here does nothing.
void CMainClient::OnGameMenuResult(int32_t result) {
  const GameListHolder& menu = *m_pGameMenu;
  switch (result) {
    // The menu's choices wait in m_JoinRequest until InitJoinView reads and clears them. The game
    // id is set to the menu's base id, which the join state uses to find the game.
    case GAMEMENU_JOIN:
      m_JoinRequest.m_GameBase = menu.GetGameBase();
      m_JoinRequest.m_TableType = menu.GetTableType();
      m_JoinRequest.m_StartFlag = menu.GetStartFlag();
      m_JoinRequest.m_CreateFlag = menu.GetCreateFlag();
      m_nGameId = menu.GetGameBase();
      SetState(MC_JOINTABLE);
      break;
    case GAMEMENU_SETTINGS:
      // Settings open only from the lobby or while the join view waits; in any other state the
      // choice is dropped.
      if (m_nState != MC_LOBBY && m_nState != MC_JOINWAIT) break;
      m_nGameId = menu.GetGameBase();
      SetState(MC_GAMESETTINGS);
      break;
    case GAMEMENU_INSTALL:
    case GAMEMENU_UPDATE:
      FetchGame(menu.GetGameBase());
      break;
    default:
      break;
  }
}

// True in the three states that leave the client; return and close use it so a second press
// doesn't restart the quit request.
int32_t CMainClient::IsLeaving() const {
  return m_nState == MC_QUITREQUEST || m_nState == MC_QUITCONFIRM || m_nState == MC_USERQUIT;
}

// Returns 1 when the id was in the table and the state was set, or 0 so the caller tries its other
// handlers.
int32_t CMainClient::OnStateButton(int32_t controlId) {
  for (const SStateButton& button : kStateButtons) {
    if (button.m_Control != controlId) continue;
    if (button.m_Click) PlayLobbySound(LOBBYSOUND_CLICK, 0);
    SetState(button.m_State);
    return 1;
  }
  return 0;
}

// Returns 1 when the command was handled, 0 for a control this callback doesn't know.
int32_t CMainClient::OnLobbyCommand(int32_t windowId, int32_t controlId) {
  // The close boxes of the message windows and of the pop-up close them; the lobby's own (and
  // that of every other window) asks to leave.
  if (controlId == XCNTRL_CLOSE) {
    // For example, the server message's close box becomes IDC_SERVERMSG_SKIP, closing it without
    // its action. A windowId of 0 never matches the notice, so an unknown window's close box stays
    // XCNTRL_CLOSE and asks to leave.
    if (windowId == IDD_SERVERMSG)
      controlId = IDC_SERVERMSG_SKIP;
    else if (windowId == IDD_LOBBYPOPUP)
      controlId = IDC_LOBBYPOPUP_CLOSE;
    else if (windowId != 0 && windowId == m_ClientMessage.GetWindowId())
      controlId = IDC_CLIENTMSG_OK;
  }
  if (OnStateButton(controlId)) return 1;
  const int32_t rows = m_Settings.m_InfoDeskLines;
  // Row buttons start at IDC_INFODESK_FIRSTROW and count the configured lines: with 10 lines, ids
  // 3120 to 3129 map to rows 0 to 9, and 3130 falls through.
  if (controlId >= IDC_INFODESK_FIRSTROW && controlId - IDC_INFODESK_FIRSTROW < rows) {
    RequestRowPlayerInfo(controlId - IDC_INFODESK_FIRSTROW);
    return 1;
  }
  // Buttons that act without a sound, or only sometimes.
  switch (controlId) {
    case IDC_LOBBY_CASHIER:
    case IDC_LOBBY_CASHIER2:
      // A second press while the cashier is open is swallowed without a sound.
      if (m_nState == MC_CASHIER) return 1;
      PlayLobbySound(LOBBYSOUND_CLICK, 0);
      SetState(MC_CASHIER);
      return 1;
    case IDC_LOBBY_PLAYREAL:
      // Only the flag is set here; the restart happens wherever the flag is read.
      m_bRestartClient = 1;
      return 1;
    case IDC_LOBBY_DETAILS:
      GetUserInfo();
      SetState(MC_REFERFRIENDURL);
      return 1;
    case IDC_LOBBY_HELP:
      // The help page opens only when its string is non-empty.
      if (*GetMainString(STR_HELP_PAGE, "")) OpenResourcePage(STR_HELP_PAGE);
      return 1;
    case IDC_INFODESK_JOIN:
      // The join and start flags are set first, then the desk closes through its own state rather
      // than directly.
      m_bInfoDeskJoin = 1;
      m_JoinRequest.m_StartFlag = 1;
      SetState(MC_INFODESKCLOSE);
      return 1;
    default:
      break;
  }
  // This switch only plays the click for the ids the next switch acts on; any other id returns 0
  // here without a sound.
  switch (controlId) {
    case IDC_SERVERMSG_ACTION:
    case IDC_SERVERMSG_SKIP:
    case IDC_CLIENTMSG_OK:
    case IDC_LOBBY_OK:
    case IDC_LOBBY_CANCEL:
    case IDC_LOBBY_INSTALLER:
    case IDC_LOBBY_GAMESETTINGS:
    case IDC_LOBBY_POKER:
    case IDC_LOBBY_RETURN:
    case IDC_LOBBY_INSTALLGAME:
    case IDC_LOBBY_INSTALLGAME2:
    case IDC_LOBBY_MINIMISE:
    case XCNTRL_CLOSE:
    case IDC_INFODESK_PAGEBACK:
    case IDC_INFODESK_PAGEON:
    case IDC_REFER_PAGE:
    case IDC_REFER_SEND:
    case IDC_COMP_CONVERT:
    case IDC_COMP_INFO:
    case IDC_LOBBYPOPUP_CLOSE:
      PlayLobbySound(LOBBYSOUND_CLICK, 0);
      break;
    default:
      return 0;
  }
  switch (controlId) {
    case IDC_SERVERMSG_ACTION:
      m_LobbyRequests.m_CloseServerMessage = 1;
      break;
    case IDC_SERVERMSG_SKIP:
      m_LobbyRequests.m_CloseServerMessage = 1;
      m_LobbyRequests.m_SkipServerAction = 1;
      VariantNotify();
      break;
    case IDC_CLIENTMSG_OK:
      m_ClientMessage.RequestClose();
      m_LobbyRequests.m_CloseNotice = 1;
      break;
    case IDC_LOBBY_OK:
      // The answer to the lobby's modal dialog: 1 for OK, 2 for cancel.
      m_nDialogResult = 1;
      break;
    case IDC_LOBBY_CANCEL:
      m_nDialogResult = 2;
      break;
    case IDC_LOBBY_INSTALLER:
      RaiseInstaller();
      break;
    case IDC_LOBBY_GAMESETTINGS:
      // Game id 0 opens the settings without a game, unlike the menu's settings choice, which sets
      // its base id.
      m_nGameId = 0;
      SetState(MC_GAMESETTINGS);
      break;
    case IDC_LOBBY_POKER:
      StartPokerClient();
      break;
    case IDC_LOBBY_RETURN:
    case XCNTRL_CLOSE:
      if (IsLeaving()) break;
      // Return and close both ask to quit; only the return button marks that the client goes back
      // to its caller.
      m_bReturnToCaller = controlId == IDC_LOBBY_RETURN ? 1 : 0;
      SetState(MC_QUITREQUEST);
      break;
    case IDC_LOBBY_INSTALLGAME:
    case IDC_LOBBY_INSTALLGAME2:
      // Installs the game currently held in m_nGameId.
      FetchGame(m_nGameId);
      break;
    case IDC_LOBBY_MINIMISE:
      MinimiseClient();
      break;
    case IDC_INFODESK_PAGEBACK:
      // PageInfoDesk takes 1 to page back and 2 to page on.
      PageInfoDesk(1);
      break;
    case IDC_INFODESK_PAGEON:
      PageInfoDesk(2);
      break;
    case IDC_REFER_PAGE:
      OpenResourcePage(STR_REFER_INFO_PAGE);
      break;
    case IDC_COMP_INFO:
      OpenResourcePage(STR_COMP_INFO);
      break;
    case IDC_REFER_SEND:
      // Refer and convert send nothing while a notice is showing.
      if (!m_ClientMessage.IsOpen()) ReferAFriend();
      break;
    case IDC_COMP_CONVERT:
      if (!m_ClientMessage.IsOpen()) SendInfoRequest(COMP_CONVERT_POINTS);
      break;
    case IDC_LOBBYPOPUP_CLOSE:
      m_LobbyRequests.m_ClosePopup = 1;
      break;
    default:
      break;
  }
  return 1;
}

void CMainClient::RaiseInstaller() {
  const std::string title = GetCommonString(COMMON_STRING_INSTALLER_TITLE);
  // When the installer's window, found by its title, can be brought to the front, no second copy
  // is started.
  if (!title.empty() && xSetForegroundWindow(title.c_str())) return;
  // Returns quietly when the program is missing or fails to start; only a start that succeeded
  // waits.
  if (!xProgramExists(INSTALLER_PROGRAM) || xExecuteFile(INSTALLER_PROGRAM, "") == -1) return;
  // The installer's window takes a moment to come up.
  xSleep(LOBBY_INSTALLER_WAIT_MS);
}

void CMainClient::MinimiseClient() {
  const std::string title = GetCommonString(COMMON_STRING_APPLICATION_NAME);
  // Nothing happens when the title string is empty.
  if (!title.empty()) xSetWindowMiniMized(title.c_str());
}

void CMainClient::StartPokerClient() {
  // Without any installed poker clients the poker page is opened instead.
  if (!m_pPokerClients || !m_nPokerClients) {
    OpenResourcePage(STR_POKER_PAGE);
    return;
  }
  // The name from STR_WAITLIST_TITLE is tried first, falling back to POKER_DEFAULT_NAME when
  // missing, then the one from STR_WAITLIST_TEXT; an empty name matches only an entry whose name
  // is empty.
  int32_t choice = FindPokerClient(m_pPokerClients, m_nPokerClients, GetMainString(STR_WAITLIST_TITLE, POKER_DEFAULT_NAME));
  if (choice < 0) choice = FindPokerClient(m_pPokerClients, m_nPokerClients, GetMainString(STR_WAITLIST_TEXT, ""));
  if (choice < 0) {
    // None of the installed clients is the casino's own: its page offers it.
    OpenResourcePage(STR_POKER_PAGE);
    return;
  }
  // The chosen index is kept and the client asks to quit; the poker client isn't started here.
  m_nPokerClientChoice = choice;
  SetState(MC_QUITREQUEST);
}
