// The name and password change of a logged-in player: dialog 180 checks what he typed against
// the session's name and password, sends "NamePassChange" on the info node and waits for the
// answer, keeping the program (and, for fun, the local user process) going meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "casino/account/passwordlength.h"

// The most of a refusal's "Message" the account windows show.
inline constexpr size_t ACCOUNT_MESSAGE_LENGTH = 2047;

class CCommNode;
class CCommRemoteClient;
class CDialog;
class CMilesSample;
class CUserProcessNode;

inline constexpr int32_t IDD_NAMEPASS = 180;
inline constexpr int32_t IDC_NAMEPASS_NAME = 181;
inline constexpr int32_t IDC_NAMEPASS_PASSWORD = 182;
inline constexpr int32_t IDC_NAMEPASS_NEWNAME = 143;
inline constexpr int32_t IDC_NAMEPASS_NEWPASSWORD = 144;
inline constexpr int32_t IDC_NAMEPASS_REPEAT = 153;
inline constexpr int32_t IDC_NAMEPASS_OK = 101;
inline constexpr int32_t IDC_NAMEPASS_CANCEL = 106;
inline constexpr int32_t IDC_NAMEPASS_CLOSE = 1002;
inline constexpr int32_t STR_NAMEPASS_ERROR = 10600;
inline constexpr int32_t STR_NAMEPASS_CURRENT = 10601;
inline constexpr int32_t STR_NAMEPASS_REPEAT = 10602;
inline constexpr int32_t STR_NAMEPASS_WRONG = 10604;
inline constexpr int32_t STR_NAMEPASS_LENGTH = 10605;
inline constexpr int32_t STR_ACCOUNT_TITLE = 10300;
inline constexpr int32_t STR_PASSWORDS_DIFFER = 10304;

class NamePassChangeDialog {
 public:
  enum EState : int32_t { EDITING = 0, OK_PRESSED = 1, WAITING = 2, DONE = 3, CANCELLED = 4 };

  NamePassChangeDialog();
  ~NamePassChangeDialog();
  NamePassChangeDialog(const NamePassChangeDialog&) = delete;
  NamePassChangeDialog& operator=(const NamePassChangeDialog&) = delete;

  // 1 when the change was made; 0 when cancelled, the program was asked to quit, there is no
  // info node or the dialog could not be made. Blocks, one xHandler a pass. link and local (either
  // may be null) are run each pass; click (may be null) plays on every command.
  int32_t Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local, CMilesSample* click,
              const char* currentName, const char* currentPassword);

  int32_t GetState() const { return m_State; }
  // What was sent with the last request (the current values where no new ones were typed).
  const std::string& GetNewName() const { return m_NewName; }
  const std::string& GetNewPassword() const { return m_NewPassword; }

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  bool CheckInput();
  void Refuse(int32_t titleId, const char* text);
  void SendRequest();
  void ReadAnswer();
  std::string Field(int32_t controlId) const;

  std::unique_ptr<CDialog> m_pDialog;
  CCommNode* m_pInfoNode = nullptr;
  CMilesSample* m_pClick = nullptr;
  std::string m_SessionName;
  std::string m_SessionPassword;
  std::string m_NewName;
  std::string m_NewPassword;
  int32_t m_State = EDITING;
  uint32_t m_WaitCount = 0;
  uint32_t m_MinPasswordLength = DEFAULT_MINPASSWORDLENGTH;
};
