// One progressive jackpot on screen: the amount the server gave last, the amount shown, and the
// count-up between them, shown in a static text through the window's format.
#pragma once

#include <cstdint>

#include "ostrel/base/money.h"
#include "ostrel/system/timers.h"

class CControlBase;

using TJackpotMoney = CHugeFixedPoint<10, 10>;

// Characters of a jackpot's text (its buffer holds one more for the terminator).
inline constexpr int32_t JACKPOT_TEXT_LENGTH = 20;
// The count-up takes about this long; the requests come at 0.9 of it.
inline constexpr int32_t JACKPOT_COUNT_MS = 15000;

// Frames of the loop in JACKPOT_COUNT_MS; a frame time of 0 (the loop does not wait) counts as
// 1 ms.
int32_t JackpotFramesPerCount(int32_t frameMs);

class JackpotItem : public CTimer {
 public:
  // format: the window's checked currency format (outlives the item).
  JackpotItem(uint32_t id, CControlBase* control, const char* format);

  // A new amount from the server. randomFraction in [0, 0.1] spreads the count-ups so the items
  // do not move in step.
  void SetTarget(const TJackpotMoney& target, int32_t frameMs, double randomFraction);
  // One frame of the count-up; shows the amount when it changed.
  void Count();
  // An amount kept from an earlier window, shown at once.
  void Restore(const TJackpotMoney& target, const TJackpotMoney& shown, const TJackpotMoney& step);

  uint32_t GetId() const { return m_Id; }
  const TJackpotMoney& GetTarget() const { return m_Target; }
  const TJackpotMoney& GetShown() const { return m_Shown; }
  const TJackpotMoney& GetStep() const { return m_Step; }
  int32_t IsFirst() const { return m_First; }
  const char* GetText() const { return m_Text; }
  CControlBase* GetControl() const { return m_pControl; }

 private:
  void Show();

  uint32_t m_Id;
  TJackpotMoney m_Target;
  TJackpotMoney m_Shown;
  TJackpotMoney m_Step;
  int32_t m_First = 1;
  CControlBase* m_pControl;  // the dialog's
  char m_Text[JACKPOT_TEXT_LENGTH + 1] = {};
  const char* m_pFormat;
};
