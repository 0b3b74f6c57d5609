// States 32 to 34: the cashier. For real money the web cashier's page when the script names one,
// else the cashier module, started with its argument words and ticked once a pass until it ends;
// for fun the practice-money refill.
#include <memory>
#include <string>

#include "casino/account/forfuncashier.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/startup/argumentlist.h"
#include "casino/startup/clientresources.h"
#include "common/tables/iconcell.h"
#include "common/tables/moduleentries.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/dynlib.h"
#include "ostrel/system/shell.h"

namespace {
// Shown under the module error caption when the cashier module cannot be loaded or its start entry
// returns 0.
constexpr const char* kCashierFailed = "Failed to start cashier!";

// host port proxy "-u:user" "-p:password": each of the last two one word, blanks and all.
std::string CashierArguments(const std::string& host, int32_t port, const std::string& proxy, const char* user,
                             const char* password) {
  // For host "h", port 80, proxy "p", user "u" and password "x" this gives: h 80 p "-u:u" "-p:x".
  return host + " " + std::to_string(port) + " " + proxy + " \"-u:" + user + "\" \"-p:" + password + "\"";
}
}  // namespace

int32_t CMainClient::StateCashier() {
  CResData* res = GetMainResData();
  const char* webCashier = res ? res->GetResString(STR_WEB_CASHIER) : nullptr;
  // The web page is only for real money; for fun this falls through to the practice refill even
  // when the script names a page.
  if (webCashier && m_nMoneyMode == MONEY_REAL) {
    PlayLobbySound(LOBBYSOUND_CLICK, 0);
    xShowURL(webCashier);
    m_nFocusStep = 1;
    m_nState = MC_LOBBY;
    return 1;
  }
  // The menu sound stops for either cashier that runs here; StateCashierExit plays it again.
  StopLobbySound(LOBBYSOUND_MENU);
  if (m_nMoneyMode == MONEY_FORFUN) {
    SetLobbyActive(0);
    // A set m_pForFunCashier is what makes StateCashierRun show the dialog and StateCashierExit
    // close it instead of the module.
    m_pForFunCashier = std::make_unique<ForFunCashierDialog>();
    m_nState = MC_CASHIERRUN;
    return 1;
  }
  SendNavigator(PLACE_CASHIER);
  // The state is the lobby before loading, so each failure path below lands back in the lobby;
  // only a started module moves on to MC_CASHIERRUN.
  m_nState = MC_LOBBY;
  if (!LoadCashierModule()) {
    // A partly found module is unloaded and its entries cleared, so no later state calls into it.
    CloseCashierModule();
    return CashierFailed();
  }
  SetLobbyActive(0);
  // Without a login session the module gets an empty user and password.
  const char* user = m_pLoginSession ? m_pLoginSession->m_UserName : "";
  const char* password = m_pLoginSession ? m_pLoginSession->m_Password : "";
  const std::string text = CashierArguments(m_CashierHost, m_nCashierPort, m_ProxyText, user, password);
  CArgumentList words(text.c_str());
  m_CashierPair.m_pInfoNode = m_pInfoNode;
  const int32_t started =
      m_pCashierInit(&m_CashierPair, m_bLog, static_cast<int>(words.GetCount()), words.GetArgv());
  // The words are freed once init returns, so the module must be done with argv by then.
  words.FreeWords();
  if (!started) {
    // The cashier that did not start is neither ticked nor exited.
    CloseCashierModule();
    return CashierFailed();
  }
  m_nState = MC_CASHIERRUN;
  return 1;
}

int32_t CMainClient::StateCashierRun() {
  // The conditional binds looser than &&: for fun the dialog's Show decides; otherwise the ticker
  // does, and with no ticker the run ends at once.
  const int32_t running = m_pForFunCashier ? m_pForFunCashier->Show() : m_pCashierTicker && m_pCashierTicker();
  if (!running) m_nState = MC_CASHIEREXIT;
  return 1;
}

int32_t CMainClient::StateCashierExit() {
  if (m_pForFunCashier) {
    m_pForFunCashier->Close();
    m_pForFunCashier.reset();
  }
  // The exit entry runs before CloseCashierModule unloads the library that holds it.
  if (m_pCashierExit) m_pCashierExit();
  CloseCashierModule();
  PlayLobbySound(LOBBYSOUND_MENU, 0);
  SendNavigator(PLACE_LOBBY);
  // The balance is asked for again after every cashier, so the lobby shows what the cashier left.
  RequestBalance();
  SetLobbyActive(1);
  m_nState = MC_LOBBY;
  return 1;
}

int32_t CMainClient::LoadCashierModule() {
  // A module name "cash" loads "cash.dll"; a missing string tries ".dll", whose load then fails.
  const std::string file = std::string(GetMainString(STR_CASHIER_MODULE, "")) + ".dll";
  m_pCashierLib = std::make_unique<CDynamicLibrary>();
  // Any result other than 1 counts as a failed load.
  if (m_pCashierLib->Load(file.c_str(), DYNLIB_INHERIT_OSTREL) != 1) return 0;
  m_pCashierInit = reinterpret_cast<TCashierInit>(m_pCashierLib->GetSymbol(CASHIER_INIT_ENTRY));
  m_pCashierTicker = reinterpret_cast<TCashierTicker>(m_pCashierLib->GetSymbol(CASHIER_TICKER_ENTRY));
  m_pCashierExit = reinterpret_cast<TCashierExit>(m_pCashierLib->GetSymbol(CASHIER_EXIT_ENTRY));
  // 1 only when all three entries were found.
  return m_pCashierInit && m_pCashierTicker && m_pCashierExit;
}

void CMainClient::CloseCashierModule() {
  m_pCashierInit = nullptr;
  m_pCashierTicker = nullptr;
  m_pCashierExit = nullptr;
  // The entry pointers are cleared before the library is released, since they point into it.
  m_pCashierLib.reset();
}

int32_t CMainClient::CashierFailed() {
  SetLobbyActive(1);
  m_ClientMessage.Show(GetMainResData(), GetMainString(STR_MODULE_ERROR, "Error!"), kCashierFailed, TABLE_ICON_WARNING);
  m_nState = MC_LOBBY;
  return 1;
}
