// The client table's life, set-up, seat queries and the player's protection checks.
#include "common/tables/clienttablebase.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/info/translatemessage.h"
#include "common/playerhistory/playerhistorydll.h"
#include "common/tables/createtable.h"
#include "common/widgets/forfundlg.h"
#include "common/widgets/panel.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/messagebox.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/clock.h"
#include "common/chat/chatclient.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/timediff.h"

namespace {
CClientTableBase* g_CurrentClientTable = nullptr;
TClientMsgBoxFunc g_MsgBox = nullptr;

int32_t DefaultMsgBox(const char* caption, const char* text) { return xMessageBox(caption, text, 0); }
}  // namespace

// A function-local static gives one SProtection per process, built on first call and shared by
// every client table, so losses and session time add up across tables.
CClientTableBase::SProtection& CClientTableBase::Protection() {
  static SProtection protection;
  return protection;
}

CClientTableBase* CClientTableBase::GetCurrentClientTable() { return g_CurrentClientTable; }

void CClientTableBase::SetMessageBoxFunc(TClientMsgBoxFunc box) { g_MsgBox = box; }

// Each new table becomes the current one, and its session clock starts here, so the first
// PlayerProtectionUpdateSessionTime counts only from construction.
CClientTableBase::CClientTableBase() {
  g_CurrentClientTable = this;
  m_LastSessionUpdate = xGetTime();
}

CClientTableBase::~CClientTableBase() {
  // The pointer is cleared only if it still names this table, so destroying an older table leaves
  // a newer one registered.
  if (g_CurrentClientTable == this) g_CurrentClientTable = nullptr;
  // What Exit did not free: a table that never ran Init or ended without Exit.
  DeleteReconnectNode();
  delete m_pTimeDiff;
  m_pTimeDiff = nullptr;
  delete m_pForFun;
  delete m_pServerMsgDlg;
  delete m_pMaxRoundDlg;
  delete m_pDepositDlg;
  delete m_pPlayerHistory;
  delete m_pCreator;
  delete m_pMessages;
  delete m_pCommonRes;
  delete m_pPanel;
}

uint32_t CClientTableBase::GetNodeType() { return CNODE_CLIENT; }

int32_t CClientTableBase::CreatePlayer(int32_t seat, int32_t playerId) { return CreateGamePlayer(seat, playerId); }

int32_t CClientTableBase::DeletePlayer(int32_t seat) { return DeleteGamePlayer(seat); }

// The default accepts every reserve answer: it always returns 1 and ignores its arguments.
int32_t CClientTableBase::HandleReserve(int32_t, int32_t, int32_t) { return 1; }

int32_t CClientTableBase::Init(int32_t realMoney, int32_t, int32_t) {
  // A negative slot count is clamped to 0, which gives empty per-seat vectors. m_pTableNode and
  // m_pSlotAllocNode are used below without a null check, so they must exist before Init.
  const auto seats = static_cast<size_t>(std::max(GetNumSlots(), 0));
  m_pTableNode->SetPacketCallbackRecv(Dispatch);
  // Every seat starts UNKNOWN, so AllocStatusDataAvailable returns 0 until the server has reported
  // each one.
  m_SlotStatus.assign(seats, TABLE_SLOTSTATUS_UNKNOWN);
  m_Think.assign(seats, 0);
  m_IconValue.assign(seats, 0);
  m_IconFlags.assign(seats, 0);
  m_Money.assign(seats, TMoney());
  m_SeatNames.assign(seats, std::string());

  // Allocation failure returns 0 instead of throwing; whatever was already created is freed by
  // Exit or the destructor.
  m_pPanel = new (std::nothrow) CPanel;
  if (!m_pPanel) return 0;
  m_pPanel->SetClientTable(this);
  m_RealMoney = realMoney;
  m_pTableNode->SetDebugSessionIndex(0);
  m_pTableNode->SnoopSetSnooping(1);
  m_pSlotAllocNode->SnoopSetSnooping(1);
  m_pCreator = new (std::nothrow) CClientCreateTable;
  if (!m_pCreator) return 0;
  // The creator takes m_PlayerId now, so SetPlayerId must come before Init.
  m_pCreator->Init(m_PlayerId, m_pSlotAllocNode, this);

  // On a failed game init only the per-seat vectors are emptied; the panel and creator stay for
  // Exit or the destructor to free.
  if (InitClientGame() != 1) {
    m_SlotStatus.clear();
    m_Think.clear();
    m_IconValue.clear();
    m_IconFlags.clear();
    m_Money.clear();
    m_SeatNames.clear();
    return 0;
  }
  // Bot tables load neither the message texts nor the framework script, so their dialogs and
  // protection boxes get empty strings.
  if (!m_BotMode) {
    m_pMessages = new (std::nothrow) CTranslateMessage;
    if (!m_pMessages || !m_pMessages->Load()) {
      xprintf("CClientTableBase::Init: Could not load %s", TRANSLATEMESSAGE_FILE);
      return 0;
    }
    // The framework's own dialogs and texts; a table can run without them, but its dialogs then
    // cannot open.
    m_pCommonRes = new (std::nothrow) CResData;
    if (m_pCommonRes && !m_pCommonRes->Load(TABLECOMMON_SCRIPT)) {
      xprintf("CClientTableBase::Init: Could not load %s", TABLECOMMON_SCRIPT);
      delete m_pCommonRes;
      m_pCommonRes = nullptr;
    }
  }
  // UpdateSeats runs only after the vectors are sized and the game's own init has succeeded.
  UpdateSeats();
  m_RoundShown = 0;
  SetRoundActive(0);
  return 1;
}

int32_t CClientTableBase::Exit() {
  DestroyDepositMsg();
  DestroyMaxRoundMsg();
  if (m_pServerMsgDlg) {
    // The dialog is destroyed before it is deleted; the maximum-round and deposit dialogs go
    // through their own Destroy helpers above.
    m_pServerMsgDlg->Destroy();
    delete m_pServerMsgDlg;
    m_pServerMsgDlg = nullptr;
  }
  delete m_pServerMsgIcon;
  m_pServerMsgIcon = nullptr;
  delete m_pForFun;
  m_pForFun = nullptr;
  delete m_pMessages;
  m_pMessages = nullptr;
  if (m_pCreator) m_pCreator->Exit();
  delete m_pCreator;
  m_pCreator = nullptr;
  m_SlotStatus.clear();
  m_Think.clear();
  m_IconValue.clear();
  m_IconFlags.clear();
  m_Money.clear();
  m_SeatNames.clear();
  delete m_pTimeDiff;
  m_pTimeDiff = nullptr;
  DeleteReconnectNode();
  FreeHeldBack();
  ClientExitScroll();
  // The game's exit runs after the nodes and held-back data are freed but while the panel and the
  // common script still exist.
  const int32_t result = ExitClientGame();
  if (m_pPanel) m_pPanel->Exit();
  delete m_pPanel;
  m_pPanel = nullptr;
  delete m_pCommonRes;
  m_pCommonRes = nullptr;
  if (m_pChat) m_pChat->ClearAllData();
  m_LogFileName.clear();
  return result;
}

int32_t CClientTableBase::SetLogFileName(const char* name) {
  // A null name becomes empty, and SetLogStatus then leaves each node's own file name unchanged.
  m_LogFileName = name ? name : "";
  return 1;
}

void CClientTableBase::SetLogStatus(int32_t on) {
  m_LogStatus = on;
  // Missing nodes are skipped. The file name is passed only when one is set.
  for (CCommNode* node : {m_pPlayerNode, m_pTableNode, m_pSlotStatusNode, m_pSlotAllocNode}) {
    if (!node) continue;
    node->SetLog(on);
    if (!m_LogFileName.empty()) node->SetLogFileName(m_LogFileName.c_str());
  }
}

void CClientTableBase::SetBotParams(int32_t a, int32_t b, int32_t c, int32_t d) {
  m_BotParams[0] = a;
  m_BotParams[1] = b;
  m_BotParams[2] = c;
  m_BotParams[3] = d;
}

// ---- seats ----

int32_t CClientTableBase::SetWantToAllocSlot(int32_t n) {
  // Only one seat wish can be pending, so both setters refuse while either exists. n is the seat
  // number + 1; setting 0 succeeds but records no wish.
  if (m_WantAllocSeat || m_WantReserveSeat) return 0;
  m_WantAllocSeat = n;
  return 1;
}

int32_t CClientTableBase::SetWantToReserveSlot(int32_t n) {
  if (m_WantAllocSeat || m_WantReserveSeat) return 0;
  m_WantReserveSeat = n;
  return 1;
}

int32_t CClientTableBase::HaveSlot() const { return GetIndex() != -1; }

int32_t CClientTableBase::GetIndex(int32_t* seats) const {
  int32_t own = -1;
  for (int32_t i = 0; i < m_NumSeats; ++i) {
    // A player id of 0 never matches, so an unset id has no seat. seats must hold m_NumSeats
    // entries.
    const bool mine = m_PlayerId != 0 && Seat(i).m_PlayerId == m_PlayerId;
    if (seats) seats[i] = mine ? 1 : 0;
    // The first matching seat wins: a player on seats 2 and 5 gets 2 back, with seats[2] and
    // seats[5] both set to 1.
    if (mine && own == -1) own = i;
  }
  return own;
}

CClientTableBase::TMoney CClientTableBase::GetCash() {
  const int32_t seat = GetIndex();
  // With no seat, or before Init or after Exit when m_Money is empty, the cash is zero.
  if (seat < 0 || static_cast<size_t>(seat) >= m_Money.size()) return TMoney();
  // The cash is the seat's money minus what the game reports as already bet this round.
  return m_Money[static_cast<size_t>(seat)] - GetClientPlayerTotalBet();
}

// An amount equal to the cash still passes.
int32_t CClientTableBase::CheckCash(const TMoney& amount) { return GetCash() >= amount ? 1 : 0; }

int32_t CClientTableBase::IsAllowedToBet() const {
  // Betting is blocked while the maximum-round or deposit dialog is open or a reconnect runs;
  // otherwise the player needs a joined seat of their own.
  if (m_pMaxRoundDlg || m_pDepositDlg || m_Reconnecting) return 0;
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (m_PlayerId != 0 && Seat(i).m_PlayerId == m_PlayerId && Seat(i).m_Joined) return 1;
  return 0;
}

int32_t CClientTableBase::AllocStatusDataAvailable() const {
  // Empty vectors, before Init or after a failed one, mean no data.
  if (m_SlotStatus.empty()) return 0;
  return std::none_of(m_SlotStatus.begin(), m_SlotStatus.end(),
                      [](int32_t s) { return s == TABLE_SLOTSTATUS_UNKNOWN; });
}

namespace {
template <class T>
T At(const std::vector<T>& values, int32_t seat, T fallback) {
  // Negative or out-of-range seats get the fallback instead of indexing.
  return seat >= 0 && static_cast<size_t>(seat) < values.size() ? values[static_cast<size_t>(seat)] : fallback;
}
}  // namespace

int32_t CClientTableBase::GetSlotStatus(int32_t seat) const { return At(m_SlotStatus, seat, TABLE_SLOTSTATUS_UNKNOWN); }
int32_t CClientTableBase::GetThinkBubble(int32_t seat) const { return At(m_Think, seat, 0); }
CClientTableBase::TMoney CClientTableBase::GetSeatMoney(int32_t seat) const { return At(m_Money, seat, TMoney()); }
int32_t CClientTableBase::GetIconValue(int32_t seat) const { return At(m_IconValue, seat, 0); }
int32_t CClientTableBase::GetIconFlags(int32_t seat) const { return At(m_IconFlags, seat, 0); }
const char* CClientTableBase::GetSeatUserName(int32_t seat) const {
  // The pointer is into m_SeatNames and stays valid only until that vector changes, for example on
  // Exit.
  return seat >= 0 && static_cast<size_t>(seat) < m_SeatNames.size() ? m_SeatNames[static_cast<size_t>(seat)].c_str()
                                                                        : "";
}

// ---- dialog helpers ----

int32_t CClientTableBase::DisableBtn(CDialog* dialog, int32_t id) {
  CControlBase* control = dialog ? dialog->GetCtrl(id) : nullptr;
  // The comma operator sets the state and then yields 1.
  return control ? (control->SetState(XGUI_DISABLED), 1) : 0;
}

int32_t CClientTableBase::EnableBtn(CDialog* dialog, int32_t id) {
  CControlBase* control = dialog ? dialog->GetCtrl(id) : nullptr;
  return control ? (control->SetState(XGUI_RELEASED), 1) : 0;
}

int32_t CClientTableBase::HideBtn(CDialog* dialog, int32_t id) {
  CControlBase* control = dialog ? dialog->GetCtrl(id) : nullptr;
  if (!control) return 0;
  control->SetState(XGUI_HIDDEN);
  // Hiding also invalidates the control, so its area is redrawn.
  control->Invalidate();
  return 1;
}

int32_t CClientTableBase::SetTextBuffer(CDialog* dialog, int32_t id, const char* text) {
  char* buffer = dialog ? dialog->GetTextBuffer(id, 0) : nullptr;
  const int32_t size = dialog ? dialog->GetTextBufferSize(id) : 0;
  if (!buffer || size <= 0) return 0;
  // snprintf cuts the text to size - 1 characters and always terminates it.
  snprintf(buffer, static_cast<size_t>(size), "%s", text ? text : "");
  // Writing the buffer alone leaves the picture as it was: the control is drawn anew with it.
  if (CControlBase* control = dialog->GetCtrl(id)) {
    control->FormatText();
    control->Validate();
  }
  return 1;
}

// ---- player protection ----

bool CClientTableBase::PlaysAgainstLimits() const { return m_RealMoney && !GetIsPlayingForPractice(); }

// The day's losses are the process's: play money must not use up the real-money limit.
void CClientTableBase::PlayerProtectionCommitBet() {
  // Only real-money, non-practice play is counted, but the staged bet is cleared either way so it
  // cannot carry into a later commit.
  if (PlaysAgainstLimits()) Protection().LossThisDay += m_StagedBet;
  m_StagedBet = TMoney();
}

void CClientTableBase::PlayerProtectionCommitWin() {
  // Wins lower the day's loss, which can go below zero: a committed bet of 10 and a win of 25 give
  // LossThisDay -15.
  if (PlaysAgainstLimits()) Protection().LossThisDay -= m_StagedWin;
  m_StagedWin = TMoney();
}

void CClientTableBase::TellNotServed() {
  // Without the common script (bot mode or a failed load) both strings are empty.
  const char* caption = m_pCommonRes ? m_pCommonRes->GetResString(TABLESTR_NOT_SERVED_TITLE, "") : "";
  const char* text = m_pCommonRes ? m_pCommonRes->GetResString(TABLESTR_NOT_SERVED, "") : "";
  (g_MsgBox ? g_MsgBox : DefaultMsgBox)(caption, text);
}

void CClientTableBase::ShowLimitBox(int32_t textId, const char* argument) {
  const char* caption = m_pCommonRes ? m_pCommonRes->GetResString(TABLESTR_LIMIT_TITLE, "") : "";
  const char* format = m_pCommonRes ? m_pCommonRes->GetResString(textId, "") : "";
  if (argument) {
    // The script's text takes one %s; anything else in it is shown as it stands.
    std::string text;
    // Only the first %s takes the argument, %% becomes %, and any other % is copied as it is. For
    // example, "Only %s left, 100%%" with "30.00" gives "Only 30.00 left, 100%".
    for (const char* p = format; *p; ++p) {
      if (p[0] == '%' && p[1] == 's' && argument) {
        text += argument;
        // Clearing the argument makes any second %s appear literally.
        argument = nullptr;
        ++p;
      } else if (p[0] == '%' && p[1] == '%') {
        text += '%';
        ++p;
      } else {
        text += *p;
      }
    }
    // The result is cut to fit m_LimitMessage (511 characters plus the terminator).
    snprintf(m_LimitMessage, sizeof m_LimitMessage, "%s", text.c_str());
  } else {
    // Without an argument the text is copied unparsed, so %% stays doubled.
    snprintf(m_LimitMessage, sizeof m_LimitMessage, "%s", format);
  }
  (g_MsgBox ? g_MsgBox : DefaultMsgBox)(caption, m_LimitMessage);
}

int32_t CClientTableBase::PlayerProtectionValidateBet(char*& message) {
  // Practice play never counts against the limits.
  if (!PlaysAgainstLimits()) return 1;
  const SProtection& p = Protection();
  const TMoney zero;
  struct SLimit {
    const TMoney& limit;
    TMoney losses;
  };
  // The week and month totals add today's loss, because LossThisDay is not folded into them here.
  const SLimit limits[] = {{p.LossPerDay, p.LossThisDay},
                           {p.LossPerWeek, p.LossThisWeek + p.LossThisDay},
                           {p.LossPerMonth, p.LossThisMonth + p.LossThisDay}};
  for (const SLimit& limit : limits) {
    // A limit of zero or less means no limit of that kind.
    if (!(limit.limit > zero)) continue;
    const TMoney before = limit.limit - limit.losses;
    // With a day limit of 100, losses of 70 and a bet of 40, the room is 30 and 30 - 40 < 0, so
    // the bet fails. With losses of 120 the room is -20 and the box shows 0.
    if (!(before - m_StagedBet < zero)) continue;
    const TMoney shown = before < zero ? zero : before;
    char amount[64];
    TMoney::Print(shown, amount, -1, 2);
    ShowLimitBox(TABLESTR_LIMIT_LOSS, amount);
    // message points into m_LimitMessage and is overwritten by this table's next limit box.
    message = m_LimitMessage;
    // Limits are checked day, week, month, and the first one that fails ends the check.
    return 0;
  }
  return 1;
}

void CClientTableBase::PlayerProtectionUpdateSessionTime() {
  const uint32_t now = xGetTime();
  SProtection& p = Protection();
  // Time counts only when a session limit is set, at a real-money non-practice table, while
  // seated.
  if (p.MaxSessionTime >= 0 && m_RealMoney && !GetIsPlayingForPractice() && HaveSlot())
    p.SessionTime += xTimeDiff(m_LastSessionUpdate, now);
  // The mark always advances, so intervals that did not count are dropped rather than added later.
  m_LastSessionUpdate = now;
}

int32_t CClientTableBase::PlayerProtectionCheckSessionTime() {
  const SProtection& p = Protection();
  // A negative maximum turns the check off. This check does not look at practice play, only at
  // real money.
  if (!m_SessionTimeOn || p.MaxSessionTime < 0 || !m_RealMoney) return 1;
  // Reaching the maximum exactly already fails; the cast is reached only when the maximum is
  // non-negative.
  if (p.SessionTime < static_cast<uint32_t>(p.MaxSessionTime)) return 1;
  ShowLimitBox(TABLESTR_LIMIT_SESSION, nullptr);
  return 0;
}

int32_t CClientTableBase::PlayerProtectionCheckSelfExclusion() {
  // Self-exclusion blocks every real-money table, practice mode included, since only m_RealMoney
  // is tested.
  if (!Protection().SelfExclusion || !m_RealMoney) return 1;
  ShowLimitBox(TABLESTR_LIMIT_EXCLUDED, nullptr);
  return 0;
}
