#include "casino/installer/installerlink.h"

#include <memory>
#include <string>

#include "common/info/registrypath.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/otherwindows.h"
#include "ostrel/system/shell.h"
#include "platform/display/messages.h"

InstallerLink::InstallerLink() : m_pCommon(std::make_unique<CResData>()) {
  RegisterWinMsg(this, XMSG_CASINO_INSTALLER);
  if (!m_pCommon->Load(COMMON_SCRIPT_FILE)) m_pCommon.reset();
}

InstallerLink::~InstallerLink() { UnRegisterWinMsg(this, XMSG_CASINO_INSTALLER); }

intptr_t InstallerLink::WinMsgHandler(TWindowHandle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return OnWinMsg(message, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
}

int32_t InstallerLink::OnWinMsg(uint32_t message, int32_t command, int32_t value) {
  if (message != XMSG_CASINO_INSTALLER) return 0;
  switch (command) {
    case INSTALLER_CMD_PROGRESS:
      TellProgress();
      break;
    case INSTALLER_CMD_VALUE3:
      m_Value3 = value;
      break;
    case INSTALLER_CMD_VALUE4:
      m_Value4 = value;
      break;
    case INSTALLER_CMD_VALUE5:
      m_Value5 = value;
      break;
    default:
      break;
  }
  return 0;
}

void InstallerLink::SetProgressCallback(TInstallerProgressCallback callback, void* argument) {
  m_pCallback = callback;
  m_pCallbackArgument = argument;
}

void InstallerLink::TellProgress() {
  if (m_pCallback) m_pCallback(m_pCallbackArgument);
}

void InstallerLink::AddGame(std::unique_ptr<GamestxtCFVModule> game) {
  if (game) m_Games.push_back(std::move(game));
}

GamestxtCFVModule* InstallerLink::FindGame(long gameId) const {
  for (const auto& game : m_Games)
    if (game->GetGameid() == gameId) return game.get();
  return nullptr;
}

const char* InstallerLink::InstallerTitle() const {
  return m_pCommon ? m_pCommon->GetResString(COMMON_STRING_INSTALLER_TITLE) : nullptr;
}

int32_t InstallerLink::RequestInstall(const GamestxtCFVModule* game) {
  if (!game || !game->GetModName()) return 0;
  bool listed = false;
  for (const auto& entry : m_Games) listed = listed || *entry == *game;
  if (!listed) return 0;
  // The installer makes the same changes: each is decided on the file as it stands, so a status
  // that another program wrote meanwhile is never overwritten.
  CKCBLModStatus status;
  int32_t from = MODSTATUS_NOT_INSTALLED, to = MODSTATUS_INSTALL_ASKED;
  if (!status.ChangeFlagIf(game->GetModName(), from, to)) {
    from = MODSTATUS_UPDATE_NEEDED;
    to = MODSTATUS_UPDATE_ASKED;
    if (!status.ChangeFlagIf(game->GetModName(), from, to)) return 0;
  }
  TellProgress();
  if (ReachInstaller(game->GetGameid())) return 1;
  // Nobody was asked: left as requested, the game could not be requested again.
  if (status.ChangeFlagIf(game->GetModName(), to, from)) TellProgress();
  return 0;
}

int32_t InstallerLink::RequestInstallById(long gameId) {
  const GamestxtCFVModule* game = FindGame(gameId);
  return game ? RequestInstall(game) : 0;
}

int32_t InstallerLink::ReachInstaller(int32_t gameId) {
  const char* title = InstallerTitle();
  if (!title) return 0;
  m_pStartedEnded.reset();
  if (!xFindWindow(title)) return StartInstaller(gameId);
  if (!xSendMessageToApplication(title, XMSG_CASINO_INSTALLER, INSTALLER_CMD_INSTALL, gameId)) return 0;
  // What the installer shows (its progress, a failure it meets) must not lie hidden under the casino.
  xSetForegroundWindow(title);
  return 1;
}

int32_t InstallerLink::StartInstaller(int32_t gameId) {
  if (!xProgramExists(INSTALLER_PROGRAM)) return 0;
  // Its end is watched: one that ends before it has done the work (no server, closed by the
  // player, a failure at its start) must not be taken for one still fetching.
  auto ended = std::make_shared<bool>(false);
  if (xExecuteProgramThen(INSTALLER_PROGRAM, std::to_string(gameId).c_str(), [ended] { *ended = true; }) == -1) return 0;
  m_pStartedEnded = ended;
  const std::string title = InstallerTitle();
  xSleep(INSTALLER_FIRST_WAIT_MS);
  for (int32_t i = 0; i < INSTALLER_WINDOW_TRIES && !xFindWindow(title.c_str()); ++i) {
    xCollectEndedPrograms();
    if (*ended) return 1;
    xSleep(INSTALLER_WINDOW_TRY_MS);
  }
  // The installer comes to the front: a failure it meets (no server, a full disk) is said in its
  // window, which must not lie hidden under the casino's.
  xSetForegroundWindow(title.c_str());
  return 1;
}

int32_t InstallerLink::AnnounceQuit() {
  const char* title = InstallerTitle();
  if (!title || !xFindWindow(title)) return 0;
  return xSendMessageToApplication(title, XMSG_CASINO_INSTALLER, INSTALLER_CMD_QUIT, 0) ? 1 : 0;
}
