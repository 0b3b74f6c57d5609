// A practice database cut short between two starts, met by the shipped casino on its real window
// under Xvfb beside its headless twin: "Play for fun" asks over the start screen, drawn as the twin
// draws it; "Start anew" keeps the damaged file beside under its new name and opens the member form
// of a first start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "practicefile.h"
#include "road/kit/roadkit.h"
#include "road/kit/roadtwin.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"
#include "xroadfixture.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t kStartScreen = 4000;

class XPracticeDamagedRoad : public TPracticeFileRoad<CXRoadTest> {};

TEST_F(XPracticeDamagedRoad, TheQuestionShowsOnTheRealWindowAndStartAnewKeepsTheFileBeside) {
  ASSERT_NO_FATAL_FAILURE(FirstStartThenDamage({"CutShort", "cut", ""}));
  CRoadXProgram x(m_Server, m_XDir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  fs::copy_file(Database(), x.File("c2user.stova"), fs::copy_options::overwrite_existing);
  ASSERT_TRUE(x.Start("casino", {}));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();

  CRoadTwin twin(x, Pilot());
  twin.Click(kStartScreen, IDB_FORFUN)
      .Click(IDD_PRACTICE_DAMAGED, IDC_LOBBY_OK, "practice_damaged")
      .Match(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  RunMain();
  // A failed X side was told with its picture; its program is ended by the test, not awaited.
  ASSERT_FALSE(twin.Failed());
  EXPECT_EQ(x.WaitEnd(), 1) << x.Log();
  for (const std::string& folder : {m_Folder.Path(), m_XDir.Path() + "/dist"}) {
    EXPECT_EQ(ReadWholeFile(folder + "/c2user.stova.damaged"), m_Damaged) << folder;
  }
}

}  // namespace
