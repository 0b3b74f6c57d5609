// The cashier opened as the test host opens it (tests/helpers/cashierhost): cashier.so of the
// install folder loaded under the module contract, CashierInit given the client's five words as
// the client's splitter makes them, CashierTicker once a frame until 0, CashierExit; the fake
// broker as the entry server and the fake user process's demonstration player as the cashier
// server, with the shipped window script. The module's own message boxes are recorded, and a call
// that meets a request still waiting for its answer is held until the answer is in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cashierclientapp.h"
#include "cashiermessagebox.h"
#include "roadfixture.h"
#include "support/casino/cashierhost.h"

class CDialog;

// A request as the fake received it: the item's keyword (a chunk by its name), its first value
// and the items inside a chunk as "keyword = value".
struct SRequest {
  std::string m_Name;
  std::string m_Value;
  std::vector<std::string> m_Items;
};

// The requests of one record the fake received (a plain record: its first item).
std::vector<SRequest> ReadRequests(const std::string& record);

class CCashierHostedTest : public CCashierRoadTest {
 protected:
  static constexpr int32_t kLogin = 4711;
  static constexpr const char* kPassword = "s3cret pass";

  void SetUp() override;
  void TearDown() override;
  CCashierClientApp* App() const override { return m_AppOfModule ? m_AppOfModule() : nullptr; }
  int32_t Tick() override { return m_Host.Tick(); }

  // CashierInit with the client's words for the broker, this player and no proxy text.
  void StartHosted(int32_t logFlag = 1);
  // Holds the call while a request waits for its answer (the demonstration player answers each);
  // with m_AnswersAreSure an answer that never comes fails the test.
  void HoldWhileTheWindowWaits();
  static int32_t Id(const char* name);
  // Every request the fake received, in order; those of one name.
  std::vector<SRequest> Requests();
  std::vector<SRequest> RequestsNamed(const std::string& name);
  // The entries of a box of the dialog.
  static std::vector<std::string> Lines(CDialog& d, int32_t control);

  CCashierModuleHost m_Host;
  bool m_AnswersAreSure = true;

 private:
  CCashierClientApp* (*m_AppOfModule)() = nullptr;
  int32_t (*m_HelpTextWait)() = nullptr;
  void (*m_SetBox)(TCashierMessageBoxFunc) = nullptr;
};
