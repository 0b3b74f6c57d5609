// The wait for a table the server has granted but not yet served: a window of the table
// framework's script ("Please wait, your table is opening...") whose bar shows the time the wait
// may still take and whose Cancel (or Esc) gives the table up. The visit shows it while it waits
// and asks each pass whether the player cancelled.
#pragma once

#include <cstdint>
#include <memory>

class CDialog;
class CResData;

inline constexpr int32_t TABLE_OPENING_WAIT = 40;
inline constexpr int32_t TABLE_OPENING_TEXT = 41;
inline constexpr int32_t TABLE_OPENING_BAR = 42;
inline constexpr int32_t TABLE_OPENING_CANCEL = 106;

class CTableOpeningWait {
 public:
  CTableOpeningWait();
  ~CTableOpeningWait();
  CTableOpeningWait(const CTableOpeningWait&) = delete;
  CTableOpeningWait& operator=(const CTableOpeningWait&) = delete;

  // The window of the script's section, its bar running to limit (milliseconds); 0 when the
  // script lacks it (the wait then goes on without a window, as before).
  int32_t Show(CResData* script, uint32_t limit);
  // The time spent so far on the bar.
  void SetSpent(uint32_t spent);
  // 1 once the player pressed Cancel.
  int32_t IsCancelled() const { return m_Cancelled; }
  void Close();

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  std::unique_ptr<CDialog> m_pDialog;
  int32_t m_Cancelled = 0;
  int32_t m_ShownTenths = -1;
};
