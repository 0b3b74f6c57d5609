/*
 * The poker table list window. It loads its look from the game's poker script and asks the service
 * for the list. Each frame it takes the service's table and count messages and keeps the tables
 * that match its filter as records. Records are owned here and indexed by slot in arrival order.
 * m_Listed holds the slots in display order, m_SlotOf maps table ids to slots, and the m_pHead to
 * m_pTail chain mirrors m_Listed. One CPokerListRow per slot is shown in the list box. Picks and
 * buttons become window commands, and m_SelectedId drives the selection and the current record.
 */
#include "casino/poker/pokerlistwindow.h"

#include <algorithm>
#include <new>

#include "casino/mainclient/mainclient.h"
#include "casino/poker/pokermessage.h"
#include "casino/poker/pokerprocess.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/slider.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"

namespace {
// Logs the reason and returns 0, so Create and LoadLook can return its result directly.
int32_t RefusePokerList(const char* what, const char* detail = "") {
  xprintf("CPokerListWindow::Create: %s%s", what, detail);
  return 0;
}

// Null when the id has no resource name.
CBitmap* BitmapOfId(const CResData& res, int32_t id) {
  const char* name = res.GetResName(id);
  return name ? res.GetBm(name, nullptr, nullptr) : nullptr;
}
}  // namespace

CPokerListWindow::CPokerListWindow(const SPokerWindowLinks& links) : m_Links(links) {}

CPokerListWindow::~CPokerListWindow() {
  // The dialog goes first, then the records. FreeRecords only forgets the row pointers in m_Rows.
  if (m_pDialog) m_pDialog->Destroy();
  m_pDialog.reset();
  FreeRecords();
}

void CPokerListWindow::FreeRecords() {
  // Records are owned here and deleted; all the per-slot vectors, the id map and the chain are
  // reset with them, so slots start again at 0.
  for (TPokerTable* t : m_Records) delete t;
  m_Records.clear();
  m_Rows.clear();
  m_Listed.clear();
  m_SlotOf.clear();
  m_Moved.clear();
  m_MovedSlots.clear();
  m_StaleSlots.clear();
  m_pSelectedRow = nullptr;
  m_pHead = m_pTail = nullptr;
  m_Count = 0;
}

// ---- making ----

int32_t CPokerListWindow::Create(GamestxtCFVModule* game) {
  // Both the service and the command slot are needed before anything is loaded.
  if (!m_Links.m_pPoker || !m_Links.m_pWindowCommand) return RefusePokerList("no poker link");
  if (!LoadLook(game)) return 0;
  auto dialog = std::make_unique<CDialog>();
  // The window is created hidden; Show reveals it.
  if (!dialog->Create(m_pRes.get(), POKERLIST_WINDOW, Callback, DIALOG_HIDDEN, this))
    return RefusePokerList("no window section 550");
  // The table list must be a CListbox; otherwise the half-made dialog is destroyed and m_pDialog
  // stays empty.
  m_pList = dynamic_cast<CListbox*>(dialog->GetCtrl(POKERLIST_TABLES));
  if (!m_pList) {
    dialog->Destroy();
    return RefusePokerList("no table list 551");
  }
  m_pDialog = std::move(dialog);
  m_pList->ClearSelection();
  EnableButtons();
  ReadStoredSort();
  // Only asks for the tables; they arrive later as messages handled by Handler.
  m_Links.m_pPoker->SendPokerCommand("PokerList", m_Links.m_GameFilter);
  return 1;
}

int32_t CPokerListWindow::LoadLook(GamestxtCFVModule* game) {
  const char* path = game ? game->GetRespath() : nullptr;
  if (!path || !path[0]) return RefusePokerList("the game has no poker script");
  m_pRes = std::make_unique<CResData>();
  if (!m_pRes->Load(path)) return RefusePokerList("cannot load ", path);
  m_Look.m_pFont = m_pRes->GetFont("MainFont");
  if (!m_Look.m_pFont) return RefusePokerList("no font MainFont in ", path);
  m_Look.m_pRow = BitmapOfId(*m_pRes, POKERLIST_ROW_BITMAP);
  m_Look.m_pSelected = BitmapOfId(*m_pRes, POKERLIST_SELECTED_BITMAP);
  m_Look.m_pForFun = BitmapOfId(*m_pRes, POKERLIST_FORFUN_BITMAP);
  // All three row bitmaps are required, while the text colour and limit labels keep their defaults
  // when missing.
  if (!m_Look.m_pRow || !m_Look.m_pSelected || !m_Look.m_pForFun) return RefusePokerList("a row bitmap is missing in ", path);
  m_pRes->GetCol("Cream", &m_Look.m_TextColor, 0);
  m_Look.m_LimitLabels[0] = m_pRes->GetResString(POKERLIST_LIMIT_STRING, "");
  m_Look.m_LimitLabels[1] = m_pRes->GetResString(POKERLIST_NOLIMIT_STRING, "");
  // Without a main client, Money formats with a plain CTranslate.
  if (CMainClient* client = GetMainClient()) m_Look.m_pMoney = &client->GetTranslate();
  ReadPokerColumns(*m_pRes, m_Look.m_Columns);
  return 1;
}

// The sort kept in the script's data (TABLESORTTYPE): a header button, or its number from 900.
void CPokerListWindow::ReadStoredSort() {
  int32_t stored = 0;
  if (m_pRes->EnterDataChunk()) {
    m_pRes->GetItem("TABLESORTTYPE", KLONG, &stored, KEND);
    m_pRes->ExitDataChunk();
  }
  // A stored value below the first sort button is taken as an offset from it, so a stored 3
  // becomes POKER_SORT_FIRST_BUTTON + 3. A value naming no sort falls back to the first button.
  if (stored < POKER_SORT_FIRST_BUTTON) stored += POKER_SORT_FIRST_BUTTON;
  SPokerSort sort;
  if (!PokerSortOfButton(stored, sort)) {
    stored = POKER_SORT_FIRST_BUTTON;
    PokerSortOfButton(stored, sort);
  }
  m_SortButton = stored;
  // The second argument tells the order whether this is the for-fun list.
  m_Order = CPokerTableOrder(sort, m_Links.m_GameFilter == POKER_FORFUN_FILTER);
}

void CPokerListWindow::Show(int32_t show) {
  if (!m_pDialog) return;
  if (show)
    m_pDialog->ShowWindow();
  else
    m_pDialog->HideWindow();
}

void CPokerListWindow::AddForFunGame(int32_t gameId) {
  // Each id is kept once; Keeps compares these ids with a table's game id times
  // POKER_IDS_PER_GAME.
  if (std::find(m_ForFunGames.begin(), m_ForFunGames.end(), gameId) == m_ForFunGames.end())
    m_ForFunGames.push_back(gameId);
}

// ---- the frame ----

int32_t CPokerListWindow::Handler() {
  if (!m_Links.m_pPoker) return 1;
  bool changed = false;
  // Drains every queued message each frame; messages that are neither tables nor counts are
  // dropped. Putting changed last keeps Accept and Update running for every message.
  for (SPokerMessage message; m_Links.m_pPoker->PopListMessage(message);) {
    if (const TPokerTable* table = message.Table())
      changed = Accept(*table) || changed;
    else if (const SPokerCounts* counts = message.Counts())
      changed = Update(*counts) || changed;
  }
  // However many messages came, the list is arranged and the current record written at most once
  // per frame.
  if (changed || m_Redraw) {
    Arrange();
    WriteCurrent(false);
    m_Redraw = false;
  }
  return 1;
}

bool CPokerListWindow::Keeps(const TPokerTable& table) const {
  // A normal filter keeps non-for-fun tables of its game. The for-fun filter keeps for-fun tables
  // whose game id times 1000 was added, so game 7 passes once 7000 was given to AddForFunGame.
  if (m_Links.m_GameFilter != POKER_FORFUN_FILTER) return table.m_GameId == m_Links.m_GameFilter && !table.m_ForFun;
  const int32_t game = table.m_GameId * POKER_IDS_PER_GAME;
  return table.m_ForFun && std::find(m_ForFunGames.begin(), m_ForFunGames.end(), game) != m_ForFunGames.end();
}

bool CPokerListWindow::Accept(const TPokerTable& table) {
  // A table already held is ignored, so a second record for the same id never replaces the first.
  if (!Keeps(table) || FindTable(table.m_TableId)) return false;
  Append(table);
  // The first table accepted becomes the selected one.
  if (m_Count == 1) m_SelectedId = table.m_TableId;
  return true;
}

void CPokerListWindow::Append(const TPokerTable& table) {
  auto* record = new TPokerTable(table);
  record->m_pNext = nullptr;
  record->m_pPrev = m_pTail;
  (m_pTail ? m_pTail->m_pNext : m_pHead) = record;
  m_pTail = record;
  const int32_t slot = m_Count++;
  m_Records.push_back(record);
  m_Rows.push_back(nullptr);
  m_Listed.push_back(slot);
  m_Moved.push_back(0);
  m_SlotOf[record->m_TableId] = slot;
  // A new record is flagged as moved, so the next Arrange places it in the order.
  MarkMoved(slot);
}

void CPokerListWindow::MarkMoved(int32_t slot) {
  // The per-slot flag keeps each slot in m_MovedSlots at most once until ClearMoved.
  uint8_t& moved = m_Moved[static_cast<size_t>(slot)];
  if (moved) return;
  moved = 1;
  m_MovedSlots.push_back(slot);
}

void CPokerListWindow::ClearMoved() {
  for (int32_t slot : m_MovedSlots) m_Moved[static_cast<size_t>(slot)] = 0;
  m_MovedSlots.clear();
}

bool CPokerListWindow::Update(const SPokerCounts& counts) {
  TPokerTable* table = FindTable(counts.m_TableId);
  if (!table) {
    // Counts for an unknown table ask the service for its record and report no change.
    m_Links.m_pPoker->SendPokerCommand("PokerTable", counts.m_TableId);
    return false;
  }
  if (table->m_Seated == counts.m_Seated && table->m_Waiting == counts.m_Waiting) return false;
  table->m_Seated = counts.m_Seated;
  table->m_Waiting = counts.m_Waiting;
  // The lookup cannot miss, since FindTable just found this id.
  const int32_t slot = m_SlotOf.find(counts.m_TableId)->second;
  // Only a row already made and not yet stale is queued, so a slot enters m_StaleSlots at most
  // once per refill.
  if (CPokerListRow* row = m_Rows[static_cast<size_t>(slot)]; row && !row->IsStale()) {
    row->MarkStale();
    m_StaleSlots.push_back(slot);
  }
  // New counts move the table only when the order sorts by seated or waiting players.
  if (m_Order.Uses(POKERSORT_SEATED) || m_Order.Uses(POKERSORT_WAITING)) MarkMoved(slot);
  return true;
}

TPokerTable* CPokerListWindow::FindTable(int32_t tableId) const {
  auto found = m_SlotOf.find(tableId);
  return found == m_SlotOf.end() ? nullptr : m_Records[static_cast<size_t>(found->second)];
}

std::vector<int32_t> CPokerListWindow::TableIds() const {
  std::vector<int32_t> ids;
  // Follows the chain, so the ids come in display order.
  for (const TPokerTable* t = m_pHead; t; t = t->m_pNext) ids.push_back(t->m_TableId);
  return ids;
}

// ---- order and rows ----

// A few moved tables are placed; many, a new order or rows made anew sort the whole list.
void CPokerListWindow::Arrange() {
  // A full sort runs when rows are made anew or more than an eighth of the listed tables moved;
  // with 80 tables, 11 moved forces it while 10 are placed one by one.
  if (!m_ReuseRows || m_MovedSlots.size() > m_Listed.size() / 8) {
    Sort();
    Rebuild(!m_ReuseRows);
    return;
  }
  // With nothing moved, only the stale rows get new texts and every row keeps its place.
  if (m_MovedSlots.empty()) {
    RefillStale();
    return;
  }
  // Resort moves only the flagged slots within m_Listed; the chain is then patched to match and
  // the rows reordered.
  m_Resort.Resort(m_Listed, m_Records, m_Moved, m_Order);
  RelinkMoved();
  ClearMoved();
  Rebuild(false);
}

void CPokerListWindow::Sort() {
  m_Resort.Sort(m_Listed, m_Records, m_Order);
  RelinkAll();
  ClearMoved();
}

void CPokerListWindow::RelinkAll() { m_pHead = LinkPokerSlots(m_Listed, m_Records, &m_pTail); }

void CPokerListWindow::RelinkMoved() {
  // Unlinks every moved record first, so the chain holds only the unmoved ones, still in their
  // correct relative order.
  for (int32_t slot : m_MovedSlots) {
    TPokerTable* t = m_Records[static_cast<size_t>(slot)];
    (t->m_pPrev ? t->m_pPrev->m_pNext : m_pHead) = t->m_pNext;
    (t->m_pNext ? t->m_pNext->m_pPrev : m_pTail) = t->m_pPrev;
  }
  // In the list's order, so that the one before each moved record is already in its place.
  for (size_t i = 0; i < m_Listed.size(); ++i) {
    if (!m_Moved[static_cast<size_t>(m_Listed[i])]) continue;
    TPokerTable* t = m_Records[static_cast<size_t>(m_Listed[i])];
    TPokerTable* prev = i ? m_Records[static_cast<size_t>(m_Listed[i - 1])] : nullptr;
    // next refers to the previous record's next pointer, or to the head when t comes first, so
    // assigning it links t in.
    TPokerTable*& next = prev ? prev->m_pNext : m_pHead;
    t->m_pPrev = prev;
    t->m_pNext = next;
    (next ? next->m_pPrev : m_pTail) = t;
    next = t;
  }
}

void CPokerListWindow::SortBy(int32_t button) {
  SPokerSort sort;
  // An unknown button leaves the order as it was; a known one re-sorts at once, reusing the
  // existing rows.
  if (!PokerSortOfButton(button, sort)) return;
  m_SortButton = button;
  m_Order = CPokerTableOrder(sort, m_Links.m_GameFilter == POKER_FORFUN_FILTER);
  Sort();
  Rebuild(false);
}

CPokerListRow* CPokerListWindow::MakeRow(int32_t slot) {
  int32_t width = 0, height = 0, rowHeight = 1;
  m_pList->GetSize(width, height);
  m_pList->GetFieldHeight(rowHeight);
  // Row width is the list's width less the scrollbar and 2 pixels; rowHeight stays 1 if the list
  // reports no field height.
  auto* row = new CPokerListRow(m_Look, width - LIST_SCROLLBAR_WIDTH - 2, rowHeight);
  ++m_RowsMade;
  row->Fill(*m_Records[static_cast<size_t>(slot)]);
  m_Rows[static_cast<size_t>(slot)] = row;
  return row;
}

void CPokerListWindow::RefillStale() {
  bool any = false;
  for (int32_t slot : m_StaleSlots)
    if (CPokerListRow* row = m_Rows[static_cast<size_t>(slot)]; row && row->IsStale()) {
      row->Fill(*m_Records[static_cast<size_t>(slot)]);
      any = true;
    }
  m_StaleSlots.clear();
  if (any && m_pList) m_pList->Validate();
}

// The rows in the records' order; the selection, the slider and the first row shown as they
// were. With all, every row is made anew (the list box deletes the old ones).
void CPokerListWindow::Rebuild(bool all) {
  if (!m_pList) return;
  // m_Setting makes OnTableListEvent ignore the events the list raises while its rows are being
  // set.
  m_Setting = true;
  CSlider* bar = m_pList->GetScrollBar();
  // The slider and top index are read before the rows change and put back after, so the view does
  // not jump.
  const int32_t slider = bar ? bar->GetValue() : 0;
  const int32_t top = m_pList->GetIndex();
  if (all) {
    m_pSelectedRow = nullptr;
    std::fill(m_Rows.begin(), m_Rows.end(), nullptr);
  }
  // Stale rows are refilled first, so reused rows show current texts.
  RefillStale();
  std::vector<CControlBase*> rows, added;
  rows.reserve(static_cast<size_t>(m_Count));
  for (int32_t slot : m_Listed) {
    CPokerListRow* row = m_Rows[static_cast<size_t>(slot)];
    // Slots without a row get one now; added passes the new rows to ReorderRows.
    if (!row) added.push_back(row = MakeRow(slot));
    rows.push_back(row);
  }
  // With all, or when ReorderRows fails, the list's rows are replaced wholesale.
  if (all || !m_pList->ReorderRows(rows, added)) m_pList->ReplaceRows(rows);
  RestoreSelection();
  if (bar) bar->SetValue(slider);
  m_pList->SetIndex(top);
  EnableButtons();
  m_Setting = false;
}

// Only the rows that were and are to be shown selected change.
void CPokerListWindow::RestoreSelection() {
  // Saves and restores m_Setting instead of clearing it, so a call from inside Rebuild stays
  // suppressed.
  const bool setting = m_Setting;
  m_Setting = true;
  const auto slot = m_SlotOf.find(m_SelectedId);
  // Id 0, or an id no longer held, means no row is shown selected.
  CPokerListRow* row = m_SelectedId == 0 || slot == m_SlotOf.end() ? nullptr : m_Rows[static_cast<size_t>(slot->second)];
  if (m_pSelectedRow != row) {
    if (m_pSelectedRow) m_pSelectedRow->SetRowSelected(false);
    if (row) row->SetRowSelected(true);
    m_pSelectedRow = row;
  }
  int32_t selected = 0;
  if (row) {
    const auto at = std::find(m_Listed.begin(), m_Listed.end(), slot->second);
    // List rows count from 1, so m_Listed position 0 is row 1. The row is selected only if the
    // list really holds it at that place.
    if (at != m_Listed.end() && m_pList->GetRow(static_cast<int32_t>(at - m_Listed.begin()) + 1) == row)
      selected = static_cast<int32_t>(at - m_Listed.begin()) + 1;
  }
  if (selected)
    m_pList->SetSelected(selected, 0);
  else
    m_pList->ClearSelection();
  m_Setting = setting;
}

bool CPokerListWindow::SelectTable(int32_t tableId) {
  if (!FindTable(tableId)) return false;
  m_SelectedId = tableId;
  if (m_pList) RestoreSelection();
  WriteCurrent(true);
  EnableButtons();
  return true;
}

// A table the view was told of (its current record names one) is replaced only by the player's
// pick; the list's own first selection fills a current record without a table.
void CPokerListWindow::WriteCurrent(bool picked) {
  const TPokerTable* table = FindTable(m_SelectedId);
  if (!table || !m_Links.m_pCurrent) return;
  const int32_t current = m_Links.m_pCurrent->m_TableId;
  // Without a pick, a current record naming a real table (an id that is not a multiple of 1000) is
  // kept unless it is the selected table. A current id of 7000 is filled, while 7003 stays unless
  // 7003 is selected.
  if (!picked && current % POKER_IDS_PER_GAME != 0 && current != m_SelectedId) return;
  *m_Links.m_pCurrent = *table;
  // The copy's chain links are cleared so the current record never points into this window's
  // records.
  m_Links.m_pCurrent->m_pPrev = m_Links.m_pCurrent->m_pNext = nullptr;
}

void CPokerListWindow::EnableButtons() {
  if (!m_pDialog) return;
  const bool on = FindTable(m_SelectedId) != nullptr;
  for (int32_t id : {POKERLIST_PLAY, POKERLIST_JOINWAITLIST}) {
    CControlBase* button = m_pDialog->GetCtrl(id);
    // The state is set only when enabled or disabled must change, so a button's other states are
    // not reset on every call.
    if (button && (button->GetState() != XGUI_DISABLED) != on) button->SetState(on ? XGUI_RELEASED : XGUI_DISABLED);
  }
}

// ---- the player ----

void CPokerListWindow::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  // user is the window passed to the dialog in Create; a null user is ignored.
  if (auto* window = static_cast<CPokerListWindow*>(user)) window->OnEvent(event, controlId);
}

void CPokerListWindow::OnEvent(int32_t event, int32_t controlId) {
  // Every event of the table list goes to OnTableListEvent; other controls count only on a
  // command.
  if (controlId == POKERLIST_TABLES)
    OnTableListEvent(event);
  else if (event == GUIMSG_COMMAND)
    OnButton(controlId);
}

void CPokerListWindow::OnTableListEvent(int32_t event) {
  if (m_Setting || !m_pList) return;
  const uint32_t now = xGetTime();
  // The selected list row is cast to CPokerListRow, the kind Rebuild puts into the list.
  auto* row = static_cast<CPokerListRow*>(m_pList->GetRow(m_pList->GetSelected()));
  if (event == GUIMSG_SELCHANGE) {
    if (!row) return;
    // A new pick within POKERLIST_SELECT_MS of the last one is undone by reselecting the held
    // table.
    if (m_Selected && now - m_LastSelect < POKERLIST_SELECT_MS) {
      // Too soon after the last pick: the list shows the table still picked.
      RestoreSelection();
      return;
    }
    m_Selected = m_Clicked = true;
    m_LastSelect = m_LastClick = now;
    SelectTable(row->GetTableId());
    // A pick both selects the table and asks for its picture window.
    Command(POKERCMD_OPEN_TABLE);
  } else if (event == GUIMSG_LISTEVENT) {
    // A second list event within the double-click time, with a held table selected, means play;
    // every list event records its time as the last click.
    if (row && m_Clicked && now - m_LastClick < POKERLIST_DOUBLE_CLICK_MS && FindTable(m_SelectedId))
      Command(POKERCMD_PLAY);
    m_Clicked = true;
    m_LastClick = now;
  }
}

void CPokerListWindow::OnButton(int32_t controlId) {
  // Header buttons in the sort range re-sort the list instead of issuing a command.
  if (controlId >= POKER_SORT_FIRST_BUTTON && controlId <= POKER_SORT_LAST_BUTTON) {
    SortBy(controlId);
    return;
  }
  switch (controlId) {
    case POKERLIST_PLAY:
      Command(POKERCMD_PLAY);
      break;
    case POKERLIST_TABLEVIEW:
      // The table view needs at least one table in the list.
      if (m_Count > 0) Command(POKERCMD_OPEN_TABLE);
      break;
    case POKERLIST_CLOSE:
      Command(POKERCMD_CLOSE);
      break;
    case POKERLIST_JOINWAITLIST:
      if (m_Count > 0 && FindTable(m_SelectedId)) {
        // The service is asked to join the waiting list and then to update that table, before the
        // picture window opens.
        m_Links.m_pPoker->SendPokerCommand("PokerJoinWaitList", m_SelectedId);
        m_Links.m_pPoker->SendPokerCommand("PokerUpdate", m_SelectedId);
        Command(POKERCMD_OPEN_TABLE);
      }
      break;
    default:
      break;
  }
}
