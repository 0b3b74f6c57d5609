// The member details against the fake user process: the stored details shown, a save with and
// without the address confirmation, the exact "SetUserInfo" records, the customer number kept,
// the age check, refusals, time-outs and the hosted player-protection dialog.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

#include "casino/account/accountids.h"
#include "casino/mainclient/clientmessage.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/registry.h"
#include "memberfixture.h"
#include "casino/account/idverification.h"
#include "casino/account/namepasschange.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/tables.h"
#include "support/screenshot.h"

namespace {

std::string RegistryText(const char* path, const char* name) {
  CRegKey key;
  char text[64] = {};
  if (!key.Open(XREG_LOCAL_MACHINE, path) || !key.GetString(name, text, sizeof text)) return "<none>";
  return text;
}

// True once the stored first name has reached the form, which is how the tests wait for the
// GetUserInfo answer to be shown.
bool Filled(const CMemberInfo& member) {
  return member.GetStep() == CMemberInfo::STEP_EDIT && ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME) == "Ann";
}

// The country combo's entry n (1 first), or "".
std::string CountryEntry(int32_t n) {
  auto* combo = dynamic_cast<CCombobox*>(SectionControl(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY));
  // n of 0 reads the selected entry instead of a numbered one.
  CControlBase* entry = combo ? (n ? combo->GetEntry(n) : combo->GetSelectedControl()) : nullptr;
  const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
  return text ? text : "";
}

void PickCountry(CDialog& dialog, int32_t entry) {
  auto* combo = dynamic_cast<CCombobox*>(dialog.GetCtrl(IDC_MEMBER_COUNTRY));
  // ASSERT_NE in a void helper leaves only this helper, so a missing combo fails the test and
  // changes nothing.
  ASSERT_NE(combo, nullptr);
  combo->SetSelected(entry);
}

class MemberOnline : public CMemberTest {
 protected:
  // Run for the existing member "careful": the stored details awaited, then act (the steps the
  // test adds), then whatever the run needs to end. Notices seen and whether 3300 ever showed.
  int32_t Existing(CMemberInfo& member, const std::function<void(CAutopilot&)>& act) {
    CAutopilot& pilot = Pilot();
    // m_ConfirmSeen only ever turns true, so tests that loop reset it before each run.
    pilot.EachPass([&](int32_t) { m_ConfirmSeen = m_ConfirmSeen || IsSectionShown(IDD_MEMBERCONFIRM); });
    // The wait for the stored details is queued behind the GetUserInfo answer, and act's steps
    // come after both.
    AfterAnswer(pilot, member, "GetUserInfo");
    pilot.When([&member] { return Filled(member); }, [] {}, "the stored details");
    act(pilot);
    // 0 marks an existing member's run, unlike the 1 of new members.
    return RunMember(member, 0);
  }
  bool m_ConfirmSeen = false;
};

TEST_F(MemberOnline, TheStoredDetailsFillTheForm) {
  StandOnline();
  CMemberInfo member;
  std::vector<std::pair<int32_t, std::string>> seen;
  EXPECT_EQ(Existing(member,
                     [&](CAutopilot& pilot) {
                       pilot.Do(IDD_MEMBERINFO, [&](CDialog&) {
                         // Every text field is read in one step, so all the values come from the
                         // same moment.
                         for (int32_t id : {IDC_MEMBER_FIRSTNAME, IDC_MEMBER_LASTNAME, IDC_MEMBER_ADDRESS1,
                                            IDC_MEMBER_POSTALCODE, IDC_MEMBER_CITY, IDC_MEMBER_CONTACT1,
                                            IDC_MEMBER_CONTACT2, IDC_MEMBER_NICKNAME, IDC_MEMBER_FREETEXT,
                                            IDC_MEMBER_NUMBER, IDC_MEMBER_AGE, IDC_MEMBER_BIRTHYEAR})
                           seen.emplace_back(id, ControlText(IDD_MEMBERINFO, id));
                         // Entry 0 means the selected country, not the first entry.
                         seen.emplace_back(IDC_MEMBER_COUNTRY, CountryEntry(0));
                         seen.emplace_back(IDC_MEMBER_FEMALE, std::to_string(ControlState(IDD_MEMBERINFO, IDC_MEMBER_FEMALE)));
                         seen.emplace_back(IDC_MEMBER_SHOWAGE, std::to_string(ControlState(IDD_MEMBERINFO, IDC_MEMBER_SHOWAGE)));
                         seen.emplace_back(IDC_MEMBER_CHOICE, std::to_string(ControlState(IDD_MEMBERINFO, IDC_MEMBER_CHOICE)));
                       });
                       pilot.Do(IDD_MEMBERINFO, [](CDialog&) { EXPECT_TRUE(SaveShot("member.png")); }, "its picture")
                           .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
                     }),
            0);
  const std::vector<std::pair<int32_t, std::string>> want = {
      {IDC_MEMBER_FIRSTNAME, "Ann"},       {IDC_MEMBER_LASTNAME, "Berg"},       {IDC_MEMBER_ADDRESS1, "Storgata 1"},
      {IDC_MEMBER_POSTALCODE, "0155"},     {IDC_MEMBER_CITY, "Oslo"},           {IDC_MEMBER_CONTACT1, "+47 1234"},
      {IDC_MEMBER_CONTACT2, "ann@example.no"}, {IDC_MEMBER_NICKNAME, "Ace"},    {IDC_MEMBER_FREETEXT, "Hello"},
      {IDC_MEMBER_NUMBER, "VRN1234"},      {IDC_MEMBER_AGE, "46"},              {IDC_MEMBER_BIRTHYEAR, "1980"},
      {IDC_MEMBER_COUNTRY, "Norway"},      {IDC_MEMBER_FEMALE, std::to_string(XGUI_CHECKED)},
      {IDC_MEMBER_SHOWAGE, std::to_string(XGUI_CHECKED)}, {IDC_MEMBER_CHOICE, std::to_string(XGUI_CHECKED)}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(member.GetExtraDetails(), "<user_details/>");
}

// Nothing changed, or the nickname alone: no confirmation, the record as the server reads it,
// the customer number kept, then the age check on today's age.
TEST_F(MemberOnline, AnUnchangedAddressSavesWithoutConfirmation) {
  StandOnline();
  // "Ace" is the stored nickname and "Queen" a change. Neither counts as an address change, so no
  // confirmation is expected.
  for (const char* nickname : {"Ace", "Queen"}) {
    CMemberInfo member;
    m_ConfirmSeen = false;
    EXPECT_EQ(Existing(member,
                       [&](CAutopilot& pilot) {
                         pilot.SetText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, nickname)
                             .Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
                         AfterAnswer(pilot, member, "SetUserInfo");
                         AfterAnswer(pilot, member, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
                       }),
              1)
        << nickname;
    EXPECT_FALSE(m_ConfirmSeen) << nickname;
    EXPECT_EQ(member.AgeChecked(), 1);
    EXPECT_EQ(member.AgeAccepted(), 1);
    // The nickname counts as changed only for "Queen".
    EXPECT_EQ(member.NicknameChanged(), std::string(nickname) != "Ace");
    EXPECT_EQ(member.CountryChanged(), 0);
  }
  // One save per run, so saves[1] is the "Queen" run's record. It carries the stored number, age
  // and choice values.
  const std::vector<std::string> saves = m_Hosted.Records("SetUserInfo");
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[1],
            "SetUserInfo = careful, pw-careful, Ann, \"\", Berg, \"Storgata 1\", \"\", \"\", \"\", 0155, Oslo, \"\", "
            "NO, \"+47 1234\", ann@example.no, Queen, Hello, 19800517, 1, 46, 2, TRUE, <user_details/>\n");
  // Both runs send the same age check with the stored age of 46.
  EXPECT_EQ(m_Hosted.Records("AgeVerification"), std::vector<std::string>(2, "AgeVerification = 46\n"));
  // The registry's Cin value holds 777001 after the saves.
  EXPECT_EQ(RegistryText("Software\\Cin\\", "Cin"), "777001");
}

TEST_F(MemberOnline, AChangeInAnyComparedFieldAsksFirst) {
  StandOnline();
  // Each field is changed alone in its own run; the country is changed by picking entry 1 instead
  // of typing.
  const std::pair<int32_t, const char*> changes[] = {
      {IDC_MEMBER_FIRSTNAME, "Anna"}, {IDC_MEMBER_MIDDLENAME, "Maria"}, {IDC_MEMBER_LASTNAME, "Borg"},
      {IDC_MEMBER_ADDRESS1, "Storgata 2"}, {IDC_MEMBER_ADDRESS2, "c/o Dahl"}, {IDC_MEMBER_ADDRESS3, "3rd floor"},
      {IDC_MEMBER_ADDRESS4, "Door B"}, {IDC_MEMBER_POSTALCODE, "0156"}, {IDC_MEMBER_CITY, "Bergen"},
      {IDC_MEMBER_STATE, "VL"}, {IDC_MEMBER_COUNTRY, nullptr}};
  for (const auto& [control, text] : changes) {
    CMemberInfo member;
    m_ConfirmSeen = false;
    std::string summary;
    EXPECT_EQ(Existing(member,
                       [&](CAutopilot& pilot) {
                         if (text) pilot.SetText(IDD_MEMBERINFO, control, text);
                         else pilot.Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountry(d, 1); }, "another country");
                         pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
                             .When([] { return IsSectionShown(IDD_MEMBERCONFIRM); },
                                   [&] { summary = ControlText(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_TEXT); },
                                   "the confirmation")
                             .Press(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_BACK)
                             .When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {},
                                   "editing again")
                             .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
                       }),
              0)
        << control;
    EXPECT_TRUE(m_ConfirmSeen) << control;
    EXPECT_FALSE(summary.empty()) << control;
    if (control == IDC_MEMBER_ADDRESS4) {
      // The summary skips the empty address lines, so ADDRESS4's "Door B" follows ADDRESS1
      // directly.
      EXPECT_EQ(summary, "Ann Berg\nStorgata 1\nDoor B\n0155 Oslo\nNorway");
    }
  }
  // Every run backed out of the confirmation, so no save went out.
  EXPECT_TRUE(m_Hosted.Records("SetUserInfo").empty());
}

TEST_F(MemberOnline, AConfirmedChangeIsSent) {
  StandOnline();
  CMemberInfo member;
  EXPECT_EQ(Existing(member,
                     [&](CAutopilot& pilot) {
                       pilot.SetText(IDD_MEMBERINFO, IDC_MEMBER_CITY, "Bergen")
                           .SetText(IDD_MEMBERINFO, IDC_MEMBER_STATE, "VL")
                           .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
                           .Press(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_OK);
                       AfterAnswer(pilot, member, "SetUserInfo");
                       AfterAnswer(pilot, member, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
                     }),
            1);
  EXPECT_TRUE(m_ConfirmSeen);
  const std::vector<std::string> saves = m_Hosted.Records("SetUserInfo");
  ASSERT_EQ(saves.size(), 1u);
  // The city, state and country codes are sent together in this order.
  EXPECT_NE(saves[0].find(", Bergen, VL, NO, "), std::string::npos) << saves[0];
}

TEST_F(MemberOnline, ADeniedAgeIsToldAndReported) {
  // Set before StandOnline so the online setup uses it, and the age check comes back denied.
  m_Member.m_AgeAccepted = false;
  StandOnline();
  CMemberInfo member;
  std::pair<std::string, std::string> notice;
  EXPECT_EQ(Existing(member,
                     [&](CAutopilot& pilot) {
                       pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
                       AfterAnswer(pilot, member, "SetUserInfo");
                       AfterAnswer(pilot, member, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
                       pilot.When([] { return IsSectionShown(IDD_CLIENTMSG); }, [&] { notice = TakeNotice(); },
                                  "the refusal");
                     }),
            1);
  EXPECT_EQ(notice, std::make_pair(std::string("Your details"), std::string("You must be 18 to play.")));
  EXPECT_EQ(member.AgeChecked(), 1);
  // The run still returns 1, since the details were saved even though the age check denied.
  EXPECT_EQ(member.AgeAccepted(), 0);
}

// Silence after "GetUserInfo" and after "AgeVerification": the notice (the second caption with
// its trailing blank), then the end.
TEST_F(MemberOnline, SilenceEndsTheRunAfterTheWait) {
  // The time-out is cut from 2000 to 40 so each silent wait ends quickly.
  RestartWith("NETWORKMAXTIMEOUT = 2000", "NETWORKMAXTIMEOUT = 40");
  for (const bool ageSilent : {false, true}) {
    // The first pass leaves GetUserInfo unanswered; the second answers the details but not the age
    // check.
    m_Member.m_AnswerDetails = ageSilent;
    m_Member.m_AnswerAge = !ageSilent;
    // The setup happens once, but the fake's orders are sent again on every pass.
    if (!m_Online) StandOnline();
    for (const std::string& order : m_Member.Orders()) ASSERT_TRUE(m_Hosted.Order(order));
    CMemberInfo member;
    std::pair<std::string, std::string> notice;
    CAutopilot& pilot = Pilot();
    // Only the age-silent pass needs the form saved, so that the age check is actually sent.
    if (ageSilent) {
      AfterAnswer(pilot, member, "GetUserInfo");
      pilot.When([&member] { return Filled(member); }, [] {}, "the stored details").Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
      AfterAnswer(pilot, member, "SetUserInfo");
    }
    pilot.When([] { return IsSectionShown(IDD_CLIENTMSG); }, [&] { notice = TakeNotice(); }, "the notice");
    EXPECT_EQ(RunMember(member, 0), 0);
    // The age caption ends with a blank that the details caption lacks.
    EXPECT_EQ(notice, ageSilent ? std::make_pair(std::string("INFO "), std::string("Unable to do age verification"))
                                : std::make_pair(std::string("INFO"), std::string("Unable to get user information")));
  }
}

TEST_F(MemberOnline, TheLimitsButtonHostsTheProtectionDialogWithBothReplies) {
  EXPECT_FALSE(m_pService->SetInForce("loss_per_day", 40));  // a column's name is no key
  ASSERT_TRUE(m_pService->SetInForce("LossPerDay", 40));
  StandOnline();
  CMemberInfo member;
  int32_t pendingDays = -1, dayLimit = -1, daySettingBound = -1;
  EXPECT_EQ(Existing(member,
                     [&](CAutopilot& pilot) {
                       pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_PROTECTION)
                           .When(
                               [&member] {
                                 const CPlayerProtectionDialog* p = member.Protection();
                                 return p && p->Row(CPlayerProtectionDialog::ROW_DAY).m_Current != 0 &&
                                        p->PendingDays() != 0;
                               },
                               [&] {
                                 const CPlayerProtectionDialog* p = member.Protection();
                                 pendingDays = p->PendingDays();
                                 dayLimit = p->Row(CPlayerProtectionDialog::ROW_DAY).m_Current;
                                 daySettingBound = p->Row(CPlayerProtectionDialog::ROW_DAY).m_Bound;
                               },
                               "both replies in the dialog")
                           .Press(IDD_PROTECTION, IDC_PROT_CLOSE)
                           .When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT && !member.Protection(); },
                                 [] {}, "the dialog gone")
                           .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
                     }),
            0);
  // 40 is the value set above; 7 and 10 come from the service's replies.
  EXPECT_EQ(pendingDays, 7);
  EXPECT_EQ(daySettingBound, 10);
  EXPECT_EQ(dayLimit, 40);
}

TEST_F(MemberOnline, ANewMemberChoosesACountryBeforeOk) {
  StandOnline();
  CMemberInfo member;
  int32_t before = -1, after = -1;
  std::string first, firstAfter;
  CAutopilot& pilot = Pilot();
  pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form")
      .Do(IDD_MEMBERINFO, [&](CDialog&) {
        // OK reads as disabled while only the prompt is selected.
        before = ControlState(IDD_MEMBERINFO, IDC_MEMBER_OK);
        first = CountryEntry(1);
      })
      .Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountry(d, 5); }, "a country")
      .Do(IDD_MEMBERINFO, [&](CDialog&) {
        after = ControlState(IDD_MEMBERINFO, IDC_MEMBER_OK);
        // Once a country is picked, entry 1 is no longer the prompt.
        firstAfter = CountryEntry(1);
      })
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 1), 0);
  EXPECT_EQ(before, XGUI_DISABLED);
  EXPECT_EQ(first, "<Select country>");
  EXPECT_NE(after, XGUI_DISABLED);
  EXPECT_NE(firstAfter, "<Select country>");
  EXPECT_FALSE(firstAfter.empty());
}

// A new member online: the identity document, the confirmation, the new account's record, and the
// machine's for-fun player made from the same details with his practice money.
TEST_F(MemberOnline, ANewMemberIsSavedWithTheDocumentAndTheLocalPlayerMade) {
  StandOnline();
  CMemberInfo member;
  std::string summary;
  CAutopilot& pilot = Pilot();
  pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form");
  FillForm(pilot, kWholeForm);
  // Six backward presses, then one forward press, before OK.
  for (int32_t i = 0; i < 6; ++i) pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_ICONPREV);
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_ICONNEXT)
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  FillIdDocument(pilot);
  pilot
      .When([] { return IsSectionShown(IDD_MEMBERCONFIRM); },
            [&] { summary = ControlText(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_TEXT); }, "the confirmation")
      .Press(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_OK);
  AfterAnswer(pilot, member, "SetUserInfo");
  AfterAnswer(pilot, member, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
  EXPECT_EQ(RunMember(member, 1), 1);
  // Like the address summary, empty lines are left out.
  EXPECT_EQ(summary, "Ann Berg\nStorgata 1\n0155 Oslo\nNorway");
  EXPECT_EQ(m_Hosted.Records("SetUserInfo"),
            std::vector<std::string>{
                "SetUserInfo = careful, pw-careful, Ann, \"\", Berg, \"Storgata 1\", \"\", \"\", \"\", 0155, Oslo, "
                "\"\", NO, \"+47 1234\", ann@example.no, Ace, \"\", \"\", 19800517, 0, 0, 1, 0, TRUE, 0, 20270601, X1, "
                "Tromso, EN, <user_details/>\n"});
  EXPECT_EQ(RegistryText("Software\\Cin\\", "Cin"), "777001");
  // The Python tool reads the local database file and returns one tab-separated row, compared
  // through Hex.
  const auto rows = RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) +
                                                       "\nSELECT password, first_name, city, country, cash FROM users "
                                                       "WHERE name = 'vorrin'");
  ASSERT_EQ(rows.size(), 1u);
  // The local player gets its own password and 5000 in practice money, along with the form's name,
  // city and country.
  EXPECT_EQ(rows[0], Hex("gravelin") + "\t" + Hex("Ann") + "\t" + Hex("Oslo") + "\t" + Hex("NO") + "\t" +
                         Hex("5000.0000000000"));
}

// With a link the local record gives the form no member number: the field stays empty.
TEST_F(MemberOnline, ANewMembersFormFilledFromTheDatabaseShowsNoNumberOnline) {
  c2stovaUser vorrin;
  std::snprintf(vorrin.m_UserName, sizeof vorrin.m_UserName, "vorrin");
  std::snprintf(vorrin.m_FirstName, sizeof vorrin.m_FirstName, "Vera");
  uint32_t id = 0;
  int32_t ok = 0;
  // A local user with only a name and first name is created, so the form can fill from it;
  // CreateUser returns 1.
  ASSERT_EQ(m_pDb->CreateUser(&vorrin, id, "", "", "", "", "", "EN", "", ok), 1);
  StandOnline();
  CMemberInfo member;
  std::string first, number = "-";
  Pilot()
      .When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; },
            [&] {
              first = ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME);
              number = ControlText(IDD_MEMBERINFO, IDC_MEMBER_NUMBER);
            },
            "the form")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 1), 0);
  EXPECT_EQ(first, "Vera");
  EXPECT_EQ(number, "");
}

// Button 186 runs the name and password change; what it made goes out with the details.
TEST_F(MemberOnline, TheNameAndPasswordChangeFeedsTheSave) {
  StandOnline();
  // The fake is told to answer the change request with success.
  ASSERT_TRUE(m_Hosted.Order("answer NamePassChange " + Hex("NamePassChange\nSuccess\n")));
  CMemberInfo member;
  EXPECT_EQ(Existing(member,
                     [&](CAutopilot& pilot) {
                       pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_NAMEPASS)
                           .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NAME, "careful")
                           .SetText(IDD_NAMEPASS, IDC_NAMEPASS_PASSWORD, "pw-careful")
                           .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWNAME, "careful2")
                           .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWPASSWORD, "newpass1")
                           .SetText(IDD_NAMEPASS, IDC_NAMEPASS_REPEAT, "newpass1")
                           .Press(IDD_NAMEPASS, IDC_NAMEPASS_OK)
                           .Do(IDD_NAMEPASS, [](CDialog&) {}, "a pass for the link to send the request");
                       // The wait ends when the answer arrives and the change dialog has closed,
                       // and only then is OK pressed.
                       HoldForAnswer(pilot, "NamePassChange", [] { return !IsSectionShown(IDD_NAMEPASS); })
                           .When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT &&
                                                    !IsSectionShown(IDD_NAMEPASS); },
                                 [] {}, "the change done")
                           .Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
                       AfterAnswer(pilot, member, "SetUserInfo");
                       AfterAnswer(pilot, member, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
                     }),
            1);
  EXPECT_EQ(member.GetUserName(), "careful2");
  EXPECT_EQ(member.GetPassword(), "newpass1");
  const std::vector<std::string> saves = m_Hosted.Records("SetUserInfo");
  ASSERT_EQ(saves.size(), 1u);
  // The save must begin with the new name and password, not the old ones.
  EXPECT_EQ(saves[0].rfind("SetUserInfo = careful2, newpass1, Ann, ", 0), 0u) << saves[0];
}

}  // namespace
