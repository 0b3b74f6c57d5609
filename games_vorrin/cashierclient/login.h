// The cashier's login to the cashier server process. The application makes it in Initialize with
// the credentials of its command line (empty when none came) and runs Login in its run state 7:
// with both credentials known the login is sent at once, otherwise the login window asks for them.
// Login runs its own frame loop until the server answered or the player gave up. The wait for the
// answer is bounded by Timeout calls and by the clock at the time those frames were written for
// (waitclock.h), whichever comes first; its time passes on the status window's bar.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/widgets/waitclock.h"

class CCommNode;
class CCommRemoteClient;
class CDialog;

inline constexpr size_t LOGIN_TEXT_SIZE = 100;  // 99 characters and the zero byte

// The login window and its texts.
inline constexpr int32_t LOGIN_WINDOW = 420;
inline constexpr int32_t LOGIN_OK = 421;
inline constexpr int32_t LOGIN_CANCEL = 405;
inline constexpr int32_t LOGIN_USER = 423;
inline constexpr int32_t LOGIN_PASSWORD = 424;
inline constexpr int32_t LOGIN_STR_TITLE = 20400;
inline constexpr int32_t LOGIN_STR_NO_USER = 20401;
inline constexpr int32_t LOGIN_STR_NO_PASSWORD = 20402;

// Login states.
enum : int32_t {
  LOGIN_WAIT_WINDOW = 0,
  LOGIN_READ_WINDOW = 1,
  LOGIN_SEND = 2,
  LOGIN_WAIT_REPLY = 3,
  LOGIN_ACCEPTED = 6,
  LOGIN_REFUSED = 7,
  LOGIN_QUIT = 8,
  LOGIN_LINK_LOST = 9,
};

class CLogin {
 public:
  // Missing texts count as empty; longer ones are cut to 99 characters.
  CLogin(const char* userName, const char* password);
  // The password's bytes are zeroed before the memory goes.
  ~CLogin();
  CLogin(const CLogin&) = delete;
  CLogin& operator=(const CLogin&) = delete;

  // 1 when the server accepted the login; 0 when it refused, the player left the window or quit,
  // the link was lost (state 9: no answer can come, so the wait ends at once) or there is no node.
  // The country list is asked for first (unless the process holds one).
  int32_t Login(CCommRemoteClient* link, CCommNode* node);

  const char* GetUserName() const { return m_UserName; }
  const char* GetPassword() const { return m_Password; }
  // The server's login value, -1 until a login succeeded.
  int32_t GetLoginValue() const { return m_LoginValue; }
  int32_t GetState() const { return m_State; }
  uint32_t GetCounter() const { return m_Counter; }
  CDialog* GetWindow() const { return m_pWindow; }

  // The player gave the login up (the status window's Cancel, Esc or close box): Login ends.
  void Cancel() { m_State = LOGIN_QUIT; }
  // Takes the node's next record, if one waits: the country list scans it; "Login" with a long
  // "Success" accepts (state 6, the login value kept), "Login" without it refuses (state 7).
  void CheckReply();
  // The window's user name and password, or the player is told which is missing; 1 when both came.
  int32_t ReadWindow();

 private:
  static void WindowCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  int32_t OpenWindow();
  void CloseWindow();
  // The window's edits and buttons usable or not.
  void EnableWindow(int32_t on);
  void Step();
  int32_t SendLogin();
  void GiveUpWaiting();

  int32_t m_State = LOGIN_WAIT_WINDOW;
  CWaitClock m_Clock;
  char m_UserName[LOGIN_TEXT_SIZE] = {};
  char m_Password[LOGIN_TEXT_SIZE] = {};
  CCommNode* m_pNode = nullptr;
  CDialog* m_pWindow = nullptr;
  int32_t m_LoginValue = -1;
  uint32_t m_Counter = 0;
};
