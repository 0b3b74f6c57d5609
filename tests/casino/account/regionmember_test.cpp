// The member details of the "QRN" casino: the region a real-money player must give, the save
// without a confirmation and with the nickname check alone, and the member pages opened for the
// external id of the server's extra details, only as checked, encoded web addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberpage.h"
#include "casino/account/regionmemberdialog.h"
#include "ostrel/dialogs/dialog.h"
#include "newaccountfixture.h"
#include "platform/shell/launchrecorder.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

// Member-dialog tests run on the new-account fixture with the "qrn" casino script selected before
// each test.
class RegionMember : public CNewAccountTest {
 protected:
  void SetUp() override {
    CNewAccountTest::SetUp();
    UseCasino("qrn");
  }
  // Holds once the dialog has reached its edit step and shows the stored nickname "Ace", that is,
  // when the stored details have been loaded.
  static bool Filled(const CMemberInfo& member) {
    return member.GetStep() == CMemberInfo::STEP_EDIT && ControlText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME) == "Ace";
  }
  // The addresses opened while the stored details with these extra details show and both page
  // buttons are pressed, in order.
  std::vector<std::string> PagesOpened(const std::string& extra) {
    // The extra details go into the member the fake serves. The recorded launches are cleared so
    // that only this run's openings are returned.
    m_Member.m_Details.m_Extra = extra;
    m_Member.Install(m_Fake);
    m_pLaunches->m_Started.clear();
    CRegionMemberDialog member;
    Pilot()
        .When([&member] { return Filled(member); }, [] {}, "the stored details")
        .Press(IDD_MEMBERINFO, IDC_MEMBER_MEMBERPAGE)
        .Press(IDD_MEMBERINFO, IDC_MEMBER_PASSWORDPAGE)
        .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
    // Cancel ends the dialog with 0.
    EXPECT_EQ(RunMember(member, 0), 0);
    std::vector<std::string> opened;
    // Each launch's last argument is the address it opened; an empty argument list counts as "".
    for (const auto& argv : m_pLaunches->m_Started) opened.push_back(argv.empty() ? "" : argv.back());
    return opened;
  }
};

// Only the first %s, %d, %ld conversion takes the id, percent-encoded (space %20, & %26, / %2F,
// newline %0A). Later conversions and other % sequences such as %x, %? and %n are copied as text.
// A format that does not itself start with an https address is refused, even when the id would
// supply one. A refusal returns 0 and empties the address, as the "untouched" start shows.
TEST(MemberPageAddress, OnlyTheFirstConversionTakesTheEncodedId) {
  struct SCase {
    const char* m_Format;
    const char* m_Id;
    const char* m_Address;  // "" refused
  };
  const SCase cases[] = {
      {"https://h.example/m?id=%s", "ab c&d", "https://h.example/m?id=ab%20c%26d"},
      {"https://h.example/m?id=%d", "42", "https://h.example/m?id=42"},
      {"https://h.example/m?id=%ld&x=%lu", "7", "https://h.example/m?id=7&x=%lu"},
      {"https://h.example/%s%n%s", "x/../y", "https://h.example/x%2F..%2Fy%n%s"},
      {"https://h.example/100%?id=%s", "z", "https://h.example/100%?id=z"},
      {"https://h.example/%x%s", "z", "https://h.example/%xz"},
      {"https://h.example/static", "z", "https://h.example/static"},
      {"%s", "https://evil.example/", ""},
      {"file:///etc/passwd?%s", "z", ""},
      {"javascript:alert(%s)", "1", ""},
      {"https://h.example/?id=%s", "a\nb", "https://h.example/?id=a%0Ab"},
      {"", "z", ""},
  };
  for (const SCase& c : cases) {
    std::string address = "untouched";
    EXPECT_EQ(xMemberPageAddress(c.m_Format, c.m_Id, address), *c.m_Address ? 1 : 0) << c.m_Format;
    EXPECT_EQ(address, c.m_Address) << c.m_Format;
  }
}

// The "&amp;" in the external id is read as XML and becomes "&", which is then encoded as %26.
TEST_F(RegionMember, TheButtonsOpenOnlyCheckedEncodedAddresses) {
  StandBeside();
  const std::string id = "<externaluserid>ab c&amp;d</externaluserid>";
  std::string longId;
  std::string longEncoded;
  // 1463 repeats of the 7-character piece give 10241 characters. Each piece encodes to 13
  // characters, so the whole id must be encoded without any cut.
  for (int i = 0; i < 1463; ++i) {  // 10 KB
    longId += "%n/../x";
    longEncoded += "%25n%2F..%2Fx";
  }
  struct SCase {
    std::string m_What;
    std::string m_Extra;
    std::vector<std::string> m_Opened;
  };
  // A memberinfo_url from the server serves both buttons, and without one the script's member and
  // password pages are used. A file address, a missing external id, another root element,
  // malformed XML and plain text each open nothing.
  const std::vector<SCase> cases = {
      {"the server's page for both", "<user_details>" + id + "<memberinfo_url>https://h.example/m?id=%s</memberinfo_url></user_details>",
       {"https://h.example/m?id=ab%20c%26d", "https://h.example/m?id=ab%20c%26d"}},
      {"the script's pages", "<user_details>" + id + "</user_details>",
       {"https://www.vorrin.example/member/?id=ab%20c%26d", "https://www.vorrin.example/password/?id=ab%20c%26d"}},
      {"only the first conversion", "<user_details>" + id + "<memberinfo_url>https://h.example/%s%n%s</memberinfo_url></user_details>",
       {"https://h.example/ab%20c%26d%n%s", "https://h.example/ab%20c%26d%n%s"}},
      {"a file address", "<user_details>" + id + "<memberinfo_url>file:///etc/%s</memberinfo_url></user_details>", {}},
      {"no external id", "<user_details><memberinfo_url>https://h.example/%s</memberinfo_url></user_details>", {}},
      {"another root", "<other>" + id + "</other>", {}},
      {"malformed", "<user_details><externaluserid>x</user_details", {}},
      {"not XML", "user_details:externaluserid=x", {}},
      {"a long hostile id", "<user_details><externaluserid>" + longId + "</externaluserid></user_details>",
       {"https://www.vorrin.example/member/?id=" + longEncoded, "https://www.vorrin.example/password/?id=" + longEncoded}},
  };
  for (const SCase& c : cases) EXPECT_EQ(PagesOpened(c.m_Extra), c.m_Opened) << c.m_What;
}

// With a link the region is required; the save then asks no confirmation and checks only the
// nickname.
TEST_F(RegionMember, ARealMoneyPlayerGivesARegionAndSavesWithoutConfirmation) {
  m_Member.m_Details.m_Texts[6] = "";
  // With a link, the region becomes required.
  StandOnline();
  CRegionMemberDialog member;
  std::vector<std::pair<std::string, std::string>> notices;
  bool confirmation = false;
  const auto take = [&] { notices.push_back(TakeNotice()); };
  CAutopilot& pilot = Pilot();
  // The check runs on every pass, so a confirmation that shows at any moment is caught; the test
  // expects it never does.
  pilot.EachPass([&](int32_t) { confirmation = confirmation || IsSectionShown(IDD_MEMBERCONFIRM); });
  AfterAnswer(pilot, member, "GetUserInfo");
  // First name and city are emptied, yet the first OK only asks for the region, so those two
  // fields are not checked. A one-character nickname then draws the two-character notice, and
  // "Ace2" saves.
  pilot.When([&member] { return Filled(member); }, [] {}, "the stored details")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME, "")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_CITY, "")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_CLIENTMSG); }, take, "the region notice")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_REGION, "Vestland")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, "A")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_CLIENTMSG); }, take, "the nickname notice")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, "Ace2")
      .Do(IDD_MEMBERINFO, [](CDialog&) { EXPECT_TRUE(SaveShot("member_qrn.png")); }, "the picture")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  AfterAnswer(pilot, member, "SetUserInfo");
  AfterAnswer(pilot, member, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
  // A completed save ends the dialog with 1.
  EXPECT_EQ(RunMember(member, 0), 1);
  EXPECT_FALSE(confirmation);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], std::make_pair(std::string("Your account"), std::string("Please enter your region.")));
  EXPECT_EQ(notices[1].second, "Your nickname needs at least two characters.");
  // Exactly one SetUserInfo reaches the hosted process. Its opening fields carry the emptied texts
  // as "" and the region as typed.
  const std::vector<std::string> saves = m_Hosted.Records("SetUserInfo");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].rfind("SetUserInfo = careful, pw-careful, \"\", \"\", Berg, \"Storgata 1\", \"\", \"\", Vestland, 0155, "
                           "\"\", \"\", NO, ",
                           0),
            0u)
      << saves[0];
}

// Without a link (play for fun) the region may stay empty.
TEST_F(RegionMember, ForFunTheRegionMayStayEmpty) {
  StandBeside();
  CRegionMemberDialog member;
  bool notice = false;
  Pilot()
      .EachPass([&](int32_t) { notice = notice || IsSectionShown(IDD_CLIENTMSG); })
      .When([&member] { return Filled(member); }, [] {}, "the stored details")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  // Without a link, OK saves at once with the region left empty and no notice.
  EXPECT_EQ(RunMember(member, 0), 1);
  EXPECT_FALSE(notice);
  EXPECT_EQ(member.GetWindowSet().m_Address.m_Lines[3], "");
}

}  // namespace
