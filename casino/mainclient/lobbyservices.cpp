// Small services of the lobby: where the player is, the lobby greyed and back, its background,
// and the pages of the main resources.
#include <string>

#include "casino/connection/messagewindow.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/lobby/tableids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/widgets/browserfailure.h"
#include "ostrel/base/xstring.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/blit.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/shell.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr const char* kBrowserCaption = "Failed to find browser";
// "Navigator" carries a table's id / 1000, the games list the game's base id.
constexpr int32_t kFirstGameBase = 1000000;

}  // namespace

int32_t CMainClient::SendNavigator(int32_t place) {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return 0;
  if (!m_pInfoNode->NewItem("Navigator", KLONG, place, KEND)) {
    m_pInfoNode->SendKCBLPacket();
    return 0;
  }
  return m_pInfoNode->SendKCBLPacket();
}

int32_t CMainClient::SendInfoRequest(const char* keyword) {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return 0;
  if (!m_pInfoNode->NewItem(keyword, KEND)) {
    m_pInfoNode->SendKCBLPacket();
    return 0;
  }
  return m_pInfoNode->SendKCBLPacket();
}

void CMainClient::SetLobbyActive(int32_t active) {
  if (active) {
    RedrawLobbyBackground(2);
    if (m_pLobbyWindow) m_pLobbyWindow->ShowWindow();
    if (m_pJackpotWindow) m_pJackpotWindow->ShowWindows(1);
    return;
  }
  // The lobby stays in the greyed picture it leaves behind.
  if (CScreenBase* screen = xCurrentScreen()) screen->SetScreenToPersistentGrey();
  xHandler();
  if (m_pLobbyWindow) m_pLobbyWindow->HideWindow();
  if (m_pJackpotWindow) m_pJackpotWindow->ShowWindows(0);
}

void CMainClient::RedrawLobbyBackground(int32_t) {
  CScreenBase* screen = xCurrentScreen();
  if (!screen || !m_pLobbyBackground) return;
  if (!screen->GetPersistentMode() && !(screen->SetPersistent(1) && screen->SetPersistentMode(1))) return;
  screen->DrawBitmapPersistent(m_pLobbyBackground.get(), 0, 0, 0, 0, LOBBY_WIDTH, LOBBY_HEIGHT, BLT_MODE_COPY, 0);
  // Into the picture on show too: a grey asked for in the same pass copies what the screen shows.
  screen->DrawBitmapScreen(m_pLobbyBackground.get(), 0, 0, 0, 0, LOBBY_WIDTH, LOBBY_HEIGHT, BLT_MODE_COPY, 0);
}

const char* CMainClient::GetPlaceName(int32_t place) {
  switch (place) {
    case 0:
    case PLACE_LOBBY:
      return GetMainString(STR_PLACE_LOBBY, "Lobby");
    case PLACE_CASHIER:
      return GetMainString(STR_PLACE_CASHIER, "Cashier");
    case PLACE_INFODESK:
      return GetMainString(STR_PLACE_INFODESK, "Infodesk");
    default:
      break;
  }
  if (place < PLACE_FIRST_GAME || !m_pGames) return "";
  const int32_t gameId = place < kFirstGameBase ? place * kTableIdsPerGame : place;
  const GamestxtCFVModule* game = m_pGames->FindByGameId(gameId);
  const char* name = game ? game->GetShowName() : nullptr;
  return xTextOrEmpty(name);
}

void CMainClient::OpenResourcePage(int32_t stringId) { OpenWebPage(GetMainString(stringId, "")); }

void CMainClient::OpenWebPage(const char* address) {
  // Without an address there is nothing the player could open himself either.
  if (!address || !*address || xShowURL(address)) return;
  ShowBrowserFailure(xURLTarget(address).c_str());
}

void CMainClient::ShowBrowserFailure(const char* address) {
  const std::string text = xBrowserFailureText(GetMainString(STR_BROWSER_FAILED, ""), address);
  MessageWindow window(m_pSamples ? m_pSamples->FindSample(LOBBYSOUND_CLICK) : nullptr);
  window.Show(text.c_str(), MESSAGEWINDOW_PLAIN, kBrowserCaption);
}

void CMainClient::ReportFailedPages() {
  std::string address;
  while (xTakeFailedURL(address)) ShowBrowserFailure(address.c_str());
}
