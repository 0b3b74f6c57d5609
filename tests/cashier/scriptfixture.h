// The cashier window object on the fixture script (tests/data/cashier/cashier.xrs), without a
// server: scripts run as the main handler runs them, every message box recorded, the message
// windows' script and pictures staged as the build stages them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cashierfixture.h"
#include "cashierwindow.h"

struct SBox {
  std::string m_Caption;
  std::string m_Text;
  bool operator==(const SBox& o) const { return m_Caption == o.m_Caption && m_Text == o.m_Text; }
};

// Every box the cashier showed since the recorder was installed.
std::vector<SBox>& RecordedBoxes();
// The cashier's boxes go to RecordedBoxes while it lives.
class CBoxRecorder {
 public:
  CBoxRecorder();
  ~CBoxRecorder();
  CBoxRecorder(const CBoxRecorder&) = delete;
  CBoxRecorder& operator=(const CBoxRecorder&) = delete;
};

// The texts of the boxes, in order.
std::vector<std::string> BoxTexts();
// Copies the fixture script to xrs/cashier.xrs and the message windows' script and pictures to
// their places under folder.
void StageCashierFiles(const std::string& folder);
// The shipped window script (xrs/cashier.xrs of the install folder).
std::string ShippedCashierScript();
// The id of a resource name of the shipped window script (0, a test failure, when unknown).
int32_t ShippedCashierId(const char* name);
// The cashier's files with the shipped window script and its pictures in place of the fixture's.
void StageShippedCashierFiles(const std::string& folder);
// A record holding one "CashierScript" chunk with these command lines.
std::string ServerScriptRecord(const std::string& commands);

class CCashierScriptTest : public CCashierTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The commands as a server's "CashierScript" chunk, run with the record as source.
  int32_t RunServer(const std::string& commands);
  int32_t RunOwn(const char* name) { return m_pWindow->RunScript(name, nullptr); }
  // The staged xrs/cashier.xrs with its first "from" replaced by "to" (not read again).
  void EditScript(const std::string& from, const std::string& to);
  // The id of a resource name of the fixture.
  int32_t Id(const char* name) const;
  // The windows in the slots, as section ids (0 for an empty slot).
  std::vector<int32_t> Slots() const;
  int32_t OpenWindows() const;

  CBoxRecorder m_Boxes;
  std::unique_ptr<CCashierWindow> m_pWindow;
};
