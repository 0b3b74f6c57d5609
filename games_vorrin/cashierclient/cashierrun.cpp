// The run states of the road to the cashier window and back out, one step per call of Run.
#include <new>

#include "cashierclientapp.h"
#include "cashierrequests.h"
#include "cashierwindow.h"
#include "connection.h"
#include "login.h"
#include "messagewindows.h"
#include "rawfilter.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "shared/exception.h"

namespace {
constexpr const char kDisconnectedTitle[] = "You were disconnected";
constexpr const char kDisconnectedText[] = "Please restart the cashier";
constexpr int32_t kDisconnectedIcon = MESSAGE_ICON_WARNING;
}  // namespace

int32_t CCashierClientApp::Run() {
  if (m_pLink && !m_pLink->NonBlockedHandler() && m_RunState < CASHIER_RUN_CLOSEWINDOW) LostLink();
  switch (m_RunState) {
    case CASHIER_RUN_START:
      m_RunState = CASHIER_RUN_CONNECT;
      break;
    case CASHIER_RUN_CONNECT:
      StartConnection();
      break;
    case CASHIER_RUN_CONNECTING:
      if (m_pConnection->Handler())
        m_RunState = m_pConnection->IsReady() ? CASHIER_RUN_CONNECTED : CASHIER_RUN_NOCONNECTION;
      break;
    case CASHIER_RUN_CONNECTED:
      m_pConnection->CloseStatus();
      m_Connected = 1;
      m_pNode = m_pConnection->GetNode();
      m_pLink = m_pConnection->GetLink();
      m_pLink->SetPacketCallbackRecv(CashierRawFilter);
      m_RunState = CASHIER_RUN_LOGIN;
      break;
    case CASHIER_RUN_NOCONNECTION:
      m_pConnection->CloseStatus();
      m_RunState = CASHIER_RUN_QUIT;
      break;
    case CASHIER_RUN_LOGIN:
      RunLogin();
      break;
    case CASHIER_RUN_LOGGEDIN:
      m_RunState = CASHIER_RUN_OPENWINDOW;
      break;
    case CASHIER_RUN_OPENWINDOW:
      OpenCashierWindow();
      break;
    case CASHIER_RUN_WINDOW:
      if (!m_pCashierWindow)
        m_RunState = CASHIER_RUN_LEAVE;
      else if (!m_pCashierWindow->MainHandler())
        // The player's own "Leave the cashier" is asked about while the window still stands, so
        // that Back has the cashier to return to; a window that failed has ended already.
        m_RunState = m_pCashierWindow->GetState() == CASHIER_STATE_CLOSE ? CASHIER_RUN_LEAVE : CASHIER_RUN_CLOSEWINDOW;
      break;
    case CASHIER_RUN_CLOSEWINDOW:
      DeleteCashierWindow();
      m_RunState = CASHIER_RUN_LEAVE;
      break;
    case CASHIER_RUN_LEAVE:
      m_RunState = m_Connected && OpenStatusWindow(CASHIER_LEAVE_WINDOW) ? CASHIER_RUN_LEAVEWAIT : CASHIER_RUN_QUIT;
      break;
    case CASHIER_RUN_LEAVEWAIT:
      if (m_LeaveAnswer == 0) break;
      CloseStatusWindow();
      TakeLeaveAnswer();
      m_LeaveAnswer = 0;
      xSetUserWantToQuit(0);
      break;
    case CASHIER_RUN_QUIT:
      Quit();
      return 0;
    default:
      break;
  }
  return 1;
}

// Back returns to a window that stands, as the player left it; once it has ended there is nothing
// to go back to. Leave takes a standing window down before the cashier quits.
void CCashierClientApp::TakeLeaveAnswer() {
  if (m_LeaveAnswer != CASHIER_LEAVE_ANSWER_LEAVE && m_pCashierWindow) {
    if (m_pCashierWindow->GetState() == CASHIER_STATE_CLOSE) m_pCashierWindow->SetState(CASHIER_STATE_IDLE);
    m_RunState = CASHIER_RUN_WINDOW;
    return;
  }
  DeleteCashierWindow();
  m_RunState = CASHIER_RUN_QUIT;
}

void CCashierClientApp::LostLink() {
  if (glb && glb->m_pCurrentScreen) glb->m_pCurrentScreen->SetFlipScreen(1);
  if (ShowMessageWindow(kDisconnectedTitle, kDisconnectedText, kDisconnectedIcon)) WaitForMessageWindow();
  m_RunState = CASHIER_RUN_CLOSEWINDOW;
}

void CCashierClientApp::StartConnection() {
  delete m_pConnection;
  m_pConnection = new (std::nothrow) CConnection(m_pResData);
  if (!m_pConnection) throw CException("CCashierClientApp::Run()", "Out of memory, while creating a connection object.");
  m_RunState = m_pConnection->Connect(GetHost(), GetPort(), m_CashierProxy, m_ProcessProxy, m_LogFlag)
                   ? CASHIER_RUN_CONNECTING
                   : CASHIER_RUN_NOCONNECTION;
}

void CCashierClientApp::RunLogin() {
  if (m_HasCredentials && OpenStatusWindow(CASHIER_STATUS_WINDOW))
    m_pStatusWindow->SetText(CASHIER_STATUS_TEXT, m_pResData->GetResString(CASHIER_STR_LOGGING_IN, ""));
  m_RunState = m_pLogin && m_pLogin->Login(m_pLink, m_pNode) ? CASHIER_RUN_LOGGEDIN : CASHIER_RUN_QUIT;
  // A link lost during the login is told like one lost at any other time before the window.
  if (m_pLogin && m_pLogin->GetState() == LOGIN_LINK_LOST) {
    CloseStatusWindow();
    LostLink();
  }
}

void CCashierClientApp::OpenCashierWindow() {
  delete m_pCashierWindow;
  m_pCashierWindow = CreateCashierWindow();
  int32_t standing = 0;
  if (m_pCashierWindow && m_pLogin) {
    xHandler();
    standing = m_pCashierWindow->Setup(CASHIER_WINDOW_SCRIPT, m_pNode, m_pLogin->GetLoginValue(), GetPrefix());
  } else if (ShowMessageWindow("Error", "Failed to create the cashier", MESSAGE_ICON_ERROR)) {
    WaitForMessageWindow();
  }
  if (m_HasCredentials) CloseStatusWindow();
  m_RunState = standing ? CASHIER_RUN_WINDOW : CASHIER_RUN_QUIT;
}

void CCashierClientApp::DeleteCashierWindow() {
  if (!m_pCashierWindow) return;
  m_pCashierWindow->Release();
  delete m_pCashierWindow;
  m_pCashierWindow = nullptr;
}

// "CashierQuit" goes out, and the link gets Timeout frames to send what it holds: a peer that
// stops reading cannot hold the cashier open.
void CCashierClientApp::Quit() {
  xHandler();
  if (!m_pNode) return;
  if (m_pNode->SendInit()) {
    AddCashierRequest(*m_pNode, CASHIER_REQ_QUIT);
    m_pNode->SendKCBLPacket();
  }
  const uint32_t frames = CashierNetworkMaxTimeout();
  for (uint32_t frame = 0; m_pLink && !m_pLink->IsFlushed() && frame < frames; ++frame) {
    if (!m_pLink->NonBlockedHandler()) break;
    xHandler();
  }
}

// ---- the status and leave windows ----

int32_t CCashierClientApp::OpenStatusWindow(int32_t section) {
  CloseStatusWindow();
  m_pStatusWindow = new (std::nothrow) CDialog;
  if (!m_pStatusWindow || !m_pResData || !m_pStatusWindow->Create(m_pResData, section, CloseBoxHandler, 0, this)) {
    delete m_pStatusWindow;
    m_pStatusWindow = nullptr;
    return 0;
  }
  return 1;
}

void CCashierClientApp::CloseStatusWindow() {
  if (!m_pStatusWindow) return;
  m_pStatusWindow->Destroy();
  delete m_pStatusWindow;
  m_pStatusWindow = nullptr;
}
