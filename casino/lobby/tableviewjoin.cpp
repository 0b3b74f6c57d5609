// The table window's create and join: the pending actions, the exchange's waits counted in
// passes, the password and refusal dialogs, and the local create of play for fun.
#include <cstring>
#include <string>

#include "casino/connection/messagewindow.h"
#include "casino/lobby/forfuntable.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientresources.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "platform/files/fileproblem.h"
#include "stova/stovaproblem.h"

namespace {
// Marks the window done with the table to start and whether the game module starts.
void SetOutputs(int32_t* done, int32_t* tableId, int32_t* start, int32_t table, int32_t startGame) {
  *done = 1;
  *tableId = table;
  *start = startGame;
}
}  // namespace

int32_t CTableViewBase::Ticker(int32_t* done, int32_t* tableId, int32_t* start, int32_t* extra) {
  // Null outputs point at locals, so the steps can write them without checks.
  int32_t unusedDone = 0, unusedTable = 0, unusedStart = 0, unusedExtra = 0;
  if (!done) done = &unusedDone;
  if (!tableId) tableId = &unusedTable;
  if (!start) start = &unusedStart;
  if (!extra) extra = &unusedExtra;
  *done = 0;
  // Snooping is turned on every frame; TakeRequest turns it off while the player is away.
  if (m_pInfoNode) m_pInfoNode->SnoopSetSnooping(1);
  if (m_pTableList) {
    m_pTableList->Ticker();
    if (m_pTableList->HasChanged()) Refresh();
  }
  // Runs before the state switch, so a create or join queued before this frame (e.g. by
  // StartWithoutWindow) moves the state now.
  DoPendingAction();
  switch (m_JoinState) {
    case JOINSTATE_IDLE:
      StepIdle(done);
      break;
    case JOINSTATE_CREATING:
    case JOINSTATE_JOINING:
      StepWaiting(done, tableId, start, extra);
      break;
    case JOINSTATE_ASK_PASSWORD:
      StepAskPassword();
      break;
    case JOINSTATE_PASSWORD_SENT:
      StepPasswordSent(done);
      break;
    case JOINSTATE_REFUSED:
      StepRefused();
      break;
    case JOINSTATE_LOCAL_CREATED:
      // A local create is done at once: the game's for-fun table id, with the game module started.
      SetOutputs(done, tableId, start, ForFunTableId(m_Description.m_GameBaseId), 1);
      break;
    case JOINSTATE_WAIT_FOR_TABLE:
      StepWaitForTable(done);
      break;
    default:
      // An unknown state falls back to idle.
      m_JoinState = JOINSTATE_IDLE;
      break;
  }
  // A dialog answer that no step consumed this frame ends the view with table 0 and no start.
  if (!*done && IsDialogAnswered()) SetOutputs(done, tableId, start, 0, 0);
  // The list's joining flag follows the state every frame.
  if (m_pTableList) m_pTableList->SetJoining(m_JoinState != JOINSTATE_IDLE ? 1 : 0);
  return 1;
}

void CTableViewBase::DoPendingAction() {
  // The action is taken and cleared first, so it runs at most once, and a view-only view drops it.
  const int32_t action = m_PendingAction;
  m_PendingAction = TABLEVIEW_NO_ACTION;
  if (m_ViewOnly || action == TABLEVIEW_NO_ACTION) return;
  if (action == TABLEVIEW_ACTION_CREATE) {
    m_ChosenSeat = m_Settings.m_Position;
    Create();
    return;
  }
  if (action != TABLEVIEW_ACTION_JOIN || !m_pTableList) return;
  // Public and practice tables join directly; reserved ones ask for a password unless the player
  // already sits at the table.
  switch (m_pTableList->GetRequester()) {
    case TABLE_KIND_PUBLIC:
    case TABLE_KIND_PRACTICE:
      Join();
      break;
    case TABLE_KIND_RESERVED: {
      TableListEntry* table = m_pTableList->GetCurrentTable();
      if (!table) break;
      bool seated = false;
      for (int32_t seat = 0; seat < table->GetSeatCount(); ++seat)
        if (table->GetSeatPlayerId(seat) == m_PlayerId) seated = true;
      // With no seats the player cannot be seated, so a password is asked.
      if (m_SeatCount == 0 || !seated) {
        m_JoinState = JOINSTATE_ASK_PASSWORD;
      } else {
        Join();
      }
      break;
    }
    default:
      break;
  }
}

int32_t CTableViewBase::RefuseForBalance() {
  // Shows the message and leaves the state idle; 1 tells Create or Join to stop.
  if (!m_BalanceTooLow) return 0;
  MessageWindow box(nullptr);
  box.Show(GetMainString(TABLEVIEW_TEXT_BALANCE, "You can not create a game with a zero balance."), MESSAGEWINDOW_PLAIN,
           GetMainString(TABLEVIEW_TEXT_BALANCE_CAPTION, "Casino"));
  m_JoinState = JOINSTATE_IDLE;
  return 1;
}

// The number of the table shown, within the game (ids are the game's id times 1000 plus it).
void CTableViewBase::Create() { Create(m_pTableList ? m_pTableList->GetCurrentTableId() % 1000 : 0); }

void CTableViewBase::Create(int32_t number) {
  // A second create while one is pending is ignored.
  if (m_JoinState == JOINSTATE_CREATING || RefuseForBalance()) return;
  if (!m_LocalTables) {
    if (m_pTableList) m_pTableList->SetJoining(1);
    // The table id is the game's base id plus the number; the settings go in slot order.
    m_pExchange->SendCreateTable(m_Description.m_GameBaseId + number, m_ChosenSeat, GetShownKindValue(),
                                 m_Settings.m_Values.data());
    ShowWait(TABLEVIEW_TEXT_CREATING);
    m_JoinState = JOINSTATE_CREATING;
    return;
  }
  // A table the database did not take has no record for the game to find: the player is told
  // why, in the words every file problem is told with.
  EFileProblem problem = EFileProblem::None;
  // Play for fun writes the record locally under the game's for-fun id; the next Ticker finishes
  // through JOINSTATE_LOCAL_CREATED.
  if (WriteForFunTable(ForFunTableId(m_Description.m_GameBaseId), m_Settings.m_Values, &problem)) {
    m_JoinState = JOINSTATE_LOCAL_CREATED;
    return;
  }
  m_JoinState = JOINSTATE_IDLE;
  const std::string text = PlatformFileProblemText(
      GetMainString(TABLEVIEW_TEXT_NOT_WRITTEN, "The table could not be opened"), problem, xStovaFilePath());
  MessageWindow box(nullptr);
  box.Show(text.c_str(), MESSAGEWINDOW_PLAIN, GetMainString(TABLEVIEW_TEXT_BALANCE_CAPTION, "Casino"));
}

void CTableViewBase::Join() {
  // A second join while joining is ignored; the join is for the table shown.
  if (m_JoinState == JOINSTATE_JOINING || RefuseForBalance()) return;
  if (m_pTableList) m_pTableList->SetJoining(1);
  m_JoinState = JOINSTATE_JOINING;
  m_pExchange->SendJoinTable(m_pTableList ? m_pTableList->GetCurrentTableId() : 0, m_ChosenSeat);
  ShowWait(TABLEVIEW_TEXT_JOINING);
}

// ---- the states ----

void CTableViewBase::StepIdle(int32_t* done) {
  DrainInfoNode();
  // Without the browse flag the view ends as soon as it is idle, e.g. after a failed create.
  if (xDoUserWantToQuit() || !m_Description.m_Browse) *done = 1;
}

bool CTableViewBase::WaitEnded(int32_t* done) {
  // Expired: the wait ends and the player is told; Cancelled: the same without a message.
  switch (TickWait()) {
    case EWaitState::Waiting:
      return false;
    case EWaitState::Expired: {
      TimeOut(done);
      MessageWindow box(nullptr);
      box.Show(GetMainString(TABLEVIEW_TEXT_NO_ANSWER, "The casino did not answer in time. Please try again."),
               MESSAGEWINDOW_PLAIN, GetMainString(TABLEVIEW_TEXT_BALANCE_CAPTION, "Casino"));
      return true;
    }
    case EWaitState::Cancelled:
      TimeOut(done);
      return true;
  }
  return false;
}

void CTableViewBase::TimeOut(int32_t* done) {
  CloseWait();
  ShowWindowAgain();
  m_JoinState = JOINSTATE_IDLE;
  // m_QuitAfterWait, set by WaitForTable, ends the view after any ended wait.
  if (m_QuitAfterWait) *done = 1;
}

int32_t CTableViewBase::PollAnswer() {
  int32_t answered = 0, result = 1;
  // Each state polls its own answer: the create, the pending request, or the join by default.
  switch (m_JoinState) {
    case JOINSTATE_CREATING:
      result = m_pExchange->PollProcessCreated(answered);
      break;
    case JOINSTATE_PASSWORD_SENT:
      result = m_pExchange->PollRequestPending(answered);
      break;
    default:
      result = m_pExchange->PollRequestAnswer(answered);
      break;
  }
  // An answer that does not read is no grant: the wait ends as refused.
  if (!result) return 0;
  if (!answered) return -1;
  return m_pExchange->IsAccepted() ? 1 : 0;
}

void CTableViewBase::StepWaiting(int32_t* done, int32_t* tableId, int32_t* start, int32_t* extra) {
  // The wait is checked first, so a timeout wins over an answer arriving in the same frame.
  if (WaitEnded(done)) return;
  const int32_t answer = PollAnswer();
  if (answer < 0) return;
  CloseWait();
  const bool creating = m_JoinState == JOINSTATE_CREATING;
  if (answer == 1) {
    if (creating) {
      // An accepted create hands out the exchange's table id and the window extra; only a create
      // sets *extra.
      SetOutputs(done, tableId, start, m_pExchange->GetTableId(), 1);
      *extra = m_WindowExtra;
    } else {
      SetOutputs(done, tableId, start, m_pTableList ? m_pTableList->GetCurrentTableId() : 0, 1);
    }
    return;
  }
  // A refused create shows the window again and goes idle; a refused join opens the refusal
  // dialog.
  if (creating) {
    ShowWindowAgain();
    m_JoinState = JOINSTATE_IDLE;
  } else {
    ShowRefusal();
  }
}

void CTableViewBase::StepAskPassword() {
  // The first pass makes the dialog and focuses its edit; later passes wait for its answer. A
  // dialog that cannot be made drops back to idle.
  if (!m_pPasswordDialog) {
    m_DialogResult = 0;
    CResData* res = m_pGameRes.get();
    auto dialog = std::make_unique<CDialog>();
    if (!res || !dialog->Create(res, TABLEVIEW_PASSWORD, DialogCallback, 0, this)) {
      m_JoinState = JOINSTATE_IDLE;
      return;
    }
    m_pPasswordDialog = std::move(dialog);
    if (CControlBase* edit = m_pPasswordDialog->GetCtrl(TABLEVIEW_PASSWORD_EDIT)) m_pPasswordDialog->SetFocus(edit);
    return;
  }
  if (!m_DialogResult) return;
  const int32_t result = m_DialogResult;
  m_DialogResult = 0;
  const char* text = m_pPasswordDialog->GetTextBuffer(TABLEVIEW_PASSWORD_EDIT, 1);
  // The password is capped at JOIN_PASSWORD_LENGTH characters; null text gives an empty one.
  m_Password.assign(text ? text : "", text ? strnlen(text, JOIN_PASSWORD_LENGTH) : 0);
  CloseDialog(m_pPasswordDialog);
  // Only result 1 with a non-empty password sends the request; anything else returns to idle.
  if (result != 1 || m_Password.empty()) {
    m_JoinState = JOINSTATE_IDLE;
    return;
  }
  ShowWait(TABLEVIEW_TEXT_ASKING);
  if (m_pTableList) m_pTableList->SetJoining(1);
  m_pExchange->SendRequestJoin(m_pTableList ? m_pTableList->GetCurrentTableId() : 0, m_ChosenSeat, m_Password.c_str());
  m_JoinState = JOINSTATE_PASSWORD_SENT;
}

void CTableViewBase::StepPasswordSent(int32_t* done) {
  if (WaitEnded(done)) return;
  const int32_t answer = PollAnswer();
  if (answer < 0) return;
  if (answer == 1) {
    // The request stands: the grant comes as the join's answer.
    m_JoinState = JOINSTATE_JOINING;
    ShowWait(TABLEVIEW_TEXT_ASKING);
    return;
  }
  CloseWait();
  ShowRefusal();
}

void CTableViewBase::StepRefused() {
  // When the refusal dialog could not be made, the view goes straight back to idle.
  if (!m_pRefusalDialog) {
    m_JoinState = JOINSTATE_IDLE;
    ShowWindowAgain();
    return;
  }
  if (!m_DialogResult) return;
  m_DialogResult = 0;
  CloseDialog(m_pRefusalDialog);
  m_JoinState = JOINSTATE_IDLE;
  ShowWindowAgain();
}

void CTableViewBase::StepWaitForTable(int32_t* done) {
  // An ended wait ends the view here even without m_QuitAfterWait.
  if (WaitEnded(done)) {
    *done = 1;
    return;
  }
  // Waits frame by frame until the list holds the wanted table.
  if (!m_pTableList || !m_pTableList->FindTable(m_WantedTableId)) return;
  m_pTableList->SelectTable(m_WantedTableId);
  CloseWait();
  // Any seat; the join runs on the next Ticker's DoPendingAction, which picks the path by the
  // list's kind.
  m_ChosenSeat = -1;
  m_PendingAction = TABLEVIEW_ACTION_JOIN;
  m_JoinState = JOINSTATE_IDLE;
}

// ---- dialogs ----

void CTableViewBase::CloseDialog(std::unique_ptr<CDialog>& dialog) {
  if (!dialog) return;
  dialog->Destroy();
  dialog.reset();
}

void CTableViewBase::ShowWait(int32_t textId) {
  // The bound is the client settings' MaxCreateTicks in frames; each ShowWait starts it again.
  m_Wait.Show(m_pGameRes.get(), SWaitWindowParts{TABLEVIEW_WAIT, 0, TABLEVIEW_WAIT_BAR},
              xWaitBoundOfFrames(GetClientSettings().m_MaxCreateTicks));
  if (m_Wait.Dialog()) xSetControlText(m_Wait.Dialog(), TABLEVIEW_WAIT_TEXT, GetMainString(textId, ""));
  // The view's windows hide while the wait shows.
  ShowViewWindows(0);
}

void CTableViewBase::ShowViewWindows(int32_t show) {
  if (!m_pWindow) return;
  if (show)
    m_pWindow->ShowWindow();
  else
    m_pWindow->HideWindow();
}

void CTableViewBase::CloseWait() { m_Wait.Close(); }

void CTableViewBase::ShowWindowAgain() {
  if (!m_pWindow) return;
  ShowViewWindows(1);
  Refresh();
}

void CTableViewBase::ShowRefusal() {
  // The state becomes refused even when no dialog can be made, and StepRefused then returns to
  // idle; an existing dialog is kept.
  m_DialogResult = 0;
  m_JoinState = JOINSTATE_REFUSED;
  if (m_pRefusalDialog || !m_pGameRes) return;
  auto dialog = std::make_unique<CDialog>();
  if (dialog->Create(m_pGameRes.get(), TABLEVIEW_REFUSAL, DialogCallback, 0, this)) m_pRefusalDialog = std::move(dialog);
}
