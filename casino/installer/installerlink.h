// The client's side of the conversation with the installer program: asking a running installer
// (or one started for the purpose) to install a game, telling it that the player quits, and
// receiving its progress notices. Both programs talk through window message 32769 sent to the
// other's main window, found by its title (strings 10000 and 10001 of "xrs/common.xrs").
//
// The main client makes its link once the games list is read (the module-list state) and hands
// it out through CMainClient::GetInstallerLink; the game menus register their progress callback
// there with SetProgressCallback.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ostrel/system/winmsg.h"

class CResData;
class GamestxtCFVModule;

// The commands of message 32769 (wParam; lParam carries the value).
enum EInstallerCommand : int32_t {
  INSTALLER_CMD_INSTALL = 1,   // to the installer: install the game of that id
  INSTALLER_CMD_PROGRESS = 2,  // from it: progress changed
  INSTALLER_CMD_VALUE3 = 3,    // from it: values it reports, kept uninterpreted
  INSTALLER_CMD_VALUE4 = 4,
  INSTALLER_CMD_VALUE5 = 5,
  INSTALLER_CMD_QUIT = 6,      // to it: the player quits the client
};

inline constexpr const char* INSTALLER_PROGRAM = "install.exe";
// A started installer's window is looked for this many times, this far apart, after a first wait.
inline constexpr uint32_t INSTALLER_FIRST_WAIT_MS = 50;
inline constexpr int32_t INSTALLER_WINDOW_TRIES = 100;
inline constexpr uint32_t INSTALLER_WINDOW_TRY_MS = 100;

using TInstallerProgressCallback = void (*)(void* argument);

class InstallerLink : public CWinMsg {
 public:
  // Registers for message 32769 and loads "xrs/common.xrs".
  InstallerLink();
  ~InstallerLink() override;

  // Routes message 32769 to OnWinMsg.
  intptr_t WinMsgHandler(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Notice 2 calls the progress callback; 3, 4 and 5 keep their values; anything else is ignored.
  // Always 0.
  int32_t OnWinMsg(uint32_t message, int32_t command, int32_t value);

  // Called on every notice 2 and whenever a request changes a game's status flag; null for none.
  void SetProgressCallback(TInstallerProgressCallback callback, void* argument);

  // The games that may be installed; the link owns them.
  void AddGame(std::unique_ptr<GamestxtCFVModule> game);
  const std::vector<std::unique_ptr<GamestxtCFVModule>>& Games() const { return m_Games; }
  GamestxtCFVModule* FindGame(long gameId) const;

  // 1 when the installer was asked (a running one) or started with the game's id. The game must
  // be one of the link's and its status flag 0 or 2; the flag becomes 3 or 4 on the way and is
  // put back when no installer could be reached.
  int32_t RequestInstall(const GamestxtCFVModule* game);
  int32_t RequestInstallById(long gameId);
  // For the last request that started an installer (not one a running installer took): whether
  // that program has ended, as the frames since have collected it; null otherwise.
  std::shared_ptr<const bool> StartedInstallerEnded() const { return m_pStartedEnded; }
  // Command 6 to a running installer; 1 when it answered.
  int32_t AnnounceQuit();

  int32_t GetValue3() const { return m_Value3; }
  int32_t GetValue4() const { return m_Value4; }
  int32_t GetValue5() const { return m_Value5; }

 private:
  const char* InstallerTitle() const;
  // 1 when a running installer took the request or one was started for it.
  int32_t ReachInstaller(int32_t gameId);
  int32_t StartInstaller(int32_t gameId);
  void TellProgress();

  std::vector<std::unique_ptr<GamestxtCFVModule>> m_Games;
  std::unique_ptr<CResData> m_pCommon;
  int32_t m_Value3 = 0;
  int32_t m_Value5 = 0;
  int32_t m_Value4 = 0;
  TInstallerProgressCallback m_pCallback = nullptr;
  void* m_pCallbackArgument = nullptr;
  std::shared_ptr<bool> m_pStartedEnded;
};
