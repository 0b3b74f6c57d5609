// The lobby's jackpot view: made from its own script when JACKPOTVIEW is on, its amounts kept
// across the windows the lobby makes one after another.
#include <new>

#include "casino/lobby/jackpotwindow.h"
#include "casino/mainclient/mainclient.h"

namespace {
constexpr const char* kJackpotViewScript = ".\\xrs\\jackpotview.xrs";
}  // namespace

int32_t CMainClient::OpenJackpotView(int32_t reopen) {
  if (!m_bJackpotView || (reopen && m_pJackpotWindow)) return 1;
  CloseJackpotView();
  std::unique_ptr<JackpotWindow> window(new (std::nothrow) JackpotWindow);
  if (!window || !window->Create(kJackpotViewScript, m_JackpotSaved)) return 0;
  if (m_nMoneyMode == MONEY_REAL) window->ShowRealMoney();
  m_pJackpotWindow = std::move(window);
  return 1;
}

void CMainClient::CloseJackpotView() {
  if (!m_pJackpotWindow) return;
  m_JackpotSaved.clear();
  m_pJackpotWindow->SaveItems(m_JackpotSaved);
  m_pJackpotWindow.reset();
}
