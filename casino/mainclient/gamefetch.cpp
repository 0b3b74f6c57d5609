// A game the player asks to install or update from its menu, or whose files its table could not
// use: the installer fetches it, so the lobby says what is happening: a repair of damaged or
// missing files (for fun the lists are the casino's own, so a file that differs is damaged), an
// update, a first install, or that the installer could not be started. A fetch is watched until
// the installer has ended: one it left undone is told so, and may be asked for again.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "casino/installer/installerlink.h"
#include "casino/installer/validationlocks.h"
#include "casino/lobby/tableids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "common/tables/iconcell.h"
#include "common/updater/fversiondownloaditem.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/files/unloadable.h"
#include "platform/files/resolver.h"
#include "platform/modules/modules.h"

namespace {
// Games' ids count tables by the thousand; the casino's own modules' entries lie below.

std::string FetchText(const std::string& game, int32_t status, bool damaged, bool started) {
  if (!started) return game + " cannot be fetched now: the installer could not be started.";
  const std::string opens = " The game opens from its menu once it is in.";
  if (status == MODSTATUS_UPDATE_NEEDED && damaged)
    return "Some of " + game + "'s files are damaged or missing. A repair is being fetched: the installer has " +
           "started and fetches them again. The game opens from its menu once they are in.";
  if (status == MODSTATUS_UPDATE_NEEDED) return "An update of " + game + " is being fetched: the installer has started." + opens;
  return game + " is being fetched: the installer has started." + opens;
}

// A file name as the lists and the loaders may both give it: '/' for '\', no leading "./", the
// case folded, and a module's Windows name as the module file it stands for.
std::string Comparable(const std::string& name) {
  std::string folded = PlatformNormalizePath(name.c_str());
  while (folded.rfind("./", 0) == 0) folded.erase(0, 2);
  std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
  return PlatformModuleFileName(folded);
}

// Whether the list of download items names the file.
bool Lists(const CLList* items, const std::string& file) {
  for (const CNode* n = items ? items->HeadNode() : nullptr; n; n = n->m_pNext) {
    const auto* item = static_cast<const SFVersionDownloadItem*>(n->m_pData);
    if (item && item->m_pNormName && Comparable(item->m_pNormName) == file) return true;
  }
  return false;
}
}  // namespace

void CMainClient::FetchGame(int32_t gameId) {
  if (m_nState != MC_LOBBY || !m_pInstallerLink) return;
  RequestFetch(gameId, m_nMoneyMode == MONEY_FORFUN);
}

void CMainClient::RequestFetch(int32_t gameId, bool damaged) {
  if (!m_pInstallerLink) return;
  const GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(gameId) : nullptr;
  if (!game || !game->GetModName()) return;
  CKCBLModStatus statuses;
  const int32_t status = statuses.LoadFile() ? statuses.GetFlagForThisModule(game->GetModName()) : MODSTATUS_NOT_INSTALLED;
  // One already asked for shows its progress in the menu; there is nothing new to say.
  if (status != MODSTATUS_NOT_INSTALLED && status != MODSTATUS_UPDATE_NEEDED) return;
  const bool started = m_pInstallerLink->RequestInstallById(gameId) != 0;
  const std::string name = game->GetShowName() ? game->GetShowName() : game->GetModName();
  if (started) m_Fetching.push_back({gameId, name, IsInstallerRunning() != 0, m_pInstallerLink->StartedInstallerEnded()});
  ShowClientMessage(name.c_str(), FetchText(name, status, damaged, started).c_str(), TABLE_ICON_INFORMATION);
}

std::string CMainClient::DamagedFileOfGame(int32_t gameId, const std::vector<std::string>& failed) const {
  GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(gameId) : nullptr;
  if (!game) return "";
  for (const std::string& name : failed) {
    const std::string file = Comparable(name);
    if (Lists(game->GetDownloadItems(), file) || Lists(game->GetIndirectItems(), file)) return name;
  }
  return "";
}

bool CMainClient::RepairGameOfUnloadableFiles(int32_t openingGameId) {
  const std::vector<std::string> failed = xTakeUnloadableFiles();
  if (failed.empty() || !m_pGames) return false;
  const auto damaged = [&](const GamestxtCFVModule* game) {
    // A game not installed has no files to be damaged; one being fetched is on its way already.
    CKCBLModStatus statuses;
    const int32_t status = game && game->GetModName() && statuses.LoadFile()
                               ? statuses.GetFlagForThisModule(game->GetModName())
                               : MODSTATUS_NOT_INSTALLED;
    return (status == MODSTATUS_INSTALLED || status == MODSTATUS_UPDATE_NEEDED) &&
           !DamagedFileOfGame(game->GetGameid(), failed).empty();
  };
  const GamestxtCFVModule* game = m_pGames->FindByGameId(openingGameId);
  if (!game || !damaged(game)) {
    game = nullptr;
    for (int32_t i = 0; i < m_pGames->GetNumNodes() && !game; ++i)
      if (m_pGames->Get(i) && m_pGames->Get(i)->GetGameid() >= kTableIdsPerGame && damaged(m_pGames->Get(i)))
        game = m_pGames->Get(i);
  }
  if (!game) return false;
  RepairGame(game->GetGameid());
  return true;
}

void CMainClient::RepairGame(int32_t gameId) {
  const GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(gameId) : nullptr;
  if (!game || !game->GetModName()) return;
  // Installed as the lists say, yet not whole: it needs its files again, as a changed file would.
  CKCBLModStatus statuses;
  if (statuses.ChangeFlagIf(game->GetModName(), MODSTATUS_INSTALLED, MODSTATUS_UPDATE_NEEDED)) ModStatusChanged();
  RequestFetch(gameId, true);
}

void CMainClient::WatchFetches() {
  if (m_Fetching.empty()) return;
  if (IsInstallerRunning()) {
    for (SFetching& fetch : m_Fetching) fetch.m_SeenRunning = true;
    return;
  }
  // The installer, once seen running or collected at its end, has ended: a fetch it left asked
  // for is undone.
  std::vector<SFetching> ended;
  for (auto it = m_Fetching.begin(); it != m_Fetching.end();) {
    if (!it->m_SeenRunning && !(it->m_pEnded && *it->m_pEnded)) {
      ++it;
      continue;
    }
    ended.push_back(*it);
    it = m_Fetching.erase(it);
  }
  for (const SFetching& fetch : ended) {
    const GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(fetch.m_GameId) : nullptr;
    if (!game || !game->GetModName()) continue;
    CKCBLModStatus statuses;
    const bool undone = statuses.ChangeFlagIf(game->GetModName(), MODSTATUS_UPDATE_ASKED, MODSTATUS_UPDATE_NEEDED) ||
                        statuses.ChangeFlagIf(game->GetModName(), MODSTATUS_INSTALL_ASKED, MODSTATUS_NOT_INSTALLED);
    if (!undone) continue;
    ModStatusChanged();
    const std::string text = fetch.m_Name + " could not be fetched: the installer ended before it was done. " +
                             "Choose the game's menu again to try once more.";
    ShowClientMessage(fetch.m_Name.c_str(), text.c_str(), NOTICE_ICON_WARNING);
  }
}
