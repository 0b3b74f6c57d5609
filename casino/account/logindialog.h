// The first step of a new account: dialog 152 takes a user name and a password, the info node is
// asked whether the name is free ("UsernameCheck"), and then the member details (a CMemberInfo of
// the casino's kind) make the account. For fun nothing is shown: the machine's default player is
// checked against the local user process at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ostrel/controls/guitypes.h"

class CCommNode;
class CCommRemoteClient;
class CDialog;
class CMemberInfo;
class CMilesSample;
class CUserProcessNode;

inline constexpr int32_t IDD_NEWACCOUNT = 152;
inline constexpr int32_t IDC_NEWACCOUNT_NAME = 150;
inline constexpr int32_t IDC_NEWACCOUNT_PASSWORD = 151;
inline constexpr int32_t IDC_NEWACCOUNT_REPEAT = 153;
inline constexpr int32_t IDC_NEWACCOUNT_REMINDER = 155;
inline constexpr int32_t IDC_NEWACCOUNT_MAIDENNAME = 157;
inline constexpr int32_t IDC_NEWACCOUNT_CURRENCY = 158;
inline constexpr int32_t IDC_NEWACCOUNT_OK = 101;
inline constexpr int32_t IDC_NEWACCOUNT_CANCEL = 106;
inline constexpr int32_t IDC_NEWACCOUNT_CLOSE = 1002;

inline constexpr int32_t STR_NEWACCOUNT_NO_NAME = 10301;
inline constexpr int32_t STR_NEWACCOUNT_NO_PASSWORD = 10302;
inline constexpr int32_t STR_NEWACCOUNT_NO_REPEAT = 10303;

// Passes without an answer to the name check before the player may try again.
inline constexpr uint32_t NEWACCOUNT_NAMECHECK_PASSES = 2000;

class CLoginDialog {
 public:
  enum EState : int32_t { STATE_INPUT = 0, STATE_CHECK = 1, STATE_NAMECHECK = 2, STATE_ACCEPTED = 3, STATE_ENDED = 4 };

  explicit CLoginDialog(int32_t forFun);
  CLoginDialog(const CLoginDialog&) = delete;
  CLoginDialog& operator=(const CLoginDialog&) = delete;

  // ---- the virtual operations ----
  // The member details of this casino's kind for the new account.
  virtual std::unique_ptr<CMemberInfo> MakeMemberInfo();
  // Takes a waiting packet off the info node (once a pass).
  virtual void ReceiveStep();
  // Dialog 152 with the owner's callback and the owner as its user value (hidden for fun); 1 on
  // success, 0 when the dialog cannot be made.
  virtual int32_t Create(void* owner, TWinCallback callback);
  // 1 when the input is acceptable (the name and password are then taken over); 0 after the
  // reason was shown.
  virtual int32_t CheckInput();
  virtual ~CLoginDialog();
  // Modal: 1 when the account was made; 0 when the attempt ended, the program is asked to quit
  // or there is no info node. link (absent for fun) and local (present only for fun) are run each
  // pass; click goes on to the member details.
  virtual int32_t Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local, CMilesSample* click);
  virtual const std::string& GetUserName() const { return m_UserName; }
  virtual const std::string& GetPassword() const { return m_Password; }

  // ---- for the owner's callback ----
  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  CDialog* Dialog() const { return m_pDialog.get(); }
  int32_t IsForFun() const { return m_ForFun; }
  const std::string& GetAccountXml() const { return m_AccountXml; }
  uint32_t GetMinPasswordLength() const { return m_MinPasswordLength; }
  // The member details while they run (null otherwise).
  CMemberInfo* MemberInfo() const { return m_pMemberInfo.get(); }

 protected:
  std::string Field(int32_t controlId) const;
  // The notice with caption 10300.
  static int32_t Refuse(const char* text);
  void SendNameCheck();
  void RunMemberInfo();
  void TakeNameCheck();
  void GiveBack();

  CCommNode* m_pInfoNode = nullptr;
  std::unique_ptr<CMemberInfo> m_pMemberInfo;
  std::string m_UserName;
  std::string m_Password;
  uint32_t m_WaitCount = 0;
  CMilesSample* m_pClick = nullptr;
  int32_t m_ForFun;
  std::string m_AccountXml;
  uint32_t m_MinPasswordLength;
  int32_t m_State = STATE_INPUT;
  std::unique_ptr<CDialog> m_pDialog;

  CCommRemoteClient* m_pLink = nullptr;
  CUserProcessNode* m_pLocal = nullptr;
};
