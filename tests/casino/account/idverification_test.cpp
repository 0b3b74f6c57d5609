// The identity document dialog on the shipped main script, with "today" set by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "casino/account/accountids.h"
#include "casino/account/idverification.h"
#include "casino/startup/clientresources.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "stova/idverification.h"
#include "protectionfixture.h"
#include "support/casinotest.h"
#include "support/controlreaders.h"
#include "support/testdate.h"

namespace {

// Builds a record as the server would send it. The server date defaults to 20261212, the same day
// the fixture fixes as today, so validity and the year list agree unless a test sets them apart.
BTable_cust_id_verification Record(int32_t type, const char* number, const char* place, const char* expiry,
                                   const char* serverDate = "20261212") {
  BTable_cust_id_verification r;
  r.SetTypeOfVerification(type);
  r.SetNumber(number);
  r.SetPlaceOfIssue(place);
  r.SetExpireDate(expiry);
  r.SetServerDate(serverDate);
  return r;
}

// Flattens the four fields the dialog edits into type|number|place|expiry. The server date is left
// out, so a test that cares about it checks it on its own.
std::string Text(const BTable_cust_id_verification& r) {
  return std::to_string(r.nGetTypeOfVerification()) + "|" + r.sGetNumber() + "|" + r.sGetPlaceOfIssue() + "|" +
         r.sGetExpireDate();
}

// Finds a control only while the identity section is shown. Returns null when the dialog is closed
// or the control with that id is not a combobox.
CCombobox* Combo(int32_t id) {
  CDialog* dialog = ShownSection(IDD_IDVERIFICATION);
  return dialog ? dynamic_cast<CCombobox*>(dialog->GetCtrl(id)) : nullptr;
}
// Yields -1 when the list cannot be found, which matches no real entry, since entries count from
// 1.
int32_t Entry(int32_t id) { return Combo(id) ? Combo(id)->GetSelected() : -1; }
// Returns -1 when the dialog or its OK control is missing, so a test expecting XGUI_DISABLED or
// XGUI_RELEASED fails rather than passing by accident.
int32_t OkState() {
  CDialog* dialog = ShownSection(IDD_IDVERIFICATION);
  return dialog && dialog->GetCtrl(IDC_IDVER_OK) ? dialog->GetCtrl(IDC_IDVER_OK)->GetState() : -1;
}
// Picks an entry as the player does: the selection, then the change event.
void Pick(CDialog& dialog, int32_t id, int32_t entry) {
  auto* combo = dynamic_cast<CCombobox*>(dialog.GetCtrl(id));
  ASSERT_NE(combo, nullptr);
  combo->SetSelected(entry);
}

class IdVerification : public CCasinoTest {
 protected:
  // Each test starts a fresh client on the shipped main script. StartClient must return 1, or the
  // test stops before any dialog is tried.
  void SetUp() override {
    CCasinoTest::SetUp();
    m_Folder.Write("xrs/mc_main.xrs", ShippedMainScript());
    ASSERT_EQ(StartClient(), 1);
  }
  int32_t Run(BTable_cust_id_verification& record) { return RunIdVerification(GetMainResources(), &record); }
  // Fixes the date the year list is built from. Whether an expiry has passed is judged against the
  // record's server date instead, as the second test shows by making the two differ.
  CTestDate m_Today{2026, 12, 12};
};

// An expiry after the server date needs no dialog at all: any autopilot pass fails the test, and
// the record, a passport and so type 0, comes back unchanged.
TEST_F(IdVerification, AValidRecordNeedsNoDialog) {
  BTable_cust_id_verification r = Record(IDVER_TYPE_PASSPORT, "P123", "Oslo", "20300101");
  Autopilot().EachPass([](int32_t) { ADD_FAILURE() << "a pass ran"; });
  EXPECT_EQ(Run(r), IDVER_ALREADY_VALID);
  EXPECT_EQ(Autopilot().Passes(), 0);
  EXPECT_EQ(Text(r), "0|P123|Oslo|20300101");
}

TEST_F(IdVerification, TheRecordSurvivesTheControlsAndOkWritesItBack) {
  // Expired against the server's date: the dialog opens with the record's values.
  BTable_cust_id_verification r = Record(IDVER_TYPE_DRIVING_LICENCE, "DL-77", "Bergen", "20270315", "20280101");
  // Each entry is one ahead of its value. Type 2 shows as entry 3. The year list reads ----, 2026,
  // 2027, so 2027 is entry 3. March is entry 4 and the 15th is entry 16.
  Autopilot()
      .Do(IDD_IDVERIFICATION, [](CDialog&) {
        EXPECT_EQ((std::vector<int32_t>{Entry(IDC_IDVER_TYPE), Entry(IDC_IDVER_YEAR), Entry(IDC_IDVER_MONTH),
                                        Entry(IDC_IDVER_DAY)}),
                  (std::vector<int32_t>{3, 3, 4, 16}));
        EXPECT_EQ(ControlText(IDD_IDVERIFICATION, IDC_IDVER_NUMBER), "DL-77");
        EXPECT_EQ(ControlText(IDD_IDVERIFICATION, IDC_IDVER_PLACE), "Bergen");
        EXPECT_EQ(OkState(), XGUI_DISABLED) << "expired on the server's date";
      }, "read the controls")
      .Do(IDD_IDVERIFICATION, [](CDialog& d) { Pick(d, IDC_IDVER_YEAR, 5); }, "pick 2029")
      .Do(IDD_IDVERIFICATION, [](CDialog&) { EXPECT_EQ(OkState(), XGUI_RELEASED); }, "see OK enabled")
      .Press(IDD_IDVERIFICATION, IDC_IDVER_OK);
  // Year entry 5 is 2029, so the expiry becomes 20290315, after the server date 20280101. OK
  // enables, and pressing it returns IDVER_CONFIRMED with type 2 and the new expiry written back.
  EXPECT_EQ(Run(r), IDVER_CONFIRMED);
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(Text(r), "2|DL-77|Bergen|20290315");
  // The server date is not one of the dialog's fields, so it passes through untouched.
  EXPECT_STREQ(r.sGetServerDate(), "20280101");
}

TEST_F(IdVerification, ANewMemberSeesThePassportAndOkWaitsForEveryField) {
  BTable_cust_id_verification r;  // type -1, nothing else
  // Type -1 shows entry 1, the passport, and the year shows ----. Month entry 7 and day entry 2
  // then give June and the 1st.
  Autopilot()
      .Do(IDD_IDVERIFICATION, [](CDialog&) {
        EXPECT_EQ(Entry(IDC_IDVER_TYPE), 1);
        EXPECT_EQ(Entry(IDC_IDVER_YEAR), 1);
        EXPECT_EQ(OkState(), XGUI_DISABLED);
      }, "see it empty")
      .SetText(IDD_IDVERIFICATION, IDC_IDVER_NUMBER, "X1")
      .SetText(IDD_IDVERIFICATION, IDC_IDVER_PLACE, "Tromso")
      .Do(IDD_IDVERIFICATION, [](CDialog& d) {
        Pick(d, IDC_IDVER_MONTH, 7);
        Pick(d, IDC_IDVER_DAY, 2);
      }, "pick June 1st")
      .Do(IDD_IDVERIFICATION, [](CDialog&) { EXPECT_EQ(OkState(), XGUI_DISABLED) << "the year is still ----"; },
          "see OK disabled")
      .Do(IDD_IDVERIFICATION, [](CDialog& d) { Pick(d, IDC_IDVER_YEAR, 2); }, "pick this year")
      .Do(IDD_IDVERIFICATION, [](CDialog&) { EXPECT_EQ(OkState(), XGUI_DISABLED) << "June is past"; },
          "see the past refused")
      .Do(IDD_IDVERIFICATION, [](CDialog& d) { Pick(d, IDC_IDVER_YEAR, 3); }, "pick next year")
      .Do(IDD_IDVERIFICATION, [](CDialog&) { EXPECT_EQ(OkState(), XGUI_RELEASED); }, "see OK enabled")
      .Press(IDD_IDVERIFICATION, IDC_IDVER_OK);
  // The server date is set after the script is queued but before Run. Picking 2026 gives 20260601,
  // before 20261212, so OK stays disabled until 2027 gives 20270601.
  r.SetServerDate("20261212");
  EXPECT_EQ(Run(r), IDVER_CONFIRMED);
  EXPECT_EQ(Text(r), "0|X1|Tromso|20270601");
}

TEST_F(IdVerification, TypesAndYearsOutsideTheListsShowTheFirstEntries) {
  // Types 99 and -1 fall outside the three listed types and show entry 1. Expiry years before
  // 2026, past the last listed year 2124, all zero, malformed or empty show entry 1 (----), while
  // 2027 shows entry 3.
  const struct {
    int32_t type;
    const char* expiry;
    int32_t yearEntry;
  } cases[] = {{99, "20270101", 3}, {-1, "21500101", 1}, {1, "20240101", 1},
               {0, "00000000", 1}, {2, "2024-13-45", 1}, {2, "", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.expiry);
    // Every case has an empty number, and the test expects the dialog to open for each one, even
    // 20270101, which lies after the server date.
    BTable_cust_id_verification r = Record(c.type, "", "Oslo", c.expiry);
    bool seen = false;
    Autopilot()
        .Do(IDD_IDVERIFICATION, [&](CDialog&) {
          seen = true;
          EXPECT_EQ(Entry(IDC_IDVER_TYPE), c.type >= 0 && c.type < 3 ? c.type + 1 : 1);
          EXPECT_EQ(Entry(IDC_IDVER_YEAR), c.yearEntry);
          EXPECT_EQ(ControlText(IDD_IDVERIFICATION, IDC_IDVER_PLACE), "Oslo");
          EXPECT_EQ(OkState(), XGUI_DISABLED);
        }, "read the lists")
        .Press(IDD_IDVERIFICATION, IDC_IDVER_CANCEL);
    EXPECT_EQ(Run(r), IDVER_CANCELLED);
    EXPECT_TRUE(seen);
    EXPECT_EQ(Text(r), std::to_string(c.type) + "||Oslo|" + c.expiry) << "cancel keeps the record";
  }
}

TEST_F(IdVerification, TheYearListStartsToday) {
  for (const auto& [y, m, d] : {std::tuple{2026, 12, 31}, std::tuple{2028, 2, 29}}) {
    // The date changes between cases, and each Run's list follows it, so the list is built from
    // the date current when the dialog opens.
    m_Today.Set(y, m, d);
    BTable_cust_id_verification r;
    std::vector<std::string> years;
    Autopilot()
        .Do(IDD_IDVERIFICATION, [&](CDialog&) {
          CCombobox* combo = Combo(IDC_IDVER_YEAR);
          ASSERT_NE(combo, nullptr);
          for (int32_t i = 1; i <= combo->GetNumEntries(); ++i) years.push_back(combo->GetEntry(i)->GetTextBuffer(0));
        }, "read the years")
        .Press(IDD_IDVERIFICATION, IDC_IDVER_CANCEL);
    EXPECT_EQ(Run(r), IDVER_CANCELLED);
    // The list has 100 entries: ---- then 99 years from today's year. So 2026-12-31 gives 2026 to
    // 2124, and the leap day 2028-02-29 gives 2028 to 2126.
    ASSERT_EQ(years.size(), 100u);
    EXPECT_EQ(years[0], "----");
    EXPECT_EQ(years[1], std::to_string(y));
    EXPECT_EQ(years[99], std::to_string(y + 98));
  }
}

TEST_F(IdVerification, WithoutItsSectionOrAControlNothingIsAsked) {
  BTable_cust_id_verification r;
  EXPECT_EQ(RunIdVerification(nullptr, &r), IDVER_NOTHING_ASKED);
  // Each case edits one piece of the script text: the day list is moved to another id, the
  // window's Create gets a non-number, or the window id is renamed so no section exists. Only the
  // first two must print a diagnostic.
  const struct {
    const char* name;
    const char* from;
    const char* to;
    const char* diagnostic;
  } cases[] = {
      {"a day list under another id", "{ = Combobox, IDC_IDVER_DAY\n", "{ = Combobox, IDC_IDVER_EXPIRY_LABEL\n",
       "CIdVerificationDialog: section 3400 lacks a control of the document"},
      {"a section that cannot be built", "{ = Window, IDD_IDVERIFICATION\n    Create = \"Identity document\", 0, 0,",
       "{ = Window, IDD_IDVERIFICATION\n    Create = \"Identity document\", 0, zero,",
       "CIdVerificationDialog: section 3400 cannot be built"},
      {"no section", "{ = Window, IDD_IDVERIFICATION\n", "{ = Window, IDD_IDVERIFICATION_GONE\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The shipped script is written again before each edit, so each case changes only its own text
    // and not the one left by the previous case.
    m_Folder.Write("xrs/mc_main.xrs", ShippedMainScript());
    EditMainScript(c.from, c.to);
    ASSERT_EQ(RestartClient(), 1);
    // Diagnostics are on only around the run, with stderr captured, so the message can be searched
    // for and the next case starts with them off.
    xSetDiagnostics(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(r), IDVER_NOTHING_ASKED);
    const std::string printed = testing::internal::GetCapturedStderr();
    xSetDiagnostics(0);
    if (c.diagnostic)
      EXPECT_NE(printed.find(c.diagnostic), std::string::npos) << printed;
    else
      EXPECT_EQ(printed.find("CIdVerificationDialog"), std::string::npos) << printed;
    // No case may leave the identity section on screen.
    EXPECT_FALSE(IsSectionShown(IDD_IDVERIFICATION));
  }
}

}  // namespace
