// CreateGameMenu: the menu the main resources ask for.
#include <new>

#include "casino/lobby/gameiconmenu.h"
#include "casino/lobby/gamelistholder.h"
#include "casino/lobby/gamemenu.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"

namespace {
enum : int32_t { kIconMenu = 0, kGameMenu = 1 };
}  // namespace

int32_t CreateGameMenu(std::unique_ptr<GameListHolder>& out, CResData* res, CDialog* lobby, int32_t flag,
                       CMainClient* owner) {
  // out is cleared first, so every failed return leaves the caller with no menu.
  out.reset();
  if (!res) return 0;
  // A script with no data chunk or no MENU_MODE item gets the game menu (mode 1).
  int32_t mode = kGameMenu;
  if (res->EnterDataChunk()) {
    res->GetItem("MENU_MODE", KLONG, &mode, KEND);
    res->ExitDataChunk();
  }
  std::unique_ptr<GameListHolder> menu;
  // Any mode other than 0 or 1 leaves menu null, so the function returns 0.
  if (mode == kIconMenu)
    menu.reset(new (std::nothrow) GameIconMenu);
  else if (mode == kGameMenu)
    menu.reset(new (std::nothrow) GameMenu);
  if (!menu || !menu->Init(res, lobby, flag, owner)) return 0;
  // Ownership passes to out only after Init succeeds; on failure the local unique_ptr deletes the
  // holder.
  out = std::move(menu);
  return 1;
}
