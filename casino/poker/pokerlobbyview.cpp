// The poker lobby's frame: the poker link's parse, a grant reported, the wait counted, the windows
// run, the base's frame, then the command the windows wrote.
#include "casino/poker/pokerlobbyview.h"

#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "ostrel/dialogs/dialog.h"

CPokerLobbyView::CPokerLobbyView(int32_t tableId) : m_StartTable(tableId) {}

// Both windows go before the poker link and the current record, because their links hold raw
// pointers to those and to the window command.
CPokerLobbyView::~CPokerLobbyView() {
  m_pTableWindow.reset();
  m_pListWindow.reset();
  m_pPoker.reset();
  m_pCurrent.reset();
}

int32_t CPokerLobbyView::Init(const STableViewStart& start) {
  // A zero m_MakeWindow sets the no-windows flag. Such a view never opens windows, ignores for-fun
  // games and never runs a window command.
  m_NoWindows = start.m_MakeWindow ? 0 : 1;
  m_pPoker = std::make_unique<CPokerProcess>();
  m_pPoker->Init(start.m_pInfoNode, start.m_pGame);
  m_pCurrent = std::make_unique<TPokerTable>();
  // A zero start table falls back to the game's base id, so the record names a game but no table
  // yet.
  SetPokerTableId(*m_pCurrent, m_StartTable ? m_StartTable : start.m_Game.m_GameBaseId);
  m_WindowCommand = POKERCMD_NONE;
  // This must come after the id is set and before OpenListWindow, because Links copies
  // m_GameFilter into the list window's links.
  m_GameFilter = start.m_LocalTables ? POKER_FORFUN_FILTER : m_pCurrent->m_GameId;
  if (!m_NoWindows) OpenListWindow(start.m_pGame);
  // The base browses (no create of its own) and only looks: its exchange would send the blackjack
  // tables' create and join to the poker service.
  STableViewStart base = start;
  base.m_Game.m_Browse = 1;
  base.m_ViewOnly = 1;
  return CTableViewBase::Init(base);
}

// The windows keep these pointers into the view's members, so the view must outlive them. The
// games are null when there is no main client.
SPokerWindowLinks CPokerLobbyView::Links() {
  CMainClient* client = GetMainClient();
  return SPokerWindowLinks{m_pPoker.get(), &m_WindowCommand, m_pCurrent.get(), m_GameFilter,
                           client ? client->GetGames() : nullptr};
}

std::unique_ptr<CPokerListWindowBase> CPokerLobbyView::MakeListWindow(const SPokerWindowLinks& links) {
  return MakePokerListWindow(links);
}

std::unique_ptr<CPokerTableWindowBase> CPokerLobbyView::MakeTableWindow(const SPokerWindowLinks& links,
                                                                        const TPokerTable& table) {
  return MakePokerTableWindow(links, table);
}

void CPokerLobbyView::OpenListWindow(GamestxtCFVModule* game) {
  m_pListWindow = MakeListWindow(Links());
  if (!m_pListWindow) return;
  // Queue A fills from now on: the window sends "PokerList" as it is made.
  m_pPoker->SetListQueue(1);
  // A failed Create also switches queue A off again and drops what it had queued.
  if (!m_pListWindow->Create(game)) {
    DeleteListWindow();
    return;
  }
  m_pListWindow->Show(1);
}

// Switching the queue off clears it, so no list messages stay waiting for a later window.
void CPokerLobbyView::DeleteListWindow() {
  m_pListWindow.reset();
  if (m_pPoker) m_pPoker->SetListQueue(0);
}

void CPokerLobbyView::DeleteTableWindow() {
  m_pTableWindow.reset();
  if (m_pPoker) m_pPoker->SetTableQueue(0);
}

// Only the current record changes; nothing is sent, the kind is ignored, and the result is always
// 1.
int32_t CPokerLobbyView::JoinTableById(int32_t tableId, int32_t) {
  if (m_pCurrent) SetPokerTableId(*m_pCurrent, tableId);
  return 1;
}

int32_t CPokerLobbyView::Play() {
  // An id that divides evenly by POKER_IDS_PER_GAME is a game's base id, so there is no table to
  // play.
  if (!m_pPoker || !m_pCurrent || m_pCurrent->m_TableId % POKER_IDS_PER_GAME == 0) return 0;
  m_pPoker->SendPokerCommand("PokerPlay", m_pCurrent->m_TableId);
  ShowWait(TABLEVIEW_TEXT_JOINING);
  return 1;
}

int32_t CPokerLobbyView::IsFiveSeatTable() const { return m_pPoker && m_pPoker->GetNumSeats() == 5 ? 1 : 0; }

void CPokerLobbyView::AddForFunGame(const STableViewGame& game) {
  if (m_NoWindows) return;
  m_ForFunGames.push_back(game.m_GameId);
  if (m_pListWindow) m_pListWindow->AddForFunGame(game.m_GameId);
}

int32_t CPokerLobbyView::Ticker(int32_t* done, int32_t* tableId, int32_t* start, int32_t* extra) {
  // A caller may leave outputs out: they land here.
  int32_t spare[4] = {};
  done = done ? done : &spare[0];
  tableId = tableId ? tableId : &spare[1];
  start = start ? start : &spare[2];
  extra = extra ? extra : &spare[3];
  *done = 0;
  // Without a link or record, only the base's frame runs.
  if (!m_pPoker || !m_pCurrent) return CTableViewBase::Ticker(done, tableId, start, extra);

  // Parse clears the joined and granted flags first, so a grant counts only on the frame that read
  // it.
  m_pPoker->Parse();
  // On a grant, the wait and both windows (with their queues) are closed before play is reported.
  if (m_pPoker->IsJoined() && m_pPoker->IsGranted()) {
    *done = 1;
    *tableId = m_pCurrent->m_TableId;
    *start = 1;
    *extra = m_pPoker->GetThirdResult();
    CloseWait();
    DeleteTableWindow();
    DeleteListWindow();
    return 1;
  }
  if (TickWait() != EWaitState::Waiting) CloseWait();
  if (m_pListWindow) m_pListWindow->Handler();
  if (m_pTableWindow) m_pTableWindow->Handler();
  // The windows have already run this frame even when the base fails.
  if (!CTableViewBase::Ticker(done, tableId, start, extra)) return 0;
  // A frame the base already ended, or a view without windows, leaves the command unrun.
  if (*done || m_NoWindows) return 1;
  RunWindowCommand(done, tableId, start);
  return 1;
}

int32_t CPokerLobbyView::RunWindowCommand(int32_t* done, int32_t* tableId, int32_t* start) {
  switch (m_WindowCommand) {
    case POKERCMD_PLAY:
      Play();
      m_WindowCommand = POKERCMD_NONE;
      return 0;
    case POKERCMD_CLOSE:
      DeleteListWindow();
      *done = 1;
      *tableId = 0;
      *start = 0;
      m_WindowCommand = POKERCMD_NONE;
      return 1;
    case POKERCMD_OPEN_TABLE:
      OpenTableWindow();
      // The command is not reset here; OpenTableWindow has already rewritten it, so the open is
      // not repeated next frame.
      return 0;
    case POKERCMD_BACK_TO_LIST:
      BackToList();
      m_WindowCommand = POKERCMD_NONE;
      return 0;
    // Other commands stay in place untouched.
    default:
      return 0;
  }
}

void CPokerLobbyView::OpenTableWindow() {
  DeleteTableWindow();
  // A record with at least one waiting player leaves POKERCMD_TABLE_OPEN behind; otherwise the
  // command goes back to nothing.
  m_WindowCommand = m_pCurrent->m_Waiting >= 1 ? POKERCMD_TABLE_OPEN : POKERCMD_NONE;
  m_pTableWindow = MakeTableWindow(Links(), *m_pCurrent);
  if (!m_pTableWindow) return;
  // Queue B fills from now on: the window asks for the table's details as it starts.
  m_pPoker->SetTableQueue(1);
  // The value given through ValueSlot2 is handed to the table window's Init.
  if (!m_pTableWindow->Init(m_HandedValue)) {
    DeleteTableWindow();
    return;
  }
  m_pTableWindow->Show(1);
}

// The picture is hidden, then deleted with queue B switched off, and the list is shown again.
void CPokerLobbyView::BackToList() {
  if (m_pTableWindow) m_pTableWindow->Show(0);
  DeleteTableWindow();
  if (m_pListWindow) m_pListWindow->Show(1);
}
