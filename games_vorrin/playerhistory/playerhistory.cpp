/*
 * Runs the play-history window. Create loads the script and sizes the grid from GRID_DIM. It then
 * makes sure the frame has a picture to draw on, keeps a copy of the area under the grid, fills
 * the game filter and sends the first session-list request. On each frame Handler either takes a
 * matching reply through SnoopNodeMessages, which builds a view of the records with
 * SetupGameHistoryGrid, or ticks the wait and gives the request up. Presses reach OnCommand
 * through DialogCallback and either send a new request (a page, a session, the list again) or move
 * the selection. RedrawGrid puts the background copy back and draws the view's rows over it.
 * m_RequestPending lets only one request be in flight: every send is refused until a reply, a
 * time-out or a give-up clears it.
 */
#include "playerhistory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "common/playerhistory/playerhistoryserver.h"
#include "common/updater/gamestxtmodule.h"
#include "gamehistorydisplay.h"
#include "gamesessionshistory.h"
#include "historydraw.h"
#include "historygrid.h"
#include "historyrecord.h"
#include "historyreply.h"
#include "historyrow.h"
#include "historyscript.h"
#include "ostrel/base/types.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/slider.h"
#include "ostrel/dialogs/frame.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"
#include "roundtext.h"

namespace {
// GRID_DIM: x, y, width, two values the window does not use, the row height.
constexpr int32_t kGridDimX = 0, kGridDimY = 1, kGridDimWidth = 2, kGridDimRowHeight = 5;
// The detail of a picked round is drawn this many rows below the grid's top.
constexpr int32_t kDetailRows = 8;
// Face colour of the window's own canvas when the frame's normal look has no colour set.
const TRGBA kDefaultFace(192, 192, 192);
// Fallback texts, used when the script lacks HISTORY_STRING_TIMEOUT or HISTORY_STRING_GIVEN_UP.
constexpr const char kTimeoutText[] = "The casino did not answer. Press Show to ask again.";
constexpr const char kGivenUpText[] = "Press Show to ask again.";

// Division rounded up, used for the page count: CeilDiv(250, 100) = 2 + 1 = 3. The divisor is
// m_RowsPerRequest, which ReadRequestLimits only ever sets to a positive value.
int32_t CeilDiv(int32_t a, int32_t b) { return a / b + (a % b ? 1 : 0); }
}  // namespace

CPlayerHistory::CPlayerHistory() = default;

CPlayerHistory::~CPlayerHistory() { Destroy(); }

// Puts the plain fields back to the header's first values. Destroy calls it last, so a destroyed
// window can be created again.
void CPlayerHistory::Reset() {
  m_PlayerId = 0;
  m_pInfoNode = nullptr;
  m_CloseRequested = 0;
  m_TotalRows = 0;
  m_GameFilter = 0;
  m_SessionId = 0;
  m_StartRow = 0;
  m_SecondFilter = 0;
  m_SavedListPosition = 0;
  m_RowsPerRequest = HISTORY_DEFAULT_ROWS_PER_REQUEST;
  m_OpenedTableType = -1;
  m_GridX = m_GridY = m_GridWidth = m_RowHeight = 0;
  m_pSelectedRow = nullptr;
  m_RequestPending = 0;
  m_ListRequest = 0;
  m_pGridControl = nullptr;
  m_ReplyRecords = 0;
  m_ResponseTimeout = HISTORY_DEFAULT_RESPONSE_TIMEOUT;
  m_NoticeAnswered = 0;
}

// The selected row points into the view, so it is cleared before the view goes. The records are
// freed after the view, which borrows them. The own canvas is detached from the frame before it is
// freed, and the dialog, made from m_pRes, is destroyed before the resources are.
int32_t CPlayerHistory::Destroy() {
  m_Wait.Close();
  if (m_pNotice) m_pNotice->Destroy();
  m_pNotice.reset();
  m_pBackground.reset();
  m_pSelectedRow = nullptr;
  m_pView.reset();
  xFreeHistoryRecords(m_Records);
  if (m_pOwnCanvas) {
    if (CFrame* frame = GetFrame()) frame->SetBitmap(nullptr, nullptr, nullptr, nullptr);
    m_pOwnCanvas.reset();
  }
  CDialog::Destroy();
  m_pRes.reset();
  Reset();
  return 1;
}

// ---- Create ----

int32_t CPlayerHistory::Create(CCommNode* node, int32_t playerId, int32_t gameId) {
  // With nothrow, a failed allocation gives null, and null fails Create just as a script that will
  // not load does.
  m_pRes.reset(new (std::nothrow) CResData);
  if (!m_pRes || !m_pRes->Load(HISTORY_WINDOW_SCRIPT)) {
    xprintf("CPlayerHistory::Create: Unable to load '%s'.", HISTORY_WINDOW_SCRIPT);
    return 0;
  }
  m_pInfoNode = node;
  m_PlayerId = playerId;
  // The window's events come to DialogCallback with this object as the user value.
  if (!CDialog::Create(m_pRes.get(), IDW_HISTORY_MAIN, DialogCallback, 0, this)) {
    xprintf("CPlayerHistory::Create: Unable to create dialog IDW_MAIN.");
    return 0;
  }
  ShowWindow();
  // The order matters. PlaceGridControl needs the row height read from GRID_DIM, and
  // CopyBackground copies from the canvas that MakeCanvas makes sure of.
  if (!ReadGridDimensions()) return 0;
  if (!PlaceGridControl()) {
    xprintf("CPlayerHistory::Create: Unable to find control 'IDB_GRID'");
    return 0;
  }
  if (!MakeCanvas() || !CopyBackground()) {
    xprintf("CPlayerHistory::Create: Failed to allocate memory for clear bitmap.");
    return 0;
  }
  m_GameInfo.SetResources(m_pRes.get());
  if (!m_GameInfo.Load()) {
    xprintf("CPlayerHistory::Create: Unable to load game info.");
    return 0;
  }
  // A table id names its game: the games-list id is the type x 1000 (one that does not fit names
  // no game).
  int64_t scaled = gameId == -1 ? 0 : gameId;
  // For example, a table id of 23005 becomes 23 and then 23000, an id of 23 becomes 23000, and -1
  // becomes 0. Because the product is held in 64 bits, a value too big for int32 becomes 0 rather
  // than wrapping.
  if (scaled > 10000) scaled /= 1000;
  scaled *= 1000;
  const int32_t filter = scaled < INT32_MIN || scaled > INT32_MAX ? 0 : static_cast<int32_t>(scaled);
  // The combo entry whose game id equals this filter is preselected.
  FillGameFilter(filter);
  ReadLook();
  ReadRequestLimits();
  // Create returns the result of this first request, so a failed send fails Create too.
  return RequestSessionList(filter, 0, 0, -1);
}

bool CPlayerHistory::ReadGridDimensions() {
  CHistoryDataChunk data(m_pRes.get());
  if (!data.Find("GRID_DIM")) {
    xprintf("CPlayerHistory::Create: Unable to find item GRID_DIM in resource.");
    return false;
  }
  int32_t v[4] = {};
  // Item indexes 3 and 4 are skipped. v[3] therefore holds item 5, the row height.
  const int32_t which[4] = {kGridDimX, kGridDimY, kGridDimWidth, kGridDimRowHeight};
  for (int32_t i = 0; i < 4; ++i)
    if (!m_pRes->GetLong(which[i], &v[i])) {
      xprintf("CPlayerHistory::Create: Unable to find item GRID_DIM in resource.");
      return false;
    }
  // The grid click divides by the row height; the background copy is as wide as the grid.
  if (v[3] < 1 || v[3] > HISTORY_MAX_ROW_HEIGHT || v[2] < 1 || v[2] > HISTORY_MAX_COLUMN_WIDTH * 4) {
    xprintf("CPlayerHistory::Create: GRID_DIM out of bounds.");
    return false;
  }
  m_GridX = v[0];
  m_GridY = v[1];
  m_GridWidth = v[2];
  m_RowHeight = v[3];
  return true;
}

// The script's client coordinate plus the client offset gives window coordinates.
int32_t CPlayerHistory::GetGridX() const {
  int32_t dx = 0, dy = 0;
  ClientOffset(dx, dy);
  return m_GridX + dx;
}

int32_t CPlayerHistory::GetGridY() const {
  int32_t dx = 0, dy = 0;
  ClientOffset(dx, dy);
  return m_GridY + dy;
}

// The grid control is only the click area for the rows. It sits one row below the grid's top,
// under the heading, and stays one pixel tall and hidden until UpdatePaging sizes it to the shown
// rows. Presses on it come back as IDB_GRID commands and go to GridClick.
bool CPlayerHistory::PlaceGridControl() {
  m_pGridControl = Control(IDB_GRID);
  if (!m_pGridControl) return false;
  m_pGridControl->SetPos(GetGridX(), GetGridY() + m_RowHeight);
  m_pGridControl->SetSize(m_GridWidth, 1);
  m_pGridControl->SetState(XGUI_HIDDEN);
  return true;
}

// Null when the window has no frame. Callers treat that as "nothing to draw on".
CBitmap* CPlayerHistory::GetCanvas() {
  CFrame* frame = GetFrame();
  return frame ? frame->GetLook().m_pBitmaps[LOOK_NORMAL] : nullptr;
}

// Window x minus the frame's position, the picture's offset in the look and the bevel (when
// extruded). For example, window x 20 with the frame at 4, picture x 0 and bevel 2 gives 14.
int32_t CPlayerHistory::CanvasX(int32_t windowX) {
  CFrame* frame = GetFrame();
  int32_t fx = 0, fy = 0;
  frame->GetPos(fx, fy);
  const int32_t bevel = (frame->GetFlags() & CNTRL_EXTRUDED) ? frame->GetLook().m_Bevel : 0;
  return windowX - fx - frame->GetLook().m_BitmapX - bevel;
}

int32_t CPlayerHistory::CanvasY(int32_t windowY) {
  CFrame* frame = GetFrame();
  int32_t fx = 0, fy = 0;
  frame->GetPos(fx, fy);
  const int32_t bevel = (frame->GetFlags() & CNTRL_EXTRUDED) ? frame->GetLook().m_Bevel : 0;
  return windowY - fy - frame->GetLook().m_BitmapY - bevel;
}

// The grid is drawn on the frame's picture. A script without one gets a plain picture in the
// frame's own colour, so the window looks as the base look draws it.
bool CPlayerHistory::MakeCanvas() {
  // A frame that already has a picture keeps it. Otherwise the window makes one as large as the
  // frame inside its bevel and owns it in m_pOwnCanvas.
  CFrame* frame = GetFrame();
  if (!frame) return false;
  if (GetCanvas()) return true;
  int32_t w = 0, h = 0;
  frame->GetSize(w, h);
  const int32_t bevel = (frame->GetFlags() & CNTRL_EXTRUDED) ? frame->GetLook().m_Bevel : 0;
  w -= 2 * bevel;
  h -= 2 * bevel;
  if (w < 1 || h < 1) return false;
  m_pOwnCanvas.reset(new (std::nothrow) CBitmap);
  if (!m_pOwnCanvas || !m_pOwnCanvas->CreateRGB(w, h, 24, 8, 8, 8, 0, 8, 16, 0)) return false;
  const TCntrlColor* colours = frame->GetLook().m_pColors[LOOK_NORMAL];
  const TRGBA face = colours ? colours->m_Col[2] : kDefaultFace;
  m_pOwnCanvas->Fill(&face);
  CBitmap* c = m_pOwnCanvas.get();
  // The one picture goes into all four slots, and GetCanvas reads back the normal one.
  frame->SetBitmap(c, c, c, c);
  frame->SetFlag(CNTRL_HASBITMAP);
  return true;
}

// Keeps what lies under the grid, so that RedrawGrid can wipe old rows by copying this back.
bool CPlayerHistory::CopyBackground() {
  CBitmap* canvas = GetCanvas();
  if (!canvas) return false;
  // As tall as any grid a view may draw: the rows of the first views, or all of the window below
  // the grid's top.
  int32_t ww = 0, wh = 0;
  GetSize(ww, wh);
  // For example, a row height of 20 gives 303, while a window 400 tall with the grid at y 60 gives
  // 340, so 340 is used. The +3 in both height and width leaves a margin beside the grid.
  const int32_t height = std::max(m_RowHeight * HISTORY_BACKGROUND_ROWS + 3, wh - GetGridY());
  m_pBackground.reset(new (std::nothrow) CBitmap);
  if (!m_pBackground || !m_pBackground->CreateRGB(m_GridWidth + 3, height, 24, 8, 8, 8, 0, 8, 16, 0)) return false;
  const TRGBA black(0, 0, 0);
  // Filled black first, so any part not covered by the canvas stays black.
  m_pBackground->Fill(&black);
  // The negative offsets copy the canvas from the grid's corner into the copy's origin. They are
  // computed in 64 bits so the negation cannot overflow.
  xHistoryBlit(m_pBackground.get(), canvas, -int64_t{CanvasX(GetGridX())}, -int64_t{CanvasY(GetGridY())});
  return true;
}

// The && stops before counting a game without a view. With games A (view), B (none), C (view), n =
// 2 gives C.
GamestxtCFVModule* CPlayerHistory::GameWithView(int32_t n) {
  int32_t counted = 0;
  for (CNode* node = m_GameInfo.GetGames().HeadNode(); node; node = node->m_pNext) {
    auto* game = static_cast<GamestxtCFVModule*>(node->m_pData);
    if (game && m_GameInfo.HasHistoryView(game->GetGameid()) && ++counted == n) return game;
  }
  return nullptr;
}

// Each n walks the games list from its head, and the loop ends at the first n with no game. Only
// the first match is preselected, as entry n + 1. A match on the second game with a view selects
// entry 3.
void CPlayerHistory::FillGameFilter(int32_t initialFilter) {
  auto* combo = dynamic_cast<CCombobox*>(Control(IDC_HISTORY_GAMEFILTER));
  int32_t selected = 1;
  // Entry 1 is the script's own (every game); the games with a view follow from entry 2.
  for (int32_t n = 1; GamestxtCFVModule* game = GameWithView(n); ++n) {
    if (combo) combo->Add(game->GetShowName() ? game->GetShowName() : "");
    if (game->GetGameid() == initialFilter && selected == 1) selected = n + 1;
  }
  if (combo) combo->SetSelected(selected);
}

// Defaults are a black grid and selection and white text. The look is set through
// xSetHistoryGridLook with the window manager's default font, or with no font when there is no
// window manager.
void CPlayerHistory::ReadLook() {
  TRGBA grid(0, 0, 0), select(0, 0, 0), font(255, 255, 255);
  m_pRes->GetCol("gridColor", &grid, 0);
  m_pRes->GetCol("selectColor", &select, 0);
  m_pRes->GetCol("fontColor", &font, 0);
  CWinCtrl* wc = xWinCtrl();
  xSetHistoryGridLook(grid, select, font, wc ? wc->GetDefaultFont() : nullptr);
}

// Only a positive MAXROWSTOREQUEST replaces the default. RESPONSETIMEOUT is taken as given, 0
// included. Without the data chunk both limits keep their current values.
void CPlayerHistory::ReadRequestLimits() {
  m_RowsPerRequest = HISTORY_DEFAULT_ROWS_PER_REQUEST;
  CHistoryDataChunk data(m_pRes.get());
  if (!data.In()) return;
  int32_t rows = 0;
  if (data.FindLong("MAXROWSTOREQUEST", rows) && rows > 0) m_RowsPerRequest = rows;
  uint32_t timeout = 0;
  if (data.Find("RESPONSETIMEOUT") && m_pRes->GetULong(0, &timeout)) m_ResponseTimeout = timeout;
}

// ---- per frame ----

int32_t CPlayerHistory::Handler() {
  // SnoopNodeMessages returns 0 only on a malformed reply or a grid that cannot be built. Handler
  // then returns 1, so the window is closed.
  if (!SnoopNodeMessages()) return 1;
  if (m_RequestPending) {
    const EWaitState wait = m_Wait.Tick();
    // Any state other than Waiting ends the request. Expired counts as a time-out, and anything
    // else as a give-up by the player.
    if (wait != EWaitState::Waiting) GiveUpRequest(wait == EWaitState::Expired);
  }
  // The notice is answered in its callback but only destroyed here, on the frame. The flag is
  // cleared every frame either way.
  if (m_NoticeAnswered && m_pNotice) {
    m_pNotice->Destroy();
    m_pNotice.reset();
  }
  m_NoticeAnswered = 0;
  // A press on Close only sets a flag. The window reports that it may close once no request is
  // pending.
  return m_CloseRequested && !m_RequestPending ? 1 : 0;
}

// The window takes the next request; a request whose time ran out is told in a notice as well.
void CPlayerHistory::GiveUpRequest(bool timedOut) {
  // No view exists while a request waits, so UpdatePaging hides the paging and the redraw leaves
  // an empty grid.
  m_RequestPending = 0;
  m_Wait.Close();
  const char* text = timedOut ? m_pRes->GetResString(HISTORY_STRING_TIMEOUT, kTimeoutText)
                              : m_pRes->GetResString(HISTORY_STRING_GIVEN_UP, kGivenUpText);
  SetStatusText(text);
  UpdatePaging();
  RedrawGrid(false);
  if (timedOut) ShowNotice(text);
}

void CPlayerHistory::ShowNotice(const char* text) {
  // Only one notice exists at a time: a later call only changes its text. If it cannot be made,
  // the text shows only in the status line.
  if (!m_pNotice) {
    auto notice = std::make_unique<CDialog>();
    if (!notice->Create(m_pRes.get(), IDW_HISTORY_NOTICE, NoticeCallback, 0, this)) return;
    m_pNotice = std::move(notice);
  }
  m_pNotice->SetText(IDC_HISTORY_NOTICE_TEXT, text);
  xprintf("notice: %s\n", text);
}

// Taken down on the next frame, outside the press that asked for it.
void CPlayerHistory::NoticeCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<CPlayerHistory*>(user);
  if (self && event == GUIMSG_COMMAND && (controlId == IDC_HISTORY_NOTICE_OK || controlId == XCNTRL_CLOSE)) {
    self->m_NoticeAnswered = 1;
    if (self->m_pNotice) self->m_pNotice->HideWindow();
  }
}

// Called with m_Records already holding the reply's records. A session reply must carry only
// records of the session asked for, so a late reply for session 5 is refused while session 7 is
// awaited. A session reply with no records passes.
bool CPlayerHistory::AnswersPendingRequest(int32_t kind) const {
  const auto reply = static_cast<EHistoryReply>(kind);
  if (reply == EHistoryReply::Empty) return true;
  if (m_ListRequest) return reply == EHistoryReply::SessionList;
  if (reply != EHistoryReply::SessionData) return false;
  for (CNode* n = m_Records.HeadNode(); n; n = n->m_pNext)
    if (static_cast<THistoryRecord*>(n->m_pData)->m_SessionId != m_SessionId) return false;
  return true;
}

void CPlayerHistory::EndIntake() {
  m_RequestPending = 0;
  m_Wait.Close();
  // Frees the taken packet on the node.
  m_pInfoNode->RecvKCBLFree();
}

int32_t CPlayerHistory::SnoopNodeMessages() {
  if (!m_RequestPending || !m_pInfoNode) return 1;
  // Only the history's own replies are taken: any other record stays where the client reads it.
  if (!m_pInfoNode->RecvKCBLPacketIf([](CKCBL& record, void*) { return xIsHistoryReply(record); }, nullptr)) return 1;
  // BeginRequest dropped the view when the request was sent, so no view still borrows the records
  // freed here.
  xFreeHistoryRecords(m_Records);
  const SHistoryReply reply = xReadHistoryReply(m_pInfoNode->m_RecvKCBL, m_PlayerId, m_Records);
  if (reply.m_Kind == EHistoryReply::Malformed) {
    xFreeHistoryRecords(m_Records);
    EndIntake();
    // The request ends and Handler closes the window.
    return 0;
  }
  // A late answer to an earlier request: dropped, the wait goes on.
  if (reply.m_Kind == EHistoryReply::NotReply || !AnswersPendingRequest(static_cast<int32_t>(reply.m_Kind))) {
    xFreeHistoryRecords(m_Records);
    // The packet is freed, but m_RequestPending stays set, so the wait and its time-out go on.
    m_pInfoNode->RecvKCBLFree();
    return 1;
  }
  // The reply's total of rows drives the paging.
  m_TotalRows = reply.m_Kind == EHistoryReply::Empty ? 0 : reply.m_Total;
  if (reply.m_Found && reply.m_Kind != EHistoryReply::Empty) {
    // This counts records, not grid rows, and NextPage steps by this number.
    m_ReplyRecords = m_Records.GetNumNodes();
    if (!SetupGameHistoryGrid(m_Records)) {
      xFreeHistoryRecords(m_Records);
      EndIntake();
      xprintf("CPlayerHistory::SnoopNodeMessages: SetupGameHistoryGrid() failed.");
      return 0;
    }
    RedrawGrid(false);
  } else {
    m_ReplyRecords = 0;
    SetStatusText(m_pRes->GetResString(HISTORY_STRING_NO_DATA, "No history data found."));
    UpdatePaging();
    RedrawGrid(true);
  }
  EndIntake();
  return 1;
}

int32_t CPlayerHistory::SetupGameHistoryGrid(CLList& records) {
  // The selection points into the old view, so it must be cleared before that view is freed.
  m_pSelectedRow = nullptr;
  m_pView.reset();
  CHistoryGrid grid(this, m_pRes.get(), &m_GameInfo);
  // CHistoryGrid chooses the view from the records, the list flag and the table type read by
  // OpenSession. The view is then taken out of the grid before the grid goes.
  if (!grid.Build(records, m_ListRequest, m_OpenedTableType)) return 0;
  m_pView = grid.TakeView();
  SetStatusText(grid.GetStatusText().c_str());
  UpdatePaging();
  return 1;
}

// ---- requests ----

void CPlayerHistory::BeginRequest() {
  // This runs before the send, so a failed send still leaves no view and no pending request.
  m_pSelectedRow = nullptr;
  m_pView.reset();
  SetStatusText(m_pRes->GetResString(HISTORY_STRING_WAITING, "Waiting for response..."));
  UpdatePaging();
  RedrawGrid(false);
}

int32_t CPlayerHistory::SendRequest(const char* who, const char* command, const int32_t* v, int32_t count) {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) {
    xprintf("CPlayerHistory::%s: m_pInfoNode->SendInit failed.", who);
    return 0;
  }
  // Only four or five values are ever sent: five for a session list, four for a session.
  const int32_t added =
      count == 5 ? m_pInfoNode->NewItem(PLAYERHISTORY_REQUEST, KSTRING, command, KLONG, v[0], KLONG, v[1], KLONG, v[2],
                                        KLONG, v[3], KLONG, v[4], KEND)
                 : m_pInfoNode->NewItem(PLAYERHISTORY_REQUEST, KSTRING, command, KLONG, v[0], KLONG, v[1], KLONG, v[2],
                                        KLONG, v[3], KEND);
  if (!added) {
    xprintf("CPlayerHistory::%s: Failed to add new item to send kcbl.", who);
    // The send buffer is freed when the item cannot be added.
    m_pInfoNode->Free();
    return 0;
  }
  if (!m_pInfoNode->SendKCBLPacket()) {
    xprintf("CPlayerHistory::%s: m_pInfoNode->SendKCBLPacket failed.", who);
    return 0;
  }
  m_RequestPending = 1;
  // The wait window's bar runs for m_ResponseTimeout until Handler sees it end.
  m_Wait.Show(m_pRes.get(), SWaitWindowParts{IDW_HISTORY_WAIT, 0, IDC_HISTORY_WAIT_BAR}, m_ResponseTimeout);
  return 1;
}

int32_t CPlayerHistory::RequestSessionList(int32_t gameFilter, int32_t secondFilter, int32_t startRow, int32_t count) {
  // While a request is pending, nothing is sent and 1 is returned, as if it were sent.
  if (m_RequestPending) return 1;
  m_GameFilter = gameFilter;
  m_SecondFilter = secondFilter;
  // The filters and start are kept, so paging and Back can ask again with them. m_ListRequest
  // changes only after a successful send.
  m_StartRow = startRow;
  BeginRequest();
  // For example, player 9, filter 23000, second filter 0, start 100 and count -1 send {9, 23000,
  // 0, 100, 100} when there are 100 rows per request.
  const int32_t v[5] = {m_PlayerId, gameFilter, secondFilter, startRow, count == -1 ? m_RowsPerRequest : count};
  if (!SendRequest("RequestSessionList", PLAYERHISTORY_GETSESSIONS, v, 5)) return 0;
  m_ListRequest = 1;
  return 1;
}

int32_t CPlayerHistory::RequestSession(int32_t sessionId, int32_t startRow, int32_t count) {
  // Pending requests are handled as in RequestSessionList. m_SessionId is what
  // AnswersPendingRequest checks the reply's records against.
  if (m_RequestPending) return 1;
  m_SessionId = sessionId;
  m_StartRow = startRow;
  BeginRequest();
  const int32_t v[4] = {m_PlayerId, sessionId, startRow, count == -1 ? m_RowsPerRequest : count};
  if (!SendRequest("RequestSession", PLAYERHISTORY_GETSESSIONDATA, v, 4)) return 0;
  m_ListRequest = 0;
  return 1;
}

// ---- the window's events ----

void CPlayerHistory::DialogCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user) {
  // The user value is the window itself, as given in Create; a null user value is ignored.
  if (auto* self = static_cast<CPlayerHistory*>(user)) self->OnEvent(event, windowId, controlId, value);
}

void CPlayerHistory::OnEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value) {
  if (event == GUIMSG_COMMAND) {
    OnCommand(event, windowId, controlId, value);
  } else if (event == GUIMSG_SLIDER && controlId == IDC_HISTORY_SLIDER) {
    // A slider move redraws without the round's detail.
    RedrawGrid(false);
  } else if (m_pView) {
    m_pView->HandleControl(event, windowId, controlId, value);
  }
}

void CPlayerHistory::OnCommand(int32_t event, int32_t windowId, int32_t controlId, int32_t value) {
  switch (controlId) {
    // Close only sets a flag for Handler. Back asks for the list again from row 0 with the kept
    // filters.
    case IDC_HISTORY_CLOSE: m_CloseRequested = 1; break;
    case IDC_HISTORY_BACK: RequestSessionList(m_GameFilter, m_SecondFilter, 0, -1); break;
    case IDB_GRID: GridClick(); break;
    case IDC_HISTORY_NEXTPAGE: NextPage(); break;
    case IDC_HISTORY_PREVPAGE: PreviousPage(); break;
    case IDC_HISTORY_PREVROUND: StepRound(-1); break;
    case IDC_HISTORY_NEXTROUND: StepRound(1); break;
    case IDC_HISTORY_SHOW: Show(); break;
    default:
      if (m_pView) m_pView->HandleControl(event, windowId, controlId, value);
  }
}

// A page holds the records of the last reply, whatever rows they make.
void CPlayerHistory::NextPage() {
  if (!m_pView) return;
  if (m_StartRow + m_ReplyRecords < m_TotalRows) RequestPage(m_StartRow + m_ReplyRecords);
}

// Steps back by one request's rows, stopping at 0. Start 150 goes to 50, start 50 goes to 0, and
// start 0 asks nothing.
void CPlayerHistory::PreviousPage() {
  if (!m_pView) return;
  if (m_StartRow - m_RowsPerRequest >= 0)
    RequestPage(m_StartRow - m_RowsPerRequest);
  else if (m_StartRow > 0)
    RequestPage(0);
}

void CPlayerHistory::RequestPage(int32_t start) {
  // A view whose game id is 0 is paged as the session list. Any other is paged as the open
  // session's rounds.
  if (m_pView->GetGameId() != 0)
    RequestSession(m_SessionId, start, -1);
  else
    RequestSessionList(m_GameFilter, m_SecondFilter, start, -1);
}

void CPlayerHistory::StepRound(int32_t step) {
  if (!m_pView) return;
  // With nothing selected, row 1 is selected and the grid scrolls to its top. Row number 0 is
  // never selected.
  if (!m_pSelectedRow) {
    CHistoryRow* first = m_pView->GetRow(1);
    if (!first) return;
    ScrollToRow(0);
    first->Select();
    m_pSelectedRow = first;
    RedrawGrid(true);
    return;
  }
  m_pSelectedRow->Unselect();
  CHistoryRow* row = m_pView->GetRow(m_pSelectedRow->GetNumber() + step);
  // A missing neighbour or row 0 leaves the selection where it was.
  if (row && row->GetNumber() != 0) {
    ScrollToRow(row->GetNumber() - 1);
    row->Select();
    m_pSelectedRow = row;
  } else {
    m_pSelectedRow->Select();  // at either end the marked row stays marked
  }
  RedrawGrid(true);
}

void CPlayerHistory::Show() {
  if (m_RequestPending) return;
  auto* games = dynamic_cast<CCombobox*>(Control(IDC_HISTORY_GAMEFILTER));
  auto* second = dynamic_cast<CCombobox*>(Control(IDC_HISTORY_SECONDFILTER));
  // Entry 1 of either combo maps to 0. Entry k ≥ 2 of the game filter maps to the (k-1)-th game
  // with a view, so entry 3 is the second such game.
  const int32_t first = (games ? games->GetSelected() : 1) - 1;
  const int32_t secondValue = (second ? second->GetSelected() : 1) - 1;
  if (first <= 0) {
    RequestSessionList(0, secondValue, 0, -1);
    return;
  }
  // When the list ends before the entry, nothing is sent.
  if (GamestxtCFVModule* game = GameWithView(first)) RequestSessionList(game->GetGameid(), secondValue, 0, -1);
}

void CPlayerHistory::GridClick() {
  if (!m_pView) return;
  // Ignored while either filter list is open.
  for (int32_t id : {IDC_HISTORY_GAMEFILTER, IDC_HISTORY_SECONDFILTER}) {
    auto* combo = dynamic_cast<CCombobox*>(Control(id));
    if (combo && combo->IsOpen()) return;
  }
  if (m_pSelectedRow) m_pSelectedRow->Unselect();
  int32_t mx = 0, my = 0;
  if (const CWinCtrl* windows = xWinCtrl()) windows->GetRoutedPointer(mx, my);
  int32_t wx = 0, wy = 0;
  GetPos(wx, wy);
  CRect area;
  int32_t number = 0;
  if (m_pGridControl && m_pGridControl->GetMouseArea(&area) && area.IsPntInRect(mx - wx, my - wy)) {
    // For example, a slider at 4, a pointer 65 pixels below the grid's top and a row height of 20
    // give row 4 + 3 = 7. The area starts a row down, so the heading line is never hit.
    number = SliderValue() + (my - wy - GetGridY()) / m_RowHeight;
  } else if (m_pSelectedRow) {
    number = m_pSelectedRow->GetNumber();
  } else {
    return;
  }
  CHistoryRow* row = m_pView->GetRow(number);
  if (!row) {
    m_pSelectedRow = nullptr;
    RedrawGrid(false);
    return;
  }
  if (row->GetNumber() == 0) return;
  row->Select();
  m_pSelectedRow = row;
  RedrawGrid(true);
  OpenSession(row);
}

// Only the session list opens a session, and only for a game that has a history view.
void CPlayerHistory::OpenSession(CHistoryRow* row) {
  if (!dynamic_cast<CGameSessionsHistory*>(m_pView.get())) return;
  THistoryRecord* record = row->FirstRecord();
  if (!record || !m_GameInfo.HasHistoryView(record->m_GameId)) return;
  m_OpenedTableType = -1;
  // The table type chooses the round view when the reply comes; it is -1 when the round text has
  // no TABLETYPE.
  if (FindKeyValue(record->RoundText(), "TABLETYPE=")) m_OpenedTableType = GetKeyLong(record->RoundText(), "TABLETYPE=");
  const int32_t position = SliderValue();
  const int32_t session = record->m_SessionId;
  // The list's scroll position is saved only when the request was sent. UpdatePaging restores it
  // when the list is asked for again.
  if (RequestSession(session, 0, -1)) m_SavedListPosition = position;
}

// ---- drawing and controls ----

CControlBase* CPlayerHistory::Control(int32_t id) { return GetCtrl(id); }

void CPlayerHistory::SetState(int32_t id, int32_t state) {
  if (CControlBase* c = Control(id)) c->SetState(state);
}

int32_t CPlayerHistory::SliderValue() {
  auto* slider = dynamic_cast<CSlider*>(Control(IDC_HISTORY_SLIDER));
  return slider ? slider->GetValue() : 0;
}

void CPlayerHistory::PutText(int32_t id, const char* text) {
  CControlBase* c = Control(id);
  if (!c) return;
  // The control's own buffer is used, or one of HISTORY_TEXT_BUFFER bytes is made. snprintf cuts
  // the text to the buffer's size, and null is written as empty.
  char* buffer = c->IsBufferOwned() ? c->GetTextBuffer(0) : c->AllocBuffer(HISTORY_TEXT_BUFFER);
  const int32_t size = c->GetTextBufferSize();
  if (!buffer || size < 1) return;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text ? text : "");
  c->FormatText();
  c->Validate();
}

void CPlayerHistory::SetStatusText(const char* text) {
  PutText(IDC_HISTORY_STATUS, text);
  PutText(IDC_HISTORY_STATUS2, text);
}

void CPlayerHistory::UpdatePaging() {
  auto* slider = dynamic_cast<CSlider*>(Control(IDC_HISTORY_SLIDER));
  // The round steps have something to step through only once rows below the heading are shown.
  const int32_t rounds = m_pView && m_pView->GetNumRows() > 1 ? XGUI_RELEASED : XGUI_DISABLED;
  for (int32_t id : {IDC_HISTORY_PREVROUND, IDC_HISTORY_NEXTROUND}) SetState(id, rounds);
  if (!m_pView) {
    for (int32_t id : {IDC_HISTORY_SLIDER, IDC_HISTORY_BACK, IDC_HISTORY_NEXTPAGE, IDC_HISTORY_PREVPAGE, IDC_HISTORY_PAGE})
      SetState(id, XGUI_HIDDEN);
    if (m_pGridControl) m_pGridControl->SetState(XGUI_HIDDEN);
    return;
  }
  // For example, 30 rows with 15 drawn and a row height of 20 give a slider 302 tall over 0..29
  // and a click area of 280. The click area leaves out the heading row.
  const int32_t rows = m_pView->GetNumRows();
  const int32_t toDraw = m_pView->GetRowsToDraw();
  if (slider) {
    int32_t sw = 0, sh = 0;
    slider->GetSize(sw, sh);
    slider->SetSize(sw, toDraw * m_RowHeight + 2);
    slider->SetRange(0, std::max(rows - 1, 0), toDraw);
    slider->SetState(rows - toDraw < 1 ? XGUI_HIDDEN : XGUI_RELEASED);
  }
  if (m_pGridControl) {
    m_pGridControl->SetSize(m_GridWidth, std::max((std::min(rows, toDraw) - 1) * m_RowHeight, 1));
    m_pGridControl->SetState(XGUI_RELEASED);
  }
  // A list reply goes back to the saved scroll position; a session reply starts at the top.
  if (m_ListRequest) {
    SetState(IDC_HISTORY_BACK, XGUI_HIDDEN);
    if (slider) slider->SetValue(m_SavedListPosition);
  } else {
    SetState(IDC_HISTORY_BACK, XGUI_RELEASED);
    if (slider) slider->SetValue(0);
  }
  // Paging shows only when the total is more than one request and more than was taken. For a total
  // of 250, 100 per request and start 100, the label reads "Page 2/3".
  if (m_TotalRows > m_RowsPerRequest && m_TotalRows > m_ReplyRecords) {
    SetState(IDC_HISTORY_NEXTPAGE, rows > 1 && m_TotalRows - m_StartRow > m_ReplyRecords ? XGUI_RELEASED : XGUI_DISABLED);
    SetState(IDC_HISTORY_PREVPAGE, m_StartRow == 0 ? XGUI_DISABLED : XGUI_RELEASED);
    char text[128];
    std::snprintf(text, sizeof text, m_pRes->GetResString("STR_PAGESTR", "Page %d/%d"),
                  m_StartRow / m_RowsPerRequest + 1, CeilDiv(m_TotalRows, m_RowsPerRequest));
    PutText(IDC_HISTORY_PAGE, text);
    SetState(IDC_HISTORY_PAGE, XGUI_RELEASED);
  } else {
    SetState(IDC_HISTORY_NEXTPAGE, XGUI_HIDDEN);
    SetState(IDC_HISTORY_PREVPAGE, XGUI_HIDDEN);
    SetState(IDC_HISTORY_PAGE, XGUI_HIDDEN);
  }
}

// Keeps the row in view: a row above the top becomes the top. For example, with the slider at 0
// and 15 drawn, row 14 reaches 14 and moves the slider to 1.
void CPlayerHistory::ScrollToRow(int32_t row) {
  if (!m_pView) return;
  auto* slider = dynamic_cast<CSlider*>(Control(IDC_HISTORY_SLIDER));
  if (!slider) return;
  const int32_t v = slider->GetValue();
  const int32_t n = m_pView->GetRowsToDraw();
  if (row < v)
    slider->SetValue(row);
  else if (row >= v + n - 1)
    slider->SetValue(row - n + 2);
}

void CPlayerHistory::RedrawGrid(bool details) {
  CBitmap* canvas = GetCanvas();
  if (!canvas || !m_pBackground) return;
  const int32_t x = CanvasX(GetGridX());
  const int32_t y = CanvasY(GetGridY());
  // The background copy wipes the previous rows. The same area, in screen coordinates (window
  // position plus grid origin), is then given to the GUI as a clear area.
  xHistoryBlit(canvas, m_pBackground.get(), x, y);
  int32_t wx = 0, wy = 0;
  GetPos(wx, wy);
  const int32_t left = wx + GetGridX(), top = wy + GetGridY();
  xGuiAddClearAreaGui(left, top, left + m_pBackground->m_Width - 1, top + m_pBackground->m_Height - 1);
  if (m_pView) {
    m_pView->DrawRows(canvas, x, y, m_pView->GetRowsToDraw(), SliderValue());
    // The picked round's detail is drawn kDetailRows rows below the grid's top, but only when
    // asked for and a row is selected.
    if (details && m_pSelectedRow)
      m_pView->ShowRound(canvas, x, y + kDetailRows * m_RowHeight, m_pSelectedRow->GetRecords());
  }
  Validate();
}
