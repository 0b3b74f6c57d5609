// The lobby's screen: its palette kept across what draws with another, and whether the display
// offers the full-screen screen.
#include <new>

#include "casino/mainclient/mainclient.h"
#include "ostrel/graphics/palette.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"
#include "platform/display/display.h"

void CMainClient::SaveLobbyPalette() {
  CScreenBase* screen = xCurrentScreen();
  const CPalette* current = screen ? screen->GetPalette() : nullptr;
  if (!current) return;
  if (!m_pLobbyPalette) m_pLobbyPalette.reset(new (std::nothrow) CPalette);
  if (m_pLobbyPalette && !m_pLobbyPalette->Clone(current)) m_pLobbyPalette.reset();
}

void CMainClient::RestoreLobbyPalette() {
  CScreenBase* screen = xCurrentScreen();
  if (!screen || !m_pLobbyPalette) return;
  screen->SetPalette(m_pLobbyPalette.get());
  screen->SetSystemPalette();
}

// The full-screen screen asks the display the same question before it offers its modes.
int32_t CMainClient::ProbeDirectX() { return PlatformDisplay()->HasFullScreenVideo() ? 1 : 0; }
