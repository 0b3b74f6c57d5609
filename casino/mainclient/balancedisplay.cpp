// The lobby's header: the player's name and balances, and the news line across its footer.
#include <cstring>
#include <vector>

#include "casino/localuser/requestvalues.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/scrolltext.h"
#include "ostrel/dialogs/dialog.h"

namespace {
// The balance shows only in a control that holds a whole amount; zero without a login needs less.
constexpr int32_t kBalanceSize = 10;
constexpr int32_t kZeroSize = 3;
constexpr const char* kNoBalance = "-";
constexpr uint32_t kNewsSpeed = 20;
}  // namespace

void CMainClient::SetLobbyMoney(int32_t controlId, const CHugeFixedPoint<10, 10>& amount, int32_t minSize,
                                const char* format) {
  CControlBase* control = m_pLobbyWindow ? m_pLobbyWindow->GetCtrl(controlId) : nullptr;
  if (!control || amount.GetError()) return;
  const int32_t size = control->GetTextBufferSize();
  if (size < minSize) return;
  std::vector<char> text(static_cast<size_t>(size), '\0');
  m_Translate.CreateCurrStr(text.data(), text.size(), format ? format : TRANSLATE_MONEY_FORMAT, amount);
  xSetControlText(control, text.data());
}

void CMainClient::SetFurtherBalance(int32_t controlId, int32_t valid, const CHugeFixedPoint<10, 10>& amount) {
  if (valid) return SetLobbyMoney(controlId, amount, kBalanceSize);
  // For fun there is neither bonus nor pending money: nothing of it, never a dash.
  if (m_pLocalUserProcess) return SetLobbyMoney(controlId, CHugeFixedPoint<10, 10>(0), kBalanceSize, TRANSLATE_MONEY_FORMAT);
  // A balance the server never told (play for fun has none) reads as none, not as a blank
  // behind its label.
  CControlBase* control = m_pLobbyWindow ? m_pLobbyWindow->GetCtrl(controlId) : nullptr;
  if (control && control->GetTextBufferSize() >= kZeroSize) xSetControlText(control, kNoBalance);
}

const char* CMainClient::ShownPlayerName() const {
  if (!m_pLoginSession) return "";
  const LoginSession& login = *m_pLoginSession;
  // For fun the login is the machine's own account, which the player never chose: he is the
  // nickname he gave.
  return m_pLocalUserProcess && login.m_Nickname[0] ? login.m_Nickname : login.m_UserName;
}

void CMainClient::ShowNoCompRefund() {
  SetLobbyMoney(IDC_LOBBY_REFUND_AMOUNT, CHugeFixedPoint<10, 10>(0), kBalanceSize, TRANSLATE_MONEY_FORMAT);
  if (CControlBase* count = m_pLobbyWindow ? m_pLobbyWindow->GetCtrl(IDC_LOBBY_REFUND_COUNT) : nullptr)
    xSetControlText(count, "0");
}

void CMainClient::RefreshBalanceDisplay() {
  if (!m_pLobbyWindow) return;
  CControlBase* name = m_pLobbyWindow->GetCtrl(IDC_LOBBY_NAME);
  if (!m_pLoginSession) {
    xSetControlText(name, LOBBY_FORFUN_NAME);
    SetLobbyMoney(IDC_LOBBY_BALANCE, CHugeFixedPoint<10, 10>(0), kZeroSize);
    return;
  }
  const LoginSession& login = *m_pLoginSession;
  if (name) {
    const char* player = ShownPlayerName();
    const int32_t size = name->GetTextBufferSize();
    std::vector<char> cut(static_cast<size_t>(size > 0 ? size : 1), '\0');
    CopyCut(cut.data(), cut.size(), player);
    xSetControlText(name, cut.data());
  }
  if (login.m_bBalanceValid) SetLobbyMoney(IDC_LOBBY_BALANCE, login.m_Balance, kBalanceSize);
  SetFurtherBalance(IDC_LOBBY_BALANCE2, login.m_bMoneyAValid, login.m_MoneyA);
  SetFurtherBalance(IDC_LOBBY_BALANCE3, login.m_bMoneyBValid, login.m_MoneyB);
}

void CMainClient::UpdateLobbyScrollText() {
  auto* news = m_pLobbyWindow ? dynamic_cast<CScrollText*>(m_pLobbyWindow->GetCtrl(IDC_LOBBY_NEWS)) : nullptr;
  if (!news) return;
  const char* text = GetMainString(STR_LOBBY_NEWS, nullptr);
  if (!text || !m_pLocalUserProcess) text = m_pLoginSession ? m_pLoginSession->m_News : nullptr;
  if (!text || !*text) return;
  news->Stop();
  news->SetText(text);
  news->Start(kNewsSpeed);
}
