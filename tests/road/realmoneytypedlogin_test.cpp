// The real-money road with the login typed by the player's keys while the window of the games'
// check stands in front of the login: name, Tab, password and Return reach the login and through
// it the casino.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"
#include "platform/display/headless.h"
#include "platform/display/keys.h"
#include "realmoneyfixture.h"

namespace {

// Adds helpers that read the front window and queue the player's keys and text to the headless
// display.
class RealMoneyTypedLogin : public CRealMoneyRoadTest {
 protected:
  static int32_t FrontWindow() {
    // The window at index 0 is taken as the front one; this returns 0 when the globals, the window
    // control or that window is absent.
    CWindowBase* front = glb && glb->m_pWinCtrl ? glb->m_pWinCtrl->GetWindowAt(0) : nullptr;
    return front ? front->GetID() : 0;
  }
  static void PressKey(uint32_t key) {
    // A press and then a release, so the key reaches the focused window as one stroke.
    PlatformHeadless()->QueueKey(key, true);
    PlatformHeadless()->QueueKey(key, false);
  }
  static void TypeText(const std::string& text) { PlatformHeadless()->QueueText(text.data(), text.size()); }
  // The front window's ID at the moment the keys were queued; 0 if that moment never came.
  int32_t m_FrontWhenTyped = 0;
};

TEST_F(RealMoneyTypedLogin, TheLoginTypedWhileTheGamesCheckWindowIsInFrontReachesTheCasino) {
  ASSERT_TRUE(m_UserProcess.Order("answer XML " + Hex(kQuitAnswer)));
  // PaceThePeers then holds the leave's wait until the user process has answered the XML request
  // set up above.
  m_AwaitQuitAnswer = true;
  PaceThePeers();
  Pilot()
      .When([] { return IsSectionShown(IDD_LOGIN) && glb->m_pWinCtrl->FindWindow(IDD_LOGIN_MODULES); },
            [this] {
              // Read before any key is queued, so it shows what stood in front while the player
              // typed.
              m_FrontWhenTyped = FrontWindow();
              TypeText("vera");
              PressKey(XVK_TAB);
              TypeText("s3cret");
              PressKey(XVK_RETURN);
            },
            "the login with the games' check opened")
      .Press(IDD_LICENSE, LICENSE_ACCEPTED)
      .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_NAME).empty(); },
            [this] { m_Name = ControlText(IDD_LOBBY, IDC_LOBBY_NAME); }, "the lobby")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(Words()), 1);
  EXPECT_EQ(m_FrontWhenTyped, IDD_LOGIN_MODULES) << "the check's window stood in front of the login";
  EXPECT_EQ(m_Name, "vera");
  std::string sent;
  m_UserProcess.Count("record ");
  for (const std::string& hex : m_UserProcess.Seen("record ")) {
    const std::string text = FromHex(hex);
    // The test rfind(..., 0) == 0 is a prefix check, and only the first Login record is kept.
    if (text.rfind("Login = ", 0) == 0 && sent.empty()) sent = text;
  }
  // When no Login record arrived, sent is empty, rfind returns npos, and this check fails.
  EXPECT_EQ(sent.rfind("Login = vera, ", 0), 0u) << sent;
  EXPECT_NE(sent.find("s3cret"), std::string::npos) << sent;
}

}  // namespace
