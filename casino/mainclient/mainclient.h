// The main client: the one object that carries the whole client from the start dialog to the end
// of the program. It owns the connection parameters and proxy settings, the options, the games
// list, the sound and music, the lobby's pictures, the start dialog and the state machine that
// `main` steps once a frame through Ticker.
//
// The process has one client, made by CreateMainClient. StartUp takes it to the start dialog (or,
// with a server host from the command line, straight on to the real-money road); Ticker then
// runs one pass of the state machine a frame until it returns 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/comprows.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/mainclient/infodeskusers.h"
#include "casino/mainclient/userinformation.h"
#include "common/info/proxyentry.h"
#include "common/info/translate.h"
#include "common/tables/moduleentries.h"
#include "common/widgets/waitwindow.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/system/timers.h"

class AppFocus;
class CBitmap;
struct c2stovaError;
struct SForFunCash;
class CChatClient;
class CControlBase;
class CCommNode;
class CCommRemoteClient;
class CAnimationControl;
class CDialog;
class CDynamicLibrary;
class ForFunCashierDialog;
class CPlayerHistoryDll;
class CFVModuleHandler;
class CSlideShow;
class CTableViewBase;
class GameListHolder;
class CGames;
class InstallerLink;
class CKCBL;
class CMemberInfo;
class CMilesMusic;
class COptionsWindow;
class COptions;
class CPalette;
class CResData;
class CSampleContainer;
class CTranslateMessage;
class CXmlDocument;
class CUserProcessNode;
class GameListHolder;
class JackpotWindow;
class TrelvaneLibrary;
struct SXPacket;
struct SXPacketCNode;
class LightSequence;
class LoginSession;
struct PokerClientEntry;
struct TServerMsg;

// The size of the text FormatGameLimits writes.
inline constexpr size_t GAMELIMITS_TEXT_SIZE = 160;

// The proxy settings, in the order the proxy text is read.
enum EProxyKind : int32_t {
  PROXY_SERVER = 0,   // "ServerProxy": the broker link
  PROXY_CHAT = 1,     // "ChatProxy": the chat client
  PROXY_UP = 2,       // "UpProxy": the broker link
  PROXY_CASHIER = 3,  // "CashierProxy", kept
  PROXY_CP = 4,       // "CpProxy", kept
  PROXY_KINDS = 5,
};
inline constexpr const char* PROXY_ENTRY_NAMES[PROXY_KINDS] = {"ServerProxy", "ChatProxy", "UpProxy",
                                                                "CashierProxy", "CpProxy"};

// Reads the five settings from a proxy text "([Name=use,flag,host,port;...])" by
// ReadProxySetting's rules; a text without its brackets, or null, changes nothing.
void ParseProxySettings(const char* text, TProxySetting (&settings)[PROXY_KINDS]);

// The lobby's sound effects (ids in the sample container).
enum ELobbySound : int32_t {
  LOBBYSOUND_CLICK = 0,
  LOBBYSOUND_CLICK2 = 1,
  LOBBYSOUND_GREETING = 2,  // once per run
  LOBBYSOUND_START = 3,     // LC_SFX, the start screen's
  LOBBYSOUND_MENU = 4,      // MENU_SFX, the lobby's
};
inline constexpr int32_t LOBBY_SAMPLE_COUNT = 110;

// Places of "Navigator" below the games' ids.
enum ELobbyPlace : int32_t {
  PLACE_LOBBY = 1,
  PLACE_CASHIER = 2,
  PLACE_INFODESK = 3,
  PLACE_FIRST_GAME = 1000,
};

// A start-dialog control pressed by itself once more than m_Delay ms have passed since m_Start.
struct SAutoPress {
  int32_t m_ControlId = 0;
  uint32_t m_Start = 0;
  uint32_t m_Delay = 0;
};

// What the cashier is handed: the music player, then the info node (neither owned).
struct SCashierPair {
  CMilesMusic* m_pMusic = nullptr;
  CCommNode* m_pInfoNode = nullptr;
};

// The items of the main resources' data chunk that StartUp reads.
struct SMainClientSettings {
  int32_t m_InfoDeskLines = 0;      // INFODESK_NUMLINES
  int32_t m_InfoDeskLineSpace = 0;  // INFODESK_LINESPACE
  int32_t m_StartSoundArg = 0;      // LC_SFX's further number: how the start sound plays
  int32_t m_MenuSoundArg = 0;       // MENU_SFX's further number: 1 plays the lobby sound looped
  int32_t m_IconWidth = 0;          // PLAYERICONS_WIDTH, _HEIGHT
  int32_t m_IconHeight = 0;
  int32_t m_IconsMale = 0;          // PLAYERICONS_MALE, _FEMALE, _OTHER
  int32_t m_IconsFemale = 0;
  int32_t m_IconsOther = 0;
  int32_t m_JoinOnJackpotClick = 0;   // JOINTABLE_ON_JPCLICK
  int32_t m_CollectSysInfo = 0;       // COLLECTSYSINFO
};

// The join that state MC_JOINTABLE starts: what the lobby's game menu picked or the info desk asked.
struct SJoinRequest {
  int32_t m_GameBase = 0;    // the game's id, a multiple of 1000
  int32_t m_TableType = -1;  // the table-type choice, 0 to 3; -1 none
  int32_t m_StartFlag = 0;
  int32_t m_CreateFlag = 0;
  int32_t m_WaitlistFlag = 0;  // a waitlist seat taken while the member dialog was open
};

// What the lobby's dialogs asked for in their callback, done by LobbyTick outside the dispatch.
struct SLobbyRequests {
  int32_t m_CloseServerMessage = 0;
  int32_t m_SkipServerAction = 0;  // with the close: the message's action is not carried out
  int32_t m_CloseNotice = 0;
  int32_t m_OpenPopup = 0;
  int32_t m_ClosePopup = 0;
};

class CMainClient : public CTimer {
 public:
  CMainClient();

  // ---- virtual operations, in slot order ----
  // 1: the client's periodic work (every 100 ms once StartUp is done): the sound effects'
  // sequences and queue.
  void TimerHandler(uint32_t period) override;
  // 2
  ~CMainClient() override;
  // 3: "BalanceInfo" without a value on the info node.
  virtual void RequestBalance();
  // 4: the limits text of a game for the info desk into text (GAMELIMITS_TEXT_SIZE bytes): its
  // name, the bet limit whose choice number is betLimit and, unless the game hides them, the
  // chip denomination of that number ("-1" for either: left out), marked "Practice" for fun. 1
  // written; 0 with text untouched below game 1000 or for a game the list does not hold.
  virtual int32_t FormatGameLimits(int32_t gameId, int32_t betLimit, int32_t denomination, char* text);
  // 5: the chosen player's card on the info desk, and its join button by the module status of
  // the player's game (installed: normal, else disabled).
  virtual void FillInfoDeskPlayer();
  // 6: empty; the second client class uses it.
  virtual void VariantNotify();
  // 7: runs once per pass in the lobby; empty.
  virtual void LobbyTicker();
  // 8: makes the join view; 1 when one exists.
  virtual int32_t CreateJoinView();
  // 9: empty.
  virtual void OnJoinFinished();
  // 10: ignored.
  virtual void SetStartedWithPath(int32_t flag);
  // 11, 12: 0.
  virtual int32_t IsVariantClient();
  virtual int32_t IsStartedWithPath();
  // 13
  virtual void SetState(int32_t state);

  // ---- start-up and the per-frame pass ----
  // Server host, port, chat host, port, cashier host, port, proxy text (or null), the start
  // resource id (0 for none) and a last value that is always 0. 1 ready, 0 when a required item
  // of the main resources, a picture, the start sound, the start dialog or "xrs/message.xrs" is
  // missing (nothing is shown; the caller deletes the client).
  int32_t StartUp(const char* serverHost, int32_t serverPort, const char* chatHost, int32_t chatPort,
                  const char* cashierHost, int32_t cashierPort, const char* proxyText, int32_t startResId,
                  int32_t reserved);
  // One pass; 1 to go on, 0 to end the program's loop.
  int32_t Ticker();
  // The five proxy settings from a proxy text (the text is not kept here).
  void ParseProxyString(const char* text);

  // ---- services of the start dialog and the lobby ----
  static void StartDialogProc(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* owner);
  // Show; or hide behind the screen's persistent grey.
  void ShowStartDialog(int32_t show);
  void PlayLobbySound(int32_t kind, int32_t arg);
  void StopLobbySound(int32_t kind);
  // "Navigator" = place on the info node; 1 when sent.
  int32_t SendNavigator(int32_t place);
  void SetLobbyActive(int32_t active);
  // The lobby background into the persistent screen at 0,0 over 800 x 600 (every mode alike).
  void RedrawLobbyBackground(int32_t mode);
  // The name of a place of "Navigator": the lobby, cashier and info desk strings, a game's show
  // name, else empty. Valid until the games list or the resources change.
  const char* GetPlaceName(int32_t place);
  // The options read again; music and sound effects set by them. resume 1 starts or resumes the
  // music when it is on; 0 leaves a stopped music stopped.
  void ReloadOptions(int32_t resume);

  // ---- server messages over the user-process link ----
  // The raw-packet hook of the user-process link: a closed message is reported first; "Ping" is
  // answered, "Msg" and "Waitlist" fill the server-message record; those three clear keep, every
  // other packet is left as it came. Always 1.
  int32_t OnInfoRawPacket(SXPacket* packet, SXPacketCNode* nodePacket, int32_t& keep);
  // The same as a link's packet hook, for the process's client.
  static int32_t InfoRawPacketHook(SXPacket* packet, SXPacketCNode* nodePacket, int32_t& keep);
  // In state 2 or 3: "MsgReceived" = id, "1" when its action was carried out, else "0"; then 4.
  void AcknowledgeServerMessage();
  TServerMsg* GetServerMessage() const { return m_pServerMessage; }

  // ---- the lobby's services ----
  // Once a pass in the lobby: the lobby's dialogs' closes done; a stored server message shown
  // (but not while a game runs, whose table shows it); the pop-up opened or closed.
  void LobbyTick();
  // Dialog 10 with the message's title, text (each "\n" pair a line break) and icon (10 and up:
  // the first); its second button hidden for a message that cannot be refused ('F', or no
  // action). 0, nothing shown, when the dialog cannot be made.
  int32_t ShowServerMessage(const char* title, const char* text, uint8_t icon, const char* action);
  // The dialog closed and, for the message on show, its action carried out (or skipped when the
  // second button closed it); then acknowledged.
  void CloseServerMessage();
  // The client's notice (section dialogId, else 16) with the caption, text and icon; 0 when no
  // window can be made.
  int32_t ShowNotice(const char* title, const char* text, int32_t icon, int32_t dialogId);
  // With JACKPOTVIEW on, the jackpot window made from ".\xrs\jackpotview.xrs" with the amounts
  // of the window before (reopen: only when none is open). 1 made or not wanted, 0 when it
  // cannot be made.
  int32_t OpenJackpotView(int32_t reopen);
  // The window's amounts kept for the next one, and the window gone.
  void CloseJackpotView();
  // The status of the games list's entry of that index in "modstatus.lst" (1 installed); -1 when
  // the entry or its module name is missing.
  int32_t GetGameStatus(int32_t gameIndex);
  // An installed game's join: its index and the three values kept, the join fields cleared and
  // MC_JOINTABLE. The game's status.
  int32_t StartGameJoin(int32_t gameIndex, int32_t a, int32_t b, int32_t c);
  // The callback of the lobby window and of every dialog the lobby opens (owner: the client). An
  // open game menu hears every event first; then the buttons of the lobby's table act.
  static void LobbyDialogProc(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* owner);
  // The screen's palette kept, and set back as the screen's and the system's palette (before the
  // lobby is drawn again after a module drew with its own).
  void SaveLobbyPalette();
  void RestoreLobbyPalette();
  // 1 when the display can show the full-screen screen, exactly when the options may offer it.
  int32_t ProbeDirectX();
  // The optional 3-D library: 1 without loading when LOADTRELVANE is off; else its Init's result
  // with the main resources and the lobby window's id, 0 when it cannot be loaded or has no Init.
  int32_t LoadTrelvaneLibrary();
  // Its Exit, and the library closed.
  void UnloadTrelvaneLibrary();
  // The library's entries while it is loaded (the idle lobby, the way into a game and back, the
  // end); each 0 when there is none.
  int32_t TrelvaneHandler();
  int32_t TrelvaneInit();
  int32_t TrelvaneExit();
  // "ReferAFriend" with the name and address of the refer-a-friend window, once a run; 1 sent.
  int32_t ReferAFriend();
  // The info desk's list paged: direction 1 back by one entry (from the second on), any other on
  // by one (while entries beyond the rows remain); both mark the list changed.
  void PageInfoDesk(int32_t direction);
  // In MC_INFODESKOPEN: "GetPlayerInfo" for the user the row shows.
  void RequestRowPlayerInfo(int32_t row);
  // The page position whose rows reach the list's last entry (1 for a list the rows hold).
  int32_t LastInfoDeskPosition() const;

  // The lobby's game menu (made with the lobby window), which hears the lobby's events first.
  std::unique_ptr<GameListHolder> m_pGameMenu;
  // The refer-a-friend window (dialog 4500), made by MC_REFERFRIEND.
  std::unique_ptr<CDialog> m_pReferDialog;
  SJoinRequest m_JoinRequest;
  SLobbyRequests m_LobbyRequests;
  // A waitlist seat is being taken; a join asked from the info desk (with its start flag in the
  // join request); the game ends in a new start of the client (for real money).
  int32_t m_bWaitlistJoin = 0;
  int32_t m_bInfoDeskJoin = 0;
  // "ReferAFriend" was sent in this run.
  int32_t m_bReferSent = 0;
  // JACKPOTVIEW of the main resources, the jackpot window and the amounts kept across windows.
  int32_t m_bJackpotView = 0;
  std::unique_ptr<JackpotWindow> m_pJackpotWindow;
  std::vector<SJackpotSaved> m_JackpotSaved;
  // The game join StartGameJoin asked for.
  int32_t m_nJoinGameIndex = -1;
  int32_t m_JoinValues[3] = {};
  // The info desk's users, its first visible entry (from 1) and the changed mark.
  std::vector<SInfoDeskUser> m_InfoDeskUsers;
  int32_t m_nInfoDeskFirst = 1;
  int32_t m_bInfoDeskChanged = 0;

  // ---- the lobby's side roads: web pages, member details, refer-a-friend, game settings, comps ----
  // The options window of the game settings (state 39) while it is open.
  COptionsWindow* GetOptionsWindow() const { return m_pOptionsWindow.get(); }
  // How long the refer-a-friend page waits for the player's details before it opens with what
  // it has.
  static constexpr uint32_t kReferPageWaitMs = 10000;

  // ---- the poker clients installed beside the casino (not owned; the program keeps them) ----
  void SetPokerClients(const PokerClientEntry* clients, uint32_t count);
  const PokerClientEntry* GetPokerClients() const { return m_pPokerClients; }
  uint32_t GetPokerClientCount() const { return m_nPokerClients; }

  // ---- changes of the module status file ----
  // The lobby's game menu registers here (null clears); the installer link's progress notices
  // come through ModStatusChanged.
  using TModStatusCallback = void (*)(intptr_t argument);
  void SetModStatusCallback(TModStatusCallback callback, intptr_t argument) {
    m_pModStatusCallback = callback;
    m_ModStatusArgument = argument;
  }
  void ModStatusChanged() {
    if (m_pModStatusCallback) m_pModStatusCallback(m_ModStatusArgument);
  }

  // The bet setting of the jackpot whose pick asked for a join by type; -1 none.
  int32_t m_nJackpotBetSetting = -1;

  // ---- the lobby's small modal dialogs (the quit confirmation, the poker clients) ----
  // The section made with the lobby's callback and shown, m_nDialogResult cleared; 0 when it
  // cannot be made.
  int32_t OpenLobbyModalDialog(int32_t dialogId);
  // Closes and deletes the dialog once it has an answer, or at once with force.
  void CloseLobbyModalDialog(int32_t force);
  CDialog* GetLobbyModalDialog() const { return m_pLobbyModal.get(); }
  // An "XML" item on the info node whose document holds the request path ("integration:
  // accountupdate" gives <integration><accountupdate/></integration>); 1 when sent.
  int32_t SendIntegrationRequest(const char* requestPath);

  // ---- the client's notice (dialog 16), which the program's shortcuts show ----
  ClientMessageWindow& GetClientMessage() { return m_ClientMessage; }

  // ---- the player's details, for the refer-a-friend page ----
  // "GetUserInfo" without values on the info node: the details are asked for, none received.
  void GetUserInfo();
  // The "UserInfo" reply while the details are asked for: read into m_UserInfo, marked received,
  // no longer asked for. 1 when read; 0, changing nothing, when not asked for or not there.
  int32_t ReadUserInfoReply(CKCBL& record);
  // The source with the "%KEY%" words of usertemplate.h filled in from m_UserInfo.
  void ExpandUserTemplate(const char* source, std::string& result);
  SUserInformation m_UserInfo;
  int32_t m_bUserInfoReceived = 0;
  int32_t m_bUserInfoRequested = 0;

  // ---- the comp program ----
  // The lobby put aside, the please-wait window and "GetCompOptions".
  void OpenCompProgram();
  // The windows cleared and the lobby back.
  void CloseCompProgram();
  // An item of that keyword without values on the info node; 1 when sent.
  int32_t SendInfoRequest(const char* keyword);
  // Every comp reply the record holds, each to its handler; replies for a window that is not
  // open are ignored.
  void HandleCompReplies(CKCBL& record);
  // The window of each list reply, filled with its rows.
  void DisplayCompWindow(CKCBL& record);
  void DisplayCompHistoryWindow(CKCBL& record);
  void DisplayCompCashBackHistoryWindow(CKCBL& record);
  // A history window (IDD_COMP_HISTORY or IDD_COMP_CASHBACK_HISTORY) and its request; 0, with a
  // message and the lobby back, when it cannot be made.
  int32_t OpenCompHistoryWindow(int32_t section);
  void CloseCompHistoryWindow();
  // The rows freed and the comp windows destroyed.
  void ClearCompWindows();
  CDialog* GetCompWaitDialog() const { return m_pCompWait.get(); }
  CDialog* GetCompDialog() const { return m_pCompDialog.get(); }
  CDialog* GetCompHistoryDialog() const { return m_pCompHistory.get(); }
  const std::vector<SCompRow>& GetCompRows() const { return m_CompRows; }
  int32_t IsCompProgramOpen() const { return m_bCompOpen; }
  // The lobby's callback, which the lobby window and the comp windows report through (their user
  // value is the client); tests may put their own in its place.
  TWinCallback m_pLobbyCallback = &CMainClient::LobbyDialogProc;

  // ---- the lobby window, its balance display and the info desk ----
  // Dialog 2000 with the lobby callback, its slide shows, game menu, button states and jackpot
  // view; state 17 and 1, or 0 when a piece cannot be made (what was made stays for the end).
  int32_t CreateLobbyGui();
  // The player's name and the three balances into the lobby window (controls it lacks are left).
  void RefreshBalanceDisplay();
  // Comps are earned with real money: for fun none waits and no round counts.
  void ShowNoCompRefund();
  // The name the lobby and the room show the player by.
  const char* ShownPlayerName() const;
  // The news line (227) from string 10700, or the login's news when 10700 is missing or the
  // client has no local user process; started at speed 20.
  void UpdateLobbyScrollText();
  // At most one record of the info node, every reply keyword it holds acted on.
  void HandleInfoNodeReplies();
  // The info desk's operations (states 18, 19 and 22).
  void FillInfoDesk();
  void InfoDeskTicker();
  void ClearInfoDesk();
  void DrawPlayerIcon(int32_t kind, int32_t index);
  CDialog* GetLobbyWindow() const { return m_pLobbyWindow.get(); }
  CDialog* GetInfoDeskWindow() const { return m_pInfoDesk.get(); }
  GameListHolder* GetGameMenu() const { return m_pGameMenu.get(); }
  JackpotWindow* GetJackpotWindow() const { return m_pJackpotWindow.get(); }
  int32_t GetSlideShowCount() const { return static_cast<int32_t>(m_SlideShows.size()); }
  CSlideShow* GetSlideShow(int32_t n) const;
  CAnimationControl* GetLobbyAnimation() const { return m_pLobbyAnimation.get(); }
  int32_t GetInfoDeskRowCount() const { return static_cast<int32_t>(m_InfoDeskRows.size()); }
  // Control part (0 name, 1 text, 2 place, 3 button) of a cloned row; null past the rows.
  CControlBase* GetInfoDeskRowControl(int32_t row, int32_t part) const;
  SPlayerInfo m_LobbyPlayer;
  SInfoDeskPlayer m_DeskPlayer;
  // The refer-a-friend window's result, cleared by its reply.
  int32_t m_nReferFriendResult = 0;
  // Set by the join states while a join view exists: the desk then leaves the lobby as it is and
  // gives the view back (26) when it closes.
  int32_t m_bJoinViewExists = 0;
  // ---- the game, cashier, play-history and system-information modules ----
  // State 23's and the direct start's launch: the module of m_nTableId's game runs one table
  // visit behind the waiting window. 0 when the module reported the link lost (result 0), else 1
  // (also when the module could not be loaded).
  int32_t LaunchGameModule();
  // The flags word the next launch hands over, from the money mode and the join's values.
  int32_t GameModuleFlags();
  // The module file of m_nTableId's game ("<module>.dll"; ".dll" when the game has none).
  std::string GameModuleFile() const;
  // The play-history viewer module by another name (the client's is "quillet.dll").
  void SetPlayerHistoryModule(const char* moduleName);
  CPlayerHistoryDll* GetPlayerHistory() const { return m_pPlayerHistory.get(); }
  ForFunCashierDialog* GetForFunCashier() const { return m_pForFunCashier.get(); }
  int32_t IsCashierModuleLoaded() const { return m_pCashierLib != nullptr; }
  // What the join view (state 26) leaves for the next launch: the join flags word as the module
  // takes it, the view's created table, and the variant view's extra value.
  int32_t m_nJoinFlags = 0;
  int32_t m_bJoinCreatedTable = 0;
  int32_t m_nJoinViewExtra = 0;

  // ---- joining and playing a table, the lost link, the poker clients ----
  // A new join view of that type: 0 the table window, 1 the room view; null for any other type.
  virtual std::unique_ptr<CTableViewBase> MakeJoinView(int32_t joinType);
  CTableViewBase* GetJoinView() const { return m_pJoinView.get(); }
  // The join view gone (m_bJoinViewExists cleared).
  void DeleteJoinView();
  // The lobby's status text: string 10751 after a game (nothing shows it).
  const std::string& GetLobbyStatus() const { return m_LobbyStatus; }
  // The installed poker client the row of the poker-client list shows (rows from 1, the last
  // client first); -1 for a row the list does not have.
  int32_t PokerClientOfRow(int32_t row) const;

  // ---- accessors ----
  CCommNode* GetInfoNode() const { return m_pInfoNode; }
  COptions* GetOptions() const { return m_pOptions.get(); }
  CResData* GetMainResData() const;
  CGames* GetGames() const { return m_pGames.get(); }
  CFVModuleHandler* GetModuleList() const { return m_pModuleList.get(); }
  CMilesMusic* GetMusic() const { return m_pMusic.get(); }
  CSampleContainer* GetSamples() const { return m_pSamples.get(); }
  CTranslate& GetTranslate() { return m_Translate; }
  // The link to the installer, made once the games list is read (the module-list state); null
  // before. The game menus register their progress callback on it (SetProgressCallback).
  InstallerLink* GetInstallerLink() const { return m_pInstallerLink.get(); }
  const std::string& GetServerHost() const { return m_ServerHost; }
  int32_t GetServerPort() const { return m_nServerPort; }
  const std::string& GetChatHost() const { return m_ChatHost; }
  int32_t GetChatPort() const { return m_nChatPort; }
  const std::string& GetCashierHost() const { return m_CashierHost; }
  int32_t GetCashierPort() const { return m_nCashierPort; }
  const TProxySetting& GetProxy(int32_t kind) const { return m_Proxy[kind]; }
  const std::string& GetProxyText() const { return m_ProxyText; }
  const SCashierPair& GetCashierPair() const { return m_CashierPair; }
  const SMainClientSettings& GetSettings() const { return m_Settings; }
  const std::string& GetMemberType() const { return m_MemberType; }
  CBitmap* GetLobbyBackground() const { return m_pLobbyBackground.get(); }
  CBitmap* GetPlayerIconSheet() const { return m_pPlayerIconSheet.get(); }
  CBitmap* GetPlayerIcon() const { return m_pPlayerIcon.get(); }
  CTranslateMessage* GetMessageResData() const { return m_pMessageRes.get(); }
  CDialog* GetStartDialog() const { return m_pStartDialog.get(); }
  int32_t GetAnimatorCount() const { return static_cast<int32_t>(m_Animators.size()); }
  const LightSequence* GetAnimator(int32_t n) const;

  // ---- the state machine ----
  int32_t m_nState = 0;
  int32_t m_nStartupStep = 0;
  int32_t m_nMoneyMode = 0;  // EMoneyMode; a game's flags word while it runs
  std::unique_ptr<SAutoPress> m_pAutoPress;
  // Links and nodes (owned).
  CCommNode* m_pInfoNode = nullptr;
  CCommRemoteClient* m_pUserProcessLink = nullptr;
  // Play for fun: the user process in this process, beside the info node.
  CUserProcessNode* m_pLocalUserProcess = nullptr;
  CChatClient* m_pChatClient = nullptr;
  std::unique_ptr<LoginSession> m_pLoginSession;
  TServerMsg* m_pServerMessage = nullptr;
  int32_t m_bLobbyBuilt = 0;
  // The wait for the chat server on the way to the lobby; whether its connect went out.
  std::unique_ptr<CWaitWindow> m_pChatWait;
  int32_t m_bChatAsked = 0;
  // Joining and playing.
  int32_t m_nGameId = 0;
  int32_t m_nTableId = 0;
  int32_t m_nJoinMode = -1;
  int32_t m_bJoinAtStart = 0;
  int32_t m_nJoinTableType = 0;   // JOINTABLE_TYPE
  int32_t m_nRejoinTableId = -1;
  int32_t m_bJoinByType = 0;
  int32_t m_bCreateTable = 0;
  int32_t m_bCashierRequest = 0;
  int32_t m_nDirectStartGame = 0;  // QUICKGAMESTART
  // Handed to the join view as they stand.
  int32_t m_nJoinViewFirst = 904;
  int32_t m_nJoinViewSecond = -1;
  // Leaving, and the account refresh after the web cashier.
  int32_t m_nPreExitStep = 0;
  uint32_t m_nPreExitTimeout = 0;  // PREEXITWAIT_TIMEOUT, ms
  int32_t m_nFocusStep = 0;
  uint32_t m_nFocusDelay = 0;      // UPDATEDELAYFROMWEBCASHIER, ms
  int32_t m_nDialogResult = 0;
  // The exit request that `main` reads after the loop.
  int32_t m_bRestartClient = 0;
  // The ticker ended the run on a failure of the client's own (not the player's or a restart's end).
  int32_t m_bEndedOnAFailure = 0;
  int32_t m_bReturnToCaller = 0;
  int32_t m_nPokerClientChoice = -1;
  // Node logs.
  int32_t m_bLog = 0;
  // Sound: effects on (SOUND sets it for the start screen), the jukebox allowed in the start
  // screen, the music left to start with the greeting, a sound device there.
  int32_t m_bSoundEffects = 1;
  int32_t m_bJukeboxInLauncher = 1;
  int32_t m_bMusicAtSpeech = 1;
  int32_t m_bSoundAvailable = 1;
  // The login runs by itself (its name and password both came from the saved values): the
  // connection state asks the broker's login to press OK ("ClickOnOKWhenLogin=1;").
  int32_t m_bLoginRunsByItself = 0;

 protected:
  // Connection parameters, as StartUp or the connection check set them.
  std::string m_ServerHost;
  int32_t m_nServerPort = 0;
  std::string m_ChatHost;
  int32_t m_nChatPort = 0;
  std::string m_CashierHost;
  int32_t m_nCashierPort = 0;
  TProxySetting m_Proxy[PROXY_KINDS];
  // The proxy text as received, handed on to the cashier.
  std::string m_ProxyText;

  std::unique_ptr<COptions> m_pOptions;
  std::unique_ptr<CFVModuleHandler> m_pModuleList;
  std::unique_ptr<CGames> m_pGames;
  std::unique_ptr<InstallerLink> m_pInstallerLink;
  std::unique_ptr<CMilesMusic> m_pMusic;
  std::unique_ptr<CSampleContainer> m_pSamples;
  std::unique_ptr<CBitmap> m_pLobbyBackground;
  std::unique_ptr<CBitmap> m_pPlayerIconSheet;
  std::unique_ptr<CBitmap> m_pPlayerIcon;
  std::unique_ptr<CTranslateMessage> m_pMessageRes;  // "xrs/message.xrs"
  CTranslate m_Translate;
  SCashierPair m_CashierPair;
  SMainClientSettings m_Settings;
  std::string m_MemberType;  // STR_MEMBERTYPE, the casino code

  std::unique_ptr<CDialog> m_pStartDialog;
  std::vector<std::unique_ptr<LightSequence>> m_Animators;
  std::unique_ptr<CDialog> m_pLobbyWindow;
  std::vector<std::unique_ptr<CSlideShow>> m_SlideShows;
  std::unique_ptr<CAnimationControl> m_pLobbyAnimation;
  std::unique_ptr<CDialog> m_pInfoDesk;
  std::vector<std::vector<TGuiCtrl*>> m_InfoDeskRows;
  ClientMessageWindow m_ClientMessage;
  const PokerClientEntry* m_pPokerClients = nullptr;
  uint32_t m_nPokerClients = 0;
  TModStatusCallback m_pModStatusCallback = nullptr;
  intptr_t m_ModStatusArgument = 0;

 private:
  // StartUp's parts; each 0 when a required piece is missing.
  int32_t StartWithServer(const char* serverHost, int32_t serverPort, const char* chatHost, int32_t chatPort,
                          const char* cashierHost, int32_t cashierPort, const char* proxyText);
  int32_t OpenStartScreen();
  // A real-money start that cannot go on: the start screen again, the login left behind.
  void ReturnToStartScreen();
  void StartAnimators(CResData& res);
  int32_t ReadStartScreenItems(CResData& res, int32_t startResId);
  int32_t LoadLobbyBackground(CResData& res);
  int32_t ReadLobbyItems(CResData& res);
  int32_t LoadLobbySounds(CResData& res);
  int32_t LoadPlayerIcons(CResData& res);
  void PrepareLobbyDrawing();
  int32_t LoadMessageResources();
  void KeepProxyText(const char* proxyText);

  // The pass around the states.
  void TickLinks();
  void NoteTheEnd();
  void TickMusicCountdown();
  int32_t RunState();
  // States and the steps of MC_STARTUP; each 0 ends the program's loop.
  int32_t StateStartup();
  int32_t StepStartDialog();
  int32_t StepCampaignCode();
  int32_t StepShowStart();
  int32_t StepSecondPage();
  int32_t StepRealMoney();
  int32_t StepForFun();
  // The local user process on the player database (forfunstep.cpp); false with the database's
  // failure when it cannot be opened even on a copy kept for the run.
  bool StartLocalUserProcess(const SForFunCash& cash, c2stovaError& failure);
  // A practice database that could not be opened (practicedamaged.cpp): the question when it is
  // damaged, else the cause told; the start screen stays.
  int32_t OfferNewPracticeDatabase(const c2stovaError& failure);
  int32_t StepPracticeDamaged();
  int32_t StateCloseStartScreen();
  int32_t StateCampaign();
  int32_t StateLoginDialog();
  int32_t StateLogin();
  // The connection information and the module list (validationstates.cpp), the unfinished game
  // of an earlier session (resumestate.cpp).
  int32_t StateConnectInfo();
  int32_t StateModuleList();
  void OpenCheckWindow(int32_t section);
  void CloseCheckWindow();
  int32_t ReadGamesList();
  void MakeInstallerLink();
  int32_t StateResumeTable();
  // The user-process link, the agreement and the lobby chat (real money), and the way out.
  int32_t StateBroker();
  int32_t StateAgreement();
  int32_t StateChatStart();
  int32_t StateChatConnect();
  // Where the chat stands: its connection refused, made and lost before a word, or answered.
  enum class EChatReach { UnderWay, Answered, Refused, Lost };
  EChatReach ReachChat();
  // The lobby goes on without chat.
  void DropChat();
  // The chat's wait window goes; on to the system-information state.
  void EndChatWait();
  int32_t StateQuitRequest();
  int32_t StateQuitConfirm();
  int32_t StateUserQuit();
  int32_t StatePreExit();
  void FlushUserProcessLink();
  void OpenLeavingPage();
  // The lobby prepared, built and idle (lobbystates.cpp).
  int32_t StatePrepareGui();
  int32_t StateCreateGui();
  int32_t StateLobby();
  void SendPlayerInfoRequest();
  void DirectStart();
  void OpenStartFile();
  void PollJackpots();
  void RefreshAccountAfterWebCashier();
  // The modules' states (sysinfostate.cpp, cashierstates.cpp, historystates.cpp) and the launch's
  // parts (gamelaunch.cpp).
  int32_t StateSysInfo();
  int32_t StateOfflineLog();
  int32_t StateCashier();
  int32_t StateCashierRun();
  int32_t StateCashierExit();
  int32_t StateHistory();
  int32_t StateHistoryRun();
  int32_t StateHistoryExit();
  int32_t LoadCashierModule();
  // Forgets the entry points and closes the library (the cashier is not exited).
  void CloseCashierModule();
  // The message under 13201, the lobby back; state 17.
  int32_t CashierFailed();
  // Joining and playing (joinstates.cpp, playstate.cpp), the wait for the restart
  // (waitrestart.cpp) and the poker clients (pokerstates.cpp).
  int32_t StateJoinTable();
  int32_t StateJoinWait();
  int32_t StateJoinCancel();
  int32_t StatePlay();
  int32_t StateWaitRestart();
  int32_t StateStartPoker();
  int32_t StateStartPokerWait();
  int32_t InitJoinView();
  void TellViewForFunGames();
  int32_t TakeJoinViewRequest();
  void TakeJoinAnswer(int32_t tableId, int32_t extra);
  // "Couldn't init jointable" under 13201, and the join cancelled.
  void JoinViewFailed();
  // The jackpot window made again when a join closed one and none stands now.
  void ReopenJackpotView();
  // A server message on show waits for the player's answer before the game starts; 1 once none
  // waits (its action run).
  int32_t SettleServerMessage();
  void ChatBackToLobby();
  void RedrawScreen();
  // The module's answer taken: the state and requests it asks for; 0 for a lost link, else 1. A
  // for-fun table has no link to lose: one that ended comes back to the lobby.
  int32_t TakeGameModuleResult(int32_t result, bool realMoney);
  void PressStartControl(int32_t controlId);
  void StopAnimators();
  // Opens a page of the main resources in the browser; a message when none can be started. A
  // page the resources do not name opens nothing.
  void OpenResourcePage(int32_t stringId);
  void OpenWebPage(const char* address);
  // The message that the address could not be opened ("Failed to find browser").
  void ShowBrowserFailure(const char* address);
  // The pages whose opener started and found no browser since the last pass, each told so.
  void ReportFailedPages();
  void ApplyMusicOptions(COptions& options, int32_t resume);
  void ApplySoundOptions(COptions& options);

  // The lobby window's parts (lobbywindow.cpp), the info desk's states and rows (infodesk*.cpp)
  // and the reply step's keywords (inforeplies.cpp).
  int32_t MakeSlideShows(CResData& res);
  void SetLobbyButtonStates();
  void SetLobbyControlState(int32_t controlId, int32_t state);
  void StartLobbyAnimation(CResData& res);
  void FreeLobbyParts();
  int32_t StateInfoDesk();
  int32_t StateInfoDeskOpen();
  int32_t StateInfoDeskClose();
  void DrawInfoDeskRows();
  void ReplyBalanceCheck(CKCBL& record);
  void ReplyPlayerInfo(CKCBL& record);
  void ReplyUserTable(CKCBL& record);
  void ReplyUserList(CKCBL& record);
  void ReplyReferAFriend(CKCBL& record);
  void ReplyBalanceInfo(CKCBL& record);
  void ReplyCompRefundStatus(CKCBL& record);
  void ReplyXml(CKCBL& record);
  void ReplyPreUserQuit(CXmlDocument& document);
  void ShowExitDebit(const char* message);
  // A money value as the lobby writes it (TRANSLATE_MONEY_FORMAT in the currency pattern) into a control of
  // the lobby window whose text holds at least minSize bytes.
  void SetLobbyMoney(int32_t controlId, const CHugeFixedPoint<10, 10>& amount, int32_t minSize,
                     const char* format = nullptr);
  // One of the two further balances: its amount when the server told one, else "-".
  void SetFurtherBalance(int32_t controlId, int32_t valid, const CHugeFixedPoint<10, 10>& amount);

  // The comp program's parts.
  void ShowCompWait();
  void HandleCompOptions(CKCBL& record);
  void ShowCompInfoWindow(int32_t section);
  void HandleCompMessage(CKCBL& record, const char* keyword, int32_t textValue, const char* caption, int32_t icon);
  // The comp dialog or the history dialog made from a section; on failure the message with that
  // caption, and the lobby back.
  int32_t MakeCompWindow(std::unique_ptr<CDialog>& slot, int32_t section, const char* failureCaption);
  void FillCompRows(CDialog& dialog, CKCBL& record, const char* keyword, const SCompRowLayout& layout,
                    const char* caller);

  // The lobby's side roads (sideroadstates.cpp, memberstate.cpp, gamesettingsstate.cpp,
  // compstates.cpp).
  int32_t StateOpenPage();
  int32_t StateMemberInfo();
  void TakeMemberDetails(const CMemberInfo& member);
  int32_t StateReferFriend();
  // The state of an open window of the lobby's: the program's quit wish closes it by closeState.
  int32_t CloseOnQuitWish(int32_t closeState);
  int32_t StateReferFriendClose();
  int32_t StateReferPage();
  int32_t StateGameSettings();
  int32_t OpenGameSettingsWindow();
  int32_t CloseGameSettingsWindow();
  int32_t StateCompProgram();
  int32_t StateCompProgramClose();
  int32_t StateCompDetail();
  int32_t StateCompDetailClose();
  // The lobby's chat connected under the login's name (state 13, and again after a change of
  // name); what CChatClient::Connect gives.
  int32_t ConnectChat(int32_t alreadyConnected);
  std::unique_ptr<COptionsWindow> m_pOptionsWindow;
  // Option 420000 when the window opened: a display mode changed by it restarts the client.
  int32_t m_nDisplayModeBefore = 0;
  // The refer-a-friend page waits since this time (xGetTime) for the player's details.
  int32_t m_bReferPageWaiting = 0;
  uint32_t m_nReferPageStart = 0;

  std::unique_ptr<CDialog> m_pCompWait;
  std::unique_ptr<CDialog> m_pCompDialog;
  std::unique_ptr<CDialog> m_pCompHistory;
  std::string m_CompInfoText;
  std::vector<SCompRow> m_CompRows;
  int32_t m_bCompOpen = 0;

  std::unique_ptr<CDialog> m_pLobbyModal;
  // When the wait for the server's word before quitting began (xGetTime).
  uint32_t m_nPreExitStart = 0;
  // Whether the window has the focus, for the return from the web cashier (from the lobby on), and
  // when the return was seen (xGetTime).
  std::unique_ptr<AppFocus> m_pAppFocus;
  uint32_t m_nFocusStart = 0;
  // The lobby's services' parts.
  void OnLobbyEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value);
  void OnGameMenuResult(int32_t result);
  // The installer asked for the game, and the player told what happens (gamefetch.cpp): for the
  // menu's choice, or as a repair (the game's files told as damaged or missing).
  void FetchGame(int32_t gameId);
  void RequestFetch(int32_t gameId, bool damaged);
  // The first of the files that could not be used that the game's entry lists (its own files and
  // those it shares); "" when none.
  std::string DamagedFileOfGame(int32_t gameId, const std::vector<std::string>& failed) const;
  // The game marked as needing its files again, and its repair fetched and told.
  void RepairGame(int32_t gameId);
  // The files the loaders could not use since the last look, wherever they were met (a table, the
  // room view, a notice): the first an installed game lists is told as that game's damaged files
  // and its repair fetched, the game the player was opening asked first. Whether one was.
  bool RepairGameOfUnloadableFiles(int32_t openingGameId);
  // Each pass of the lobby: once the installer asked for a game has ended (seen running, or the
  // one started for it collected at its end, however early) and none runs, a fetch it left undone
  // is told, and its status taken back so that it may be asked for again (gamefetch.cpp).
  void WatchFetches();
  struct SFetching {
    int32_t m_GameId;
    std::string m_Name;
    bool m_SeenRunning;                    // the installer was seen running since the request
    std::shared_ptr<const bool> m_pEnded;  // the installer started for it has ended; null: none was started
  };
  std::vector<SFetching> m_Fetching;
  // The command of a control of the lobby's table; 0 when the control has none.
  int32_t OnLobbyCommand(int32_t windowId, int32_t controlId);
  int32_t OnStateButton(int32_t controlId);
  void RaiseInstaller();
  void MinimiseClient();
  void StartPokerClient();
  int32_t IsLeaving() const;

  void CloseServerMessageDialog();
  void RunServerAction(TServerMsg& msg);
  void JoinWaitlistTable(TServerMsg& msg);
  void OpenLobbyPopup();

  std::unique_ptr<CDialog> m_pServerMsgDialog;
  std::unique_ptr<CBitmap> m_pServerMsgIcon;
  std::unique_ptr<CDialog> m_pLobbyPopup;
  std::unique_ptr<CPalette> m_pLobbyPalette;
  std::unique_ptr<TrelvaneLibrary> m_pTrelvane;

  // The cashier module and its entry points (set while it runs); the practice-money refill for
  // fun; the play-history loader.
  std::unique_ptr<CDynamicLibrary> m_pCashierLib;
  TCashierInit m_pCashierInit = nullptr;
  TCashierTicker m_pCashierTicker = nullptr;
  TCashierExit m_pCashierExit = nullptr;
  std::unique_ptr<ForFunCashierDialog> m_pForFunCashier;
  std::unique_ptr<CPlayerHistoryDll> m_pPlayerHistory;

  std::unique_ptr<CTableViewBase> m_pJoinView;
  // A join closed the jackpot window: the lobby gets it back afterwards.
  int32_t m_bJackpotClosedByJoin = 0;
  std::string m_LobbyStatus;

  int32_t m_bGreetingPlayed = 0;
  // The music countdown: armed on the first pass when the music waits for the greeting.
  int32_t m_bFirstPass = 1;
  int32_t m_bMusicCountdown = 0;
  int32_t m_nMusicPasses = 0;
};

// Called by every pass of Ticker before the state's work, with the state and step it will do;
// null for none. For tests that follow the machine pass by pass.
using TClientPassObserver = void (*)(const CMainClient& client);
void SetClientPassObserver(TClientPassObserver observer);

// The process's client, made on first use (the class named by TYPEOFCLIENT of "xrs/common.xrs");
// null when that script cannot be loaded or the client cannot be made. Deleting the client lets
// the next call make a new one.
CMainClient* CreateMainClient();
// The process's client, or null.
CMainClient* GetMainClient();
// The maker of the next client CreateMainClient makes (tests put a class of theirs there); null
// makes the class TYPEOFCLIENT names.
using TMainClientMaker = CMainClient* (*)();
void SetMainClientMaker(TMainClientMaker maker);
// TYPEOFCLIENT of "xrs/common.xrs" (0 when the item is missing); false when the script cannot
// be loaded.
bool ReadClientType(int32_t& type);
