// The member details for play for fun, against the local user process over the folder's player
// database: an existing player saves at once, a first start makes "vorrin", and a new member's
// form is filled from the database first.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "casino/connection/clientinfonode.h"
#include "casino/localuser/userprocessnode.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resflags.h"
#include "memberfixture.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/tables.h"

namespace {

// The same node number goes to the local process's Init and to the client's info node.
constexpr uint32_t kLocalNode = 1111;

template <size_t N>
void Put(char (&field)[N], const char* text) {
  // snprintf cuts the text to N-1 characters and always ends the field with a terminator, so an
  // over-long value cannot run past the fixed array.
  std::snprintf(field, N, "%s", text);
}

// "vorrin" with every detail the form shows.
c2stovaUser Vorrin() {
  // The age shown, 51, is 2026 minus the 1975 birth year. Gender 1, icon 2 and yes/no 1 are never
  // typed by the tests, so they show whether a save keeps fields the form does not edit.
  c2stovaUser u;
  Put(u.m_UserName, "vorrin");
  Put(u.m_Password, "gravelin");
  Put(u.m_FirstName, "Vera");
  Put(u.m_LastName, "Lund");
  Put(u.m_Address1, "Elmvej 4");
  Put(u.m_PostalCode, "8000");
  Put(u.m_City, "Aarhus");
  Put(u.m_Country, "DK");
  Put(u.m_Contact1, "+45 5555");
  Put(u.m_Contact2, "vera@example.dk");
  Put(u.m_Nickname, "Vee");
  Put(u.m_BirthDate, "19750302");
  Put(u.m_FreeText, "Hi");
  u.m_Gender = 1;
  u.m_IconIndex = 2;
  u.m_AgeShown = 51;
  u.m_YesNo = 1;
  u.m_Cash = TStovaMoney("1500");
  return u;
}

class MemberForFun : public CMemberTest {
 protected:
  void TearDown() override {
    // The local process is stopped before the base teardown deletes the client.
    if (m_pLocal) m_pLocal->Exit();
    m_pLocal.reset();
    CMemberTest::TearDown();
  }
  void AddVorrin() {
    const c2stovaUser u = Vorrin();
    uint32_t id = 0;
    int32_t ok = 0;
    // CreateUser reports success twice, by its return and by ok, and both must be 1 before the
    // test goes on.
    ASSERT_EQ(m_pDb->CreateUser(&u, id, "", "", "", "", "", "EN", "", ok), 1);
    ASSERT_EQ(ok, 1);
  }
  // The local user process beside the client's node; logged in as "vorrin" when asked.
  void StartLocal(bool logIn) {
    m_pLocal = std::make_unique<CUserProcessNode>();
    ASSERT_EQ(m_pLocal->Init(111111, kLocalNode), 1);
    m_pNode.reset(MakeClientInfoNode(kLocalNode, 0));
    ASSERT_NE(m_pNode, nullptr);
    if (!logIn) return;
    // The login is done by hand over the node: the packet is sent, one Ticker lets the local
    // process handle it, and the reply is read and freed before its mode is checked.
    ASSERT_EQ(m_pNode->SendInit(), 1);
    m_pNode->NewItem("Login", KSTRING, "vorrin", KSTRING, "gravelin", KEND);
    ASSERT_EQ(m_pNode->SendKCBLPacket(), 1);
    m_pLocal->Ticker();
    ASSERT_EQ(m_pNode->RecvKCBLPacket(), 1);
    m_pNode->RecvKCBLFree();
    ASSERT_EQ(m_pLocal->GetMode(), USERPROC_LOGGEDIN);
  }
  int32_t Run(CMemberInfo& member, int32_t newMember) {
    const int32_t result = member.Run(nullptr, m_pNode.get(), m_pLocal.get(), Click(), "vorrin", "gravelin",
                                      newMember, "");
    m_pPilot.reset();
    return result;
  }
  // Text columns of vorrin's row as Python's sqlite3 reads them, joined with "|".
  std::string Row(const std::string& columns) {
    const auto rows = RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) + "\nSELECT " + columns +
                                                         " FROM users WHERE name = 'vorrin'");
    // Anything but exactly one row comes back as <n rows>, so a missing or duplicated vorrin shows
    // in the failure message.
    if (rows.size() != 1) return "<" + std::to_string(rows.size()) + " rows>";
    std::string out;
    std::istringstream cells(rows[0]);
    // Cells arrive tab-separated and hex-encoded, and each is decoded before joining, so two cells
    // read as, for example, Vera|Aarhus.
    for (std::string cell; std::getline(cells, cell, '\t');) out += (out.empty() ? "" : "|") + FromHex(cell);
    return out;
  }
  std::unique_ptr<CUserProcessNode> m_pLocal;
};

TEST_F(MemberForFun, AnExistingPlayerSavesAtOnce) {
  AddVorrin();
  StartLocal(true);
  CMemberInfo member;
  bool confirmed = false;
  std::string number;
  int32_t choice = -1;
  uint32_t choiceFlags = 0;
  CAutopilot& pilot = Pilot();
  // Records whether the confirmation section appeared on any pass. An existing player's save must
  // never show it.
  pilot.EachPass([&](int32_t) { confirmed = confirmed || IsSectionShown(IDD_MEMBERCONFIRM); });
  // The controls are read only when the form is in edit and the first name shows Vera, that is,
  // once the stored values have reached it.
  pilot
      .When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT &&
                               ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME) == "Vera"; },
            [&] {
              number = ControlText(IDD_MEMBERINFO, IDC_MEMBER_NUMBER);
              choice = ControlState(IDD_MEMBERINFO, IDC_MEMBER_CHOICE);
              if (CControlBase* box = SectionControl(IDD_MEMBERINFO, IDC_MEMBER_CHOICE)) choiceFlags = box->GetFlags();
            },
            "vorrin's details")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, "Lucky7")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_FREETEXT, "Back again")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  EXPECT_EQ(Run(member, 0), 1);
  EXPECT_FALSE(confirmed);
  // With no server link, the member number reads OFFLINE.
  EXPECT_EQ(number, "OFFLINE");
  // For fun the choice takes no click (drawn in the disabled face) and shows what the record holds;
  // the stored choice is saved again as it was.
  EXPECT_EQ(choice, XGUI_CHECKED);
  EXPECT_NE(choiceFlags & CNTRL_READONLY, 0u);
  EXPECT_EQ(member.GetChoice(), 1);
  EXPECT_EQ(Row("nickname, free_text, first_name, city, country, birth_date"),
            "Lucky7|Back again|Vera|Aarhus|DK|19750302");
  // A second connection reads the stored user back and shows that gender, icon and yes/no, which
  // the form left alone, survive the save.
  CStovaConn db;
  ASSERT_EQ(db.Init(), 1);
  uint32_t id = 0;
  int32_t found = 0;
  ASSERT_EQ(db.GetUserId("vorrin", id, found), 1);
  c2stovaUser read;
  c2stovaUser* into = &read;
  ASSERT_EQ(db.GetUserInfo(id, into, found), 1);
  EXPECT_STREQ(read.m_Nickname, "Lucky7");
  EXPECT_EQ(read.m_Gender, 1);
  EXPECT_EQ(read.m_IconIndex, 2);
  EXPECT_EQ(read.m_YesNo, 1);
  db.Exit();
}

TEST_F(MemberForFun, AFirstStartMakesVorrin) {
  // With no login and no vorrin in the database, the form must open empty and editable.
  StartLocal(false);
  CMemberInfo member;
  int32_t firstState = -1;
  std::string firstText = "-";
  CAutopilot& pilot = Pilot();
  pilot.When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; },
             [&] {
               firstState = ControlState(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME);
               firstText = ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME);
             },
             "the empty form");
  const std::pair<int32_t, const char*> texts[] = {
      {IDC_MEMBER_NICKNAME, "Newbie"},  {IDC_MEMBER_FIRSTNAME, "Nils"},     {IDC_MEMBER_LASTNAME, "Holm"},
      {IDC_MEMBER_ADDRESS1, "Ringvej 9"}, {IDC_MEMBER_POSTALCODE, "5000"}, {IDC_MEMBER_CITY, "Odense"},
      {IDC_MEMBER_CONTACT1, "+45 1111"}, {IDC_MEMBER_CONTACT2, "nils@example.dk"}, {IDC_MEMBER_BIRTHYEAR, "1990"}};
  for (const auto& [control, text] : texts) pilot.SetText(IDD_MEMBERINFO, control, text);
  pilot.Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountryNamed(d, "Denmark"); });
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  // Row finds the new player by the name vorrin that Run passed in.
  EXPECT_EQ(Run(member, 1), 1);
  EXPECT_NE(firstState, XGUI_DISABLED);
  EXPECT_EQ(firstText, "");
  // Only the birth year 1990 was typed, and it is stored as 19900101. Denmark, picked from the
  // list, is stored as DK.
  EXPECT_EQ(Row("first_name, last_name, address1, postal_code, city, country, contact1, contact2, nickname, "
                "birth_date"),
            "Nils|Holm|Ringvej 9|5000|Odense|DK|+45 1111|nils@example.dk|Newbie|19900101");
}

TEST_F(MemberForFun, ANewMembersFormIsFilledFromTheDatabase) {
  // vorrin exists but is not logged in, and a new member's form is still filled from the stored
  // row.
  AddVorrin();
  StartLocal(false);
  CMemberInfo member;
  std::vector<std::string> seen;
  Pilot()
      .When([&member] { return member.GetStep() == CMemberInfo::STEP_EDIT; }, [] {}, "the form")
      .Do(IDD_MEMBERINFO, [&](CDialog& d) {
        for (int32_t id : {IDC_MEMBER_FIRSTNAME, IDC_MEMBER_LASTNAME, IDC_MEMBER_ADDRESS1, IDC_MEMBER_POSTALCODE,
                           IDC_MEMBER_CITY, IDC_MEMBER_CONTACT1, IDC_MEMBER_CONTACT2, IDC_MEMBER_NICKNAME,
                           IDC_MEMBER_FREETEXT, IDC_MEMBER_BIRTHYEAR, IDC_MEMBER_NUMBER, IDC_MEMBER_AGE})
          seen.push_back(ControlText(IDD_MEMBERINFO, id));
        auto* combo = dynamic_cast<CCombobox*>(d.GetCtrl(IDC_MEMBER_COUNTRY));
        CControlBase* shown = combo ? combo->GetSelectedControl() : nullptr;
        seen.push_back(shown ? shown->GetTextBuffer(0) : "");
        // Gender and icon are read from the member rather than from controls, and must hold the
        // stored 1 and 2.
        seen.push_back(std::to_string(member.GetGender()) + "/" + std::to_string(member.GetIconIndex()));
      })
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  EXPECT_EQ(Run(member, 1), 0);
  // The birth year shows 1975 from 19750302, the age field shows the stored 51, and the country
  // code DK shows as Denmark.
  EXPECT_EQ(seen, (std::vector<std::string>{"Vera", "Lund", "Elmvej 4", "8000", "Aarhus", "+45 5555",
                                            "vera@example.dk", "Vee", "Hi", "1975", "OFFLINE", "51", "Denmark",
                                            "1/2"}));
}

}  // namespace
