// The member form keeps what it shows: a player who types more than the player database keeps into
// a field sees the field stop where the database stops, so the details shown before OK are the
// details stored (read back with SQLite itself) and shown again in My details.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "casino/account/memberids.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "road/kit/roaddb.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"

namespace {

struct SLongField {
  int32_t m_Control;
  const char* m_Column;
  std::string m_Typed;
};

// Every text field of the form, each given more than its column keeps.
const SLongField kLongFields[] = {
    {IDC_MEMBER_FIRSTNAME, "first_name", std::string(70, 'F')},
    {IDC_MEMBER_MIDDLENAME, "middle_name", std::string(45, 'M')},
    {IDC_MEMBER_LASTNAME, "last_name", std::string(45, 'L')},
    {IDC_MEMBER_ADDRESS1, "address1", "Long Road " + std::string(60, '1')},
    {IDC_MEMBER_ADDRESS2, "address2", std::string(65, '2')},
    {IDC_MEMBER_ADDRESS3, "address3", std::string(65, '3')},
    {IDC_MEMBER_ADDRESS4, "address4", std::string(65, '4')},
    {IDC_MEMBER_POSTALCODE, "postal_code", "1234567890123456"},
    {IDC_MEMBER_CITY, "city", "Llanfairpwllgwyngyllgogerychwyrndrobwll"},
    {IDC_MEMBER_STATE, "state", "T10"},
    {IDC_MEMBER_CONTACT1, "contact1", "+47 1234 5678 9012 3456 7890"},
    {IDC_MEMBER_CONTACT2, "contact2", std::string(70, 'e') + "@example.no"},
    {IDC_MEMBER_NICKNAME, "nickname", "Acesandeightsforever1234"},
};

constexpr int32_t kInfoDesk = 3100;

class MemberLimitsRoad : public CRoadTest {
 protected:
  // OK on the first form, then from the lobby to My details (read there), and back to the lobby.
  void OkThenReadMyDetails(const std::function<void()>& read) {
    Pilot()
        .Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
        .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
              "the lobby")
        .Click(IDD_LOBBY, IDC_LOBBY_INFODESK)
        .Click(kInfoDesk, IDC_INFODESK_DETAILS)
        .When([] { return IsSectionShown(IDD_MEMBERINFO) && !ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME).empty(); },
              read, "My details")
        .Click(IDD_MEMBERINFO, IDC_MEMBER_CANCEL)
        .When([] { return !IsSectionShown(IDD_MEMBERINFO); }, [] {}, "the info desk again")
        .Click(kInfoDesk, IDC_INFODESK_CLOSE)
        .When([] { return !IsSectionShown(kInfoDesk); }, [] {}, "the lobby again");
    LeaveTheLobby(Pilot());
  }
};

TEST_F(MemberLimitsRoad, EveryFieldShowsNoMoreThanTheDatabaseKeeps) {
  std::map<int32_t, std::string> shown, shownAgain;
  Pilot().Click(4000, IDB_FORFUN);
  FillMemberForm(Pilot());
  for (const SLongField& field : kLongFields) Pilot().Type(IDD_MEMBERINFO, field.m_Control, field.m_Typed);
  Pilot()
      .Do(IDD_MEMBERINFO,
          [&](CDialog&) {
            for (const SLongField& field : kLongFields) shown[field.m_Control] = ControlText(IDD_MEMBERINFO, field.m_Control);
          },
          "read the form before OK of");
  OkThenReadMyDetails([&] {
    for (const SLongField& field : kLongFields) shownAgain[field.m_Control] = ControlText(IDD_MEMBERINFO, field.m_Control);
  });
  EXPECT_EQ(RunMain(), 1);

  const CRoadDatabase db(m_Folder.File("c2user.stova"));
  for (const SLongField& field : kLongFields) {
    SCOPED_TRACE(field.m_Column);
    const std::string stored = db.Detail("vorrin", field.m_Column);
    EXPECT_EQ(shown[field.m_Control], stored) << "shown before OK";
    EXPECT_EQ(shownAgain[field.m_Control], stored) << "shown in My details";
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(field.m_Typed.compare(0, stored.size(), stored), 0) << "what was typed, from its start";
  }
}

// My details for fun shows what the first form took: the news the player chose (ticked, in the
// face of a box that takes no click for fun) and his age from his birth date, as the first form
// showed it.
TEST_F(MemberLimitsRoad, MyDetailsShowsTheChoiceAndTheAgeTheFirstFormTook) {
  std::string firstAge, age;
  int32_t firstChoice = 0, choice = 0;
  uint32_t choiceFlags = 0;
  Pilot().Click(4000, IDB_FORFUN);
  FillMemberForm(Pilot());
  Pilot()
      .Do(IDD_MEMBERINFO,
          [&](CDialog&) {
            firstAge = ControlText(IDD_MEMBERINFO, IDC_MEMBER_AGE);
            firstChoice = ControlState(IDD_MEMBERINFO, IDC_MEMBER_CHOICE);
          },
          "read the first form of");
  OkThenReadMyDetails([&] {
    age = ControlText(IDD_MEMBERINFO, IDC_MEMBER_AGE);
    choice = ControlState(IDD_MEMBERINFO, IDC_MEMBER_CHOICE);
    if (CControlBase* box = SectionControl(IDD_MEMBERINFO, IDC_MEMBER_CHOICE)) choiceFlags = box->GetFlags();
  });
  EXPECT_EQ(RunMain(), 1);
  const CRoadDatabase db(m_Folder.File("c2user.stova"));
  EXPECT_EQ(firstChoice, XGUI_CHECKED);
  EXPECT_EQ(db.Detail("vorrin", "yes_no"), "1") << "the record holds the news chosen";
  EXPECT_EQ(choice, XGUI_CHECKED) << "My details shows it";
  EXPECT_NE(choiceFlags & CNTRL_READONLY, 0u) << "a box that takes no click for fun";
  EXPECT_FALSE(firstAge.empty());
  EXPECT_EQ(age, firstAge);
}

}  // namespace
