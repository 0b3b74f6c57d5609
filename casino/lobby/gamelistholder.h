// What the lobby's two game menus share: a record per game of the owner's games list, the game
// picked by the player's last event, and the module status file's changes, which the owner
// reports through the callback the holder registers with it.
//
// The lobby's dialog callback hands every event to HandleEvent first and acts on its result:
// GAMEMENU_JOIN, GAMEMENU_SETTINGS, GAMEMENU_INSTALL or GAMEMENU_UPDATE, with the picked values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "casino/lobby/gamerecord.h"

class CDialog;
class CMainClient;
class CResData;

enum : int32_t {
  GAMEMENU_NOTHING = 0,
  GAMEMENU_JOIN = 1,
  GAMEMENU_SETTINGS = 2,
  GAMEMENU_INSTALL = 3,
  GAMEMENU_UPDATE = 4,
};
// Window events the menus act on.
enum : int32_t {
  GAMEMENU_EVENT_COMMAND = 2,
  GAMEMENU_EVENT_CHECK = 6,
  GAMEMENU_EVENT_OPEN = 26,
  GAMEMENU_EVENT_CLOSE = 27,
};
// UpdateGame's id for every game.
inline constexpr int32_t GAMEMENU_ALL_GAMES = -1;

class GameListHolder {
 public:
  GameListHolder();
  virtual ~GameListHolder();
  GameListHolder(const GameListHolder&) = delete;
  GameListHolder& operator=(const GameListHolder&) = delete;

  // Keeps the main resources, the lobby dialog, the flag and the owner, registers the status
  // callback with the owner, loads the games and builds the menu. 0 on failure.
  virtual int32_t Init(CResData* res, CDialog* lobby, int32_t flag, CMainClient* owner);
  // The result code, with the picked values filled.
  virtual int32_t HandleEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value) = 0;
  // A record per game of the owner's list with its status and its chunk's values; 1, also when
  // the games script is missing (the records then have no pictures).
  virtual int32_t LoadGames();
  virtual void FreeGames();
  // The menu entries of that game (GAMEMENU_ALL_GAMES: of every game) set again by status.
  virtual void UpdateGame(int32_t gameId) = 0;

  // Positions the holder's own copy of "games.xrs" (loaded on the first call) inside the first
  // "Game" chunk whose name equals name without regard to case; 1 found. release frees the copy.
  int32_t FindGameChunk(const char* name, int32_t release = 0);

  // The status callback: "modstatus.lst" read again, and every game whose status changed updated.
  static void StatusChanged(intptr_t holder);
  void ReloadStatuses();

  // The pick of the last event.
  int32_t GetGameBase() const { return m_GameBase; }
  int32_t GetTableType() const { return m_TableType; }
  int32_t GetStartFlag() const { return m_StartFlag; }
  int32_t GetCreateFlag() const { return m_CreateFlag; }
  int32_t GetFlag() const { return m_Flag; }
  const std::vector<std::unique_ptr<SGameRecord>>& GetRecords() const { return m_Records; }
  CDialog* GetLobby() const { return m_pLobby; }

 protected:
  // The menu's own part of Init, after the games are loaded.
  virtual int32_t BuildMenu() = 0;
  void ClearPick();
  void Pick(int32_t base, int32_t tableType, int32_t start, int32_t create);
  SGameRecord* FindRecord(int32_t gameId) const;

  CResData* m_pRes = nullptr;
  CDialog* m_pLobby = nullptr;
  CMainClient* m_pOwner = nullptr;
  int32_t m_Flag = 0;
  int32_t m_GameBase = 0;
  int32_t m_TableType = -1;
  int32_t m_StartFlag = 0;
  int32_t m_CreateFlag = 0;
  std::vector<std::unique_ptr<SGameRecord>> m_Records;

 private:
  std::unique_ptr<CResData> m_pGames;
};

// The menu that MENU_MODE of the main resources asks for (1 when absent): 0 the icon menu, 1 the
// game menu, any other value none. The menu made and initialised into out; 0 when there is none
// or it cannot be made (out then null).
int32_t CreateGameMenu(std::unique_ptr<GameListHolder>& out, CResData* res, CDialog* lobby, int32_t flag,
                       CMainClient* owner);
