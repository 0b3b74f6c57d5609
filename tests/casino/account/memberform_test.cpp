// The member details' form without a user-process link, beside the in-process fake: the checks
// in their order, the birth date and nickname rules on the form, a new member's record, what the
// scripts must hold, the country combo without a list, the icon preview and the "UserInfo"
// values a server may get wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "common/info/countrylist.h"
#include "ostrel/base/dates.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resflags.h"
#include "memberfixture.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/testpaths.h"

namespace {

class MemberForm : public CMemberTest {
 protected:
  void SetUp() override {
    CMemberTest::SetUp();
    // Tests that restart the scripts with RestartWith call StandBeside again afterwards, so each
    // test body starts from this same state.
    StandBeside();
  }
  // A new member's run: the form once editable, then act, then OK; the notice that shows (the
  // run then cancelled), or none when the run ends first. Run's result in result.
  std::string OkNotice(const std::function<void(CAutopilot&)>& act, int32_t* result = nullptr) {
    // A fresh CMemberInfo is used for each call, so no details or step carry over from an earlier
    // call in the same test.
    CMemberInfo member;
    return OkNotice(member, act, result);
  }
  // The same for a member prepared by the caller, run with that name and password.
  std::string OkNotice(CMemberInfo& member, const std::function<void(CAutopilot&)>& act, int32_t* result,
                       const char* name = "careful", const char* password = "pw-careful") {
    // This stays empty when no notice appears, and callers compare against "" to mean the save
    // went through.
    std::string text;
    CAutopilot& pilot = Pilot();
    // The steps that act adds are queued behind this wait, so they only run once the form has
    // reached STEP_EDIT.
    pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form");
    act(pilot);
    // After OK the pilot waits for a notice, keeps its text (the second of TakeNotice's pair),
    // then cancels. When the save succeeds, no notice shows and the run ends first, so the wait
    // and the cancel never run and text stays "".
    pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
        .When([] { return IsSectionShown(IDD_CLIENTMSG); }, [&] { text = TakeNotice().second; }, "a notice")
        .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
    // New-member runs in these tests pass 1 here, while the existing-member runs in the other file
    // pass 0. The tests expect 1 when a save completes and 0 after a cancel.
    const int32_t r = RunMember(member, 1, name, nullptr, password);
    if (result) *result = r;
    return text;
  }
};

TEST_F(MemberForm, TheChecksRefuseInTheirOrder) {
  // These must follow the form's check order, with entry n being what shows once FillForm has
  // filled n fields. For example, filled 0 gives the nickname message and filled 9 gives the
  // birth-date message.
  const char* messages[] = {"Your nickname needs at least two characters.", "Please enter your first name.",
                            "Please enter your last name.", "Please enter your address.",
                            "Please enter your postal code.", "Please enter your city.",
                            "Please choose your country.", "Please enter your telephone number.",
                            "Please enter your e-mail address.",
                            "Please enter your date of birth (the year with four digits)."};
  // Each pass fills one more field than the last, so the refusal moves down the list by one until
  // the birth date, which is the last check tested.
  for (size_t filled = 0; filled < std::size(messages); ++filled)
    EXPECT_EQ(OkNotice([&](CAutopilot& pilot) { FillForm(pilot, filled); }), messages[filled]) << filled;
}

TEST_F(MemberForm, BirthDatesAndNicknamesOnTheForm) {
  const std::string refused = "Please enter your date of birth (the year with four digits).";
  struct SCase {
    const char* m_What;
    const char* m_Year;
    int32_t m_Month, m_Day;
    const char* m_Nickname;
  };
  // Each case changes one thing against a fully valid form. The nickname cases check the
  // two-character minimum and that a five-digit nickname is accepted while the numeric rule is
  // off.
  const SCase cases[] = {{"three digits", "198", 5, 17, "Ace"},      {"year 0", "0000", 5, 17, "Ace"},
                         {"31 February", "1980", 2, 31, "Ace"},       {"after today", "2026", 12, 13, "Ace"},
                         {"one letter", "1980", 5, 17, "A"},          {"five digits allowed", "1980", 5, 17, "12345"},
                         {"grouping", "1,980", 5, 17, "Ace"},         {"a letter behind", "1980x", 5, 17, "Ace"},
                         {"a blank inside", "19 80", 5, 17, "Ace"},   {"a point", "1980.0", 5, 17, "Ace"},
                         {"a sign", "+1980", 5, 17, "Ace"},           {"blanks around", " 1980 ", 5, 17, "Ace"}};
  // Entries run parallel to cases. Only "five digits allowed" (index 5) saves with no notice; "one
  // letter" fails on the nickname, and every other year or date shape gets the birth-date refusal.
  const std::string expected[] = {refused, refused, refused, refused, "Your nickname needs at least two characters.",
                                  "",      refused, refused, refused, refused, refused, refused};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const SCase& c = cases[i];
    int32_t result = -1;
    const std::string notice = OkNotice(
        [&](CAutopilot& pilot) {
          // The whole form is filled first and the case's values overwrite it, so any refusal
          // comes from the case's own year, date or nickname.
          FillForm(pilot, kWholeForm);
          pilot.SetText(IDD_MEMBERINFO, IDC_MEMBER_BIRTHYEAR, c.m_Year)
              .SetText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, c.m_Nickname)
              .Do(IDD_MEMBERINFO, [c](CDialog& d) {
                // The month and day are combo entries, not text, so they are picked on the dialog
                // object. The case 2 and 31 asks for a day the month does not have.
                PickEntry(d, IDC_MEMBER_BIRTHMONTH, c.m_Month);
                PickEntry(d, IDC_MEMBER_BIRTHDAY, c.m_Day);
              });
        },
        &result);
    EXPECT_EQ(notice, expected[i]) << c.m_What;
    // A refused case ends through the cancel and returns 0; only the accepted case ends by saving
    // and returns 1.
    EXPECT_EQ(result, expected[i].empty() ? 1 : 0) << c.m_What;
  }
}

TEST_F(MemberForm, NumericNicknamesWhenTheScriptRefusesThem) {
  // Flipping this script value turns on the rule against numeric nicknames, and the restart makes
  // the form read it.
  RestartWith("NICKMAYNOTBENNUMERIC = 0", "NICKMAYNOTBENNUMERIC = 1");
  StandBeside();
  // Only the nickname is set, so once it passes, the first-name check is the one that speaks. "x"
  // still gets the length message with the rule on.
  const std::pair<const char*, const char*> cases[] = {
      {"12345", "Your nickname may not be a number."},
      {"7a", "Please enter your first name."},  // passes: the next check speaks
      {"x", "Your nickname needs at least two characters."}};
  for (const auto& [nickname, message] : cases)
    EXPECT_EQ(OkNotice([&](CAutopilot& pilot) { pilot.SetText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, nickname); }),
              message)
        << nickname;
}

// Without a link a new member's details go out at once, in the new account's order.
TEST_F(MemberForm, ANewMembersRecord) {
  // The empty notice and result 1 together show the save ran to its end with no refusal.
  int32_t result = -1;
  EXPECT_EQ(OkNotice([&](CAutopilot& pilot) {
              FillForm(pilot, kWholeForm);
              pilot.Do(IDD_MEMBERINFO, [](CDialog& d) {
                // The box is ticked only if the control exists, so a missing control leaves the
                // record as typed.
                if (CControlBase* male = d.GetCtrl(IDC_MEMBER_SHOWAGE)) male->SetState(XGUI_CHECKED);
              });
            },
            &result),
            "");
  EXPECT_EQ(result, 1);
  // rfind at position 0 is a prefix test, so this keeps only the SetUserInfo records among all the
  // fake received.
  std::vector<std::string> saves;
  for (const std::string& record : m_Fake.Received())
    if (record.rfind("SetUserInfo", 0) == 0) saves.push_back(record.c_str());
  ASSERT_EQ(saves.size(), 1u);
  // Icon: the random draw; the rest as typed, with no customer number, campaign code or document.
  const size_t icon = saves[0].find(", 19800517, 0, 46, ");
  ASSERT_NE(icon, std::string::npos) << saves[0];
  const std::string head = saves[0].substr(0, icon);
  // The anchor ", 19800517, 0, 46, " is 19 characters long, so icon + 19 is where the icon value
  // starts. The next ", " after it ends that value, and +2 skips the separator, so tail starts at
  // the field after the icon.
  const std::string tail = saves[0].substr(saves[0].find(", ", icon + 19) + 2);
  EXPECT_EQ(head,
            "SetUserInfo = careful, pw-careful, Ann, \"\", Berg, \"Storgata 1\", \"\", \"\", \"\", 0155, Oslo, \"\", "
            "NO, \"+47 1234\", ann@example.no, Ace, \"\", \"\"");
  // The tail runs from after the icon to the language and the extra-details text.
  EXPECT_EQ(tail, "0, TRUE, -1, \"\", \"\", \"\", EN, <user_details/>\n");
}

// The user name and password keep 99 characters and the campaign code 100, in the dialog and on
// the wire; shorter texts go out whole.
TEST_F(MemberForm, AccountTextsAreCutAtTheirLimits) {
  struct SCase {
    // Cases straddle each limit by one. The last case gives an empty campaign code and a password
    // one character over its limit.
    size_t m_Name, m_Password, m_Campaign;  // lengths given
    size_t m_NameKept, m_PasswordKept, m_CampaignKept;
  };
  const SCase cases[] = {{98, 98, 99, 98, 98, 99},
                         {99, 99, 100, 99, 99, 100},
                         {100, 100, 101, 99, 99, 100},
                         {4000, 4000, 4000, 99, 99, 100},
                         {99, 100, 0, 99, 99, 0}};
  for (const SCase& c : cases) {
    // Each text is one repeated letter, so only its length matters when comparing what was kept.
    const std::string name(c.m_Name, 'n'), password(c.m_Password, 'p'), campaign(c.m_Campaign, 'c');
    const std::string what = std::to_string(c.m_Name) + "/" + std::to_string(c.m_Password) + "/" +
                             std::to_string(c.m_Campaign);
    CMemberInfo member;
    member.SetCampaignCode(campaign.c_str());
    int32_t result = -1;
    // m_Fake keeps every record across loop passes, so only records past this count belong to the
    // current case.
    const size_t before = m_Fake.Received().size();
    EXPECT_EQ(OkNotice(member, [](CAutopilot& pilot) { FillForm(pilot, kWholeForm); }, &result, name.c_str(),
                       password.c_str()),
              "")
        << what;
    EXPECT_EQ(result, 1) << what;
    EXPECT_EQ(member.GetUserName(), std::string(c.m_NameKept, 'n')) << what;
    EXPECT_EQ(member.GetPassword(), std::string(c.m_PasswordKept, 'p')) << what;
    std::vector<std::string> saves;
    for (size_t i = before; i < m_Fake.Received().size(); ++i)
      if (m_Fake.Received()[i].rfind("SetUserInfo", 0) == 0) saves.push_back(m_Fake.Received()[i].c_str());
    ASSERT_EQ(saves.size(), 1u) << what;
    // An empty campaign code goes out as a pair of quotes; a non-empty one goes out bare.
    const std::string kept = c.m_CampaignKept ? std::string(c.m_CampaignKept, 'c') : "\"\"";
    // A prefix test: the record must begin with the cut name and password, in that order.
    EXPECT_EQ(saves[0].rfind("SetUserInfo = " + std::string(c.m_NameKept, 'n') + ", " +
                                 std::string(c.m_PasswordKept, 'p') + ", Ann, ",
                             0),
              0u)
        << what << ": " << saves[0];
    // The campaign code sits between the empty text after the nickname and the birth date.
    EXPECT_NE(saves[0].find(", Ace, \"\", " + kept + ", 19800517, "), std::string::npos) << what << ": " << saves[0];
  }
}

TEST_F(MemberForm, WhatTheScriptsMustHold) {
  // Each entry deletes one script line, replacing it with nothing. The run must then return 0
  // without ever showing the form.
  const std::pair<std::string, std::string> edits[] = {
      {"RANDOMNEWUSERICON = 1", ""},
      {"NICKMAYNOTBENNUMERIC = 0", ""},
      {"PLAYERICONS_OTHER = 4", ""},
      {"STR_PLAYERICONS = 10511, \"pictures/lobby/playericons.bmp\"", ""}};
  for (const auto& [from, to] : edits) {
    // The shipped script is written back before each edit, so every case removes exactly one line
    // rather than adding to the last case's edits.
    m_Folder.Write("xrs/mc_main.xrs", ShippedMainScript());
    RestartWith(from, to);
    StandBeside();
    bool shown = false;
    // This latches across passes, so a form shown even briefly fails the case.
    Pilot().EachPass([&](int32_t) { shown = shown || IsSectionShown(IDD_MEMBERINFO); });
    CMemberInfo member;
    EXPECT_EQ(RunMember(member, 1), 0) << from;
    EXPECT_FALSE(shown) << from;
  }
}

TEST_F(MemberForm, AMissingBirthYearControlStopsTheSaveWithoutANotice) {
  // The script's birth-year id is changed, so the form's birth-year control is not found under the
  // id the code asks for.
  RestartWith("IDC_MEMBER_BIRTHYEAR = 302", "IDC_MEMBER_BIRTHYEAR = 399");
  StandBeside();
  CMemberInfo member;
  bool noticed = false;
  CAutopilot& pilot = Pilot();
  pilot.EachPass([&](int32_t) { noticed = noticed || IsSectionShown(IDD_CLIENTMSG); });
  pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form");
  // FillForm fills three fields fewer than the whole form.
  FillForm(pilot, kWholeForm - 3);
  // The save must stop and hand back an editable form with no notice, and only then is the form
  // cancelled.
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "editing again")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 1), 0);
  EXPECT_FALSE(noticed);
  // No record may begin with SetUserInfo, so nothing was sent.
  for (const std::string& record : m_Fake.Received()) EXPECT_NE(record.rfind("SetUserInfo", 0), 0u);
}

TEST_F(MemberForm, WithoutACountryListTheComboHoldsOnlyThePrompt) {
  CCountryList::DumpList();
  CMemberInfo member;
  int32_t entries = -1;
  std::string first;
  Pilot()
      .Do(IDD_MEMBERINFO, [&](CDialog& d) {
        // A missing control or one that is not a combo gives -1, which fails the count check
        // rather than crashing.
        auto* combo = dynamic_cast<CCombobox*>(d.GetCtrl(IDC_MEMBER_COUNTRY));
        entries = combo ? combo->GetNumEntries() : -1;
        // Combo entries count from 1, so this reads the first and only entry.
        first = combo && combo->GetEntry(1) ? combo->GetEntry(1)->GetTextBuffer(0) : "";
      })
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 1), 0);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(first, "<Select country>");
}

// The preview against the sheet's cell as Python reads the file, and the arrows at both ends of
// each gender's range (6 own and 4 other icons).
TEST_F(MemberForm, TheIconPreviewIsTheSheetsCellAndTheArrowsStayInRange) {
  CMemberInfo member;
  std::vector<std::pair<int32_t, int32_t>> seen;  // gender, index after each run of presses
  std::vector<std::string> previews;
  // Pixels are written as rrggbb hex with one line per row. This is the same shape as the Python
  // tool's rows joined with newlines, and it gives "" when there is no preview.
  const auto preview = [&member] {
    const CBitmap* p = member.IconPreview();
    std::string rows;
    for (int32_t y = 0; p && y < p->m_Height; ++y) {
      for (int32_t x = 0; x < p->m_Width; ++x) {
        TRGBA c;
        p->GetPixel(x, y, &c);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", c.r, c.g, c.b);
        rows += hex;
      }
      rows += "\n";
    }
    return rows;
  };
  CAutopilot& pilot = Pilot(6000);
  pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form");
  // Queues count presses on one arrow, then one step that records gender, index and preview after
  // the last of them.
  const auto presses = [&](int32_t control, int32_t count) {
    for (int32_t i = 0; i < count; ++i) pilot.Press(IDD_MEMBERINFO, control);
    pilot.Do(IDD_MEMBERINFO, [&](CDialog&) {
      seen.emplace_back(member.GetGender(), member.GetIconIndex());
      previews.push_back(preview());
    });
  };
  // The twelve backward presses from index 0 must stop at the lower end rather than wrap.
  presses(IDC_MEMBER_ICONPREV, 12);
  // Fourteen forward presses overrun the 10 male icons (6 own plus 4 other) and must stop at index
  // 9.
  presses(IDC_MEMBER_ICONNEXT, 14);
  pilot.Click(IDD_MEMBERINFO, IDC_MEMBER_FEMALE);
  presses(IDC_MEMBER_ICONNEXT, 3);
  presses(IDC_MEMBER_ICONPREV, 5);
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 1), 0);
  // In order: male 0 after the backs, male 9 after the forwards, female 3 after three forwards,
  // and female 0 after five backs.
  const std::vector<std::pair<int32_t, int32_t>> want = {{0, 0}, {0, 9}, {1, 3}, {1, 0}};
  EXPECT_EQ(seen, want);
  // Cells: male 0 at (1, 1); the last other icon (3) at (3 x 49 + 1, 2 x 49 + 1); female 3 at
  // (3 x 49 + 1, 50); female 0 at (1, 50).
  const std::pair<int32_t, int32_t> cells[] = {{1, 1}, {148, 99}, {148, 50}, {1, 50}};
  const std::string sheet = std::string(VorrinDistDir()) + "/pictures/lobby/playericons.bmp";
  ASSERT_EQ(previews.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    std::string expected;
    // The tool gets the file path, then x, y, width and height, and returns the 48 by 48 cell as
    // rows that are joined the same way as preview's.
    for (const std::string& row :
         RunPythonTool("bmp_pixels.py", sheet + "\n" + std::to_string(cells[i].first) + " " +
                                            std::to_string(cells[i].second) + " 48 48"))
      expected += row + "\n";
    EXPECT_EQ(previews[i], expected) << i;
  }
}

// Records pushed while the form is open, as a server might send them.
TEST_F(MemberForm, UserInfoValuesAServerMayGetWrong) {
  // A 10 × 1024 = 10240-character text, read back through the first name's length.
  const std::string big(10 * 1024, 'x');
  struct SAge {
    int32_t m_Age;
    const char* m_Shown;
    int32_t m_Ticked;
  };
  // Expected results: ages 2 and 129 are shown; 1, 130, -5 and the int32 maximum show blank but
  // stay ticked. Age 0 leaves the box unticked and shows the member's own age.
  const SAge ages[] = {{0, "", XGUI_UNCHECKED}, {1, "", XGUI_CHECKED},   {2, "2", XGUI_CHECKED},
                       {129, "129", XGUI_CHECKED}, {130, "", XGUI_CHECKED}, {-5, "", XGUI_CHECKED},
                       {2147483647, "", XGUI_CHECKED}};
  struct SIcon {
    int32_t m_Sent, m_Kept;
  };
  // Icon indexes outside 0..9 are held at the nearer end: -1 becomes 0 and 1000000 becomes 9.
  // Index 4 is kept.
  const SIcon icons[] = {{-1, 0}, {1000000, 9}, {4, 4}};
  CMemberInfo member;
  std::vector<std::string> seen;
  CAutopilot& pilot = Pilot(6000);
  pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form");
  const auto push = [&](const std::string& what, const std::function<void(CKCBL&)>& build,
                        const std::function<std::string()>& read) {
    // Three queued steps: push the built record, give one idle pass for the form to take it, then
    // read the controls into seen.
    pilot.Do(IDD_MEMBERINFO, [this, build](CDialog&) { m_Fake.Push(xFakeRecordText(build)); }, what)
        .Do(IDD_MEMBERINFO, [](CDialog&) {}, "a pass for the record")
        .Do(IDD_MEMBERINFO, [&seen, what, read](CDialog&) { seen.push_back(what + ": " + read()); });
  };
  for (const SAge& a : ages)
    push("age " + std::to_string(a.m_Age),
         [a](CKCBL& r) {
           // Every text before the birth date is empty. The age is the last long, and the only
           // value that changes between cases.
           r.NewItem("UserInfo", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING,
                     "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "",
                     KSTRING, "", KSTRING, "19800517", KLONG, 5, KLONG, 0, KLONG, a.m_Age, KEND);
         },
         [] {
           return ControlText(IDD_MEMBERINFO, IDC_MEMBER_AGE) + "/" +
                  std::to_string(ControlState(IDD_MEMBERINFO, IDC_MEMBER_SHOWAGE));
         });
  for (const SIcon& i : icons)
    push("icon " + std::to_string(i.m_Sent),
         [i](CKCBL& r) {
           // The birth-date text here is "x", and the year field reads back empty in all three
           // icon cases.
           r.NewItem("UserInfo", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING,
                     "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "",
                     KSTRING, "", KSTRING, "x", KLONG, 5, KLONG, 7, KLONG, 0, KLONG, i.m_Sent, KLONG, 0, KEND);
         },
         [&member] {
           return std::to_string(member.GetIconIndex()) + "/" + std::to_string(member.GetGender()) + "/" +
                  ControlText(IDD_MEMBERINFO, IDC_MEMBER_BIRTHYEAR) + "/" +
                  std::to_string(ControlState(IDD_MEMBERINFO, IDC_MEMBER_CHOICE));
         });
  push("texts of 10 KB, a country not in the list, wrong kinds",
       [big](CKCBL& r) {
         // The first text is 10 KB, a long sits where a text belongs, and the country code "ZZ" is
         // absent from the list.
         r.NewItem("UserInfo", KSTRING, big.c_str(), KLONG, 7, KSTRING, "Berg", KSTRING, "", KSTRING, "", KSTRING, "",
                   KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "ZZ", KEND);
       },
       [] {
         const std::string first = ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME);
         auto* combo = dynamic_cast<CCombobox*>(SectionControl(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY));
         // Reads the first name's length instead of its text, so the 10 KB value compares as the
         // number 10240.
         return std::to_string(first.size()) + "/" + ControlText(IDD_MEMBERINFO, IDC_MEMBER_MIDDLENAME) + "/" +
                ControlText(IDD_MEMBERINFO, IDC_MEMBER_LASTNAME) + "/" +
                std::to_string(combo ? combo->GetSelected() : -1) + "/" +
                ControlText(IDD_MEMBERINFO, IDC_MEMBER_NUMBER);
       });
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(RunMember(member, 1), 0);
  // An age not shown to others is still shown to him, from his birth date (17 May 1980).
  TDate today{};
  GetCurrentDate(&today);
  // Years since 1980, less one while today is still before 17 May in the current year.
  const int32_t own = today.year - 1980 - (today.month < 5 || (today.month == 5 && today.day < 17) ? 1 : 0);
  const std::vector<std::string> want = {
      "age 0: " + std::to_string(own) + "/" + std::to_string(XGUI_UNCHECKED),    "age 1: /" + std::to_string(XGUI_CHECKED),
      "age 2: 2/" + std::to_string(XGUI_CHECKED),     "age 129: 129/" + std::to_string(XGUI_CHECKED),
      "age 130: /" + std::to_string(XGUI_CHECKED),    "age -5: /" + std::to_string(XGUI_CHECKED),
      "age 2147483647: /" + std::to_string(XGUI_CHECKED),
      "icon -1: 0/0//" + std::to_string(XGUI_UNCHECKED),
      "icon 1000000: 9/0//" + std::to_string(XGUI_UNCHECKED),
      "icon 4: 4/0//" + std::to_string(XGUI_UNCHECKED),
      // A number where a text belongs reads as its text.
      "texts of 10 KB, a country not in the list, wrong kinds: 10240/7/Berg/1/OFFLINE"};
  // The ten pushes must be read back in order, ages first, then icons, then the mixed record.
  EXPECT_EQ(seen, want);
}

// A refused save returns to editing with the server's words (or a stand-in), and an age check
// that says nothing has its own stand-in.
TEST_F(MemberForm, RepliesWithoutTheirWords) {
  struct SCase {
    const char* m_What;
    std::string m_Record;
    std::string m_Notice;
    int32_t m_Step;  // after the notice
  };
  // The first two replies refuse the save and return to editing. The age denial leaves the details
  // saved, so that run returns 1.
  const SCase cases[] = {
      {"refused", "SetUserInfo\nMessage = \"Address not accepted.\"\n", "Address not accepted.", CMemberInfo::STEP_EDIT},
      {"refused in silence", "SetUserInfo\n", "Unable to get error message", CMemberInfo::STEP_EDIT},
      {"age denied in silence", "AgeVerification = TRUE, FALSE\n", "Unable to get 'age denied' message.",
       CMemberInfo::STEP_SAVED},
  };
  for (const SCase& c : cases) {
    CMemberInfo member;
    std::string notice;
    int32_t step = -1;
    CAutopilot& pilot = Pilot();
    // The reply is pushed once the form is editable, with no OK pressed, and the test waits for
    // the notice it causes.
    pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form")
        .Do(IDD_MEMBERINFO, [&](CDialog&) { m_Fake.Push(c.m_Record); }, "the reply")
        .When([] { return IsSectionShown(IDD_CLIENTMSG); },
              [&] {
                notice = TakeNotice().second;
                // The step is taken as the notice shows, to prove a refusal puts the form back
                // into editing.
                step = member.GetStep();
              },
              "the notice");
    // Only a refusal leaves a form open that must be cancelled; the age-denied run ends on its
    // own.
    if (c.m_Step == CMemberInfo::STEP_EDIT) pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
    EXPECT_EQ(RunMember(member, 1), c.m_Step == CMemberInfo::STEP_SAVED ? 1 : 0) << c.m_What;
    EXPECT_EQ(notice, c.m_Notice) << c.m_What;
    if (c.m_Step == CMemberInfo::STEP_EDIT) {
      EXPECT_EQ(step, c.m_Step) << c.m_What;
    }
  }
}

}  // namespace
