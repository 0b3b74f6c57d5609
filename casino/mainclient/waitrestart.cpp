// The lost link (41): the notice counts down the seconds to the client's restart, then the
// program ends and `main` has the updater start it again.
#include "casino/mainclient/checkedformat.h"
#include "casino/mainclient/joinids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"

namespace {
constexpr int32_t kDisconnectedIcon = 1;
constexpr uint32_t kSecond = 1000;

uint32_t ReadWaitRestart() {
  uint32_t wait = WAIT_RESTART_DEFAULT_MS;
  CResData* res = GetMainResources();
  if (!res || !res->EnterDataChunk()) return wait;
  if (!res->GetItem(WAIT_RESTART_KEY, KULONG, &wait, KEND)) wait = WAIT_RESTART_DEFAULT_MS;
  res->ExitDataChunk();
  return wait;
}

// The whole seconds left, a second begun counting whole.
int32_t SecondsLeft(uint32_t wait, uint32_t passed) {
  return static_cast<int32_t>((static_cast<uint64_t>(wait - passed) + kSecond - 1) / kSecond);
}
}  // namespace

int32_t CMainClient::StateWaitRestart() {
  RedrawScreen();
  const uint32_t wait = ReadWaitRestart();
  const char* caption = GetMainString(STR_DISCONNECTED, "You were disconnected");
  const char* format = GetMainString(STR_RESTART_COUNTDOWN, "Casino will be restarted in %d seconds.");
  const uint32_t start = xGetTime();
  bool shown = false;
  for (;;) {
    const uint32_t passed = xTimeDiff(start, xGetTime());
    if (passed >= wait || (shown && !m_ClientMessage.IsOpen()) || xDoUserWantToQuit()) break;
    char text[256];
    xCheckedFormatInteger(text, format, SecondsLeft(wait, passed));
    if (!ShowNotice(caption, text, kDisconnectedIcon, IDD_CLIENTMSG)) break;
    shown = true;
    xHandler();
  }
  if (m_ClientMessage.IsOpen()) m_ClientMessage.Close();
  m_bRestartClient = 1;
  return 0;
}
