// The member form of the shipped casino on its real window under Xvfb, typed by a person's hand:
// capitals with shift, the next field clicked as soon as the last key is sent. Every letter stays
// in the field it was typed into, drawn as the headless twin draws it and saved so, in the
// system's Windows-1252, in the player database: a fast hand's plain letters, and the accented
// capitals and small letters of a name the US layout lacks keys for.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "road/kit/roadkit.h"
#include "road/kit/roadtwin.h"
#include "roadfixture.h"
#include "xroadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kCloseBox = 1002;
constexpr const char* kPlayer = "vorrin";

struct SNames {
  const char* m_What;
  std::string m_FirstName, m_LastName;  // Windows-1252
  int32_t m_KeyMs;
};

const SNames kNames[] = {
    {"FastPlainLetters", "AnnaBelle Mae", "McKenzie-Ny", 15},
    // "Émile Ängel", "Øster-Lefébure": capitals and small letters from spare keys.
    {"AccentedCapitalsAndSmallLetters", "\xC9mile \xC4ngel", "\xD8ster-Lef\xE9" "bure", 40},
};

void PrintTo(const SNames& row, std::ostream* out) { *out << row.m_What; }

class XMemberFormRoad : public CXRoadTest, public ::testing::WithParamInterface<SNames> {};

TEST_P(XMemberFormRoad, TypedNamesStayInTheirFieldsAndAreSavedAsTyped) {
  const SNames& names = GetParam();
  CRoadXProgram x(m_Server, m_XDir.Path() + "/dist");
  ASSERT_NO_FATAL_FAILURE(StartCasino(x));
  const CRoadDatabase xdb(x.File("c2user.stova")), twindb(m_Folder.File("c2user.stova"));

  CRoadTwin twin(x, Pilot());
  twin.Click(kStartScreen, kPlayForFun).Type(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, "Ace");
  twin.TypeThenClick(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME, names.m_FirstName, IDC_MEMBER_LASTNAME, names.m_KeyMs)
      .TypeThenClick(IDD_MEMBERINFO, IDC_MEMBER_LASTNAME, names.m_LastName, IDC_MEMBER_ADDRESS1, names.m_KeyMs);
  const std::pair<int32_t, const char*> fields[] = {
      {IDC_MEMBER_ADDRESS1, "Storgata 1"}, {IDC_MEMBER_POSTALCODE, "0155"},           {IDC_MEMBER_CITY, "Oslo"},
      {IDC_MEMBER_CONTACT1, "+47 1234"},   {IDC_MEMBER_CONTACT2, "anna@example.no"}, {IDC_MEMBER_BIRTHYEAR, "1980"}};
  for (const auto& [control, text] : fields) twin.Type(IDD_MEMBERINFO, control, text);
  twin.Click(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY).Key(IDD_MEMBERINFO, "n", 'N').Click(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY);
  twin.Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .WaitX("the saved details", [&] { return xdb.Detail(kPlayer, "first_name") != "(none)"; });
  Pilot().When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the twin's lobby");
  twin.Click(IDD_LOBBY, kCloseBox).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  // A failed X side was told with its picture; its program is ended by the test, not awaited.
  ASSERT_FALSE(twin.Failed());
  EXPECT_EQ(x.WaitEnd(), 1) << "the shipped casino ends after the quit\n" << x.Log();
  for (const CRoadDatabase* db : {&xdb, &twindb}) {
    EXPECT_EQ(db->Detail(kPlayer, "first_name"), names.m_FirstName) << db->Path();
    EXPECT_EQ(db->Detail(kPlayer, "last_name"), names.m_LastName) << db->Path();
    EXPECT_EQ(db->Detail(kPlayer, "address1"), "Storgata 1") << db->Path();
  }
}

INSTANTIATE_TEST_SUITE_P(Hands, XMemberFormRoad, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<SNames>& info) { return std::string(info.param.m_What); });

}  // namespace
