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
#include "support/png.h"
#include "support/screenshot.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kCloseBox = 1002;

class MemberFormRoad : public CRoadTest {};

CCombobox* CountryList() { return dynamic_cast<CCombobox*>(SectionControl(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY)); }

// The form's fields and buttons, which an opened list must cover.
constexpr int32_t kFormControls[] = {IDC_MEMBER_FIRSTNAME, IDC_MEMBER_LASTNAME,  IDC_MEMBER_ADDRESS1, IDC_MEMBER_ADDRESS2, IDC_MEMBER_ADDRESS3, IDC_MEMBER_ADDRESS4, IDC_MEMBER_POSTALCODE, IDC_MEMBER_STATE,
                                     IDC_MEMBER_CITY,      IDC_MEMBER_CONTACT1,  IDC_MEMBER_CONTACT2, IDC_MEMBER_OK,
                                     IDC_MEMBER_CANCEL,    IDC_MEMBER_NICKNAME, IDC_MEMBER_BIRTHYEAR};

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

// The form opens ready for the keyboard: what the player types before any click lands in the
// first name.
TEST_F(MemberFormRoad, TheFormOpensWithTheFirstNameTakingKeys) {
  std::string first;
  Pilot()
      .Click(kStartScreen, kPlayForFun)
      .When([] { return IsSectionShown(IDD_MEMBERINFO); }, [] {}, "the form")
      .Type(IDD_MEMBERINFO, "Vera")
      .Do(IDD_MEMBERINFO, [&](CDialog&) { first = ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME); },
          "read the first name of")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  RunMain();
  EXPECT_EQ(first, "Vera");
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

// The country list opened by its drop button stays inside the form and stands over the fields
// beside it: every field it reaches is hidden under it, not drawn over it; a click on the entry
// drawn there picks that entry.
TEST_F(MemberFormRoad, TheCountryListOpensInsideTheFormOverTheFieldsBesideIt) {
  TRgbImage closed, opened;
  CRect list, window;
  std::vector<std::pair<int32_t, CRect>> covered;
  std::string picked;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Do(IDD_MEMBERINFO, [&](CDialog&) { closed = ShownPicture(); }, "look at the form")
      .ClickDrop(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY)
      .When([] { return CountryList() && CountryList()->IsOpen(); }, [] {}, "the list open")
      .When([] { return true; }, [] {}, "the list drawn")
      .Do(IDD_MEMBERINFO,
          [&](CDialog& dialog) {
            opened = ShownPicture();
            int32_t x = 0, y = 0, width = 0, height = 0;
            dialog.GetPos(x, y);
            dialog.GetSize(width, height);
            window.SetXYWH(x, y, width, height);
            list = CountryList()->GetListArea();
            list.Move(x, y);
            for (const int32_t id : kFormControls) {
              CControlBase* c = dialog.GetCtrl(id);
              CRect part;
              CRect mine = c ? c->ScreenRect() : CRect();
              if (c && part.Intersect(&mine, &list)) covered.emplace_back(id, part);
            }
          },
          "look at the open list")
      // The player clicks the row at the middle of the list.
      .ClickWhere(IDD_MEMBERINFO,
                  [&](int32_t& x, int32_t& y) {
                    x = (list.left + list.right) / 2;
                    y = (list.top + list.bottom) / 2;
                    return true;
                  },
                  "click the middle row")
      .When([] { return CountryList() && !CountryList()->IsOpen(); },
            [&] {
              CControlBase* shown = CountryList()->GetSelectedControl();
              const char* text = shown ? shown->GetTextBuffer(0) : nullptr;
              picked = text ? text : "";
            },
            "the list closed")
      .Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(window.left <= list.left && list.right <= window.right && window.top <= list.top && list.bottom <= window.bottom)
      << "the list " << list.left << "," << list.top << "-" << list.right << "," << list.bottom << " runs out of the form "
      << window.left << "," << window.top << "-" << window.right << "," << window.bottom;
  EXPECT_FALSE(covered.empty()) << "the list reaches no field";
  for (const auto& [id, part] : covered)
    EXPECT_LE(SamePixelShare(closed, opened, part.left, part.top, part.right, part.bottom), 0.2) << "control " << id << " drawn over the open list";
  EXPECT_NE(picked, "Norway");
  EXPECT_FALSE(picked.empty());
}

}  // namespace
