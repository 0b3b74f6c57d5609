/*
 * The table picture window for one table. Init loads the script of the table's game, then Build
 * creates the hidden dialog, reads the seat places, puts an icon control, name tag and join button
 * at each placed seat, and writes the table's figures. Each frame, Handler drains the poker link's
 * table queue and applies only the counts, seats and waiting-list messages carrying its own table
 * id; each of these redraws the seats. Button presses either set the shared window command or send
 * waiting-list commands.
 */
#include "casino/poker/pokertablewindow.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "casino/lobby/seatlayoutkeys.h"
#include "casino/mainclient/mainclient.h"
#include "casino/poker/pokericoncut.h"
#include "casino/poker/pokermessage.h"
#include "casino/poker/pokerprocess.h"
#include "common/info/translate.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
// Every figure holds POKERTABLE_FIGURE_LENGTH characters plus the terminator; longer text is cut
// by snprintf.
constexpr int32_t kFigureSize = POKERTABLE_FIGURE_LENGTH + 1;
constexpr int32_t kOptionPrecision = 2;

// Logs and returns 0, so each failing step of Init can return it directly.
int32_t RefusePokerTable(const char* what, const char* detail = "") {
  xprintf("CPokerTableWindow::Init: %s%s", what, detail);
  return 0;
}

// A money figure with the given decimals, as exact text.
void MoneyFigure(const CHugeFixedPoint<10, 10>& amount, int32_t decimals, char (&text)[kFigureSize]) {
  char digits[64] = {};
  // The amount is printed into a wider buffer and then cut to figure size.
  CHugeFixedPoint<10, 10>::Print(amount, digits, -1, decimals);
  std::snprintf(text, sizeof text, "%s", digits);
}
}  // namespace

CPokerTableWindow::CPokerTableWindow(const SPokerWindowLinks& links, const TPokerTable& table)
    : m_Links(links), m_Table(table) {
  // The copy's links are cleared so that this window never reaches into the list window's list.
  m_Table.m_pPrev = m_Table.m_pNext = nullptr;
}

CPokerTableWindow::~CPokerTableWindow() {
  if (m_pDialog) m_pDialog->Destroy();
  m_pDialog.reset();
}

CStatic* CPokerTableWindow::SeatIcon(int32_t seat) const {
  return seat >= 0 && seat < m_SeatCount ? m_Seats[static_cast<size_t>(seat)].m_pIconControl : nullptr;
}

// ---- making ----

int32_t CPokerTableWindow::Init(int32_t handedValue) {
  m_HandedValue = handedValue;
  // Both links are required, because OnEvent and TakeCounts use them without checking.
  if (!m_Links.m_pPoker || !m_Links.m_pWindowCommand) return RefusePokerTable("no poker link");
  if (!LoadScript()) return 0;
  // The seat count is clamped to 0..POKER_MAX_SEATS, and m_Seats is sized before Build because
  // MakeSeat indexes it.
  m_SeatCount = std::clamp(m_pRes->GetResValue(POKER_SEATS_VALUE), 0, POKER_MAX_SEATS);
  m_Seats.clear();
  m_Seats.resize(static_cast<size_t>(m_SeatCount));
  if (!Build()) return 0;
  // The seats and the waiting list are asked for only when the table reports someone. The answers
  // arrive in the table queue for Handler; the sixth letters 'D' and 'G' make the link add the
  // table id.
  if (m_Table.m_Seated > 0) m_Links.m_pPoker->SendPokerCommand("PokerDetails", m_Table.m_TableId);
  if (m_Table.m_Waiting > 0) m_Links.m_pPoker->SendPokerCommand("PokerGetWaitlist", m_Table.m_TableId);
  return 1;
}

int32_t CPokerTableWindow::LoadScript() {
  // The id is rounded down to the first id of its block, not divided. For example, with blocks of
  // 1000, table 12345 looks up 12000, while m_GameId would be 12.
  const int32_t gameId = m_Table.m_TableId / POKER_IDS_PER_GAME * POKER_IDS_PER_GAME;
  const GamestxtCFVModule* game = m_Links.m_pGames ? m_Links.m_pGames->FindByGameId(gameId) : nullptr;
  const char* path = game ? game->GetRespath() : nullptr;
  if (!path || !path[0]) return RefusePokerTable("no poker script for the table's game");
  m_pRes = std::make_unique<CResData>();
  if (!m_pRes->Load(path)) return RefusePokerTable("cannot load ", path);
  return 1;
}

int32_t CPokerTableWindow::Build() {
  auto dialog = std::make_unique<CDialog>();
  // The dialog is created hidden, with this window as the user pointer that Callback casts back.
  if (!dialog->Create(m_pRes.get(), POKERTABLE_WINDOW, Callback, DIALOG_HIDDEN, this))
    return RefusePokerTable("no window section 570");
  // The dialog is kept only once it is created, so the destructor destroys only a created dialog.
  // A later failure in Build leaves it set, and the destructor destroys it.
  m_pDialog = std::move(dialog);
  // Turbo is decided before ReadLayout because it picks the coordinate key. The seats come after
  // the layout and the sheet, because they need the places and the icon size.
  m_Turbo = m_Table.m_SeatsAtTable == POKERTABLE_TURBO_SEATS;
  if (!ReadLayout() || !LoadIconSheet()) return 0;
  PlaceWaitlist();
  if (m_Turbo) UseTurboPicture();
  for (int32_t seat = 0; seat < m_SeatCount; ++seat)
    if (!MakeSeat(seat)) return RefusePokerTable("out of memory");
  // Join buttons of seats the script has no place for stay out of the way.
  for (int32_t seat = m_SeatCount; seat < POKER_MAX_SEATS; ++seat) SetState(POKERTABLE_JOIN_BUTTON + seat, XGUI_HIDDEN);
  WriteFigures();
  Refresh();
  return 1;
}

int32_t CPokerTableWindow::ReadLayout() {
  CResData& res = *m_pRes;
  // Every path after entering the data chunk exits it again.
  if (!res.EnterDataChunk()) return RefusePokerTable("the poker script has no data");
  if (const char* missing = ReadSeatLayoutKeys(res, m_Layout)) {
    res.ExitDataChunk();
    return RefusePokerTable("missing ", missing);
  }
  ReadSeatPlaces(m_Turbo ? "SEAT_COORDSTURBO" : "SEAT_COORDS");
  res.ExitDataChunk();
  // The icon size sizes every seat control and every cut from the sheet, so it must be positive.
  if (m_Layout.m_Sheet.m_Width <= 0 || m_Layout.m_Sheet.m_Height <= 0) return RefusePokerTable("the icon size is not positive");
  return 1;
}

// Two longs per seat; seats past what the item holds get no place (and are not drawn).
void CPokerTableWindow::ReadSeatPlaces(const char* key) {
  int32_t held = 0;
  m_pRes->FirstItem();
  if (m_pRes->FindItem(key) && m_pRes->GetNumArrayItems(0, &held) && held > 0) {
    // Example: 6 seats with an item of 7 longs gives wanted = 7 and 3 placed seats; the other 3
    // are logged and get no place. A failed array read clears all places.
    const int32_t wanted = std::min(held, 2 * m_SeatCount);
    m_SeatCoords.assign(static_cast<size_t>(wanted), 0);
    if (!m_pRes->GetLongArray(0, m_SeatCoords.data(), wanted)) m_SeatCoords.clear();
  }
  const int32_t placed = static_cast<int32_t>(m_SeatCoords.size()) / 2;
  if (placed < m_SeatCount)
    xprintf("CPokerTableWindow: %s holds places for %d of %d seats; the others are not drawn", key, placed,
            m_SeatCount);
}

int32_t CPokerTableWindow::LoadIconSheet() {
  const char* file = m_pRes->GetResString(POKERTABLE_ICON_SHEET_STRING);
  if (!file) return RefusePokerTable("no icon sheet string 11001");
  auto sheet = std::make_unique<CBitmap>();
  if (!sheet->Load(file, 0) || sheet->m_Width <= 0 || sheet->m_Height <= 0) return RefusePokerTable("cannot load ", file);
  m_pIconSheet = std::move(sheet);
  return 1;
}

void CPokerTableWindow::PlaceWaitlist() {
  m_pWaitlist = dynamic_cast<CListbox*>(m_pDialog->GetCtrl(POKERTABLE_WAITLIST));
  if (!m_pWaitlist) {
    xprintf("CPokerTableWindow: no waiting list 581");
    return;
  }
  // The home position is remembered because the list is hidden by moving it out of sight, and
  // TakeWaitlist moves it back.
  m_pWaitlist->GetPos(m_WaitlistHome[0], m_WaitlistHome[1]);
  HideWaitlist();
}

void CPokerTableWindow::HideWaitlist() {
  if (m_pWaitlist) m_pWaitlist->SetPos(POKERTABLE_OUT_OF_SIGHT, POKERTABLE_OUT_OF_SIGHT);
  m_pDialog->Validate();
}

void CPokerTableWindow::UseTurboPicture() {
  CBitmap* turbo = m_pRes->GetBm("tableTurboBm", nullptr, nullptr);
  CControlBase* picture = m_pDialog->GetCtrl(POKERTABLE_PICTURE);
  if (!turbo || !picture) {
    xprintf("CPokerTableWindow: no tableTurboBm or table picture 500: the five seats sit on the usual table");
    return;
  }
  // The same bitmap serves all four states of the picture.
  picture->SetBitmap(turbo, turbo, turbo, turbo);
  picture->Invalidate();
}

int32_t CPokerTableWindow::MakeSeat(int32_t seat) {
  SSeat& place = m_Seats[static_cast<size_t>(seat)];
  // A seat without both coordinates has its join button and tag hidden and stays unplaced. This
  // still counts as success.
  if (2 * seat + 1 >= static_cast<int32_t>(m_SeatCoords.size())) {
    SetState(POKERTABLE_JOIN_BUTTON + seat, XGUI_HIDDEN);
    SetState(POKERTABLE_NAME_TAG + seat, XGUI_HIDDEN);
    return 1;
  }
  place.m_Placed = true;
  place.m_X = m_SeatCoords[static_cast<size_t>(2 * seat)];
  place.m_Y = m_SeatCoords[static_cast<size_t>(2 * seat + 1)];
  auto* icon = new (std::nothrow) CStatic;
  auto* record = new (std::nothrow) TGuiCtrl{GUICTRL_STATIC, XCNTRL_STATIC, icon};
  // If either allocation failed, both are freed here before the dialog has seen them, and Build
  // reports out of memory.
  if (!icon || !record) {
    delete icon;
    delete record;
    return 0;
  }
  // The sheet keys out the round icon's corners: the table shows through.
  icon->Create("", place.m_X, place.m_Y, m_Layout.m_Sheet.m_Width, m_Layout.m_Sheet.m_Height,
               CNTRL_TRANSPARENT | CNTRL_HASBITMAP | CNTRL_BMTRANS);
  m_pDialog->AddGuiCtrl(record, ADDCNTRL_LAST);
  // The icon stays hidden until ShowSeat has a cut icon for a taken seat.
  icon->SetState(XGUI_HIDDEN);
  place.m_pIconControl = icon;
  if (TGuiCtrl* tag = m_pDialog->GetGuiCtrl(POKERTABLE_NAME_TAG + seat)) {
    // The tag is taken out and added again, which puts it after the icon just added in the
    // dialog's controls, at the seat's offset.
    m_pDialog->RemoveGuiCntrl(tag);
    tag->m_pCntrl->SetPos(place.m_X + m_Layout.m_NameTagOffset[0], place.m_Y + m_Layout.m_NameTagOffset[1]);
    m_pDialog->AddGuiCtrl(tag, ADDCNTRL_LAST);
    tag->m_pCntrl->SetState(XGUI_HIDDEN);
  }
  int32_t dx = 0, dy = 0;
  m_pDialog->ClientOffset(dx, dy);
  if (CControlBase* join = m_pDialog->GetCtrl(POKERTABLE_JOIN_BUTTON + seat))
    join->SetPos(place.m_X + m_Layout.m_JoinButtonOffset[0] + dx, place.m_Y + m_Layout.m_JoinButtonOffset[1] + dy);
  return 1;
}

// ---- figures and seats ----

void CPokerTableWindow::SetText(int32_t control, const char* text) {
  char cut[kFigureSize];
  // The text is cut to figure size before the buffer is asked for. A control that gives no buffer
  // is left as it was.
  std::snprintf(cut, sizeof cut, "%s", text);
  if (CControlBase* c = m_pDialog->GetCtrl(control)) {
    char* buffer = c->AllocBuffer(kFigureSize);
    if (!buffer) return;
    std::snprintf(buffer, kFigureSize, "%s", cut);
    c->FormatText();
    c->Invalidate();
  }
}

void CPokerTableWindow::SetState(int32_t control, int32_t state) {
  // Missing controls and a missing dialog are both ignored, so callers need no checks.
  if (!m_pDialog) return;
  if (CControlBase* c = m_pDialog->GetCtrl(control)) {
    c->SetState(state);
    c->Invalidate();
  }
}

void CPokerTableWindow::WriteFigures() {
  char text[kFigureSize];
  SetText(POKERTABLE_FIG_NAME, m_Table.m_Name);
  // The average pot has 2 decimals and values 5 and 6 have kOptionPrecision. The rake goes through
  // the main client's currency string, or through a default CTranslate when there is no client.
  MoneyFigure(m_Table.m_AveragePot, 2, text);
  SetText(POKERTABLE_FIG_AVGPOT, text);
  std::snprintf(text, sizeof text, "%.2f", m_Table.m_HandsPerHour);
  SetText(POKERTABLE_FIG_HANDS, text);
  std::snprintf(text, sizeof text, "%.2f", m_Table.m_PlayersFlop);
  SetText(POKERTABLE_FIG_FLOP, text);
  const CTranslate plain;
  CMainClient* client = GetMainClient();
  // Cleared first, so a currency call that writes nothing leaves an empty figure.
  text[0] = '\0';
  (client ? client->GetTranslate() : plain).CreateCurrStr(text, "%.2f", m_Table.m_MaxRake);
  SetText(POKERTABLE_FIG_RAKE, text);
  MoneyFigure(m_Table.m_Option1, kOptionPrecision, text);
  SetText(POKERTABLE_FIG_VALUE5, text);
  MoneyFigure(m_Table.m_Option2, kOptionPrecision, text);
  SetText(POKERTABLE_FIG_VALUE6, text);
  std::snprintf(text, sizeof text, "%d", m_Table.m_Option3);
  SetText(POKERTABLE_FIG_VALUE7, text);
  // Value 8 shows m_SeatsAtTable, which equals m_Option4.
  std::snprintf(text, sizeof text, "%d", m_Table.m_SeatsAtTable);
  SetText(POKERTABLE_FIG_VALUE8, text);
  SetState(POKERTABLE_FIG_SPARE, XGUI_HIDDEN);
}

// Redraws the two counts and every seat after each taken message; it does nothing before the
// dialog exists.
void CPokerTableWindow::Refresh() {
  if (!m_pDialog) return;
  char text[kFigureSize];
  std::snprintf(text, sizeof text, "%d", m_Table.m_Seated);
  SetText(POKERTABLE_FIG_SEATED, text);
  std::snprintf(text, sizeof text, "%d", m_Table.m_Waiting);
  SetText(POKERTABLE_FIG_WAITING, text);
  for (int32_t seat = 0; seat < m_SeatCount; ++seat) ShowSeat(seat);
}

void CPokerTableWindow::ShowSeat(int32_t seat) {
  SSeat& place = m_Seats[static_cast<size_t>(seat)];
  // Each seat is first hidden entirely and then shown again as its state asks. An unplaced seat
  // stays hidden, with the join button hidden by MakeSeat.
  SetState(POKERTABLE_NAME_TAG + seat, XGUI_HIDDEN);
  if (place.m_pIconControl) {
    place.m_pIconControl->SetState(XGUI_HIDDEN);
    place.m_pIconControl->Invalidate();
  }
  if (!place.m_Placed) return;
  // An empty name means a free seat, which shows its join button instead of an icon and tag.
  const bool taken = !place.m_Name.empty();
  SetState(POKERTABLE_JOIN_BUTTON + seat, taken ? XGUI_HIDDEN : XGUI_RELEASED);
  if (!taken) return;
  SPlayerIconCell cell;
  std::unique_ptr<CBitmap> icon;
  if (m_pIconSheet && PokerIconCellOf(m_Layout.m_Sheet, place.m_IconCode, cell))
    icon = CutSheetCell(*m_pIconSheet, cell.m_X, cell.m_Y, m_Layout.m_Sheet.m_Width, m_Layout.m_Sheet.m_Height);
  if (icon) {
    // The control is given the new bitmap before m_pIcon replaces the old one, so the old one is
    // freed only after the control no longer points to it. When no cell or cut results, the icon
    // stays hidden but the name is still shown.
    place.m_pIconControl->SetBitmap(icon.get(), icon.get(), icon.get(), icon.get());
    place.m_pIcon = std::move(icon);
    place.m_pIconControl->SetState(XGUI_RELEASED);
    place.m_pIconControl->Invalidate();
  }
  SetText(POKERTABLE_NAME_TAG + seat, place.m_Name.c_str());
  SetState(POKERTABLE_NAME_TAG + seat, XGUI_RELEASED);
}

// ---- the frame ----

int32_t CPokerTableWindow::Handler() {
  // Until Init has built the dialog, the queue is not read.
  if (!m_Links.m_pPoker || !m_pDialog) return 1;
  // The whole queue is drained each frame. Messages of other kinds or for other tables are
  // dropped.
  for (SPokerMessage message; m_Links.m_pPoker->PopTableMessage(message);) {
    if (const SPokerCounts* counts = message.Counts(); counts && counts->m_TableId == m_Table.m_TableId)
      TakeCounts(*counts);
    else if (const SPokerSeats* seats = message.Seats(); seats && seats->m_TableId == m_Table.m_TableId)
      TakeSeats(*seats);
    else if (const SPokerWaitlist* list = message.Waitlist(); list && list->m_TableId == m_Table.m_TableId)
      TakeWaitlist(*list);
  }
  return 1;
}

void CPokerTableWindow::TakeCounts(const SPokerCounts& counts) {
  // Each counts message asks for the seats again; 'D' adds the table id.
  m_Links.m_pPoker->SendPokerCommand("PokerDetails", m_Table.m_TableId);
  m_Table.m_Seated = counts.m_Seated;
  // The waiting list is asked for only while someone waits; otherwise the list is moved out of
  // sight.
  if (counts.m_Waiting > 0)
    m_Links.m_pPoker->SendPokerCommand("PokerGetWaitlist", m_Table.m_TableId);
  else
    HideWaitlist();
  m_Table.m_Waiting = counts.m_Waiting;
  Refresh();
}

void CPokerTableWindow::TakeSeats(const SPokerSeats& seats) {
  // Example: 9 announced seats, 9 names, 9 icons and 6 seats here update 6 seats. A negative count
  // updates none, and seats past the count keep their old names.
  const size_t count = std::min({static_cast<size_t>(std::max(0, seats.m_SeatCount)), seats.m_Names.size(),
                                 seats.m_Icons.size(), m_Seats.size()});
  for (size_t seat = 0; seat < count; ++seat) {
    // A name is cut to POKER_SEAT_NAME_LENGTH characters.
    m_Seats[seat].m_Name = seats.m_Names[seat].substr(0, POKER_SEAT_NAME_LENGTH);
    m_Seats[seat].m_IconCode = seats.m_Icons[seat];
  }
  Refresh();
}

void CPokerTableWindow::TakeWaitlist(const SPokerWaitlist& waitlist) {
  if (m_pWaitlist) {
    // The list is emptied and refilled, then brought back home, even when the message holds no
    // names.
    m_pWaitlist->RemoveAll();
    m_pWaitlist->SetPos(m_WaitlistHome[0], m_WaitlistHome[1]);
    for (const std::string& name : waitlist.m_Names) m_pWaitlist->Add(name.c_str());
    m_pDialog->Validate();
  }
  Refresh();
}

void CPokerTableWindow::Show(int32_t show) {
  if (!m_pDialog) return;
  if (show)
    m_pDialog->ShowWindow();
  else
    m_pDialog->HideWindow();
}

// ---- the player ----

void CPokerTableWindow::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  // Dispatches the dialog's events to the window given as user data at creation.
  if (auto* window = static_cast<CPokerTableWindow*>(user)) window->OnEvent(event, controlId);
}

void CPokerTableWindow::OnEvent(int32_t event, int32_t controlId) {
  if (event != GUIMSG_COMMAND) return;
  // Only command events count. Any of the POKER_MAX_SEATS join buttons sends the same play command
  // as the play button, without its seat.
  if (controlId == POKERTABLE_CLOSE) {
    *m_Links.m_pWindowCommand = POKERCMD_BACK_TO_LIST;
  } else if (controlId == POKERTABLE_PLAY ||
             (controlId >= POKERTABLE_JOIN_BUTTON && controlId < POKERTABLE_JOIN_BUTTON + POKER_MAX_SEATS)) {
    *m_Links.m_pWindowCommand = POKERCMD_PLAY;
  } else if (controlId == POKERTABLE_JOINWAITLIST) {
    // The join is followed by an update. Both names have 'J' and 'U' as sixth letters, so the link
    // adds the table id to each.
    m_Links.m_pPoker->SendPokerCommand("PokerJoinWaitList", m_Table.m_TableId);
    m_Links.m_pPoker->SendPokerCommand("PokerUpdate", m_Table.m_TableId);
  }
}
