/*
 * Decides what becomes of the games the player unticked. BHandleRemovedGames returns early when
 * deleted files are kept, nothing is unticked or the client runs. When nothing is to be downloaded
 * and every installed game that is not forced is unticked, it hands the whole casino to the
 * uninstaller; otherwise RemoveEach queues the unticked games with the work engine. Texts come
 * from the installer's resources and fall back to built-in English when no resources are set.
 */
#include "install/removal/removedgames.h"

#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "install/client/clientstart.h"
#include "install/engine/installer.h"
#include "install/engine/installerstate.h"
#include "install/log/installlog.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/shell.h"

namespace {
const char* Text(int32_t id, const char* fallback) {
  const CResData* res = BGetInstallerResources();
  return res ? res->GetResString(id, fallback) : fallback;
}

// A game without a module name never counts as listed.
bool Listed(CGames& list, const GamestxtCFVModule& game) {
  return game.GetModName() && list.Find(game.GetModName());
}

// Every installed game that is no forced download is among the removed.
bool EveryGameRemoved(CGames& games, CGames& deleteList) {
  CKCBLModStatus status;
  status.LoadFile();
  for (CNode* n = games.HeadNode(); n; n = n->m_pNext) {
    const auto* game = static_cast<const GamestxtCFVModule*>(n->m_pData);
    if (!game || !game->GetModName() || game->GetModForcedDownload()) continue;
    // Only games the status file marks installed count, so one installed game left ticked is
    // enough to keep the casino.
    if (status.GetFlagForThisModule(game->GetModName()) == MODSTATUS_INSTALLED && !Listed(deleteList, *game))
      return false;
  }
  return true;
}

void RemoveEach(BInstaller& installer, CGames& deleteList, int32_t options, IBRemovalHost& host) {
  for (CNode* n = deleteList.HeadNode(); n; n = n->m_pNext) {
    const auto* game = static_cast<const GamestxtCFVModule*>(n->m_pData);
    if (!game) continue;
    // With the option bit set every game is queued without a question; otherwise only a game whose
    // question is answered OK.
    const bool ask = !(options & BINSTALLER_NO_REMOVE_QUESTION);
    if (!ask || host.AskModal(REMOVAL_DIALOG_QUESTION, REMOVAL_FALLBACK_REMOVE_GAME,
                              Text(REMOVAL_STRING_REMOVE_GAME, "Remove this game?"), game->GetShowName()))
      installer.AddDeleteModule(game);
  }
}
}  // namespace

void BHandleRemovedGames(BInstaller& installer, CGames& games, CGames& downloadList, CGames& deleteList,
                         int32_t options, IBRemovalHost& host) {
  if ((options & BINSTALLER_KEEP_DELETED_FILES) || deleteList.GetNumNodes() == 0) return;
  if (BClientRunning()) {
    host.AskModal(REMOVAL_DIALOG_MESSAGE, REMOVAL_FALLBACK_CLIENT_RUNS, Text(REMOVAL_STRING_TITLE, ""),
                  Text(REMOVAL_STRING_CLIENT_RUNS, "Please close the casino first."));
    return;
  }
  if (downloadList.GetNumNodes() == 0 && xProgramExists(BUNINSTALLER_PROGRAM) && xFileExists(INSTALL_LOG_FILE) &&
      EveryGameRemoved(games, deleteList)) {
    if (host.AskModal(REMOVAL_DIALOG_QUESTION, REMOVAL_FALLBACK_ALL_REMOVED, Text(REMOVAL_STRING_ALL_REMOVED_TITLE, ""),
                      Text(REMOVAL_STRING_ALL_REMOVED, "Remove the casino from this computer?"))) {
      // The uninstaller starts and the dialog ends only after OK; a refusal returns below, so no
      // single game is removed either.
      xExecuteFile(BUNINSTALLER_PROGRAM, "");
      host.SetMainState(BINSTALLER_MAIN_STATE_END);
    }
    return;
  }
  RemoveEach(installer, deleteList, options, host);
}
