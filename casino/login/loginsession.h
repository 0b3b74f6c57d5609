// The main client's login: the login dialog (name, password, "save password", new account), the
// busy and progress dialogs while the client connects, the saved name and password, the machine
// information, the "Login" request on the info node and what its reply tells about the player
// for the rest of the session. For real money the broker's info node and user-process link carry
// it; for play for fun the local user process answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "casino/login/loginids.h"
#include "casino/login/machineinfo.h"
#include "common/widgets/waitclock.h"
#include "ostrel/base/money.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/system/winmsg.h"
#include "stova/idverification.h"

class CCommNode;
class CCommRemoteClient;
class CDialog;
class CKCBL;
class CLoginDialog;
class CMilesSample;
class COptions;
class CResData;
class CUserProcessNode;

// Texts the login keeps: 99 characters and the zero; the news 999 and the zero.
inline constexpr size_t LOGIN_TEXT_SIZE = 100;
inline constexpr size_t LOGIN_NEWS_SIZE = 1000;

// The member details must come up for this nickname: with the rule that nicknames may not be
// numeric, for one of digits only or shorter than 2 characters; without it, for one shorter than
// 2 characters when playing for real money.
int32_t xNicknameNeedsDetails(const char* nickname, int32_t notNumeric, int32_t realMoney);

class LoginSession : public CWinMsg {
 public:
  LoginSession();
  ~LoginSession() override;

  // Dialog 140 (hidden for fun), filled from the saved name and password, the focus on the
  // password when a name was filled in. 0 when the dialog or its name field cannot be made.
  int32_t ShowDialog(COptions* options, CMilesSample* click, CResData* resources, int32_t forFun);
  void SetProgressDialogs(int32_t first, int32_t fallback);
  // In steps 2 and 3 the login dialog hidden and the progress dialog (re)made and shown; in any
  // other step an open progress dialog hidden.
  void ShowProgressDialog();
  // A start-up check's window: the progress dialog made from section `id` (130 when that cannot
  // be made), shown in place of the busy dialog whatever the step, with an empty text and bar, so
  // that the check's texts and bar reach the player. ShowProgressDialog afterwards keeps it only
  // in steps 2 and 3.
  void ShowCheckDialog(int32_t id);
  // The busy dialog 130 with STR_LOGINBUSYTEXT; CloseBusyDialog hides it.
  void ShowBusyDialog();
  void CloseBusyDialog();
  void ShowLoginDialog(int32_t on);
  void SetStep(int32_t step) { m_Step = step; }
  int32_t GetStep() const { return m_Step; }
  // The player is still in the login dialog or in the new account's: he has not said OK yet.
  int32_t IsInDialog() const { return m_Step == LOGIN_DIALOG || m_Step == LOGIN_NEWACCOUNT_CHOSEN ? 1 : 0; }
  const char* GetEncodedPassword() const { return m_EncodedPassword.c_str(); }

  // Blocking: 1 once logged in (step 11), 0 when cancelled or failed. link only for real money,
  // local only for fun.
  int32_t Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local);

  // The name and password of the dialog checked, kept and (not for fun) saved; 0 after the
  // player was told what is missing.
  int32_t AcceptDialogInput();

  // ---- the exchange on the info node ----
  void SendLogin();
  void SendMachineIP();
  void SendIdVer();
  // One waiting packet, when there is one: the country list scans it, and a "Login" reply moves
  // the step.
  void ReadLoginReply();
  // A received record as ReadLoginReply handles it after the country scan.
  void TakeLoginReply(CKCBL& record);
  // Step 10: the member details when the nickname is not acceptable.
  void CheckNickname();

  // ---- what the rest of the client asks ----
  // Chat is forbidden while the client knows no chat host.
  int32_t IsChatForbidden(const char* chatHost) const { return !chatHost || !*chatHost; }
  // For fun always; for real money unless the reply carried "AccessCashier" 0.
  int32_t IsCashierAllowed() const { return m_ForFun || !m_bCashierRead || m_CashierAtStart; }
  // The reply's module-status flag is set: a table was left open.
  int32_t IsTableLeftOpen() const { return m_ModuleStatus != 0; }
  // Name and password both came from the saved values.
  int32_t IsAutomaticLogin() const { return m_bSavedName && m_bSavedPassword; }

  // ---- the window-control messages to window 140 ----
  static void DialogCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void SetProgressText(int32_t stringId);
  void SetProgressValue(int32_t value);
  void SetProgressEnd(int32_t value);

  // ---- read by the main client after Run ----
  int32_t m_ModuleStatus = 0;
  int32_t m_PlayerId = 0;
  TKCBLMoney m_Balance;
  int32_t m_bBalanceValid = 0;
  TKCBLMoney m_MoneyA, m_MoneyB;
  int32_t m_bMoneyAValid = 0, m_bMoneyBValid = 0;
  // The wait for the reply to "Login": NETWORKMAXTIMEOUT frames on the clock, shown on the busy
  // dialog's bar.
  CWaitClock m_ReplyWait;
  char m_News[LOGIN_NEWS_SIZE] = {};
  uint32_t m_CashierAtStart = 0;
  int32_t m_bCashierRead = 0;
  int32_t m_SP = 0;
  int32_t m_SavePassword = 0;
  int32_t m_ForFun = 0;
  int32_t m_ShowBusy = 0;
  std::string m_MemberType;
  BTable_cust_id_verification m_IdVerification;
  char m_Nickname[LOGIN_TEXT_SIZE] = {};
  char m_UserName[LOGIN_TEXT_SIZE] = {};
  char m_Password[LOGIN_TEXT_SIZE] = {};
  char m_CountryCode[LOGIN_TEXT_SIZE] = {};
  int32_t m_Gender = 0;
  int32_t m_IconIndex = 0;
  int32_t m_bInRun = 0;
  SSystemFacts m_SystemFacts;
  SMachineInfo m_MachineInfo{};
  int32_t m_bMachineInfo = 0;

  // ---- for the tests ----
  CDialog* LoginDialog() const { return m_pLoginDialog.get(); }
  CDialog* BusyDialog() const { return m_pBusyDialog.get(); }
  CDialog* ProgressDialog() const { return m_pProgressDialog.get(); }
  CLoginDialog* NewAccountDialog() const { return m_pNewAccount.get(); }
  // The facts the machine information is made from (the system's own by default).
  void UseSystemFacts(const SSystemFacts& facts) {
    m_FixedFacts = facts;
    m_bFixedFacts = 1;
  }

 private:
  void LoginCommand(int32_t controlId);
  void NewAccountCommand(int32_t controlId);
  void ProgressCommand(int32_t controlId);
  void Click();
  void OpenNewAccountDialog();
  void Quit();
  // The saved name into the name field, the saved password into the password field.
  void FillFromSavedValues();
  void WriteSavedValues();
  void Notice(int32_t textId);
  void UpdateProgressDialog();
  // The progress dialog (re)made from the first id, else the fallback, and shown.
  void OpenProgressDialog();
  CResData* Resources() const;

  // Run's parts.
  int32_t Begin(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local);
  void FirstStep();
  void RunStep();
  void StepReplyWait();
  void StepNewAccount();
  void StepIdVerification();
  void End();
  void CollectMachineInfo();

  // ReadLoginReply's parts.
  void TakeCin(CKCBL& record);
  int32_t TakeSuccess(CKCBL& record);
  void TakeIdVer(CKCBL& record);
  void TakeFailure(CKCBL& record);

  CCommNode* m_pInfoNode = nullptr;
  CCommRemoteClient* m_pLink = nullptr;
  CUserProcessNode* m_pLocal = nullptr;
  std::unique_ptr<CDialog> m_pLoginDialog;
  std::unique_ptr<CDialog> m_pBusyDialog;
  std::unique_ptr<CDialog> m_pProgressDialog;
  std::unique_ptr<CLoginDialog> m_pNewAccount;
  CMilesSample* m_pClick = nullptr;
  COptions* m_pOptions = nullptr;
  CResData* m_pResources = nullptr;
  std::string m_EncodedPassword;
  int32_t m_ProgressFirst = IDD_LOGIN_PROGRESS;
  int32_t m_ProgressFallback = IDD_LOGIN_BUSY;
  int32_t m_Step = LOGIN_DIALOG;
  int32_t m_ProgressTextId = 0;
  int32_t m_ProgressValue = 0;
  int32_t m_ProgressEnd = 0;
  int32_t m_bSavedName = 0;
  int32_t m_bSavedPassword = 0;
  SSystemFacts m_FixedFacts;
  int32_t m_bFixedFacts = 0;
};
