// The lobby window in which the player picks a table of one game and sits down: one table at a
// time with its settings, seats and players, stepping through the game's tables, creating a table
// or joining one, and the create or join exchange until the game can start. The main client
// makes it, calls Init once and Ticker each frame until it reports done; the table-list view and
// the poker lobby derive from it and override its virtual operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/join/tablejoinexchange.h"
#include "common/widgets/waitwindow.h"
#include "casino/lobby/playericoncut.h"
#include "casino/lobby/tablelist.h"
#include "casino/lobby/tablesettingswalk.h"

class CBitmap;
class CCommNode;
class CDialog;
class CFVModuleHandler;
class CGameTableSettings;
class CResData;
class CStatic;
class GamestxtCFVModule;
struct TGuiCtrl;

// Sections and controls of the game's lobby script.
enum ETableViewId : int32_t {
  TABLEVIEW_WINDOW = 110,
  TABLEVIEW_SEAT_BUTTON = 120,  // 120 + seat
  TABLEVIEW_WAIT = 130,
  TABLEVIEW_WAIT_TEXT = 104,
  TABLEVIEW_WAIT_BAR = 105,
  TABLEVIEW_PREVIOUS = 150,
  TABLEVIEW_NEXT = 151,
  TABLEVIEW_DESCRIPTION = 170,
  TABLEVIEW_JOIN_ANY = 171,
  TABLEVIEW_JOIN_ANY2 = 172,
  TABLEVIEW_PASSWORD = 230,
  TABLEVIEW_PASSWORD_EDIT = 231,
  TABLEVIEW_REFUSAL = 232,
  TABLEVIEW_OK = 101,
  TABLEVIEW_CANCEL = 106,
  TABLEVIEW_INFODESK = 402,
  TABLEVIEW_CREATE = 403,
  TABLEVIEW_SHOWNAME = 400,
  TABLEVIEW_SHOWNAME2 = 404,
  TABLEVIEW_SETTINGS = 405,
  TABLEVIEW_CASHIER = 406,
  TABLEVIEW_KIND_GROUP = 501,
  TABLEVIEW_KIND_PUBLIC = 502,
  TABLEVIEW_KIND_RESERVED = 503,
  TABLEVIEW_KIND_PRACTICE = 506,
  TABLEVIEW_NAME_TAG = 600,  // 600 + seat
};

// Game resources' values and main resources' texts the window reads.
inline constexpr int32_t TABLEVIEW_SEAT_COUNT_VALUE = 20002;
inline constexpr int32_t TABLEVIEW_ICON_SHEET_STRING = 11001;
inline constexpr int32_t TABLEVIEW_TEXT_CREATING = 13100;
inline constexpr int32_t TABLEVIEW_TEXT_JOINING = 13101;
inline constexpr int32_t TABLEVIEW_TEXT_ASKING = 13102;
inline constexpr int32_t TABLEVIEW_TEXT_BALANCE_CAPTION = 13103;
inline constexpr int32_t TABLEVIEW_TEXT_BALANCE = 13104;
// What a table the player database did not take costs (the cause and the file follow).
inline constexpr int32_t TABLEVIEW_TEXT_NOT_WRITTEN = 13105;
// The casino did not answer a create or a join within the wait's bound.
inline constexpr int32_t TABLEVIEW_TEXT_NO_ANSWER = 13106;
inline constexpr int32_t TABLEVIEW_TEXT_NO_VALUES = 12010;
// Controls 120-129 and 600-609 hold the seats.
inline constexpr int32_t TABLEVIEW_MAX_SEATS = 10;
inline constexpr const char* TABLEVIEW_MIN_BALANCE = "0.01";

enum ETableViewAction : int32_t { TABLEVIEW_NO_ACTION = 0, TABLEVIEW_ACTION_CREATE = 1, TABLEVIEW_ACTION_JOIN = 2 };

enum ETableJoinState : int32_t {
  JOINSTATE_IDLE = 0,
  JOINSTATE_CREATING = 1,
  JOINSTATE_JOINING = 2,
  JOINSTATE_ASK_PASSWORD = 3,
  JOINSTATE_PASSWORD_SENT = 4,
  JOINSTATE_REFUSED = 5,
  JOINSTATE_LOCAL_CREATED = 6,
  JOINSTATE_WAIT_FOR_TABLE = 7,
};

// What the window asks the main client for, in the order the main client asks.
enum ETableViewRequest : int32_t {
  TABLEVIEW_REQUEST_INFODESK = 0,  // main state 18
  TABLEVIEW_REQUEST_SETTINGS = 1,  // main state 39
  TABLEVIEW_REQUEST_CASHIER = 2,   // main state 32
  TABLEVIEW_REQUESTS = 3,
};

// The caller's game description.
struct STableGameDescription {
  int32_t m_GameBaseId = 0;
  int32_t m_Browse = 1;
  int32_t m_ListKindFlag = 0;
  int32_t m_PresetBetLimit = TABLE_NO_PRESET;
};

struct STableViewStart {
  GamestxtCFVModule* m_pGame = nullptr;  // the caller's, outlives the window
  CCommNode* m_pInfoNode = nullptr;
  int32_t m_PlayerId = 0;
  // The player as the room view shows him: name, icon row (0 male, 1 female) and icon number.
  std::string m_PlayerName;
  int32_t m_PlayerGender = 0;
  int32_t m_PlayerIcon = 0;
  // The client's module list, which the room view's settings read the games list with (null:
  // every game of the games list).
  CFVModuleHandler* m_pModules = nullptr;
  int32_t m_LocalTables = 0;
  int32_t m_ViewOnly = 0;
  std::string m_Balance = "0";
  STableGameDescription m_Game;
  // 0: the caller makes no window even with the browse flag.
  int32_t m_MakeWindow = 1;
};

// A game as the main client tells the view of it: the record begins with the game's id.
struct STableViewGame {
  int32_t m_GameId = 0;
};

// A seat's picture in the window (the window owns the control) and the icon it shows.
struct STableSeatPicture {
  CStatic* m_pStatic = nullptr;
  std::unique_ptr<CBitmap> m_pIcon;
};

class CTableViewBase {
 public:
  CTableViewBase();
  virtual int32_t QuerySlot() { return 0; }
  virtual ~CTableViewBase();
  CTableViewBase(const CTableViewBase&) = delete;
  CTableViewBase& operator=(const CTableViewBase&) = delete;

  // 1, or 0 when the game's scripts or the window cannot be made (the reason in the
  // diagnostics), or without the browse flag when the view is only for looking.
  virtual int32_t Init(const STableViewStart& start);
  // One frame. *done 1 once the window is finished, with *tableId the table to start and *start 1
  // when the game module must start; *extra the window's extra value after a create. 1.
  virtual int32_t Ticker(int32_t* done, int32_t* tableId, int32_t* start, int32_t* extra);
  // The seat to take on arrival; -1 for any.
  virtual int32_t GetChosenSeat();
  virtual int32_t JoinTableById(int32_t tableId, int32_t kind);
  virtual int32_t WaitForTable();
  virtual int32_t OperationSlot() { return 0; }
  // A game whose for-fun tables the view may list (the variant client tells its view each
  // installed game); empty here.
  virtual void AddForFunGame(const STableViewGame&) {}
  virtual void ValueSlot2(int32_t) {}
  virtual void EnableWindow(int32_t on);
  virtual int32_t IsDialogAnswered();
  virtual void DoPendingAction();
  virtual int32_t ReadTableSettings();
  // The game's settings were stored by another window (the options' game page): what the view
  // shows of them follows. Reads them by default.
  virtual void SettingsStoredElsewhere() { ReadTableSettings(); }
  virtual void DrainInfoNode();
  virtual void Refresh();
  virtual int32_t CreateWindow();

  // The main client's question of each frame: 1 when the player asked for that service (the
  // window is then disabled until the question is answered 0 again).
  int32_t TakeRequest(ETableViewRequest request);
  static int32_t IsAway(ETableViewRequest request);

  // A command of one of the window's controls, as the dialogs' callback hands it on.
  void OnControl(int32_t controlId);

  // ---- for the derived views and the tests ----
  int32_t GetJoinState() const { return m_JoinState; }
  int32_t GetPendingAction() const { return m_PendingAction; }
  int32_t GetSeatCount() const { return m_SeatCount; }
  int32_t IsBalanceTooLow() const { return m_BalanceTooLow; }
  int32_t GetTableType() const { return m_TableType; }
  const STablePlayerSettings& GetPlayerSettings() const { return m_Settings; }
  TableList* GetTableList() const { return m_pTableList.get(); }
  CDialog* GetWindow() const { return m_pWindow.get(); }
  CGameTableSettings* GetGameTableSettings() const { return m_pGameTableSettings.get(); }
  int32_t GetShownKindValue() const { return m_pTableList ? m_pTableList->GetRequester() : 0; }
  const SPlayerIconSheet& GetIconSheet() const { return m_Sheet; }
  CStatic* GetSeatPicture(int32_t seat) const;
  void SetWindowExtra(int32_t extra) { m_WindowExtra = extra; }

 protected:
  static void DialogCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void SetListKind(int32_t kind, int32_t value);
  // The list kind sent again, as after the game settings.
  virtual void ResendListKind();
  // The windows the view shows (1) or hides (0) while it waits for the exchange.
  virtual void ShowViewWindows(int32_t show);
  // The caller's game, node, player and flags kept.
  void KeepStart(const STableViewStart& start);
  // The game's script loaded from the game entry's resource path; 0 (said) when it cannot be.
  int32_t LoadGameScript();
  // Without the browse flag: a table made at once, no window (0 when only looking).
  int32_t StartWithoutWindow();
  // 402, 405 and 406 ask the main client for its services; false for any other control.
  bool AskForService(int32_t controlId);
  // A long of the script's data chunk; fallback when it has none.
  static int32_t ReadDataLong(CResData& res, const char* key, int32_t fallback);
  // A bool of the main script's data chunk; 0 when it has none.
  static int32_t ReadMainBool(const char* key);
  // The balance check's verdict on the player's balance (unreadable counts as too low).
  static bool BalanceBelowMinimum(const std::string& balance);
  // A packet of the info node that could not be received, told to the player.
  static void ShowReceiveFailure();
  void ChooseKind(int32_t kind);
  void PickKindFromGroup();

  // A table of that number within the game; Create() the number of the table shown.
  void Create();
  void Create(int32_t number);
  void Join();
  int32_t RefuseForBalance();
  // The wait for the exchange's answer, its bound MAXCREATETICKS frames on the clock; a new stage
  // of the exchange starts it again.
  void ShowWait(int32_t textId);
  void CloseWait();
  // The wait's bar moved; its end, when it came.
  EWaitState TickWait() { return m_Wait.Tick(); }
  void ShowWindowAgain();
  void ShowRefusal();
  void CloseDialog(std::unique_ptr<CDialog>& dialog);

  // The join states' steps; each sets the outputs when the window is done.
  void StepIdle(int32_t* done);
  void StepWaiting(int32_t* done, int32_t* tableId, int32_t* start, int32_t* extra);
  void StepAskPassword();
  void StepPasswordSent(int32_t* done);
  void StepRefused();
  void StepWaitForTable(int32_t* done);
  // The wait ended without an answer: the player gave it up (no word), or its bound passed (he is
  // told); the window is shown again, or the view is done where it has none. True then.
  bool WaitEnded(int32_t* done);
  void TimeOut(int32_t* done);
  // The answer of the exchange for the state: -1 none yet, 0 refused, 1 accepted.
  int32_t PollAnswer();

  // Window parts.
  int32_t ReadWindowKeys();
  int32_t LoadIconSheet();
  int32_t MakeSeatControls();
  void DestroyWindow();
  void RefreshSeats(TableListEntry* table);
  void ShowSeatIcon(int32_t seat, int32_t state);
  void ShowDescriptionPicture(const TableListEntry& table);
  void SetControlState(int32_t id, int32_t state);

  int32_t m_PendingAction = TABLEVIEW_NO_ACTION;
  int32_t m_ChosenSeat = -1;
  int32_t m_JoinState = JOINSTATE_IDLE;
  GamestxtCFVModule* m_pGame = nullptr;
  std::unique_ptr<CResData> m_pGameRes;
  CCommNode* m_pInfoNode = nullptr;
  std::unique_ptr<TableList> m_pTableList;
  int32_t m_SeatCount = 0;
  STablePlayerSettings m_Settings;
  int32_t m_BalanceTooLow = 0;
  int32_t m_LocalTables = 0;
  int32_t m_PlayerId = 0;
  int32_t m_TableType = 0;
  std::unique_ptr<TableJoinExchange> m_pExchange;
  std::unique_ptr<CGameTableSettings> m_pGameTableSettings;
  std::unique_ptr<CDialog> m_pWindow;
  CWaitWindow m_Wait;
  std::unique_ptr<CDialog> m_pPasswordDialog;
  std::unique_ptr<CDialog> m_pRefusalDialog;
  std::vector<STableSeatPicture> m_SeatPictures;
  int32_t m_DialogResult = 0;
  int32_t m_WantedTableId = 0;
  int32_t m_QuitAfterWait = 0;
  int32_t m_ViewOnly = 0;
  STableGameDescription m_Description;
  int32_t m_WindowExtra = 0;
  int32_t m_Requests[TABLEVIEW_REQUESTS] = {};
  std::string m_Password;
  // The icon sheet in the screen's format, and its cells.
  std::unique_ptr<CBitmap> m_pIconSheet;
  // The picture control 170 shows beside the description's text.
  std::unique_ptr<CBitmap> m_pDescriptionPicture;
  SPlayerIconSheet m_Sheet;
  std::vector<int32_t> m_SeatCoords;
  int32_t m_NameTagOffset[2] = {};
  int32_t m_JoinButtonOffset[2] = {};
  int32_t m_SortType = 0;
};
