// The roads through the whole client: the program's run as `main` runs it (ClientMain), in a
// fresh copy of the install folder with its shipped scripts, on the headless display, driven by
// the autopilot under its frame budget. Each pass of the client's ticker records the state (and, in
// state 1, the start-up step) it works in, and the keywords its info node sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/system/timers.h"
#include "support/clientfixture.h"

class CCommNode;
class CMainClient;

// Every frame of a table's: whether a practice-money window showed (the table's own windows of
// those numbers, a watch window among them, lack the dialog's controls).
class CPracticeMoneyWatch : public CTimer {
 public:
  void TimerHandler(uint32_t) override;
  bool m_Offered = false;
};

class CRoadTest : public CClientTest {
 protected:
  static constexpr int32_t kPassBudget = 20000;

  void SetUp() override;
  void TearDown() override;

  // The autopilot of the next run (made at once, so a test can script it before RunMain).
  CAutopilot& Pilot();
  // A road longer than most (many rounds at a table) asks for more passes before its first Pilot.
  void SetPassBudget(int32_t passes) { m_PassBudget = passes; }
  // ClientMain on these words; its result. The autopilot goes with the run.
  int32_t RunMain(const std::vector<std::string>& words = {});
  // A new start of the program in the same folder: fresh globals, the records cleared.
  void NextStart();
  // The owner, the table type and the record (hex) of that table in the folder's player
  // database, tab-separated; empty when it has none.
  std::string TableRow(int32_t tableId);
  // Long n (from 0) of a record given as the hex of its bytes, little-endian.
  static int32_t LongOfBlob(const std::string& hex, int32_t n);
  // What tests/tools/stova_read_cash.py reads of "vorrin" in the folder's player database: his
  // balance, the bookings' count, their last balance, whether they add up (1) and their sum;
  // empty when he is not there.
  std::vector<std::string> VorrinCash();

  // The states the passes saw, consecutive repeats folded, and the steps of state 1.
  std::vector<int32_t> m_States;
  std::vector<int32_t> m_Steps;
  // The first items' keywords of what the info node sent, in order.
  std::vector<std::string> m_Sent;

 private:
  void CompleteInstallation();
  // Each pass of the client's ticker, before the state's work.
  static void Record(const CMainClient& client);
  static int32_t RecordSend(CCommNode* node, const void*& data, uint32_t& size, int32_t& deliver);

  CCommNode* m_pWatchedNode = nullptr;
  int32_t m_PassBudget = kPassBudget;
};
