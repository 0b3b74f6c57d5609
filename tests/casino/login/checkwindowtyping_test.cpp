// The player types his login while a check or progress window of the login opens over the dialog
// (the connection's check, the games' check, the busy and the progress windows): his keys reach
// the login's fields as typed, and his Return logs in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "casino/login/loginids.h"
#include "casino/mainclient/clientmessage.h"
#include "loginfixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/msgsys.h"
#include "ostrel/system/sysservices.h"
#include "platform/display/headless.h"
#include "platform/display/keys.h"
#include "support/controlreaders.h"

namespace {

struct SCheckWindow {
  const char* m_What;
  int32_t m_Id;
};

void PrintTo(const SCheckWindow& check, std::ostream* out) { *out << check.m_What; }

const SCheckWindow kCheckWindows[] = {
    {"the connection's check", IDD_LOGIN_CHECK},
    {"the games' check", IDD_LOGIN_MODULES},
    {"the busy window", IDD_LOGIN_BUSY},
    {"the progress window", IDD_LOGIN_PROGRESS},
};

class CheckWindowTyping : public CLoginTest {
 protected:
  void TearDown() override {
    xSetUserWantToQuit(0);
    CLoginTest::TearDown();
  }
  // A pass of the loop with the input routed as a screen routes it.
  static void Frame() {
    xHandler();
    if (!glb->m_pCurrentScreen) xSendMsg(XMSG_BUS_CLEAR, 0, 0);
  }
  static void Key(uint32_t virtualKey) {
    PlatformHeadless()->QueueKey(virtualKey, true);
    Frame();
    PlatformHeadless()->QueueKey(virtualKey, false);
    Frame();
  }
  static void Type(const std::string& letters) {
    for (char c : letters) Key(XVK_A + static_cast<uint32_t>(c - 'a'));
  }
  // The window opens as the casino opens it, in front of the login.
  void OpenCheck(int32_t id) {
    if (id == IDD_LOGIN_BUSY)
      m_pSession->ShowBusyDialog();
    else
      m_pSession->ShowCheckDialog(id);
  }
  void CloseCheck(int32_t id) {
    if (id == IDD_LOGIN_BUSY)
      m_pSession->CloseBusyDialog();
    else
      m_pSession->ShowProgressDialog();
  }
};

// Each window in a test of its own: the login keeps the name of the one before.
class CheckWindowTypingEach : public CheckWindowTyping, public ::testing::WithParamInterface<SCheckWindow> {};

}  // namespace

TEST_P(CheckWindowTypingEach, TheLoginTypedWhileTheWindowOpensReachesItsFields) {
  const SCheckWindow& check = GetParam();
  ASSERT_TRUE(Open());
  Type("ve");
  OpenCheck(check.m_Id);
  ASSERT_TRUE(IsSectionShown(check.m_Id));
  ASSERT_EQ(glb->m_pWinCtrl->GetWindowAt(0)->GetID(), check.m_Id) << "the window opens in front of the login";
  Type("ra");
  Key(XVK_TAB);
  Type("s");
  CloseCheck(check.m_Id);
  Type("ecret");
  EXPECT_EQ(ControlText(IDD_LOGIN, IDC_LOGIN_NAME), "vera");
  EXPECT_EQ(ControlText(IDD_LOGIN, IDC_LOGIN_PASSWORD), "secret");
  Key(XVK_RETURN);
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_ACCEPTED) << "no notice asks for the player name";
  EXPECT_FALSE(IsSectionShown(IDD_CLIENTMSG));
}

INSTANTIATE_TEST_SUITE_P(LoginWindows, CheckWindowTypingEach, ::testing::ValuesIn(kCheckWindows));

// Esc while the window with Cancel stands over the login is its Cancel: the login ends.
TEST_F(CheckWindowTyping, EscOverTheLoginIsTheCheckWindowsCancel) {
  ASSERT_TRUE(Open());
  Type("ve");
  OpenCheck(IDD_LOGIN_MODULES);
  Key(XVK_ESCAPE);
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_CANCELLED);
  EXPECT_EQ(xDoUserWantToQuit(), 1);
}
