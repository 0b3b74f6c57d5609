// The lobby's game menu: a drop-down menu per game in the lobby dialog, made from the game's
// template of the main resources, whose entries follow the game's module status. Opening the
// menu of a game with a preview shows the preview; closing it hides it again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "casino/lobby/gamelistholder.h"

class CMenu;
struct TGuiCtrl;

// A menu of a game: one per "submenuid" of the game's chunk.
struct SGameMenuRecord {
  SGameRecord* m_pGame = nullptr;
  int32_t m_MenuId = 0;  // the resource id of "IDM_" + the sub-menu name: the game's base
  std::string m_Template;
  CMenu* m_pMenu = nullptr;  // the lobby dialog's
};

class GameMenu : public GameListHolder {
 public:
  GameMenu();
  ~GameMenu() override;

  int32_t HandleEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value) override;
  void UpdateGame(int32_t gameId) override;

  // A menu record per sub-menu of every game, then MENU_DATA and GM_ALTERNATIVEGAMESTART.
  virtual int32_t ReadTemplates();
  // Each menu made in the lobby dialog and its entries set by status; 1 also when a menu is
  // skipped.
  virtual int32_t BuildMenus();
  // The menus taken out of the lobby dialog.
  virtual void FreeMenus();
  // The menu of the record made from its template section, placed as the index-th menu.
  virtual int32_t CreateFromTemplate(SGameMenuRecord& menu, int32_t index);
  // Every entry hidden, then those of the table shown; an open menu closed and opened again.
  virtual void UpdateMenuItems(SGameMenuRecord& menu);

  const std::vector<SGameMenuRecord>& GetMenus() const { return m_Menus; }
  int32_t GetMenuData() const { return m_MenuData; }
  int32_t GetAlternativeStart() const { return m_AlternativeStart; }

 protected:
  int32_t BuildMenu() override { return ReadTemplates() && BuildMenus(); }

 private:
  void ShowPreview(int32_t menuId, bool show);
  const SGameMenuRecord* FindMenu(int32_t menuId) const;
  // The dialog's record of a control; null when it holds none.
  TGuiCtrl* RecordOf(const void* control) const;
  void GiveId(const void* control, int32_t id);

  std::vector<SGameMenuRecord> m_Menus;
  int32_t m_MenuData = 0;
  int32_t m_AlternativeStart = 0;
};
