/*
 * Opens the cashier module and drives its three entries in a fixed order: load, init, tick, exit,
 * close. Load resolves the entries. Init splits the argument text with the client's own word
 * splitter, hands the words to CashierInit and sets the running flag from a nonzero result. Tick
 * and Exit call through only while that flag is set, and the destructor exits before it closes.
 */
#include "support/casino/cashierhost.h"

#include "casino/startup/argumentlist.h"
#include "common/tables/moduleentries.h"

std::string CashierArgumentText(const std::string& host, int32_t port, const std::string& proxy,
                                const std::string& user, const std::string& password) {
  // For host "h", port 80, proxy "p", user "ann" and password "pw" this gives h 80 p "-u:ann"
  // "-p:pw". The quotes keep a name or password with blanks as one word.
  return host + " " + std::to_string(port) + " " + proxy + " \"-u:" + user + "\" \"-p:" + password + "\"";
}

std::vector<std::string> ClientArgumentWords(const std::string& text) {
  CArgumentList list(text.c_str());
  std::vector<std::string> words;
  // The words are copied into strings because the list and its argv die when the function returns.
  for (uint32_t i = 0; i < list.GetCount(); ++i) words.emplace_back(list.GetArgv()[i]);
  return words;
}

CCashierModuleHost::~CCashierModuleHost() {
  // Exit runs first because Close nulls the entry pointers and unloads the module, and CashierExit
  // must be called while the module is still loaded.
  Exit();
  Close();
}

bool CCashierModuleHost::Load(const std::string& folder) {
  const std::string path = folder + "/cashier.dll";
  if (m_Module.Load(path.c_str(), DYNLIB_INHERIT_OSTREL) != 1) {
    m_Error = "the cashier module " + folder + "/cashier.so did not load";
    return false;
  }
  m_Init = m_Module.GetSymbol(CASHIER_INIT_ENTRY);
  m_Ticker = m_Module.GetSymbol(CASHIER_TICKER_ENTRY);
  m_Exit = m_Module.GetSymbol(CASHIER_EXIT_ENTRY);
  if (!m_Init || !m_Ticker || !m_Exit) {
    m_Error = "the cashier module lacks one of CashierInit, CashierTicker and CashierExit";
    return false;
  }
  return true;
}

int32_t CCashierModuleHost::Init(const std::string& argumentText, int32_t logFlag) {
  if (!m_Init) return 0;
  // The client hands over its word array and frees it after the call, as this list does.
  CArgumentList words(argumentText.c_str());
  void* pair[2] = {nullptr, nullptr};
  const int32_t result = reinterpret_cast<TCashierInit>(m_Init)(pair, logFlag, static_cast<int>(words.GetCount()),
                                                                 words.GetArgv());
  // A zero result leaves Tick and Exit as calls that return 0 without entering the module.
  m_Running = result != 0;
  if (!m_Running) m_Error = "CashierInit refused the words";
  return result;
}

int32_t CCashierModuleHost::Tick() {
  if (!m_Running) return 0;
  return reinterpret_cast<TCashierTicker>(m_Ticker)();
}

int32_t CCashierModuleHost::Exit() {
  if (!m_Running) return 0;
  // The flag is cleared before the call, so a later Exit (the destructor's, say) returns 0 without
  // calling CashierExit a second time.
  m_Running = false;
  return reinterpret_cast<TCashierExit>(m_Exit)();
}

void CCashierModuleHost::Close() {
  m_Init = m_Ticker = m_Exit = nullptr;
  m_Module.Close();
}
