// A demonstration player on the fake cashier server process: an account with a balance, two
// registered cards and a registered bank, a history, and withdrawals that stay reversible while
// they are pending. It answers the cashier's requests as an operator's cashier would: deposits up
// to the deposit limit and withdrawals up to the balance are accepted, anything else refused with
// a reason; each answer to "ReqTransfer" is a "CashierScript" that sets the text code
// "TransferResult" and opens IDW_RESULT (the shipped xrs/cashier.xrs reads it so).
//
// Installed on a CFakeUserProcess it also answers "Login" for anyone with its login value.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "support/comm/fakeuserprocess.h"

class CKCBL;

class CFakeCashierDemo {
 public:
  static constexpr int64_t kDepositLimit = 100000;  // cents: 1,000.00 at a time
  static constexpr int64_t kStartBalance = 25000;   // cents

  // now: the fake's clock for the history's dates (the log's time frames count back from it).
  explicit CFakeCashierDemo(int32_t loginValue = 4711, std::time_t now = std::time(nullptr));

  // The answers to one record the cashier sent (its KCBL text); none for what it does not know.
  std::vector<std::string> Respond(const std::string& record);
  // The fake answers "Login" and every cashier packet through this player from now on (the
  // player must outlive it).
  void Install(CFakeUserProcess& fake);

  int64_t Balance() const { return m_Balance; }
  // Money as the cashier shows it: "1,234.50".
  static std::string Money(int64_t cents);
  // A typed amount in cents; -1 when it is no amount ("10", "10.5", "10.50", "1,000.00").
  static int64_t ParseAmount(const std::string& text);

 private:
  struct SCard {
    std::string m_Name, m_Number, m_Type, m_Holder;
    int32_t m_ExpYear, m_ExpMonth, m_FromYear, m_FromMonth;
  };
  struct SBank {
    std::string m_Name, m_Account, m_Address;
  };
  struct SLogEntry {
    std::time_t m_When;
    std::string m_Type, m_Method;
    int64_t m_Amount;
    std::string m_State, m_Order;  // order id of a withdrawal
  };
  // Items of a received chunk: keyword, value 0.
  using TItems = std::vector<std::pair<std::string, std::string>>;

  void StartUp(CKCBL& out);
  void HelpTexts(CKCBL& out, const std::string& window);
  void Transfer(CKCBL& out, const std::string& window, const TItems& items);
  void Deposit(CKCBL& out, const std::string& method, const std::string& amountText);
  void Withdraw(CKCBL& out, const std::string& method, const std::string& amountText);
  void Log(CKCBL& out, int32_t days, int32_t months);
  void Reversals(CKCBL& out);
  void Reverse(CKCBL& out, const std::string& order);
  void ReverseAll(CKCBL& out);
  void FoundBanks(CKCBL& out, uint32_t codeType);
  void Cards(CKCBL& out);
  void Banks(CKCBL& out);
  void Result(CKCBL& out, const std::string& text);
  void RunScripts(CKCBL& out, const std::vector<std::string>& commands);
  std::string Date(std::time_t when) const;

  int32_t m_LoginValue;
  std::time_t m_Now;
  int64_t m_Balance = kStartBalance;
  int32_t m_NextOrder = 1001;
  std::vector<SCard> m_Cards;
  std::vector<SBank> m_Banks;
  std::vector<SLogEntry> m_History;
};
