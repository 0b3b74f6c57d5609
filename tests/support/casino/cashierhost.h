// The cashier module opened as the client opens it for real money: "cashier.dll" of an install
// folder loaded under the module contract, its three entries looked up, and CashierInit given the
// words of the client's argument text (host, port, proxy text, "-u:" name, "-p:" password, the
// last two in double quotes) as the client's word splitter makes them. The test host
// (tests/helpers/cashierhost) and the cashier's end-to-end tests both open it through this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/system/dynlib.h"

// The client's argument text for the cashier.
std::string CashierArgumentText(const std::string& host, int32_t port, const std::string& proxy,
                                const std::string& user, const std::string& password);
// The words of an argument text as the client splits them.
std::vector<std::string> ClientArgumentWords(const std::string& text);

class CCashierModuleHost {
 public:
  CCashierModuleHost() = default;
  ~CCashierModuleHost();
  CCashierModuleHost(const CCashierModuleHost&) = delete;
  CCashierModuleHost& operator=(const CCashierModuleHost&) = delete;

  // Loads folder/cashier.dll with the runtime's blocks; false when it or one of the three entries
  // is missing (Error says which).
  bool Load(const std::string& folder);
  // CashierInit with the words of the text; its result (the client's pair is not read).
  int32_t Init(const std::string& argumentText, int32_t logFlag);
  // One frame: CashierTicker's result, 0 once the cashier ended or when none runs.
  int32_t Tick();
  // CashierExit once after a successful Init; the module stays loaded until Close.
  int32_t Exit();
  void Close();
  // A symbol of the loaded module (the tests' seams into it), null when missing.
  void* Symbol(const char* name) { return m_Module.GetSymbol(name); }
  bool Running() const { return m_Running; }
  const std::string& Error() const { return m_Error; }

 private:
  CDynamicLibrary m_Module;
  void* m_Init = nullptr;
  void* m_Ticker = nullptr;
  void* m_Exit = nullptr;
  bool m_Running = false;
  std::string m_Error;
};
