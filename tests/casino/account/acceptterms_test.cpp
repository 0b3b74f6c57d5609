// The member details of the "KXV" casino: OK only with the terms accepted, the age confirmed and
// a country chosen; the state combo's numbering; the state only for the United States; the
// read-only ticks offline; and the missing check boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/accepttermsdialog.h"
#include "common/info/countrylist.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "newaccountfixture.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

// Fixture for the member-details dialog: the base setup runs first, then the "kxv" casino is
// chosen, so every test here runs against that casino's resources.
class AcceptTerms : public CNewAccountTest {
 protected:
  void SetUp() override {
    CNewAccountTest::SetUp();
    UseCasino("kxv");
  }
  // Gives the selected entry of the state combo in the member-info section, or -1 when that
  // control cannot be found.
  static int32_t StateEntry() {
    CControlBase* states = SectionControl(IDD_MEMBERINFO, IDC_MEMBER_STATECOMBO);
    return states ? states->GetSelected() : -1;
  }
  static std::string UsName() {
    // The buffer starts zeroed, so if GetCountryName writes nothing the result is an empty string
    // rather than stray bytes.
    char name[COUNTRY_NAME_SIZE] = {};
    CCountryList::GetCountryName("US", name);
    return name;
  }
  // The wait condition for loaded details: the dialog has reached the edit step and the first-name
  // field shows the stored "Ann".
  static bool Filled(const CMemberInfo& member) {
    return member.GetStep() == CMemberInfo::STEP_EDIT && ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME) == "Ann";
  }
};

TEST(MemberStateNumber, OnlyAPlainNumberOfAStateCounts) {
  // Only the digits of a number from 1 to 52 count, and leading zeros are allowed ("007" gives 7).
  // Out-of-range values, signs, trailing letters, a leading space, empty text, an overflowing
  // value and null all give 0.
  const std::pair<const char*, int32_t> cases[] = {{"1", 1},   {"52", 52}, {"007", 7}, {"0", 0},  {"53", 0},
                                                   {"-1", 0},  {"abc", 0}, {"52x", 0}, {"", 0},   {" 5", 0},
                                                   {"99999999999", 0}, {nullptr, 0}};
  // The streamed text, or "null", names the failing case.
  for (const auto& [text, number] : cases) EXPECT_EQ(xMemberStateNumber(text), number) << (text ? text : "null");
}

// A new member: OK waits for both boxes and a country, in any order, also after another country.
TEST_F(AcceptTerms, OkNeedsBothBoxesAndACountry) {
  StandOnline();
  CAcceptTermsDialog member;
  std::vector<int32_t> ok;
  // Records the OK button's state each time it runs. The seven calls below give the sequence
  // checked at the end.
  const auto note = [&ok](CDialog&) { ok.push_back(ControlState(IDD_MEMBERINFO, IDC_MEMBER_OK)); };
  std::vector<int32_t> ticks;
  CAutopilot& pilot = Pilot();
  // Captures both check boxes once the edit step is reached, before any click, to show that a new
  // member starts with both unticked.
  pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [&] {
    ticks = {ControlState(IDD_MEMBERINFO, IDC_MEMBER_ACCEPTTERMS), ControlState(IDD_MEMBERINFO, IDC_MEMBER_CONFIRMAGE)};
  }, "the form");
  pilot.Do(IDD_MEMBERINFO, note)
      .Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountryNamed(d, "Norway"); })
      .Do(IDD_MEMBERINFO, note)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_ACCEPTTERMS)
      .When([&member] { return member.TermsAccepted() == 1; }, [] {}, "the terms ticked")
      .Do(IDD_MEMBERINFO, note)
      .Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountryNamed(d, "Denmark"); })
      .Do(IDD_MEMBERINFO, note)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_CONFIRMAGE)
      .When([&member] { return member.AgeConfirmed() == 1; }, [] {}, "the age ticked")
      .Do(IDD_MEMBERINFO, note)
      .Do(IDD_MEMBERINFO, [](CDialog&) { EXPECT_TRUE(SaveShot("member_kxv.png")); }, "the picture")
      .Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountryNamed(d, "Sweden"); })
      .Do(IDD_MEMBERINFO, note)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_ACCEPTTERMS)
      .When([&member] { return member.TermsAccepted() == 0; }, [] {}, "the terms unticked")
      .Do(IDD_MEMBERINFO, note)
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  // Cancel ends the run, so the result is 0.
  EXPECT_EQ(RunMember(member, 1), 0);
  EXPECT_EQ(ticks, (std::vector<int32_t>{XGUI_UNCHECKED, XGUI_UNCHECKED}));
  // XGUI_RELEASED is the state of an enabled button, XGUI_DISABLED that of a locked one.
  const int32_t off = XGUI_DISABLED, on = XGUI_RELEASED;
  // Traced: nothing set, off; Norway, off; terms ticked, off; Denmark, off; age ticked, on;
  // Sweden, still on; terms unticked, off.
  EXPECT_EQ(ok, (std::vector<int32_t>{off, off, off, off, on, on, off}));
}

// The loaded state number selects its entry only when it names a state.
TEST_F(AcceptTerms, TheStateFieldSelectsEntryNPlusOne) {
  // Slot 10 holds the country code and slot 9 the state number, as loaded by GetUserInfo.
  m_Member.m_Details.m_Texts[10] = "US";
  for (const auto& [text, entry] : std::vector<std::pair<std::string, int32_t>>{
           {"52", 53}, {"1", 2}, {"0", 1}, {"53", 1}, {"abc", 1}, {"-1", 1}, {"52x", 1}}) {
    m_Member.m_Details.m_Texts[9] = text;
    if (!m_Online) StandOnline();
    // The hosted answers are queued again for each dialog run in the loop.
    for (const std::string& order : m_Member.Orders()) ASSERT_TRUE(m_Hosted.Order(order));
    CAcceptTermsDialog member;
    int32_t seen = -1, field = -1;
    CAutopilot& pilot = Pilot();
    AfterAnswer(pilot, member, "GetUserInfo");
    pilot.When([&member] { return Filled(member); },
               [&] {
                 seen = StateEntry();
                 field = ControlState(IDD_MEMBERINFO, IDC_MEMBER_STATE);
               },
               "the stored details")
        .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
    EXPECT_EQ(RunMember(member, 0), 0);
    EXPECT_EQ(seen, entry) << text;
    // The free-text state field stays disabled whatever the stored value.
    EXPECT_EQ(field, XGUI_DISABLED) << text;
  }
}

// Only the United States has states: another country empties the field and locks the combo.
TEST_F(AcceptTerms, TheStateComboFollowsTheCountry) {
  m_Member.m_Details.m_Texts[10] = "US";
  m_Member.m_Details.m_Texts[9] = "5";
  StandOnline();
  CAcceptTermsDialog member;
  std::vector<std::string> seen;
  const auto note = [&seen](CDialog&) {
    // Each note is "combo state/selected entry/state text", so one string covers all three
    // controls.
    seen.push_back(std::to_string(ControlState(IDD_MEMBERINFO, IDC_MEMBER_STATECOMBO)) + "/" +
                   std::to_string(StateEntry()) + "/" + ControlText(IDD_MEMBERINFO, IDC_MEMBER_STATE));
  };
  CAutopilot& pilot = Pilot();
  AfterAnswer(pilot, member, "GetUserInfo");
  pilot.When([&member] { return Filled(member); }, [] {}, "the stored details")
      .Do(IDD_MEMBERINFO, note)
      .Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountryNamed(d, "Canada"); })
      .Do(IDD_MEMBERINFO, note)
      .Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountryNamed(d, UsName()); })
      .Do(IDD_MEMBERINFO, note)
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 0), 0);
  const std::string off = std::to_string(XGUI_DISABLED);
  ASSERT_EQ(seen.size(), 3u);
  // State 5 selects entry 6 with the combo enabled and the text "5".
  EXPECT_EQ(seen[0], std::to_string(XGUI_RELEASED) + "/6/5");
  // Canada locks the combo, resets it to entry 1 and empties the text.
  EXPECT_EQ(seen[1], off + "/1/");
  // Back in the United States, only the prefix is checked: the combo must no longer be disabled.
  EXPECT_NE(seen[2].substr(0, off.size() + 1), off + "/");
}

// A player in the United States must choose a state; the choice is saved as its number.
TEST_F(AcceptTerms, AStateIsRequiredAndSavedAsItsNumber) {
  m_Member.m_Details.m_Texts[10] = "US";
  m_Member.m_Details.m_Texts[9] = "";
  StandOnline();
  CAcceptTermsDialog member;
  std::pair<std::string, std::string> notice;
  CAutopilot& pilot = Pilot();
  AfterAnswer(pilot, member, "GetUserInfo");
  // The first OK press with no state must raise a notice instead of saving. Picking entry 13 then
  // stores state 12.
  pilot.When([&member] { return Filled(member); }, [] {}, "the stored details")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_CLIENTMSG); }, [&] { notice = TakeNotice(); }, "the notice")
      .Do(IDD_MEMBERINFO, [](CDialog& d) { PickEntry(d, IDC_MEMBER_STATECOMBO, 13); })
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .Press(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_OK);
  AfterAnswer(pilot, member, "SetUserInfo");
  // The run then waits for the age-verification answer at STEP_AGE_WAIT.
  AfterAnswer(pilot, member, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
  // A confirmed save makes RunMember return 1.
  EXPECT_EQ(RunMember(member, 0), 1);
  EXPECT_EQ(notice, std::make_pair(std::string("Your details"), std::string("Please choose your state.")));
  EXPECT_EQ(member.GetWindowSet().m_Address.m_State, "12");
  const std::vector<std::string> saves = m_Hosted.Records("SetUserInfo");
  ASSERT_EQ(saves.size(), 1u);
  // The saved record carries the state number between the city and the country code.
  EXPECT_NE(saves[0].find(", Oslo, 12, US, "), std::string::npos) << saves[0];
}

// Offline without the player database the boxes are ticked and cannot be changed.
TEST_F(AcceptTerms, OfflineWithoutTheFileTheBoxesAreReadOnly) {
  // Changes the setting from 1 to 0 before restarting, so the details do not come from the player
  // file.
  RestartWith("GETUSERINFOFROMFILE = 1", "GETUSERINFOFROMFILE = 0");
  StandBeside();
  CAcceptTermsDialog member;
  std::vector<int32_t> seen;
  Pilot()
      .When([&member] { return Filled(member); },
            [&] {
              for (int32_t id : {IDC_MEMBER_ACCEPTTERMS, IDC_MEMBER_CONFIRMAGE}) {
                seen.push_back(ControlState(IDD_MEMBERINFO, id));
                // Records whether the CNTRL_READONLY flag bit is set on each box.
                seen.push_back((SectionControl(IDD_MEMBERINFO, id)->GetFlags() & CNTRL_READONLY) ? 1 : 0);
              }
              seen.push_back(ControlState(IDD_MEMBERINFO, IDC_MEMBER_STATECOMBO));
            },
            "the stored details")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 0), 0);
  // Both boxes are ticked and read-only, and the state combo is disabled.
  EXPECT_EQ(seen, (std::vector<int32_t>{XGUI_CHECKED, 1, XGUI_CHECKED, 1, XGUI_DISABLED}));
}

TEST_F(AcceptTerms, AMissingBoxEndsTheRunWithItsName) {
  for (const auto& [define, text] : std::vector<std::pair<std::string, std::string>>{
           {"IDC_CONFIRMAGE = 310", "IDC_CONFIRMAGE is missing!"},
           {"IDC_ACCEPTTERMS = 308", "IDC_ACCEPTTERMS is missing!"}}) {
    // Renumbers the box to 330 so the dialog no longer finds it. For example "    IDC_CONFIRMAGE =
    // 310\n" becomes "    IDC_CONFIRMAGE = 330\n". The substring up to '=' keeps the space before
    // it, and the indent and newline confine the match to the whole definition line.
    RestartWith("    " + define + "\n", "    " + define.substr(0, define.find('=')) + "= 330\n");
    StandBeside();
    CAcceptTermsDialog member;
    EXPECT_EQ(RunMember(member, 0), 0);
    // The run ends with 0, and the fatal notice names the box that could not be found.
    EXPECT_EQ(TakeNotice(), std::make_pair(std::string("FATAL ERROR!"), text));
  }
}

}  // namespace
