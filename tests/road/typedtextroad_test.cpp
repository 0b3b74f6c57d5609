// Texts a player types that the record text treats specially (a ";" first, braces, brackets,
// quotes, blanks at the ends) typed key by key into every text field of the member form, on a first
// start and then in "My details" from the lobby, one start for each text so that every field has
// had every text: the player database keeps each as the field showed it, and the values behind them
// (the birth date, the icon, the news choice) stay in their places.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "road/kit/roaddb.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/typedtexts.h"

namespace {

constexpr const char* kPlayer = "vorrin";

struct SField {
  int32_t m_Control;
  const char* m_Column;
};
const SField kFields[] = {
    {IDC_MEMBER_NICKNAME, "nickname"},   {IDC_MEMBER_FIRSTNAME, "first_name"}, {IDC_MEMBER_MIDDLENAME, "middle_name"},
    {IDC_MEMBER_LASTNAME, "last_name"},  {IDC_MEMBER_ADDRESS1, "address1"},    {IDC_MEMBER_ADDRESS2, "address2"},
    {IDC_MEMBER_ADDRESS3, "address3"},   {IDC_MEMBER_ADDRESS4, "address4"},    {IDC_MEMBER_POSTALCODE, "postal_code"},
    {IDC_MEMBER_CITY, "city"},           {IDC_MEMBER_STATE, "state"},          {IDC_MEMBER_CONTACT1, "contact1"},
    {IDC_MEMBER_CONTACT2, "contact2"},   {IDC_MEMBER_FREETEXT, "free_text"},
};
constexpr size_t kFieldCount = std::size(kFields);
constexpr size_t kTexts = std::size(kTypedTexts);
// My details takes its texts this many places on from the first start's.
constexpr size_t kDetailsShift = 7;

// The text field f gets at rotation r: every field every text over the rotations. A nickname needs
// two characters, so a one-character text is typed twice there.
std::string TextOf(size_t f, size_t r) {
  std::string text = kTypedTexts[(f + r) % kTexts].m_Text;
  if (kFields[f].m_Control == IDC_MEMBER_NICKNAME && text.size() < 2) text += text;
  return text;
}

// One save of the form: what each field showed once typed (empty for a field not open to typing),
// what the database kept, and the values behind the texts.
struct SSave {
  std::vector<std::string> m_Typed, m_Shown, m_Kept, m_Behind;
};

class TypedTextRoad : public CRoadTest {
 protected:
  // Types the rotation's texts into the fields open to typing, keeps what each field shows, and
  // saves; the database read once the form has gone.
  void TypeAndSave(size_t rotation, SSave& save) {
    Pilot()
        .Do(IDD_MEMBERINFO,
            [rotation, &save](CDialog& dialog) {
              for (size_t f = 0; f < kFieldCount; ++f) {
                CControlBase* field = dialog.GetCtrl(kFields[f].m_Control);
                const bool open = field && field->GetState() != XGUI_DISABLED;
                save.m_Typed.push_back(open ? TextOf(f, rotation) : "");
                if (open) CAutopilot::TypeKeys(field, kFields[f].m_Control, save.m_Typed.back());
                save.m_Shown.push_back(ControlText(IDD_MEMBERINFO, kFields[f].m_Control));
              }
            },
            "type into")
        .Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
        .When([] { return !IsSectionShown(IDD_MEMBERINFO); },
              [this, &save] {
                const CRoadDatabase db(m_Folder.File("c2user.stova"));
                for (const SField& field : kFields) save.m_Kept.push_back(db.Detail(kPlayer, field.m_Column));
                for (const char* column : {"birth_date", "icon_index", "yes_no"})
                  save.m_Behind.push_back(db.Detail(kPlayer, column));
              },
              "the saved details");
  }

  // What was typed is what the field shows (as much of it as the field takes: the state takes
  // two characters), and the database keeps what it shows.
  static void ExpectKeptAsTyped(const SSave& save, size_t rotation) {
    ASSERT_EQ(save.m_Kept.size(), kFieldCount);
    for (size_t f = 0; f < kFieldCount; ++f) {
      SCOPED_TRACE(std::string(kFields[f].m_Column) + " (" + kTypedTexts[(f + rotation) % kTexts].m_What + ")");
      const std::string& typed = save.m_Typed[f];
      const std::string& shown = save.m_Shown[f];
      if (!typed.empty()) {
        EXPECT_TRUE(!shown.empty() && typed.compare(0, shown.size(), shown) == 0)
            << "typed \"" << typed << "\", shown \"" << shown << "\"";
      }
      EXPECT_EQ(save.m_Kept[f], shown);
    }
    EXPECT_EQ(save.m_Behind.size(), 3u);
    if (!save.m_Behind.empty()) {
      EXPECT_EQ(save.m_Behind[0], "19800517");
    }
  }
};

TEST_F(TypedTextRoad, EveryMemberFieldKeepsEveryTextAsTyped) {
  std::vector<SSave> first(kTexts), details(kTexts);
  for (size_t start = 0; start < kTexts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    if (start > 0) {
      NextStart();
      std::filesystem::remove(m_Folder.File("c2user.stova"));
    }
    Pilot().Click(4000, IDB_FORFUN);
    FillMemberForm(Pilot());
    TypeAndSave(start, first[start]);
    Pilot()
        .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby")
        .Click(IDD_LOBBY, IDC_LOBBY_INFODESK)
        .Click(IDD_INFODESK, IDC_INFODESK_DETAILS)
        .When([] { return IsSectionShown(IDD_MEMBERINFO) && !ControlText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME).empty(); },
              [] {}, "My details with the stored details");
    TypeAndSave(start + kDetailsShift, details[start]);
    Pilot()
        .Click(IDD_INFODESK, IDC_INFODESK_CLOSE)
        .When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(IDD_INFODESK); }, [] {}, "the lobby again");
    LeaveTheLobby(Pilot());
    ASSERT_EQ(RunMain(), 1);
    ExpectKeptAsTyped(first[start], start);
    ExpectKeptAsTyped(details[start], start + kDetailsShift);
    // A field My details does not open keeps what the first start kept.
    for (size_t f = 0; f < kFieldCount; ++f)
      if (details[start].m_Typed[f].empty()) {
        EXPECT_EQ(details[start].m_Kept[f], first[start].m_Kept[f]) << kFields[f].m_Column;
      }
    EXPECT_EQ(details[start].m_Behind, first[start].m_Behind);
  }
}

}  // namespace
