/*
 * Runs the updater. ChooseUpdateStart picks the program, its arguments and the instance guard to
 * wait for. RunUpdate waits for that guard, sleeps, shows any message, and places restart files
 * when a restart app is named, then starts the program. Sleeping and showing go through
 * SUpdaterHooks, which SystemUpdaterHooks fills with the system's versions.
 */
#include "casino/update/updater.h"

#include <time.h>

#include <cstdio>

#include "casino/update/restartfiles.h"
#include "ostrel/base/xstring.h"
#include "ostrel/dialogs/messagewindow.h"
#include "ostrel/system/mutex.h"
#include "ostrel/system/shell.h"
#include "platform/display/display.h"
#include "platform/modules/modules.h"

namespace {
constexpr const char* kUpdaterCaption = "Vorrin Casino";

// "…/Install.exe" -> "install"-like match on the last name, without ".exe" or case.
bool NamesProgram(const std::string& path, const char* program) {
  // Without a separator, npos + 1 wraps to 0 and the whole path is the name; "C:\x\Install.exe"
  // gives "Install", which matches "install".
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  if (name.size() > 4 && xStricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  return xStricmp(name.c_str(), program) == 0;
}

bool IsHeld(const char* name) {
  CMutex probe;
  return probe.Open(name) != 0;
}

// Until the guard is free, at most UPDATE_GUARD_WAIT_MS: after that the program's own guard speaks.
void WaitForGuard(const std::string& guard, const SUpdaterHooks& hooks) {
  // The wait counts sleeps, not clock time: it stops when the guard is free or after
  // UPDATE_GUARD_WAIT_MS worth of polls, and the start goes ahead either way.
  for (uint32_t waited = 0; IsHeld(guard.c_str()) && waited < UPDATE_GUARD_WAIT_MS; waited += UPDATE_GUARD_POLL_MS)
    hooks.m_Sleep(UPDATE_GUARD_POLL_MS);
}
}  // namespace

SUpdaterHooks SystemUpdaterHooks() {
  SUpdaterHooks hooks;
  hooks.m_Sleep = [](uint32_t ms) {
    // nanosleep writes the time left into wait, so an interrupted sleep resumes only for the
    // remainder.
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
  };
  hooks.m_Show = xShowMessageOutsideRuntime;
  return hooks;
}

SUpdateStart ChooseUpdateStart(const SUpdateRequest& request, const std::string& clientFolder) {
  SUpdateStart start;
  if (request.m_RestartApp) {
    start.m_Program = *request.m_RestartApp;
    start.m_Arguments = request.m_RestartArgument ? std::vector<std::string>{*request.m_RestartArgument} : request.m_Words;
  } else {
    start.m_Program = clientFolder + "/" + UPDATE_CLIENT_PROGRAM;
    start.m_Arguments = request.m_Words;
  }
  // Only a program named "install" (any case, with or without ".exe") waits on the installer's
  // guard; every other program waits on the casino's.
  start.m_Guard = NamesProgram(start.m_Program, "install") ? INSTALLER_INSTANCE_NAME : CASINO_INSTANCE_NAME;
  return start;
}

int32_t RunUpdate(const SUpdateRequest& request, const SUpdaterHooks& hooks) {
  const SUpdateStart start = ChooseUpdateStart(request, PlatformProgramFolder());
  WaitForGuard(start.m_Guard, hooks);
  if (request.m_Sleep > 0) hooks.m_Sleep(static_cast<uint32_t>(request.m_Sleep) * 1000);
  if (request.m_Message && !request.m_Silent) hooks.m_Show(kUpdaterCaption, request.m_Message->c_str());
  // The installer's own files, unpacked beside the ones it ran with, take their places.
  if (request.m_RestartApp) MoveRestartFilesIntoPlace(PlatformProgramFolder());
  // Zero means started; any other result reports the failure, to stderr when silent, and returns
  // 1.
  if (xStartProgram(start.m_Program.c_str(), start.m_Arguments) == 0) return 0;
  const std::string failure = start.m_Program + " could not be started.";
  if (request.m_Silent)
    std::fprintf(stderr, "update: %s\n", failure.c_str());
  else
    hooks.m_Show(kUpdaterCaption, failure.c_str());
  return 1;
}
