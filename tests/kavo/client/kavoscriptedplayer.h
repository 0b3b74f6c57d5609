// The client half of a whole-round test with the player's hand on it: scripted decisions given
// when the table asks for them on his seat, and the finished presentations counted.
#pragma once

#include <deque>

#include "client/clienttable.h"

template <class TTable = CBlackJackClientTable>
class CKavoScriptedPlayer : public TTable {
 public:
  int32_t FinishPresentation() override {
    ++m_Presented;
    return TTable::FinishPresentation();
  }
  // On the player's own turn at `seat`, with nothing pending, the next scripted decision.
  void Decide(int32_t seat) {
    if (this->GetGameState() != KAVO_GS_WAITACTION || this->m_TurnSeat != seat || this->m_PendingAction ||
        this->m_ActionSent || m_Decisions.empty())
      return;
    this->m_PendingAction = m_Decisions.front();
    m_Decisions.pop_front();
  }

  std::deque<int32_t> m_Decisions;
  int32_t m_Presented = 0;
};
