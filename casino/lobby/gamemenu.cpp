/*
 * Builds one drop-down per game sub-menu from templates in the main resources and turns menu
 * commands into picks. ReadTemplates fills m_Menus and reads MENU_DATA, the horizontal step
 * between menus, and GM_ALTERNATIVEGAMESTART; BuildMenus then makes each control. HandleEvent and
 * UpdateGame work on those records, whose m_pMenu points at a control in the lobby dialog until
 * FreeMenus deletes it. Each menu's resource id is its base: its entries get base plus the
 * template's offset, and HandleEvent gets the base back by rounding a command id down to a
 * multiple of GAMEMENU_BASE_STEP.
 */
#include "casino/lobby/gamemenu.h"

#include "casino/lobby/gamemenutables.h"
#include "casino/mainclient/controltext.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/menu.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

GameMenu::GameMenu() = default;

GameMenu::~GameMenu() { FreeMenus(); }

int32_t GameMenu::ReadTemplates() {
  m_Menus.clear();
  for (const auto& game : m_Records) {
    for (const std::string& sub : game->m_SubMenus) {
      const std::string name = "IDM_" + sub;
      int32_t id = 0;
      // A sub-menu whose IDM_ name has no define gets no record, and so no control and no base.
      if (!m_pRes->GetResId(name.c_str(), &id)) {
        xprintf("GameMenu::ReadTemplates: no define %s; that menu is skipped", name.c_str());
        continue;
      }
      m_Menus.push_back(SGameMenuRecord{game.get(), id, game->m_MenuTemplate, nullptr});
    }
  }
  if (m_pRes->EnterDataChunk()) {
    m_pRes->GetItem("MENU_DATA", KLONG, &m_MenuData, KEND);
    m_pRes->GetItem("GM_ALTERNATIVEGAMESTART", KBOOL, &m_AlternativeStart, KEND);
    m_pRes->ExitDataChunk();
  }
  return 1;
}

int32_t GameMenu::BuildMenus() {
  // index counts only the menus that were made, so a skipped template leaves no gap in the row.
  int32_t index = 0;
  for (SGameMenuRecord& menu : m_Menus) {
    if (!CreateFromTemplate(menu, index)) continue;
    ++index;
    UpdateMenuItems(menu);
    // The preview shows only while its game's menu is open.
    ShowPreview(menu.m_MenuId, false);
  }
  return 1;
}

TGuiCtrl* GameMenu::RecordOf(const void* control) const {
  // Walks every record of the dialog and returns the first one whose control is this control.
  for (m_pLobby->First(); m_pLobby->Exists(); m_pLobby->Next())
    if (TGuiCtrl* record = m_pLobby->CurrentGuiCtrl(); record && record->m_pCntrl == control) return record;
  return nullptr;
}

void GameMenu::GiveId(const void* control, int32_t id) {
  if (TGuiCtrl* record = RecordOf(control)) {
    record->m_Id = id;
    // Both the dialog's record and the control get the id, so the two agree.
    record->m_pCntrl->SetID(id);
  }
}

int32_t GameMenu::CreateFromTemplate(SGameMenuRecord& menu, int32_t index) {
  CResData& res = *m_pRes;
  // Restart mode 1 holds only for the template search, and the former mode is put back whether or
  // not the template was found.
  const int32_t restart = res.RestartMode(1);
  res.MainChunk();
  const bool found = res.FindItem("{", menu.m_Template.c_str()) && res.EnterChunk();
  res.RestartMode(restart);
  if (!found) {
    xprintf("GameMenu::CreateFromTemplate: no template %s; that menu is skipped", menu.m_Template.c_str());
    return 0;
  }
  res.FirstItem();
  TGuiCtrl* record = res.FindItem("{", "Menu") ? m_pLobby->CreateGuiCtrl(&res) : nullptr;
  // The template chunk is left before the result is checked, so the resources are outside it on
  // either path.
  res.ExitChunk();
  if (!record || record->m_Type != GUICTRL_MENU) {
    xprintf("GameMenu::CreateFromTemplate: template %s makes no menu", menu.m_Template.c_str());
    // A control that is not a menu is deleted from the dialog again.
    if (record) m_pLobby->DeleteGuiCtrl(record);
    return 0;
  }
  auto* control = static_cast<CMenu*>(record->m_pCntrl);
  // The template's entries carry their offsets; the game's base makes them the game's own.
  for (int32_t more = control->FirstChild(); more; more = control->NextChild())
    GiveId(control->GetChild(), menu.m_MenuId + control->GetChild()->GetID());
  // The menu gets the base only after its entries are offset. For example, with base 1000, an
  // entry at offset 3 becomes 1003.
  GiveId(control, menu.m_MenuId);
  if (menu.m_pGame->m_pEntry) xSetControlText(control, menu.m_pGame->m_pEntry->GetShowName());
  int32_t x = 0, y = 0;
  control->GetPos(x, y);
  // Menus are spread by MENU_DATA: the third menu (index 2) with MENU_DATA 120 sits 240 pixels
  // right of its template's position.
  control->SetPos(x + index * m_MenuData, y);
  menu.m_pMenu = control;
  return 1;
}

void GameMenu::UpdateMenuItems(SGameMenuRecord& menu) {
  CMenu* control = menu.m_pMenu;
  if (!control) return;
  std::vector<int32_t> shown;
  // The template, the game's status and the holder's flag decide which entry offsets show and
  // whether the menu is enabled.
  const bool enabled = GameMenuEntriesShown(menu.m_Template, menu.m_pGame->m_Status, m_Flag, shown);
  // Hiding every entry before showing the listed ones removes entries that an earlier status
  // showed.
  control->HideAllChilds(1, -1);
  for (const int32_t offset : shown) control->HideChild(menu.m_MenuId + offset, 0);
  // A menu that was disabled comes back as released, and a pressed or highlighted menu keeps its
  // state.
  if (!enabled)
    control->SetState(XGUI_DISABLED);
  else if (control->GetState() == XGUI_DISABLED)
    control->SetState(XGUI_RELEASED);
  // An open menu is closed and reopened so its drop-down shows the new entries at once.
  if (control->IsOpen()) {
    control->CloseMenu(1);
    control->OpenMenu();
  }
  control->Invalidate();
}

void GameMenu::UpdateGame(int32_t gameId) {
  for (SGameMenuRecord& menu : m_Menus)
    if (gameId == GAMEMENU_ALL_GAMES || menu.m_pGame->m_GameId == gameId) UpdateMenuItems(menu);
}

void GameMenu::FreeMenus() {
  for (SGameMenuRecord& menu : m_Menus) {
    // Menus that were never made are skipped, and so is everything when there is no lobby.
    if (!menu.m_pMenu || !m_pLobby) continue;
    // The entries' records are gathered while the menu still exists, because finding them needs
    // the menu's child walk.
    std::vector<TGuiCtrl*> entries;
    for (int32_t more = menu.m_pMenu->FirstChild(); more; more = menu.m_pMenu->NextChild())
      if (TGuiCtrl* entry = RecordOf(menu.m_pMenu->GetChild())) entries.push_back(entry);
    // The menu before its entries.
    if (TGuiCtrl* record = RecordOf(menu.m_pMenu)) m_pLobby->DeleteGuiCtrl(record);
    for (TGuiCtrl* entry : entries) m_pLobby->DeleteGuiCtrl(entry);
    menu.m_pMenu = nullptr;
  }
  m_Menus.clear();
}

const SGameMenuRecord* GameMenu::FindMenu(int32_t menuId) const {
  for (const SGameMenuRecord& menu : m_Menus)
    if (menu.m_MenuId == menuId) return &menu;
  return nullptr;
}

void GameMenu::ShowPreview(int32_t menuId, bool show) {
  const SGameMenuRecord* menu = FindMenu(menuId);
  // Only a game with m_Mode 1 and a loaded preview shows one. Its control is named in the game's
  // chunk and looked up as a resource id.
  if (!menu || menu->m_pGame->m_Mode != 1 || !menu->m_pGame->m_pPreview) return;
  int32_t id = 0;
  if (!m_pRes->GetResId(menu->m_pGame->m_PreviewCtrl.c_str(), &id)) return;
  CControlBase* control = m_pLobby->GetCtrl(id);
  if (!control) return;
  CBitmap* preview = menu->m_pGame->m_pPreview.get();
  // All four states get the same picture.
  control->SetBitmap(preview, preview, preview, preview);
  control->SetState(show ? XGUI_RELEASED : XGUI_HIDDEN);
  control->Invalidate();
}

int32_t GameMenu::HandleEvent(int32_t event, int32_t, int32_t controlId, int32_t) {
  if (event == GAMEMENU_EVENT_OPEN || event == GAMEMENU_EVENT_CLOSE) {
    ShowPreview(controlId, event == GAMEMENU_EVENT_OPEN);
    return GAMEMENU_NOTHING;
  }
  if (event != GAMEMENU_EVENT_COMMAND) return GAMEMENU_NOTHING;
  // Integer division drops the entry's offset, so controlId - base is the offset within the game's
  // menu.
  const int32_t base = controlId / GAMEMENU_BASE_STEP * GAMEMENU_BASE_STEP;
  // Ids below one base step belong to no game menu, so they clear the pick.
  if (base == 0) {
    ClearPick();
    return GAMEMENU_NOTHING;
  }
  Pick(base, -1, 0, 0);
  const SGameMenuRecord* menu = FindMenu(base);
  // Without a matching record the game counts as not installed.
  const bool installed = menu && menu->m_pGame->m_Status == MODSTATUS_INSTALLED;
  // The offset, the alternative-start setting, the install state and the flag decide the result,
  // the table type, and the start and create flags.
  const SGameMenuPick pick = GameMenuCommand(controlId - base, m_AlternativeStart != 0, installed, m_Flag);
  if (!pick.m_Picked) {
    ClearPick();
    return GAMEMENU_NOTHING;
  }
  Pick(base, pick.m_TableType, pick.m_Start, pick.m_Create);
  // An entry that starts something has done its work: the menu does not stay open over what it
  // started (a table's wait, the room). The menu's own button only opens it.
  if (pick.m_Result && controlId != base && menu && menu->m_pMenu) menu->m_pMenu->CloseMenu(1);
  return pick.m_Result;
}
