// The question a player meets when he leaves while his bet is in play (dialog 251), whichever way
// out he takes: the table's Leave, Esc, the table's close box or the window's. The leave waits for
// his answer. "Stay" keeps him at the table with nothing lost; "Leave" leaves it as every way out
// of the table does, under the rules for a leaving seat, which the question words plainly. His
// decision time does not stop for the question: it shows what is left of it, and closes itself
// when it runs out.
#include <memory>

#include "client/clienttable.h"
#include "client/countformat.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"

namespace {
constexpr int32_t kQuestion = 251, kText = 252, kLeave = 253, kStay = 254, kTimeLine = 255;
// What leaving does to the hand: a table in this process settles it as lost; a remote one keeps
// it for the player's reconnect.
constexpr int32_t kStrForFun = 10230, kStrRealMoney = 10231;
// The time line ("%d" seconds) and the table's words when the time ran out under the question.
constexpr int32_t kStrTimeLeft = 10232, kStrTimeRanOut = 10233;
constexpr const char* kTimeLeftDefault = "Your decision time: %d seconds left.";
constexpr const char* kTimeRanOutDefault = "Your decision time ran out while you were asked: you stay at the table.";

void LeaveQuestionCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* table = static_cast<CBlackJackClientTable*>(user);
  if (!table || event != KAVO_EVENT_COMMAND || (controlId != kLeave && controlId != kStay)) return;
  table->PlayClick();
  table->AnswerLeaveQuestion(controlId == kLeave ? CBlackJackClientTable::KAVO_LEAVE_YES
                                                 : CBlackJackClientTable::KAVO_LEAVE_NO);
}

// Whole seconds, a second begun counting whole.
int32_t SecondsOf(int32_t ms) { return ms <= 0 ? 0 : (ms + 999) / 1000; }
}  // namespace

int32_t CBlackJackClientTable::BetInPlay() {
  if (!OwnSeatHasBet()) return 0;
  // A bet betting still takes back is not at stake yet.
  return IsBettingOpen() && !GetBetSent() ? 0 : 1;
}

void CBlackJackClientTable::AskBeforeLeaving() {
  if (m_pLeaveQuestion) return;
  auto dialog = std::make_unique<CDialog>();
  if (!dialog->Create(&m_MainScript, kQuestion, LeaveQuestionCallback, 0, this)) {
    // Without its question the player is not kept from leaving.
    m_LeaveAnswer = KAVO_LEAVE_YES;
    return;
  }
  if (const char* text = MainString(IsRemoteTable() ? kStrRealMoney : kStrForFun)) SetTextBuffer(dialog.get(), kText, text);
  dialog->ShowWindow();
  m_pLeaveQuestion = std::move(dialog);
  m_LeaveAnswer = 0;
  m_LeaveSecondsShown = -1;
  TickLeaveQuestion();
}

void CBlackJackClientTable::AnswerLeaveQuestion(int32_t answer) {
  // The dialog is in the middle of reporting this answer: it is hidden now and goes when taken.
  if (m_pLeaveQuestion) m_pLeaveQuestion->HideWindow();
  m_LeaveAnswer = answer;
}

int32_t CBlackJackClientTable::TakeLeaveAnswer() {
  const int32_t answer = m_LeaveAnswer;
  if (!answer) return 0;
  m_LeaveAnswer = 0;
  if (m_pLeaveQuestion) {
    m_pLeaveQuestion->Destroy();
    m_pLeaveQuestion.reset();
  }
  m_LeaveSecondsShown = -1;
  return answer;
}

int32_t CBlackJackClientTable::OwnDecisionLeft() {
  const int32_t state = GetGameState();
  bool running = state == KAVO_GS_WAITACTION && IsOwnSeat(m_TurnSeat) && !m_ActionSent;
  if (state == KAVO_GS_WAITINSURANCE && !m_InsuranceRoundDone)
    for (int32_t seat = 0; seat < KAVO_NUM_SEATS && !running; ++seat)
      running = IsOwnSeat(seat) && m_InsuranceDlgShown[seat] && !m_InsuranceAnswered[seat];
  if (!running) return -1;
  const int32_t left = TimeLeft();
  return left < 0 ? 0 : left;
}

void CBlackJackClientTable::TickLeaveQuestion() {
  if (!m_pLeaveQuestion || m_LeaveAnswer) return;
  const int32_t left = OwnDecisionLeft();
  // His decision ended under the question, which he cannot have made while it stands: the time
  // ran out (the table answered for him as it does at every time-out).
  if (m_LeaveSecondsShown > 0 && left <= 0) {
    AnswerLeaveQuestion(KAVO_LEAVE_NO);
    const char* text = MainString(kStrTimeRanOut);
    if (!text || !*text) text = kTimeRanOutDefault;
    SayDealer(text);
    m_Scroll.AddMessage(text);
    return;
  }
  const int32_t seconds = left < 0 ? -1 : SecondsOf(left);
  if (seconds == m_LeaveSecondsShown) return;
  m_LeaveSecondsShown = seconds;
  char line[128] = "";
  if (seconds > 0) KavoFormatCount(line, sizeof line, MainString(kStrTimeLeft), seconds, kTimeLeftDefault);
  SetTextBuffer(m_pLeaveQuestion.get(), kTimeLine, line);
}
