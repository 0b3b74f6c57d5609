// The practice-money refill of play for fun: more money for the default for-fun account
// "vorrin" of the local player database, either as an amount the player types or as a fixed
// amount for a 4-digit code that a web page mails him. The e-mail way keeps the pending code and
// a request counter in the machine's registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/fileproblem.h"
#include "stova/stovarecords.h"

class CDialog;

inline constexpr int32_t IDD_FORFUN_AMOUNT = 4600;
inline constexpr int32_t IDD_FORFUN_EMAIL = 4601;
inline constexpr int32_t IDC_FORFUN_CODE = 4602;
inline constexpr int32_t IDC_FORFUN_AMOUNT = 4603;
inline constexpr int32_t IDC_FORFUN_CREDIT = 4604;
inline constexpr int32_t IDC_FORFUN_CLOSE = 4605;
inline constexpr int32_t IDC_FORFUN_REQUEST = 4606;
inline constexpr int32_t IDC_FORFUN_EMAIL = 4607;
inline constexpr int32_t IDC_FORFUN_REDEEM = 4608;
inline constexpr int32_t IDC_FORFUN_PAGE = 4609;
inline constexpr int32_t IDC_FORFUN_MESSAGE = 4613;
inline constexpr int32_t STR_FORFUN_APPNAME = 10800;
inline constexpr int32_t STR_FORFUN_REQUEST_URL = 12090;
inline constexpr int32_t STR_FORFUN_PAGE_URL = 12091;
inline constexpr int32_t STR_FORFUN_NO_AMOUNT = 12092;
inline constexpr int32_t STR_FORFUN_NOT_AN_AMOUNT = 12093;
inline constexpr int32_t STR_FORFUN_NOT_POSITIVE = 12094;
inline constexpr int32_t STR_FORFUN_TOO_MUCH = 12095;
inline constexpr int32_t STR_FORFUN_NOT_BOOKED = 12096;
// What a refusal of the database cost (its cause and the file follow).
inline constexpr int32_t STR_FORFUN_NOT_SAVED = 12097;
inline constexpr const char* FORFUN_EMAIL_HINT = "Enter your e-mail here";
inline constexpr const char* FORFUN_PLAYER = "vorrin";

class ForFunCashierDialog {
 public:
  enum EState : int32_t { SHOWN = 0, TO_SHOW = 1, FINISHED = 2 };

  // Reads the settings; a failed read leaves the dialog unusable (Show then makes nothing).
  ForFunCashierDialog();
  ForFunCashierDialog(const ForFunCashierDialog&) = delete;
  ForFunCashierDialog& operator=(const ForFunCashierDialog&) = delete;

  // ---- virtual operations, in slot order ----
  // FF_CashierType, and the e-mail way's FF_WithdrawAmount and FF_RequestInterval or the amount
  // way's FF_MaxWithdraw; 1 read, and the dialog to be shown.
  virtual int32_t ReadSettings();
  // Hides the dialog; 1.
  virtual int32_t Close();
  // Called every frame: makes the dialog once; 0 once finished, else 1.
  virtual int32_t Show();
  virtual ~ForFunCashierDialog();

  // Credits amount (the withdrawal amount for 0) to "vorrin"; 1 only when the database booked it.
  // An amount finer than a cent is refused. The cause of a refusal the database gave is kept
  // (RefillProblem) until the next call.
  int32_t Refill(const TStovaMoney& amount);
  EFileProblem RefillProblem() const { return m_RefillProblem; }

  int32_t GetState() const { return m_nState; }
  int32_t IsEmailWay() const { return m_nCashierType != 0; }
  CDialog* GetDialog() const { return m_pDialog.get(); }
  const std::string& GetRegistryPath() const { return m_RegistryPath; }

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void Command(int32_t controlId);
  void Focus(int32_t controlId);
  void Credit();
  // The reason an amount was not added, in the dialog's message line.
  void Explain(int32_t stringId);
  void Explain(const char* text);
  // Why the last refill was not booked.
  void ExplainRefused();
  void RequestCode();
  void RedeemCode();
  // The pending code's digits; false when there is none (or it does not decode).
  bool PendingCode(char (&digits)[5]) const;
  bool StoreNewCode(char (&digits)[5]);
  // The counter's text, written as "0" when missing or not a number.
  std::string Counter();
  bool BumpCounter();
  void OpenPage(const char* address);

  std::unique_ptr<CDialog> m_pDialog;
  int32_t m_nState = FINISHED;
  EFileProblem m_RefillProblem = EFileProblem::None;
  int32_t m_nCashierType = 0;
  TStovaMoney m_MaxWithdraw;
  TStovaMoney m_WithdrawAmount;
  std::string m_AppName;
  std::string m_RegistryPath;
  uint32_t m_nRequestInterval = 0;
  uint32_t m_nLastRequest = 0;
};
