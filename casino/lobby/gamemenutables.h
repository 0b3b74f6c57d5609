// The game menu's two tables: what a command on an entry picks, and which entries a game's menu
// shows by its template and its module's status. An entry's control id is its game's base (a
// multiple of 1000) plus the entry's offset; the game's own entry, the menu itself, has offset 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : int32_t {
  GM_ENTRY_GAME = 0,
  GM_ENTRY_JOIN = 910,
  GM_ENTRY_QUICKSEAT = 911,
  GM_ENTRY_SETTINGS = 912,
  GM_ENTRY_INSTALL = 913,
  GM_ENTRY_UPDATE = 914,
  GM_ENTRY_PUBLIC = 920,  // to 923: the four table types
  GM_ENTRY_PRACTICE = 923,
  GM_ENTRY_INSTALLING = 924,
  GM_ENTRY_UPDATING = 925,
  GM_ENTRY_COMING = 926,
  GM_ENTRY_CREATE_PLAY = 927,
  GM_ENTRY_CREATE = 928,
};
inline constexpr int32_t GAMEMENU_BASE_STEP = 1000;
inline constexpr char GAMEMENU_COMING_TEMPLATE[] = "ComingGameMenuTemplate";

struct SGameMenuPick {
  int32_t m_Result = 0;
  int32_t m_TableType = -1;
  int32_t m_Start = 0;
  int32_t m_Create = 0;
  // Whether the pick keeps its game base (false: the pick is cleared).
  bool m_Picked = true;
};

// A command on the entry of that offset. alternative: GM_ALTERNATIVEGAMESTART; installed: the
// game's status is 1; flag: the holder's.
SGameMenuPick GameMenuCommand(int32_t offset, bool alternative, bool installed, int32_t flag);

// The entry offsets a menu shows; false when the status is none of the table's and the menu is
// disabled.
bool GameMenuEntriesShown(const std::string& templateName, int32_t status, int32_t flag, std::vector<int32_t>& offsets);
