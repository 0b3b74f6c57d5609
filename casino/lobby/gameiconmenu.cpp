/*
 * Builds and tears down the row of icon buttons inside the lobby's group box, and turns a check on
 * one of them into a join pick. Build calls Destroy first, so a rebuild replaces the old buttons.
 * m_Buttons owns the buttons and the group box only holds them.
 */
#include "casino/lobby/gameiconmenu.h"

#include <new>

#include "ostrel/controls/groupbox.h"
#include "ostrel/controls/radiobutton.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

GameIconMenu::GameIconMenu() = default;

GameIconMenu::~GameIconMenu() { Destroy(); }

int32_t GameIconMenu::Build() {
  Destroy();
  auto* group = dynamic_cast<CGroupbox*>(m_pLobby->GetCtrl(GAMEICON_GROUP));
  if (!group) {
    xprintf("GameIconMenu::Build: the lobby has no group box %d", GAMEICON_GROUP);
    return 0;
  }
  // Without the data chunk the previous spacing stays, which is 0 the first time.
  if (m_pRes->EnterDataChunk()) {
    m_pRes->GetItem("MENU_SPACING", KLONG, &m_Spacing, KEND);
    m_pRes->ExitDataChunk();
  }
  int32_t x = 0;
  for (size_t i = 0; i < m_Records.size(); ++i) {
    SGameRecord& game = *m_Records[i];
    // Records past the tenth are still walked, but only to log each one that gets no button;
    // buttons use only ids 950 to 959.
    if (i >= GAMEICON_MOST_BUTTONS) {
      xprintf("GameIconMenu::Build: %d games at most; game %d gets no button", GAMEICON_MOST_BUTTONS, game.m_GameId);
      continue;
    }
    auto button = std::unique_ptr<CRadiobutton>(new (std::nothrow) CRadiobutton);
    if (!button) return 0;
    button->Create(GAMEICON_FIRST_BUTTON + static_cast<int32_t>(i), "", x, 0, game.m_IconWidth, game.m_IconHeight, 0,
                   0, CNTRL_HASBITMAP | CNTRL_TRANSPARENT);
    // A record without exactly four icons still gets its button, just with no bitmaps.
    if (game.m_Icons.size() == GAMERECORD_ICON_STATES)
      button->SetBitmap(game.m_Icons[0].get(), game.m_Icons[1].get(), game.m_Icons[2].get(), game.m_Icons[3].get());
    group->Add(button.get());
    m_Buttons.push_back(std::move(button));
    // Buttons run left to right. With widths 64 and spacing 8, the second button starts at x 72.
    x += game.m_IconWidth + m_Spacing;
  }
  group->Invalidate();
  return 1;
}

void GameIconMenu::Destroy() {
  auto* group = m_pLobby ? dynamic_cast<CGroupbox*>(m_pLobby->GetCtrl(GAMEICON_GROUP)) : nullptr;
  // Buttons leave the group before the vector frees them, so the group keeps no pointer to a freed
  // button. Without a lobby or group box they are only freed.
  for (auto& button : m_Buttons)
    if (group) group->Remove(button.get());
  m_Buttons.clear();
}

int32_t GameIconMenu::HandleEvent(int32_t event, int32_t, int32_t controlId, int32_t) {
  const int32_t index = controlId - GAMEICON_FIRST_BUTTON;
  if (event != GAMEMENU_EVENT_CHECK || index < 0 || index >= GAMEICON_MOST_BUTTONS ||
      index >= static_cast<int32_t>(m_Records.size())) {
    // Any other event or control clears the pick, so no game from an earlier event stays picked.
    ClearPick();
    return GAMEMENU_NOTHING;
  }
  // Table type -1, start 1 and create 0 is the icon's join request for the checked game.
  Pick(m_Records[static_cast<size_t>(index)]->m_GameId, -1, 1, 0);
  return GAMEMENU_JOIN;
}
