#include "casino/lobby/jackpotitem.h"

#include <cstdlib>
#include <cstring>

#include "casino/mainclient/checkedformat.h"
#include "casino/mainclient/controltext.h"
#include "ostrel/controls/controlbase.h"

int32_t JackpotFramesPerCount(int32_t frameMs) { return JACKPOT_COUNT_MS / (frameMs > 0 ? frameMs : 1); }

JackpotItem::JackpotItem(uint32_t id, CControlBase* control, const char* format)
    : m_Id(id), m_pControl(control), m_pFormat(format) {}

void JackpotItem::SetTarget(const TJackpotMoney& target, int32_t frameMs, double randomFraction) {
  m_Target = target;
  if (m_First || target <= m_Shown) {
    m_First = 0;
    m_Shown = target;
    m_Step = TJackpotMoney();
    Show();
    return;
  }
  // Divided first: the difference times the factor may pass the money's ten whole digits.
  m_Step = (target - m_Shown) / static_cast<double>(JackpotFramesPerCount(frameMs)) * (0.95 + randomFraction);
  // A step that cannot be had shows the target at the next frame.
  if (m_Step.GetError() || m_Step <= TJackpotMoney()) m_Step = TJackpotMoney();
}

void JackpotItem::Count() {
  if (m_First || m_Shown == m_Target) return;
  const TJackpotMoney next = m_Shown + m_Step;
  // A step that rounds to nothing would never arrive: the target is shown then.
  if (next < m_Target && next > m_Shown) {
    m_Shown = next;
  } else {
    m_Shown = m_Target;
    m_Step = TJackpotMoney();
  }
  Show();
}

void JackpotItem::Restore(const TJackpotMoney& target, const TJackpotMoney& shown, const TJackpotMoney& step) {
  m_Target = target;
  m_Shown = shown;
  m_Step = step;
  m_First = 0;
  Show();
}

void JackpotItem::Show() {
  char decimal[64];
  TJackpotMoney::Print(m_Shown, decimal, -1, -1);
  char text[JACKPOT_TEXT_LENGTH + 1];
  // A text cut at its length is still shown: the script's field decides what fits.
  xCheckedFormatFloating(text, m_pFormat, std::strtod(decimal, nullptr));
  if (std::strcmp(text, m_Text) == 0) return;
  std::memcpy(m_Text, text, sizeof m_Text);
  if (m_pControl) {
    xSetControlText(m_pControl, m_Text);
    m_pControl->Invalidate();
  }
}
