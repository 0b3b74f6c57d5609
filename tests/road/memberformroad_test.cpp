// The first start's member form as a player meets it: OK with a field missing names the field in a
// notice over the form, the notice's OK takes it away, and the form works on: typed keys arrive in
// the field clicked, and the whole form brings the lobby.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kCloseBox = 1002;

class MemberFormRoad : public CRoadTest {};

TEST_F(MemberFormRoad, AFieldLeftEmptyIsNamedOverTheFormAndTheKeyboardWorksAfterwards) {
  std::vector<int32_t> frontWithNotice;
  std::string notice;
  Pilot()
      .Click(kStartScreen, kPlayForFun)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_CLIENTMSG); },
            [&] {
              frontWithNotice = ShownSections();
              notice = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
            },
            "the notice of the empty form")
      .Click(IDD_CLIENTMSG, IDC_CLIENTMSG_OK)
      .When([] { return !IsSectionShown(IDD_CLIENTMSG); }, [] {}, "the notice gone")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME)
      .Type(IDD_MEMBERINFO, "Vera")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME)
      .Type(IDD_MEMBERINFO, "Vee");
  FillMemberForm(Pilot());
  Pilot()
      .Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  // With every field empty the first check is the nickname's.
  EXPECT_EQ(notice, "Your nickname needs at least two characters.");
  ASSERT_FALSE(frontWithNotice.empty());
  EXPECT_EQ(frontWithNotice.front(), IDD_CLIENTMSG) << "the notice stands in front of the form";
  EXPECT_EQ(m_States.back(), MC_USERQUIT);
}

// For fun nothing is sent to the address: the heading says what the details are for, and the age
// follows the birth date as it is typed and chosen (17 May 1980).
TEST_F(MemberFormRoad, ForFunTheHeadingSpeaksOfTheNicknameAndTheAgeFollowsTheBirthDate) {
  std::string heading, age;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Do(IDD_MEMBERINFO,
          [&](CDialog&) {
            heading = ControlText(IDD_MEMBERINFO, IDC_MEMBER_HEADING);
            age = ControlText(IDD_MEMBERINFO, IDC_MEMBER_AGE);
          },
          "read the heading and the age of")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const int born = 1980, month = 5, day = 17;
  const int years = today.tm_year + 1900 - born - ((today.tm_mon + 1 < month || (today.tm_mon + 1 == month && today.tm_mday < day)) ? 1 : 0);
  EXPECT_EQ(heading, "Your details for play for fun: your nickname is the name other players see.");
  EXPECT_EQ(age, std::to_string(years));
}

}  // namespace
