/*
 * Times a bounded wait from a start taken on the system clock, and turns the time spent into
 * tenths of a second for a progress bar. Start must come first. SetBarRange then sizes the bar to
 * the bound, and MoveBar moves it only when the shown tenth changes, which m_ShownTenths tracks
 * between calls.
 */
#include "common/widgets/waitclock.h"

#include <algorithm>

#include "ostrel/controls/progress.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"

namespace {
int32_t Tenths(uint32_t ms) { return static_cast<int32_t>(std::min<uint32_t>(ms / 100, 0x7FFFFFFF)); }
}  // namespace

uint32_t xWaitBoundOfFrames(uint32_t frames) {
  // Saturates instead of wrapping: 150 frames give 3000 ms, while a count whose product would pass
  // UINT32_MAX gives UINT32_MAX.
  return frames > UINT32_MAX / WAIT_FRAME_MS ? UINT32_MAX : frames * WAIT_FRAME_MS;
}

uint32_t xWaitBoundOfScript(CResData* script, const char* item, uint32_t fallback) {
  if (!script || !script->EnterDataChunk()) return fallback;
  uint32_t bound = fallback;
  script->FirstItem();
  if (!script->GetItem(item, KULONG, &bound, KEND)) bound = fallback;
  script->ExitDataChunk();
  return bound;
}

void CWaitClock::Start(uint32_t boundMs) {
  m_Start = xGetTime();
  m_Bound = boundMs;
  // -1 matches no tenth, so the first TenthPassed after Start reports true.
  m_ShownTenths = -1;
}

uint32_t CWaitClock::Spent() const { return xTimeDiff(m_Start, xGetTime()); }

int32_t CWaitClock::BoundTenths() const { return Tenths(m_Bound); }

int32_t CWaitClock::SpentTenths() const { return Tenths(std::min(Spent(), m_Bound)); }

bool CWaitClock::TenthPassed() {
  const int32_t tenths = SpentTenths();
  if (tenths == m_ShownTenths) return false;
  m_ShownTenths = tenths;
  return true;
}

void CWaitClock::SetBarRange(CDialog* dialog, int32_t barId) {
  auto* bar = dialog ? dynamic_cast<CProgress*>(dialog->GetCtrl(barId)) : nullptr;
  if (bar) bar->SetRange(0, BoundTenths());
  m_ShownTenths = -1;
  MoveBar(dialog, barId);
}

void CWaitClock::MoveBar(CDialog* dialog, int32_t barId) {
  if (dialog && TenthPassed()) dialog->SetValue(barId, m_ShownTenths);
}
