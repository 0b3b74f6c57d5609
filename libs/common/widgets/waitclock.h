// The bound of a wait a player meets, kept by the clock: the time spent since it began, in the
// tenths of a second its bar is counted in, and whether the bound has passed. Every wait for a
// peer (a server's answer, a connection, a handshake) is bounded this way, however slowly the
// frames come; bounds a script gives in frames are taken at the frame time they were written for.
#pragma once

#include <cstdint>

class CDialog;
class CResData;

// A script's bound in frames as milliseconds at the frames' nominal time.
inline constexpr uint32_t WAIT_FRAME_MS = 20;
uint32_t xWaitBoundOfFrames(uint32_t frames);
// A bound in milliseconds, the item of the script's data chunk; fallback when it has none.
uint32_t xWaitBoundOfScript(CResData* script, const char* item, uint32_t fallback);

class CWaitClock {
 public:
  // From now, for at most boundMs milliseconds.
  void Start(uint32_t boundMs);
  uint32_t Bound() const { return m_Bound; }
  uint32_t Spent() const;
  // More than the bound has passed: a wait may take its whole bound.
  bool Expired() const { return Spent() > m_Bound; }
  // The bound and the time spent (never past the bound) in tenths of a second.
  int32_t BoundTenths() const;
  int32_t SpentTenths() const;
  // True once per tenth of a second that passed: the bar is to be moved to SpentTenths().
  bool TenthPassed();
  // The dialog's bar made to run from 0 to the bound; then moved to the time spent as it passes.
  void SetBarRange(CDialog* dialog, int32_t barId);
  void MoveBar(CDialog* dialog, int32_t barId);

 private:
  uint32_t m_Start = 0;
  uint32_t m_Bound = 0;
  int32_t m_ShownTenths = -1;
};
