/*
 * Maps an entry offset to the pick a command on it makes, and maps a game's template and module
 * status to the entry offsets its menu shows. Both functions are plain table lookups with no
 * shared state. The offsets are relative to a game's base, as the header describes.
 */
#include "casino/lobby/gamemenutables.h"

#include "common/updater/modstatus.h"

SGameMenuPick GameMenuCommand(int32_t offset, bool alternative, bool installed, int32_t flag) {
  SGameMenuPick pick;
  switch (offset) {
    case GM_ENTRY_GAME:
      if (alternative && installed) {
        pick.m_Result = 1;
        // The game's own entry picks only for an alternative start of an installed game; a nonzero
        // flag then gives m_Start 0, otherwise 1.
        pick.m_Start = flag ? 0 : 1;
      }
      break;
    case GM_ENTRY_JOIN: pick.m_Result = 1; break;
    case GM_ENTRY_QUICKSEAT: pick.m_Result = 1, pick.m_Start = 1; break;
    case GM_ENTRY_SETTINGS: pick.m_Result = 2; break;
    case GM_ENTRY_INSTALL: pick.m_Result = 3; break;
    case GM_ENTRY_UPDATE: pick.m_Result = 4; break;
    case GM_ENTRY_PUBLIC:
    case GM_ENTRY_PUBLIC + 1:
    case GM_ENTRY_PUBLIC + 2:
    case GM_ENTRY_PRACTICE:
      pick.m_Result = 1;
      // The table-type entries 920 to 923 give m_TableType 0 to 3; for example, GM_ENTRY_PRACTICE
      // (923) gives 3.
      pick.m_TableType = offset - GM_ENTRY_PUBLIC;
      break;
    case GM_ENTRY_CREATE_PLAY: pick.m_Result = 1, pick.m_Start = 1, pick.m_Create = 1; break;
    case GM_ENTRY_CREATE: pick.m_Result = 1, pick.m_Create = 1; break;
    // An unknown offset returns m_Result 0 with m_Picked false.
    default: pick.m_Picked = false;
  }
  return pick;
}

bool GameMenuEntriesShown(const std::string& templateName, int32_t status, int32_t flag, std::vector<int32_t>& offsets) {
  offsets.clear();
  // The coming template takes precedence over any module status.
  if (templateName == GAMEMENU_COMING_TEMPLATE) {
    offsets = {GM_ENTRY_COMING};
    return true;
  }
  switch (status) {
    case MODSTATUS_NOT_INSTALLED: offsets = {GM_ENTRY_SETTINGS, GM_ENTRY_INSTALL}; return true;
    case MODSTATUS_INSTALLED:
      offsets = {GM_ENTRY_JOIN, GM_ENTRY_PUBLIC, GM_ENTRY_PUBLIC + 1, GM_ENTRY_PUBLIC + 2, GM_ENTRY_PRACTICE};
      // A nonzero flag drops quick seat and both create entries, so an installed game shows five
      // entries instead of eight.
      if (!flag) offsets.insert(offsets.end(), {GM_ENTRY_QUICKSEAT, GM_ENTRY_CREATE_PLAY, GM_ENTRY_CREATE});
      return true;
    case MODSTATUS_UPDATE_NEEDED: offsets = {GM_ENTRY_UPDATE}; return true;
    case MODSTATUS_INSTALL_ASKED: offsets = {GM_ENTRY_INSTALLING}; return true;
    case MODSTATUS_UPDATE_ASKED: offsets = {GM_ENTRY_UPDATING}; return true;
    // On false, offsets stays empty because it was cleared at the top.
    default: return false;
  }
}
