/*
 * Sets up and tears down the cashier application. The constructor registers the one instance that
 * CashierClientApp returns. Initialize reads the command line and the main script and builds the
 * login, and Exit frees all of it in an order that keeps windows and the font from outliving what
 * they use. Ticker runs the runtime's handler and then Run once per frame. CloseBoxHandler turns
 * clicks in the status and leave windows into a leave answer, a login cancel or a change of run
 * state, and the network timeout read from the script sits in a file-scope value behind
 * CashierNetworkMaxTimeout.
 */
#include "cashierclientapp.h"

#include <new>

#include "connection.h"
#include "login.h"
#include "messagewindows.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "shared/exception.h"

namespace {
constexpr const char kInitialize[] = "CCashierClientApp::Initialize()";

// The last application constructed; the destructor clears it only while it still points at that
// object, so an older object's destructor cannot clear a newer one.
CCashierClientApp* g_pCashierClientApp = nullptr;
// Reset to the default on every script load, so a script without the key does not keep the value
// an earlier script set.
uint32_t g_NetworkMaxTimeout = CASHIER_NETWORK_TIMEOUT_DEFAULT;
}  // namespace

CCashierClientApp* CashierClientApp() { return g_pCashierClientApp; }
uint32_t CashierNetworkMaxTimeout() { return g_NetworkMaxTimeout; }

CCashierClientApp::CCashierClientApp(int32_t logFlag, int32_t argc, char** argv)
    : CApplication(argc, argv), m_LogFlag(logFlag) {
  g_pCashierClientApp = this;
  xStartStdDebug(0);
  xSetDebugLevel(0);
  xGetDebugOptions(CASHIER_DEBUG_OPTIONS, nullptr);
}

CCashierClientApp::~CCashierClientApp() {
  if (!m_Exited) Exit();
  if (g_pCashierClientApp == this) g_pCashierClientApp = nullptr;
}

int32_t CCashierClientApp::Initialize() {
  try {
    AddTimer(APPLICATION_TIMER_PERIOD);
    // A second call throws here and is reported; it returns 0 and leaves the first initialization
    // as it was.
    if (m_Initialized) throw CException(kInitialize, "Already initialized");
    ReadCashierArguments(GetArgc(), GetArgv(), m_Arguments);
    // Both the user name and the password must be given; either one alone counts as no
    // credentials.
    m_HasCredentials = !m_Arguments.m_UserName.empty() && !m_Arguments.m_Password.empty();
    // Saved before the main script loads, so RestoreDefaultFont later gives back the window
    // manager's own font and not one of the script's.
    SaveDefaultFont();
    LoadMainScript();
    const char* proxies = m_Arguments.m_ProxyDescription.c_str();
    ReadCashierProxy(proxies, CASHIER_PROXY_ENTRY, m_CashierProxy);
    ReadCashierProxy(proxies, CASHIER_PROCESS_PROXY_ENTRY, m_ProcessProxy);
    // A login object left by an earlier run is replaced.
    delete m_pLogin;
    m_pLogin = new (std::nothrow) CLogin(m_Arguments.m_UserName.c_str(), m_Arguments.m_Password.c_str());
    if (!m_pLogin) throw CException(kInitialize, "Out of memory while creating the login object.");
    m_Exited = 0;
    m_Initialized = 1;
    // The runtime's debug mode turns logging on whatever flag the constructor was given.
    if (glb && glb->m_StdDebugMode) m_LogFlag = 1;
    m_RunState = CASHIER_RUN_START;
    return 1;
  } catch (const CException& e) {
    e.Report();
    return 0;
  }
}

void CCashierClientApp::LoadMainScript() {
  delete m_pResData;
  m_pResData = new (std::nothrow) CResData;
  if (!m_pResData) throw CException(kInitialize, "Out of memory while creating a CResData object.");
  if (!m_pResData->Load(CASHIER_MAIN_SCRIPT)) throw CException(kInitialize, "Failed to load resource file");
  // A prefix from the command line wins; otherwise the script's default is used, cut to
  // CASHIER_PREFIX_MAX characters.
  if (m_Arguments.m_Prefix.empty()) {
    m_Arguments.m_Prefix = m_pResData->GetResString(CASHIER_STR_DEFAULT_PREFIX, "");
    if (m_Arguments.m_Prefix.size() > CASHIER_PREFIX_MAX) m_Arguments.m_Prefix.resize(CASHIER_PREFIX_MAX);
  }
  ReadNetworkTimeout();
  SetName(m_pResData->GetResString(CASHIER_STR_NAME, ""));
  if (glb && glb->m_pCurrentScreen) glb->m_pCurrentScreen->SetSystemPalette();
  SetMinimumFrameTime(CASHIER_FRAME_TIME);
  SetUpdateTime(CASHIER_FRAME_TIME);
}

void CCashierClientApp::ReadNetworkTimeout() {
  g_NetworkMaxTimeout = CASHIER_NETWORK_TIMEOUT_DEFAULT;
  // A script with no data chunk, or with a data chunk that lacks the key, keeps the default set
  // above.
  if (!m_pResData->EnterDataChunk()) return;
  uint32_t timeout = 0;
  if (m_pResData->GetItem(CASHIER_NETWORK_TIMEOUT_KEY, KULONG, &timeout, KEND)) g_NetworkMaxTimeout = timeout;
  m_pResData->ExitDataChunk();
}

void CCashierClientApp::SaveDefaultFont() {
  if (m_FontSaved || !glb || !glb->m_pWinCtrl) return;
  m_pSavedFont = glb->m_pWinCtrl->GetDefaultFont();
  m_FontSaved = 1;
}

void CCashierClientApp::RestoreDefaultFont() {
  if (!m_FontSaved) return;
  if (glb && glb->m_pWinCtrl) glb->m_pWinCtrl->SetDefaultFont(m_pSavedFont);
  m_FontSaved = 0;
}

// May run more than once; the destructor calls it only if it has not run. The link and node are
// only cleared, since they belong to the connection deleted just before them, and the password is
// wiped rather than just cleared.
int32_t CCashierClientApp::Exit() {
  // The windows and the links go before the script they were made from.
  DeleteCashierWindow();
  CloseStatusWindow();
  ReleaseMessageWindows();
  delete m_pConnection;
  m_pConnection = nullptr;
  m_pLink = nullptr;
  m_pNode = nullptr;
  delete m_pLogin;
  m_pLogin = nullptr;
  // The window manager may still point at a font of the script: give it its own back first.
  RestoreDefaultFont();
  delete m_pResData;
  m_pResData = nullptr;
  m_Arguments.m_Host.clear();
  m_Arguments.m_ProxyDescription.clear();
  m_Arguments.m_UserName.clear();
  WipeText(m_Arguments.m_Password);
  m_Arguments.m_Prefix.clear();
  m_CashierProxy = TCashierProxy{};
  m_ProcessProxy = TCashierProxy{};
  m_Initialized = 0;
  m_Exited = 1;
  return 1;
}

int32_t CCashierClientApp::Ticker() {
  xHandler();
  return Run() ? 1 : 0;
}

void CCashierClientApp::CloseBoxHandler(int32_t event, int32_t windowId, int32_t controlId, int32_t, void* user) {
  if (event != GUIMSG_COMMAND) return;
  // A null user pointer falls back to the module's application.
  CCashierClientApp* app = user ? static_cast<CCashierClientApp*>(user) : g_pCashierClientApp;
  if (!app) return;
  // In the leave window only its two buttons and the close box set an answer; other controls are
  // ignored.
  if (windowId == CASHIER_LEAVE_WINDOW) {
    if (controlId == CASHIER_LEAVE_BUTTON) app->m_LeaveAnswer = CASHIER_LEAVE_ANSWER_LEAVE;
    if (controlId == CASHIER_BACK_BUTTON || controlId == XCNTRL_CLOSE) app->m_LeaveAnswer = CASHIER_LEAVE_ANSWER_BACK;
    return;
  }
  // Outside the leave window only the close box and the status window's Cancel act.
  if (controlId != XCNTRL_CLOSE && controlId != CASHIER_STATUS_CANCEL) return;
  const int32_t state = app->m_RunState;
  // The login runs a loop of its own: it ends there, and the cashier with it.
  if (state == CASHIER_RUN_LOGIN && app->m_pLogin) {
    app->m_pLogin->Cancel();
    return;
  }
  // A state that is already leaving or quitting is kept, so a repeated click does not restart the
  // leave.
  if (state != CASHIER_RUN_LEAVE && state != CASHIER_RUN_LEAVEWAIT && state != CASHIER_RUN_QUIT)
    app->m_RunState = CASHIER_RUN_LEAVE;
}

int32_t CCashierClientApp::ShowPendingMessage(const TPendingMessage& message) {
  return ShowServerMessageWindow(message.m_Title, message.m_Text, message.m_Icon);
}

void CCashierClientApp::CloseAnsweredMessageWindows() { ::CloseAnsweredMessageWindows(); }
