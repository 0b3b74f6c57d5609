// A game the player asks to install or update from its menu: the installer fetches it, often in
// a window behind the casino's, so the lobby says what is happening: a repair of damaged or
// missing files (for fun the lists are the casino's own, so a file that differs is damaged), an
// update, a first install, or that the installer could not be started.
#include <string>

#include "casino/installer/installerlink.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"

namespace {
constexpr int32_t kInfoIcon = 0;

std::string FetchText(const std::string& game, int32_t status, bool forFun, bool started) {
  if (!started) return game + " cannot be fetched now: the installer could not be started.";
  const std::string opens = " The game opens from its menu once it is in.";
  if (status == MODSTATUS_UPDATE_NEEDED && forFun)
    return "Some of " + game + "'s files are damaged or missing. A repair is being fetched: the installer has " +
           "started and fetches them again. The game opens from its menu once they are in.";
  if (status == MODSTATUS_UPDATE_NEEDED) return "An update of " + game + " is being fetched: the installer has started." + opens;
  return game + " is being fetched: the installer has started." + opens;
}
}  // namespace

void CMainClient::FetchGame(int32_t gameId) {
  if (m_nState != MC_LOBBY || !m_pInstallerLink) return;
  const GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(gameId) : nullptr;
  if (!game || !game->GetModName()) return;
  CKCBLModStatus statuses;
  const int32_t status = statuses.LoadFile() ? statuses.GetFlagForThisModule(game->GetModName()) : MODSTATUS_NOT_INSTALLED;
  // One already asked for shows its progress in the menu; there is nothing new to say.
  if (status != MODSTATUS_NOT_INSTALLED && status != MODSTATUS_UPDATE_NEEDED) return;
  const bool started = m_pInstallerLink->RequestInstallById(gameId) != 0;
  const std::string name = game->GetShowName() ? game->GetShowName() : game->GetModName();
  ShowClientMessage(name.c_str(), FetchText(name, status, m_nMoneyMode == MONEY_FORFUN, started).c_str(), kInfoIcon);
}
