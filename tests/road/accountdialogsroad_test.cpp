// The account dialogs of the member form as a player reaches them. For fun the form's "Name and
// password" and "Responsible gaming" do not serve (the login is the machine's own account, and no
// limit applies to practice money): both stand disabled and are drawn so, on the first start's
// form and on "My details" alike, and a click on them opens nothing. For real money "My details"
// shows them live, drawn so, and opens the name and password change and the protection limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/account/accountids.h"
#include "casino/account/memberids.h"
#include "casino/account/namepasschange.h"
#include "casino/lobby/licensdlg.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "realmoneyfixture.h"
#include "roadfixture.h"
#include "support/screenshot.h"

namespace {

constexpr int32_t kAccountButtons[] = {IDC_MEMBER_NAMEPASS, IDC_MEMBER_PROTECTION};

// What the player sees of a button: its state and the pixels of its face inside the bevel that
// are near white (a white text on a live button).
struct SButtonLook {
  int32_t m_State = -1;
  int32_t m_WhitePixels = 0;
};

SButtonLook LookAt(int32_t section, int32_t control) {
  SButtonLook look;
  CControlBase* button = SectionControl(section, control);
  if (!button) return look;
  look.m_State = button->GetState();
  const TRgbImage picture = ShownPicture();
  CRect r = button->ScreenRect();
  r.Inflate(-4, -4);
  for (int32_t y = std::max(r.top, 0); y <= r.bottom && y < picture.height; ++y)
    for (int32_t x = std::max(r.left, 0); x <= r.right && x < picture.width; ++x) {
      const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
      look.m_WhitePixels += p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0;
    }
  return look;
}

class AccountDialogsRoad : public CRoadTest {
 protected:
  // The form's two buttons looked at once drawn, then clicked: nothing opens over the form.
  void LookAtTheAccountButtons(std::vector<SButtonLook>& looks, bool& opened) {
    Pilot().When([this] { return IsSectionShown(IDD_MEMBERINFO) && ++m_Drawn > kDrawPasses; },
                 [&looks] {
                   for (int32_t button : kAccountButtons) looks.push_back(LookAt(IDD_MEMBERINFO, button));
                 },
                 "the form drawn");
    for (int32_t button : kAccountButtons) {
      Pilot().Click(IDD_MEMBERINFO, button).When([this] { return ++m_Waited % 20 == 0; }, [] {}, "a moment");
    }
    Pilot().EachPass([&opened](int32_t) {
      opened = opened || IsSectionShown(IDD_NAMEPASS) || IsSectionShown(IDD_PROTECTION);
    });
    m_Drawn = 0;
  }
  static void ExpectDisabledAndDrawnSo(const std::vector<SButtonLook>& looks) {
    ASSERT_EQ(looks.size(), 2u);
    for (const SButtonLook& look : looks) {
      EXPECT_EQ(look.m_State, XGUI_DISABLED);
      EXPECT_EQ(look.m_WhitePixels, 0) << "a disabled button's text is drawn grey";
    }
  }

  static constexpr int32_t kDrawPasses = 10;
  int32_t m_Drawn = 0, m_Waited = 0;
};

TEST_F(AccountDialogsRoad, ForFunTheFormsAccountButtonsAreDisabledAndLookIt) {
  std::vector<SButtonLook> first, details;
  bool opened = false;
  Pilot().Click(4000, IDB_FORFUN);
  LookAtTheAccountButtons(first, opened);
  FillMemberForm(Pilot());
  Pilot()
      .Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby")
      .Click(IDD_LOBBY, IDC_LOBBY_INFODESK)
      .Click(IDD_INFODESK, IDC_INFODESK_DETAILS);
  LookAtTheAccountButtons(details, opened);
  Pilot()
      .Click(IDD_MEMBERINFO, IDC_MEMBER_CANCEL)
      .Click(IDD_INFODESK, IDC_INFODESK_CLOSE)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby again");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  ExpectDisabledAndDrawnSo(first);
  ExpectDisabledAndDrawnSo(details);
  EXPECT_FALSE(opened);
}

class RealMoneyAccountDialogsRoad : public CRealMoneyRoadTest {};

TEST_F(RealMoneyAccountDialogsRoad, MyDetailsOpensTheNameAndPasswordChangeAndTheLimits) {
  ASSERT_TRUE(m_UserProcess.Order("answer XML " + Hex(kQuitAnswer)));
  ASSERT_TRUE(m_UserProcess.Order(
      "answer GetUserInfo " +
      Hex("UserInfo = \"Vera\", \"\", \"Lund\", \"Elmvej 4\", \"\", \"\", \"\", \"8000\", \"Aarhus\", \"\", \"DK\", "
          "\"+45 5555 1234\", \"vera@example.dk\", \"Vee\", \"\", \"19750101\", 42, 0, 48, 0, TRUE, \"\"\n")));
  PaceThePeers();
  std::vector<int32_t> states;
  std::vector<SButtonLook> looks;
  int32_t drawn = 0;
  Pilot()
      .SetText(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "secret")
      .Press(IDD_LOGIN, IDC_LOGIN_OK)
      .Press(IDD_LICENSE, LICENSE_ACCEPTED)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby")
      .Click(IDD_LOBBY, IDC_LOBBY_INFODESK)
      .Click(IDD_INFODESK, IDC_INFODESK_DETAILS)
      .When([] { return ControlText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME) == "Vee"; },
            [&] {
              for (int32_t button : kAccountButtons) states.push_back(ControlState(IDD_MEMBERINFO, button));
            },
            "the stored details")
      .When([&drawn] { return ++drawn > 10; },
            [&looks] {
              for (int32_t button : kAccountButtons) looks.push_back(LookAt(IDD_MEMBERINFO, button));
            },
            "the form drawn")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_NAMEPASS)
      .When([] { return IsSectionShown(IDD_NAMEPASS); }, [] {}, "the name and password change")
      .Click(IDD_NAMEPASS, IDC_NAMEPASS_CANCEL)
      .When([] { return !IsSectionShown(IDD_NAMEPASS); }, [] {}, "the change closed")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_PROTECTION)
      .When([] { return IsSectionShown(IDD_PROTECTION); }, [] {}, "the protection limits")
      .Click(IDD_PROTECTION, IDC_PROT_CLOSE)
      .When([] { return !IsSectionShown(IDD_PROTECTION); }, [] {}, "the limits closed")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_CANCEL)
      .Click(IDD_INFODESK, IDC_INFODESK_CLOSE)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby again")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(Words()), 1);
  EXPECT_EQ(states, (std::vector<int32_t>{XGUI_RELEASED, XGUI_RELEASED}));
  // Live, they are drawn as the toolkit draws a live button: their white text whole.
  ASSERT_EQ(looks.size(), 2u);
  for (const SButtonLook& look : looks) EXPECT_GT(look.m_WhitePixels, 40) << "a live button's text is white";
  EXPECT_TRUE(m_UserProcess.WaitFor("record " + Hex("CS_GetPlayerProtectionSettings")));
}

}  // namespace
