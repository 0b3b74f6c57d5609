/*
 * Runs the cashier login against the server through the given node. Credentials come from the
 * constructor or from the login window. Login pumps frames in its own loop, and each pass checks
 * the link, lets CheckReply read a waiting record, and lets Step move from reading the window to
 * sending and then waiting. Only CheckReply ends the wait with acceptance or refusal.
 * WindowCallback moves the state on from the window's buttons, and GiveUpWaiting reopens the
 * window when the wait runs out so the player can send again.
 */
#include "login.h"

#include <cstring>
#include <new>

#include "cashierclientapp.h"
#include "cashierrequests.h"
#include "connection.h"
#include "messagewindows.h"
#include "common/info/countrylist.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/identifiers.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"

namespace {
// States that EnableWindow passes to SetState for usable and unusable controls.
constexpr int32_t kShown = 2;
constexpr int32_t kDisabled = 4;
constexpr const char* kSuccess = "Success";

// Copies at most 99 characters and always ends with a zero. For example, a 150-character name
// keeps its first 99.
void CopyText(char (&field)[LOGIN_TEXT_SIZE], const char* text) {
  if (!text) text = "";
  const size_t n = strnlen(text, LOGIN_TEXT_SIZE - 1);
  xMemcpy(field, text, n);
  field[n] = 0;
}

// Writes through a volatile pointer so the zeroing is not dropped as stores to memory that is
// never read again.
void Wipe(char* bytes, size_t size) {
  volatile char* p = bytes;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

// The application's status window ("Logging in to the cashier..."), when it shows.
CDialog* StatusWindow() {
  CCashierClientApp* app = CashierClientApp();
  return app ? app->GetStatusWindow() : nullptr;
}

// Falls back to an empty text when there is no application or resource data.
const char* MainString(int32_t id) {
  CCashierClientApp* app = CashierClientApp();
  return app && app->GetResData() ? app->GetResData()->GetResString(id, "") : "";
}
}  // namespace

CLogin::CLogin(const char* userName, const char* password) {
  CopyText(m_UserName, userName);
  CopyText(m_Password, password);
}

CLogin::~CLogin() {
  CloseWindow();
  Wipe(m_Password, LOGIN_TEXT_SIZE);
}

int32_t CLogin::Login(CCommRemoteClient* link, CCommNode* node) {
  m_pNode = node;
  if (!node) return 0;
  // Sends nothing when the process holds a server's list already.
  CCountryList::Request(node);
  m_Counter = 0;
  // Only when both texts are nonempty is the window skipped and the login sent at once.
  if (m_UserName[0] && m_Password[0]) {
    m_State = LOGIN_SEND;
  } else {
    if (!OpenWindow()) return 0;
    m_State = LOGIN_WAIT_WINDOW;
  }
  // States from LOGIN_ACCEPTED upwards end the loop. A lost link breaks out before a reply can be
  // read in that pass.
  while (m_State < LOGIN_ACCEPTED) {
    xHandler();
    if (link && !link->NonBlockedHandler()) {
      m_State = LOGIN_LINK_LOST;
      break;
    }
    CheckReply();
    Step();
    // Checked last, so a quit wins even over an acceptance read in the same pass.
    if (xDoUserWantToQuit()) m_State = LOGIN_QUIT;
  }
  CloseWindow();
  return m_State == LOGIN_ACCEPTED ? 1 : 0;
}

void CLogin::Step() {
  switch (m_State) {
    case LOGIN_READ_WINDOW:
      m_State = ReadWindow() ? LOGIN_SEND : LOGIN_WAIT_WINDOW;
      break;
    case LOGIN_SEND:
      // The window stays unusable while waiting; GiveUpWaiting turns it back on.
      EnableWindow(0);
      SendLogin();
      m_State = LOGIN_WAIT_REPLY;
      m_Counter = 0;
      m_Clock.Start(xWaitBoundOfFrames(CashierNetworkMaxTimeout()));
      m_Clock.SetBarRange(StatusWindow(), CASHIER_STATUS_BAR);
      break;
    case LOGIN_WAIT_REPLY:
      m_Clock.MoveBar(StatusWindow(), CASHIER_STATUS_BAR);
      // Two bounds: the count of Step calls in this state and the clock started when sending,
      // whichever expires first.
      if (++m_Counter >= CashierNetworkMaxTimeout() || m_Clock.Expired()) GiveUpWaiting();
      break;
    default:
      break;
  }
}

// The player may try again. Credentials that came on the command line are shown in the window,
// which opens now: without it the cashier could only be left by quitting the client.
void CLogin::GiveUpWaiting() {
  if (!m_pWindow) {
    if (!OpenWindow()) {
      m_State = LOGIN_QUIT;
      return;
    }
    m_pWindow->SetText(LOGIN_USER, m_UserName);
    m_pWindow->SetText(LOGIN_PASSWORD, m_Password);
  }
  EnableWindow(1);
  m_State = LOGIN_WAIT_WINDOW;
}

int32_t CLogin::SendLogin() {
  // Step ignores this result; a failed send ends only through the wait running out.
  if (!m_pNode->SendInit()) return 0;
  const int32_t built = AddLoginRequest(*m_pNode, m_UserName, m_Password, xGetMachineIP());
  return m_pNode->SendKCBLPacket() && built ? 1 : 0;
}

void CLogin::CheckReply() {
  // Does nothing when no record waits. Every record received is offered to the country list before
  // the login check.
  if (!m_pNode || !m_pNode->IsDataAvailable() || !m_pNode->RecvKCBLPacket()) return;
  CCountryList::ScanNode();
  CKCBL& record = m_pNode->m_RecvKCBL;
  record.MainChunk();
  record.FirstItem();
  // A record without "Login" leaves the state unchanged but is still freed.
  if (record.FindItem(CASHIER_REQ_LOGIN)) {
    record.MainChunk();
    record.FirstItem();
    int32_t value = 0;
    if (record.GetItem(kSuccess, KLONG, &value, KEND)) {
      m_LoginValue = value;
      m_State = LOGIN_ACCEPTED;
    } else {
      m_State = LOGIN_REFUSED;
    }
  }
  m_pNode->RecvKCBLFree();
}

// ---- the window ----

int32_t CLogin::OpenWindow() {
  CCashierClientApp* app = CashierClientApp();
  // An open window counts as success; no application or resource data gives 0.
  if (m_pWindow || !app || !app->GetResData()) return m_pWindow ? 1 : 0;
  m_pWindow = new (std::nothrow) CDialog;
  if (!m_pWindow || !m_pWindow->Create(app->GetResData(), LOGIN_WINDOW, WindowCallback, 0, this)) {
    delete m_pWindow;
    m_pWindow = nullptr;
    return 0;
  }
  m_pWindow->SetFocus(m_pWindow->GetCtrl(LOGIN_USER));
  return 1;
}

void CLogin::CloseWindow() {
  if (!m_pWindow) return;
  // The typed password leaves no copy behind.
  if (CControlBase* edit = m_pWindow->GetCtrl(LOGIN_PASSWORD)) {
    const int32_t size = edit->GetTextBufferSize();
    // The edit's plain-text buffer is zeroed before the window goes.
    if (char* text = edit->GetUnHashedBuffer(0); text && size > 0) Wipe(text, static_cast<size_t>(size));
  }
  m_pWindow->Destroy();
  delete m_pWindow;
  m_pWindow = nullptr;
}

void CLogin::EnableWindow(int32_t on) {
  if (!m_pWindow) return;
  for (int32_t id : {LOGIN_USER, LOGIN_PASSWORD, LOGIN_OK})
    if (CControlBase* control = m_pWindow->GetCtrl(id)) control->SetState(on ? kShown : kDisabled);
}

void CLogin::WindowCallback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<CLogin*>(user);
  if (!self || event != GUIMSG_COMMAND) return;
  // OK counts only while waiting for the window, so presses during sending or waiting are ignored.
  // Cancel and the close box quit in any state.
  if (controlId == LOGIN_OK && self->m_State == LOGIN_WAIT_WINDOW)
    self->m_State = LOGIN_READ_WINDOW;
  else if (controlId == LOGIN_CANCEL || controlId == XCNTRL_CLOSE)
    self->m_State = LOGIN_QUIT;
}

int32_t CLogin::ReadWindow() {
  if (!m_pWindow) return 0;
  const char* user = m_pWindow->GetTextBuffer(LOGIN_USER, 0);
  CControlBase* passwordEdit = m_pWindow->GetCtrl(LOGIN_PASSWORD);
  const char* password = passwordEdit ? passwordEdit->GetUnHashedBuffer(0) : nullptr;
  // The user name is checked first, so with both texts missing only the user-name message shows.
  if (!user || !*user) {
    ShowMessageWindow(MainString(LOGIN_STR_TITLE), MainString(LOGIN_STR_NO_USER), 0);
    return 0;
  }
  if (!password || !*password) {
    ShowMessageWindow(MainString(LOGIN_STR_TITLE), MainString(LOGIN_STR_NO_PASSWORD), 0);
    return 0;
  }
  CopyText(m_UserName, user);
  CopyText(m_Password, password);
  return 1;
}
