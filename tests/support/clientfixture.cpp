/*
 * Gives each client test a fresh setting. SetUp points the XDG folders at the test's folder,
 * chooses the headless display and dummy audio, installs the display, sound, an optional test
 * clock and a launch recorder, then makes the globals. TearDown undoes this in reverse.
 * StartRuntime and RenewGlobals are meant for use between the two.
 */
#include "support/clientfixture.h"

#include <cstdlib>

#include "ostrel/files/unloadable.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/sound/sound.h"

namespace {
constexpr int32_t kClientFrameMs = 20;
}  // namespace

void CClientTest::SetEnv(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  // The old value, or its absence, is saved before overwriting. A name set twice is saved twice.
  m_SavedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  setenv(name, value.c_str(), 1);
}

void CClientTest::RestoreEnv() {
  // Restoring in reverse lets a name set twice end with its first saved value, the one from before
  // the test.
  for (auto it = m_SavedEnv.rbegin(); it != m_SavedEnv.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
  m_SavedEnv.clear();
}

void CClientTest::SetUp() {
  SetEnv("XDG_CONFIG_HOME", m_Folder.ConfigHome());
  SetEnv("XDG_DATA_HOME", m_Folder.DataHome());
  SetEnv("XDG_RUNTIME_DIR", m_Folder.RuntimeDir());
  SetEnv("VORRIN_DISPLAY", "headless");
  SetEnv("SDL_AUDIODRIVER", "dummy");
  m_pWorkingDir = std::make_unique<CWorkingDir>(m_Folder.Path());
  PlatformHeadless()->Reset();
  ConfigureDisplay(*PlatformHeadless());
  PlatformSetDisplay(PlatformHeadlessDisplay());
  PlatformSetSound(&m_Sound);
  // With the real clock, no test clock is made.
  if (!UsesRealClock()) m_pClock = std::make_unique<CTestClock>(1000);
  m_pLaunches = std::make_unique<CLaunchRecorder>();
  // Files an earlier test of this process could not load are not this test's: the lobby would
  // tell them as a damaged game.
  xTakeUnloadableFiles();
  MakeGlobals();
}

void CClientTest::MakeGlobals() {
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  ASSERT_EQ(xCreateGlobals(), 1);
}

void CClientTest::FreeGlobals() {
  // The autopilot is destroyed while the globals still exist.
  m_pPilot.reset();
  // xExit runs only when a main window exists, that is, once the runtime was started.
  if (sglb && sglb->m_hMainWnd) xExit();
  xFreeGlobals();
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
}

void CClientTest::RenewGlobals() {
  FreeGlobals();
  // The headless display is cleared in between, so the new globals start on an empty screen.
  PlatformHeadless()->Clear();
  MakeGlobals();
}

void CClientTest::StartRuntime() {
  ASSERT_EQ(xInit(), 1);
  // Both times are set to the client's 20 ms pacing, which the autopilot's passes follow.
  SetMinimumFrameTime(kClientFrameMs);
  SetUpdateTime(kClientFrameMs);
}

CAutopilot& CClientTest::Autopilot(int32_t passBudget) {
  // The budget applies only on the first call; later calls return the same pilot and ignore their
  // argument.
  if (!m_pPilot) m_pPilot = std::make_unique<CAutopilot>(passBudget);
  return *m_pPilot;
}

CHeadlessDisplay& CClientTest::Display() { return *PlatformHeadless(); }

void CClientTest::TearDown() {
  FreeGlobals();
  PlatformSetDisplay(nullptr);
  PlatformSetSound(nullptr);
  m_pLaunches.reset();
  m_pClock.reset();
  m_pWorkingDir.reset();
  RestoreEnv();
}
