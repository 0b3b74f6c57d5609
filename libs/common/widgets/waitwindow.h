// The one window of a wait the player meets while a peer is asked for something: a section of the
// caller's script with a text, a bar that shows the time passing towards the wait's bound, a
// Cancel (106) that Esc presses too, and the title bar's close box (1002). The caller shows it,
// asks Tick once a frame and acts on the answer: the player gave the wait up, or the bound passed
// (and the caller then tells the player so). Without the section the wait still ends at its bound.
#pragma once

#include <cstdint>
#include <memory>

#include "common/widgets/waitclock.h"

class CDialog;
class CResData;

inline constexpr int32_t WAITWINDOW_CANCEL = 106;

struct SWaitWindowParts {
  int32_t m_Section = 0;
  int32_t m_Text = 0;  // 0: the script's own text stays
  int32_t m_Bar = 0;
};

enum class EWaitState { Waiting, Cancelled, Expired };

class CWaitWindow {
 public:
  CWaitWindow();
  ~CWaitWindow();
  CWaitWindow(const CWaitWindow&) = delete;
  CWaitWindow& operator=(const CWaitWindow&) = delete;

  // The wait begins now, for boundMs; its window made from the script's section (a text, when
  // given, replaces the script's). 1 shown; 0 when the script lacks it.
  int32_t Show(CResData* script, const SWaitWindowParts& parts, uint32_t boundMs, const char* text = nullptr);
  void SetText(const char* text);
  // The bar moved to the time spent; Cancelled once the player pressed Cancel, Esc or the close
  // box, Expired once the bound passed.
  EWaitState Tick();
  uint32_t Spent() const { return m_Clock.Spent(); }
  int32_t IsShown() const { return m_pDialog ? 1 : 0; }
  CDialog* Dialog() const { return m_pDialog.get(); }
  void Close();

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  std::unique_ptr<CDialog> m_pDialog;
  SWaitWindowParts m_Parts;
  CWaitClock m_Clock;
  int32_t m_Cancelled = 0;
};
