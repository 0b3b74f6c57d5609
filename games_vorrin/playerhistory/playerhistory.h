// The play-history window: asks the operator's side, over the client's info node, for the
// player's sessions and for the rounds of one session, and shows each reply in a grid drawn on
// the window's picture by the view made for it (the session list, or the round view of the
// session's game). It works only inside Handler and its dialog callback, once per frame.
#pragma once

#include <cstdint>
#include <memory>

#include "common/widgets/waitwindow.h"
#include "gameinfo.h"
#include "ostrel/containers/llist.h"
#include "ostrel/dialogs/dialog.h"

class CBitmap;
class CCommNode;
class CControlBase;
class CGameHistoryDisplay;
class CHistoryRow;
class CResData;
class GamestxtCFVModule;

inline constexpr const char* HISTORY_WINDOW_SCRIPT = ".\\xrs\\playerhistory.xrs";
inline constexpr int32_t IDW_HISTORY_MAIN = 1000;

// Controls of the window.
enum : int32_t {
  IDC_HISTORY_GAMEFILTER = 1001,
  IDC_HISTORY_CLOSE = 1002,
  IDC_HISTORY_STATUS = 1003,
  IDC_HISTORY_STATUS2 = 1004,
  IDC_HISTORY_BACK = 1006,
  IDB_GRID = 1007,
  IDC_HISTORY_NEXTPAGE = 1008,
  IDC_HISTORY_PREVPAGE = 1009,
  IDC_HISTORY_SECONDFILTER = 1012,
  IDC_HISTORY_SLIDER = 1013,
  IDC_HISTORY_PREVROUND = 1014,
  IDC_HISTORY_NEXTROUND = 1015,
  IDC_HISTORY_SHOW = 1016,
  IDC_HISTORY_PAGE = 1017,
};

// Strings of the window's script beside the grid's.
inline constexpr int32_t HISTORY_STRING_WAITING = 1502;
inline constexpr int32_t HISTORY_STRING_TIMEOUT = 1503;
inline constexpr int32_t HISTORY_STRING_GIVEN_UP = 1504;
// The wait for a reply (its bar runs to RESPONSETIMEOUT; Cancel, Esc or its close box give the
// request up) and the notice that the casino did not answer in time.
inline constexpr int32_t IDW_HISTORY_WAIT = 1100;
inline constexpr int32_t IDC_HISTORY_WAIT_BAR = 1102;
inline constexpr int32_t IDW_HISTORY_NOTICE = 1110;
inline constexpr int32_t IDC_HISTORY_NOTICE_TEXT = 1111;
inline constexpr int32_t IDC_HISTORY_NOTICE_OK = 101;

inline constexpr int32_t HISTORY_DEFAULT_ROWS_PER_REQUEST = 100;
inline constexpr uint32_t HISTORY_DEFAULT_RESPONSE_TIMEOUT = 15000;
// The rows the background copy keeps at least (the tallest grid of the first views).
inline constexpr int32_t HISTORY_BACKGROUND_ROWS = 15;
// The buffer a text control of the window is given when its script gives none.
inline constexpr int32_t HISTORY_TEXT_BUFFER = 256;

class CPlayerHistory : public CDialog {
 public:
  CPlayerHistory();
  ~CPlayerHistory() override;

  // Everything made by Create goes, and the fields take their first values again.
  int32_t Destroy() override;

  // Loads the script, makes the window and sends the first session-list request; 0 when any step
  // fails (the diagnostic names it). gameId -1: no game preselected.
  int32_t Create(CCommNode* node, int32_t playerId, int32_t gameId);
  // One frame: the reply intake and the response time-out. 1 when the window is to close.
  int32_t Handler();
  // Takes a waiting reply; 0 when a reply is malformed or its grid cannot be built.
  int32_t SnoopNodeMessages();
  // One request at a time: while one is pending nothing is sent (1). count -1 asks for the
  // script's rows per request. 0 when the request cannot be sent.
  int32_t RequestSessionList(int32_t gameFilter, int32_t secondFilter, int32_t startRow, int32_t count);
  int32_t RequestSession(int32_t sessionId, int32_t startRow, int32_t count);
  // The view of the records (THistoryRecord*, borrowed while the view lives), with the status
  // line and the paging; 0 when it cannot be built.
  int32_t SetupGameHistoryGrid(CLList& records);

  // ---- what the window shows and holds, for its callers and tests ----
  CGameHistoryDisplay* GetView() const { return m_pView.get(); }
  CHistoryRow* GetSelectedRow() const { return m_pSelectedRow; }
  CLList& GetRecords() { return m_Records; }
  int32_t IsRequestPending() const { return m_RequestPending; }
  int32_t IsNoticeShown() const { return m_pNotice ? 1 : 0; }
  int32_t IsListRequest() const { return m_ListRequest; }
  int32_t GetTotalRows() const { return m_TotalRows; }
  int32_t GetStartRow() const { return m_StartRow; }
  int32_t GetGameFilter() const { return m_GameFilter; }
  int32_t GetSecondFilter() const { return m_SecondFilter; }
  int32_t GetSessionId() const { return m_SessionId; }
  int32_t GetRowsPerRequest() const { return m_RowsPerRequest; }
  uint32_t GetResponseTimeout() const { return m_ResponseTimeout; }
  int32_t GetOpenedTableType() const { return m_OpenedTableType; }
  int32_t GetSavedListPosition() const { return m_SavedListPosition; }
  // The grid's origin in window coordinates and its row height.
  int32_t GetGridX() const;
  int32_t GetGridY() const;
  int32_t GetRowHeight() const { return m_RowHeight; }
  // The picture the grid is drawn on (the frame's).
  CBitmap* GetCanvas();
  const CBitmap* GetBackgroundCopy() const { return m_pBackground.get(); }
  CResData* GetResources() const { return m_pRes.get(); }
  CGameInfo& GetGameInfo() { return m_GameInfo; }

  // The window's callback, as the window manager calls it.
  static void DialogCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

 private:
  void Reset();
  void OnEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value);
  void OnCommand(int32_t event, int32_t windowId, int32_t controlId, int32_t value);
  bool ReadGridDimensions();
  bool PlaceGridControl();
  bool MakeCanvas();
  bool CopyBackground();
  // The n-th game (from 1) of the games list that has a history view; null when none.
  GamestxtCFVModule* GameWithView(int32_t n);
  void FillGameFilter(int32_t initialFilter);
  void ReadLook();
  void ReadRequestLimits();
  // The reply is the answer to the pending request (a late answer to another is not).
  bool AnswersPendingRequest(int32_t kind) const;
  // Ends the request and the record with it.
  void EndIntake();
  int32_t SendRequest(const char* who, const char* command, const int32_t* values, int32_t count);
  void BeginRequest();
  void NextPage();
  void PreviousPage();
  void RequestPage(int32_t start);
  void StepRound(int32_t step);
  void Show();
  void GridClick();
  void OpenSession(CHistoryRow* row);
  void SetStatusText(const char* text);
  // The pending request is dropped and the status says why: its time passed (the player is told
  // in a notice too) or the player gave it up.
  void GiveUpRequest(bool timedOut);
  void ShowNotice(const char* text);
  static void NoticeCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  // The text copied into the control's own buffer (one is made when it has none).
  void PutText(int32_t id, const char* text);
  void UpdatePaging();
  void ScrollToRow(int32_t row);
  void RedrawGrid(bool details);
  void SetState(int32_t id, int32_t state);
  CControlBase* Control(int32_t id);
  int32_t SliderValue();
  // The grid's left top corner on the canvas.
  int32_t CanvasX(int32_t windowX);
  int32_t CanvasY(int32_t windowY);

  int32_t m_PlayerId = 0;
  int32_t m_CloseRequested = 0;
  std::unique_ptr<CResData> m_pRes;
  CCommNode* m_pInfoNode = nullptr;
  std::unique_ptr<CGameHistoryDisplay> m_pView;
  int32_t m_TotalRows = 0;
  int32_t m_GameFilter = 0;
  int32_t m_SessionId = 0;
  int32_t m_StartRow = 0;
  int32_t m_SecondFilter = 0;
  int32_t m_SavedListPosition = 0;
  int32_t m_RowsPerRequest = HISTORY_DEFAULT_ROWS_PER_REQUEST;
  int32_t m_OpenedTableType = -1;
  int32_t m_GridX = 0;  // client coordinates, as the script's controls
  int32_t m_GridY = 0;
  int32_t m_GridWidth = 0;
  int32_t m_RowHeight = 0;
  CHistoryRow* m_pSelectedRow = nullptr;
  std::unique_ptr<CBitmap> m_pBackground;
  std::unique_ptr<CBitmap> m_pOwnCanvas;  // the frame's picture when the script gives none
  int32_t m_RequestPending = 0;
  int32_t m_ListRequest = 0;
  CControlBase* m_pGridControl = nullptr;
  CGameInfo m_GameInfo;
  CLList m_Records;
  // Records of the last reply taken: a page holds this many, whatever rows they make.
  int32_t m_ReplyRecords = 0;
  uint32_t m_ResponseTimeout = HISTORY_DEFAULT_RESPONSE_TIMEOUT;
  CWaitWindow m_Wait;
  std::unique_ptr<CDialog> m_pNotice;
  int32_t m_NoticeAnswered = 0;
};
