// The member form of the shipped casino on its real window under Xvfb, typed by a person's hand
// with texts the record text treats specially: "About me" with a smile that starts with ";", names
// that start with ";", braces, brackets, a comma and quotes. The player database keeps each as
// typed, and the birth date and the news choice behind them stay as the form set them.
#include <gtest/gtest.h>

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

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kCloseBox = 1002;
constexpr const char* kPlayer = "vorrin";

class XTypedTextRoad : public CXRoadTest {};

TEST_F(XTypedTextRoad, TextsThatStartWithASemicolonAreSavedAsTyped) {
  CRoadXProgram x(m_Server, m_XDir.Path() + "/dist");
  ASSERT_NO_FATAL_FAILURE(StartCasino(x));
  const CRoadDatabase xdb(x.File("c2user.stova")), twindb(m_Folder.File("c2user.stova"));
  const std::pair<int32_t, std::pair<const char*, const char*>> fields[] = {
      {IDC_MEMBER_NICKNAME, {"nickname", ";Ace"}},        {IDC_MEMBER_FIRSTNAME, {"first_name", ";x"}},
      {IDC_MEMBER_LASTNAME, {"last_name", "; a"}},        {IDC_MEMBER_ADDRESS1, {"address1", "{"}},
      {IDC_MEMBER_POSTALCODE, {"postal_code", "}"}},      {IDC_MEMBER_CITY, {"city", "[x]"}},
      {IDC_MEMBER_CONTACT1, {"contact1", "a, b"}},        {IDC_MEMBER_CONTACT2, {"contact2", "\"quoted\""}},
      {IDC_MEMBER_FREETEXT, {"free_text", ";-) I like cards"}},
  };
  CRoadTwin twin(x, Pilot());
  twin.Click(kStartScreen, kPlayForFun);
  for (const auto& [control, field] : fields) twin.Type(IDD_MEMBERINFO, control, field.second);
  twin.Type(IDD_MEMBERINFO, IDC_MEMBER_BIRTHYEAR, "1980");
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
    for (const auto& [control, field] : fields) EXPECT_EQ(db->Detail(kPlayer, field.first), field.second) << db->Path();
    // 1 January of the year typed, as the form chooses without a click on the month and day.
    EXPECT_EQ(db->Detail(kPlayer, "birth_date").substr(0, 4), "1980") << db->Path();
    EXPECT_EQ(db->Detail(kPlayer, "yes_no"), "1") << db->Path();
  }
}

}  // namespace
