// The roads of the shipped casino on an X server of the test's own, beside its headless twin (the
// test's own run of the client): the server started for each test, skipped where Xvfb or xdotool
// is missing, and the casino started from a private copy of the install folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "casino/account/memberids.h"
#include "road/kit/roadtwin.h"
#include "road/kit/roadx.h"
#include "roadfixture.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

// The member form of a first for-fun start typed in as a person types it, in both; the country
// picked from its list (opened, a key for the first country of that letter, closed); its OK.
inline void TwinThroughTheMemberForm(CRoadTwin& twin, const std::string& shot = "") {
  const std::pair<int32_t, const char*> fields[] = {
      {IDC_MEMBER_NICKNAME, "Ace"},        {IDC_MEMBER_FIRSTNAME, "Ann"},   {IDC_MEMBER_LASTNAME, "Berg"},
      {IDC_MEMBER_ADDRESS1, "Storgata 1"}, {IDC_MEMBER_POSTALCODE, "0155"}, {IDC_MEMBER_CITY, "Oslo"},
      {IDC_MEMBER_CONTACT1, "+47 1234"},   {IDC_MEMBER_CONTACT2, "ann@example.no"}, {IDC_MEMBER_BIRTHYEAR, "1980"}};
  for (const auto& [control, text] : fields) twin.Type(IDD_MEMBERINFO, control, text);
  twin.Click(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY).Key(IDD_MEMBERINFO, "n", 'N').Click(IDD_MEMBERINFO, IDC_MEMBER_COUNTRY);
  twin.Click(IDD_MEMBERINFO, IDC_MEMBER_OK, shot);
}

class CXRoadTest : public CRoadTest {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    std::string missing;
    if (!CRoadXServer::Available(&missing)) GTEST_SKIP() << "no " << missing << " (scripts/setup-deps installs them)";
    ASSERT_TRUE(m_Server.Start()) << m_Server.Error();
  }
  // The shipped casino started on the server, its window found.
  static void StartCasino(CRoadXProgram& x) {
    ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
    ASSERT_TRUE(x.Start("casino", {}));
    ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  }

  CRoadXServer m_Server;
  CTempDir m_XDir;
};
