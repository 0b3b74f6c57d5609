// The files' check keeps the window alive with a pass of the frame loop once its work has taken a
// frame's time, and never paces itself: files checked at once cost no frame each.
#include <gtest/gtest.h>

#include <cstdint>

#include "casino/installer/validationcallbacks.h"
#include "common/updater/fversioncallbacks.h"
#include "ostrel/system/frameloop.h"
#include "support/casinotest.h"

namespace {

class CheckPasses : public CCasinoTest {};

struct SCheckRow {
  const char* m_What;
  uint32_t m_FileMs;  // the check's own time per file
  int32_t m_Files;
  int32_t m_MinPasses, m_MaxPasses;
};

TEST_F(CheckPasses, TheCheckRunsAPassOnlyOnceItsOwnWorkTookMoreThanEighteenMilliseconds) {
  ASSERT_EQ(StartClient(), 1);
  const SCheckRow rows[] = {
      {"files checked at once", 0, 200, 0, 1},
      {"a file every 10 ms", 10, 100, 45, 55},
      {"a file every 40 ms", 40, 50, 50, 50},
  };
  for (const SCheckRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    InstallCheckOnlyCallbacks();
    // The check starts right after a frame, as the client's state does.
    Autopilot(100000);
    xHandler();
    const int32_t before = Autopilot().Passes();
    for (int32_t file = 0; file < row.m_Files; ++file) {
      m_pClock->Advance(row.m_FileMs);
      ASSERT_EQ(FVersion_Callbacks().m_CheckProgress(), 1);
    }
    const int32_t passes = Autopilot().Passes() - before;
    EXPECT_GE(passes, row.m_MinPasses);
    EXPECT_LE(passes, row.m_MaxPasses);
    FVersion_Callbacks().m_CheckEnd();
  }
}

}  // namespace
