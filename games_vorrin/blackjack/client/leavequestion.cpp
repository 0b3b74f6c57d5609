// The question a player meets when he closes the window while his bet is in play (dialog 251):
// the program's end waits for his answer. "Stay" keeps him at the table with nothing lost;
// "Leave" leaves it as every way out of the table does, under the rules for a leaving seat.
#include <cstdio>
#include <memory>

#include "client/clienttable.h"
#include "ostrel/dialogs/dialog.h"

namespace {
constexpr int32_t kQuestion = 251, kText = 252, kLeave = 253, kStay = 254;
constexpr int32_t kEventCommand = 2;
// What leaving does to the hand: a table in this process keeps nothing of it; a remote one keeps
// it for the player's reconnect.
constexpr int32_t kStrForFun = 10230, kStrRealMoney = 10231;

void LeaveQuestionCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* table = static_cast<CBlackJackClientTable*>(user);
  if (!table || event != kEventCommand || (controlId != kLeave && controlId != kStay)) return;
  table->PlayClick();
  table->AnswerLeaveQuestion(controlId == kLeave ? CBlackJackClientTable::KAVO_LEAVE_YES
                                                 : CBlackJackClientTable::KAVO_LEAVE_NO);
}
}  // namespace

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
  return answer;
}
