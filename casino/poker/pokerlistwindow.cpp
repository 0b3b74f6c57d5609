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
int32_t Refuse(const char* what, const char* detail = "") {
  xprintf("CPokerListWindow::Create: %s%s", what, detail);
  return 0;
}

CBitmap* BitmapOfId(const CResData& res, int32_t id) {
  const char* name = res.GetResName(id);
  return name ? res.GetBm(name, nullptr, nullptr) : nullptr;
}
}  // namespace

CPokerListWindow::CPokerListWindow(const SPokerWindowLinks& links) : m_Links(links) {}

CPokerListWindow::~CPokerListWindow() {
  if (m_pDialog) m_pDialog->Destroy();
  m_pDialog.reset();
  FreeRecords();
}

void CPokerListWindow::FreeRecords() {
  for (TPokerTable* t = m_pHead; t;) {
    TPokerTable* next = t->m_pNext;
    delete t;
    t = next;
  }
  m_pHead = m_pTail = nullptr;
  m_Count = 0;
  m_ById.clear();
  m_RowOf.clear();
}

// ---- making ----

int32_t CPokerListWindow::Create(GamestxtCFVModule* game) {
  if (!m_Links.m_pPoker || !m_Links.m_pWindowCommand) return Refuse("no poker link");
  if (!LoadLook(game)) return 0;
  auto dialog = std::make_unique<CDialog>();
  if (!dialog->Create(m_pRes.get(), POKERLIST_WINDOW, Callback, DIALOG_HIDDEN, this))
    return Refuse("no window section 550");
  m_pList = dynamic_cast<CListbox*>(dialog->GetCtrl(POKERLIST_TABLES));
  if (!m_pList) {
    dialog->Destroy();
    return Refuse("no table list 551");
  }
  m_pDialog = std::move(dialog);
  m_pList->ClearSelection();
  EnableButtons();
  ReadStoredSort();
  m_Links.m_pPoker->SendPokerCommand("PokerList", m_Links.m_GameFilter);
  return 1;
}

int32_t CPokerListWindow::LoadLook(GamestxtCFVModule* game) {
  const char* path = game ? game->GetRespath() : nullptr;
  if (!path || !path[0]) return Refuse("the game has no poker script");
  m_pRes = std::make_unique<CResData>();
  if (!m_pRes->Load(path)) return Refuse("cannot load ", path);
  m_Look.m_pFont = m_pRes->GetFont("MainFont");
  if (!m_Look.m_pFont) return Refuse("no font MainFont in ", path);
  m_Look.m_pRow = BitmapOfId(*m_pRes, POKERLIST_ROW_BITMAP);
  m_Look.m_pSelected = BitmapOfId(*m_pRes, POKERLIST_SELECTED_BITMAP);
  m_Look.m_pForFun = BitmapOfId(*m_pRes, POKERLIST_FORFUN_BITMAP);
  if (!m_Look.m_pRow || !m_Look.m_pSelected || !m_Look.m_pForFun) return Refuse("a row bitmap is missing in ", path);
  m_pRes->GetCol("Cream", &m_Look.m_TextColor, 0);
  m_Look.m_LimitLabels[0] = m_pRes->GetResString(POKERLIST_LIMIT_STRING, "");
  m_Look.m_LimitLabels[1] = m_pRes->GetResString(POKERLIST_NOLIMIT_STRING, "");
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
  if (stored < POKER_SORT_FIRST_BUTTON) stored += POKER_SORT_FIRST_BUTTON;
  SPokerSort sort;
  if (!PokerSortOfButton(stored, sort)) {
    stored = POKER_SORT_FIRST_BUTTON;
    PokerSortOfButton(stored, sort);
  }
  m_SortButton = stored;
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
  if (std::find(m_ForFunGames.begin(), m_ForFunGames.end(), gameId) == m_ForFunGames.end())
    m_ForFunGames.push_back(gameId);
}

// ---- the frame ----

int32_t CPokerListWindow::Handler() {
  if (!m_Links.m_pPoker) return 1;
  bool changed = false;
  for (SPokerMessage message; m_Links.m_pPoker->PopListMessage(message);) {
    if (const TPokerTable* table = message.Table())
      changed = Accept(*table) || changed;
    else if (const SPokerCounts* counts = message.Counts())
      changed = Update(*counts) || changed;
  }
  if (changed || m_Redraw) {
    Sort();
    Rebuild(false);
    WriteCurrent(false);
    m_Redraw = false;
  }
  return 1;
}

bool CPokerListWindow::Keeps(const TPokerTable& table) const {
  if (m_Links.m_GameFilter != POKER_FORFUN_FILTER) return table.m_GameId == m_Links.m_GameFilter && !table.m_ForFun;
  const int32_t game = table.m_GameId * POKER_IDS_PER_GAME;
  return table.m_ForFun && std::find(m_ForFunGames.begin(), m_ForFunGames.end(), game) != m_ForFunGames.end();
}

bool CPokerListWindow::Accept(const TPokerTable& table) {
  if (!Keeps(table) || FindTable(table.m_TableId)) return false;
  Append(table);
  if (m_Count == 1) m_SelectedId = table.m_TableId;
  return true;
}

void CPokerListWindow::Append(const TPokerTable& table) {
  auto* record = new TPokerTable(table);
  record->m_pNext = nullptr;
  record->m_pPrev = m_pTail;
  (m_pTail ? m_pTail->m_pNext : m_pHead) = record;
  m_pTail = record;
  ++m_Count;
  m_ById[record->m_TableId] = record;
}

bool CPokerListWindow::Update(const SPokerCounts& counts) {
  TPokerTable* table = FindTable(counts.m_TableId);
  if (!table) {
    m_Links.m_pPoker->SendPokerCommand("PokerTable", counts.m_TableId);
    return false;
  }
  if (table->m_Seated == counts.m_Seated && table->m_Waiting == counts.m_Waiting) return false;
  table->m_Seated = counts.m_Seated;
  table->m_Waiting = counts.m_Waiting;
  auto row = m_RowOf.find(counts.m_TableId);
  if (row != m_RowOf.end()) row->second->MarkStale();
  return true;
}

TPokerTable* CPokerListWindow::FindTable(int32_t tableId) const {
  auto found = m_ById.find(tableId);
  return found == m_ById.end() ? nullptr : found->second;
}

std::vector<int32_t> CPokerListWindow::TableIds() const {
  std::vector<int32_t> ids;
  for (const TPokerTable* t = m_pHead; t; t = t->m_pNext) ids.push_back(t->m_TableId);
  return ids;
}

// ---- order and rows ----

void CPokerListWindow::Sort() { m_pHead = SortPokerTables(m_pHead, m_Order, &m_pTail); }

void CPokerListWindow::SortBy(int32_t button) {
  SPokerSort sort;
  if (!PokerSortOfButton(button, sort)) return;
  m_SortButton = button;
  m_Order = CPokerTableOrder(sort, m_Links.m_GameFilter == POKER_FORFUN_FILTER);
  Sort();
  Rebuild(false);
}

CPokerListRow* CPokerListWindow::RowFor(const TPokerTable& table, bool fresh) {
  CPokerListRow*& row = m_RowOf[table.m_TableId];
  if (fresh || !row) {
    int32_t width = 0, height = 0, rowHeight = 1;
    m_pList->GetSize(width, height);
    m_pList->GetFieldHeight(rowHeight);
    row = new CPokerListRow(m_Look, width - LIST_SCROLLBAR_WIDTH - 2, rowHeight);
    ++m_RowsMade;
  }
  if (row->IsStale() || fresh) row->Fill(table);
  return row;
}

// The rows in the records' order; the selection, the slider and the first row shown as they
// were.
void CPokerListWindow::Rebuild(bool all) {
  if (!m_pList) return;
  m_Setting = true;
  CSlider* bar = m_pList->GetScrollBar();
  const int32_t slider = bar ? bar->GetValue() : 0;
  const int32_t top = m_pList->GetIndex();
  std::vector<CControlBase*> rows;
  rows.reserve(static_cast<size_t>(m_Count));
  for (const TPokerTable* t = m_pHead; t; t = t->m_pNext) rows.push_back(RowFor(*t, all || !m_ReuseRows));
  m_pList->ReplaceRows(rows);
  RestoreSelection();
  if (bar) bar->SetValue(slider);
  m_pList->SetIndex(top);
  EnableButtons();
  m_Setting = false;
}

void CPokerListWindow::RestoreSelection() {
  const bool setting = m_Setting;
  m_Setting = true;
  int32_t selected = 0;
  for (int32_t n = 1; n <= m_pList->GetNumRows(); ++n) {
    auto* row = static_cast<CPokerListRow*>(m_pList->GetRow(n));
    const bool mine = m_SelectedId != 0 && row->GetTableId() == m_SelectedId;
    row->SetRowSelected(mine);
    if (mine) selected = n;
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
  if (!picked && current % POKER_IDS_PER_GAME != 0 && current != m_SelectedId) return;
  *m_Links.m_pCurrent = *table;
  m_Links.m_pCurrent->m_pPrev = m_Links.m_pCurrent->m_pNext = nullptr;
}

void CPokerListWindow::EnableButtons() {
  if (!m_pDialog) return;
  const bool on = FindTable(m_SelectedId) != nullptr;
  for (int32_t id : {POKERLIST_PLAY, POKERLIST_JOINWAITLIST}) {
    CControlBase* button = m_pDialog->GetCtrl(id);
    if (button && (button->GetState() != XGUI_DISABLED) != on) button->SetState(on ? XGUI_RELEASED : XGUI_DISABLED);
  }
}

// ---- the player ----

void CPokerListWindow::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  if (auto* window = static_cast<CPokerListWindow*>(user)) window->OnEvent(event, controlId);
}

void CPokerListWindow::OnEvent(int32_t event, int32_t controlId) {
  if (controlId == POKERLIST_TABLES)
    OnTableListEvent(event);
  else if (event == GUIMSG_COMMAND)
    OnButton(controlId);
}

void CPokerListWindow::OnTableListEvent(int32_t event) {
  if (m_Setting || !m_pList) return;
  const uint32_t now = xGetTime();
  auto* row = static_cast<CPokerListRow*>(m_pList->GetRow(m_pList->GetSelected()));
  if (event == GUIMSG_SELCHANGE) {
    if (!row) return;
    if (m_Selected && now - m_LastSelect < POKERLIST_SELECT_MS) {
      // Too soon after the last pick: the list shows the table still picked.
      RestoreSelection();
      return;
    }
    m_Selected = m_Clicked = true;
    m_LastSelect = m_LastClick = now;
    SelectTable(row->GetTableId());
    Command(POKERCMD_OPEN_TABLE);
  } else if (event == GUIMSG_LISTEVENT) {
    if (row && m_Clicked && now - m_LastClick < POKERLIST_DOUBLE_CLICK_MS && FindTable(m_SelectedId))
      Command(POKERCMD_PLAY);
    m_Clicked = true;
    m_LastClick = now;
  }
}

void CPokerListWindow::OnButton(int32_t controlId) {
  if (controlId >= POKER_SORT_FIRST_BUTTON && controlId <= POKER_SORT_LAST_BUTTON) {
    SortBy(controlId);
    return;
  }
  switch (controlId) {
    case POKERLIST_PLAY:
      Command(POKERCMD_PLAY);
      break;
    case POKERLIST_TABLEVIEW:
      if (m_Count > 0) Command(POKERCMD_OPEN_TABLE);
      break;
    case POKERLIST_CLOSE:
      Command(POKERCMD_CLOSE);
      break;
    case POKERLIST_JOINWAITLIST:
      if (m_Count > 0 && FindTable(m_SelectedId)) {
        m_Links.m_pPoker->SendPokerCommand("PokerJoinWaitList", m_SelectedId);
        m_Links.m_pPoker->SendPokerCommand("PokerUpdate", m_SelectedId);
        Command(POKERCMD_OPEN_TABLE);
      }
      break;
    default:
      break;
  }
}
