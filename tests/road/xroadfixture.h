// The roads of the shipped casino on an X server of the test's own, beside its headless twin (the
// test's own run of the client): the server started for each test, skipped where Xvfb or xdotool
// is missing, and the casino started from a private copy of the install folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "road/kit/roadx.h"
#include "roadfixture.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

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
