// The keys the table's function-key help names, whichever of the table's windows the player
// clicked last (a key goes to the front window only, and a click on the chip rack or the buttons
// bar brings that window to the front): Esc closes an open sliding panel, else it leaves as the
// close box does.
#include "client/clienttable.h"
#include "common/widgets/panel.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"
#include "platform/display/keyhook.h"
#include "platform/display/keys.h"

namespace {
// The table whose keys the hook takes (one table at a time) and the hook.
CBlackJackClientTable* g_pKeyTable = nullptr;
TKeyboardHook g_KeyHook = 0;

// The table's windows that have no key of their own for Esc: the table, its action and watch
// dialogs and the panel's parts. Dialogs that answer Esc themselves (the request box, the
// insurance windows, the message and practice-money dialogs) and the chat's line keep it.
constexpr int32_t kKeyWindows[] = {110,
                                   138,
                                   200,
                                   PANEL_SECTION_MESSAGELINE,
                                   PANEL_SECTION_CHIPS,
                                   PANEL_SECTION_USERLIST,
                                   PANEL_SECTION_BUTTONS,
                                   PANEL_SECTION_BETAREA,
                                   PANEL_SECTION_OPTIONS,
                                   PANEL_SECTION_HELP,
                                   PANEL_SECTION_FKEYS};

bool FrontIsTableWindow() {
  CWinCtrl* windows = glb ? glb->m_pWinCtrl : nullptr;
  CWindowBase* front = windows ? windows->GetWindowAt(0) : nullptr;
  if (!front) return false;
  for (const int32_t id : kKeyWindows)
    if (front->GetID() == id) return true;
  return false;
}

intptr_t TableKeyHook(int32_t code, const TPlatformKey& key) {
  if (code == XHC_ACTION && g_pKeyTable && g_pKeyTable->TakeTableKey(key.virtualKey, key.down, key.repeat)) return 1;
  return PlatformCallNextKeyboardHook(g_KeyHook, code, key);
}
}  // namespace

void CBlackJackClientTable::InstallTableKeys() {
  RemoveTableKeys();
  g_pKeyTable = this;
  g_KeyHook = PlatformSetKeyboardHook(TableKeyHook);
}

void CBlackJackClientTable::RemoveTableKeys() {
  if (g_pKeyTable != this) return;
  if (g_KeyHook) PlatformUnhookKeyboard(g_KeyHook);
  g_KeyHook = 0;
  g_pKeyTable = nullptr;
  m_PendingTableKey = 0;
}

int32_t CBlackJackClientTable::TakeTableKey(uint32_t virtualKey, bool down, bool repeat) {
  if (virtualKey != XVK_ESCAPE) return 0;
  if (!down) {
    // The release of a press the table took is the table's too.
    const int32_t taken = m_TableKeyHeld;
    m_TableKeyHeld = 0;
    return taken;
  }
  if (repeat) return m_TableKeyHeld;
  if (!FrontIsTableWindow()) return 0;
  m_TableKeyHeld = 1;
  m_PendingTableKey = XVK_ESCAPE;
  return 1;
}

void CBlackJackClientTable::CarryOutTableKey() {
  const int32_t key = m_PendingTableKey;
  m_PendingTableKey = 0;
  if (key != XVK_ESCAPE) return;
  if (m_pPanel && m_pPanel->CloseOpenPanel()) return;
  PlayClick();
  ExitGame();
}
