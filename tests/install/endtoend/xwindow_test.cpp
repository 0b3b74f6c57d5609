// The installer's own window on an X server, as a player meets it, against the fake info server
// and real sites (vsftpd, nginx) on 127.0.0.1: a release that changes only a file the blackjack
// games share, fetched when the lobby asks for the game; one game removed while another stays;
// and a window that shows its own face, not a black rectangle, whatever it shows and however
// it first comes up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/updater/modstatus.h"
#include "installerwindow.h"
#include "road/kit/roadxplaces.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t kBlackjackId = 1020000;
constexpr int32_t kRunMs = 240000;
constexpr int32_t kStepMs = 120000;
// Rows of the game list: the forced client first, then the games in their order.
constexpr int32_t kSuperSevenRow = 2;
const SRoadRect kInstallFace{156, 112, 246, 140};

class InstallerWindow : public CInstallerWindowRun {
 protected:
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    SetUpWindow();
  }
};

// The release changes kavo.so alone, which the three blackjack games share (an indirect file of
// each). The lobby's "Update" starts the installer with the game's id: the run fetches the shared
// file, the game's status becomes what the disk earns, and the installer ends by itself.
TEST_F(InstallerWindow, AReleaseOfASharedFileAloneIsFetchedAndTheGameIsWholeAgain) {
  if (IsSkipped()) return;
  SetUpRun({});
  const std::string newKavo = ReadWholeFile(std::string(VorrinDistDir()) + "/kavo.so") + "\nrebuilt\n";
  const std::string line = BuildAndServe("BlackjackShared", "kavo.so", newKavo);
  ASSERT_FALSE(line.empty());
  ServeList({{"kavo.so", line}});
  AnswerStartUps(1);
  ASSERT_TRUE(StartInWindow({std::to_string(kBlackjackId)})) << Window().Log();
  Shot("xvfb_sharedfile_run.png");
  EXPECT_EQ(Window().WaitEnd(kRunMs), 1) << "the installer ends by itself once the game is in\n" << Window().Log();
  EXPECT_TRUE(ReadWholeFile(Home("kavo.so")) == newKavo) << "the shared file on the disk is the release's";
  EXPECT_EQ(Status("Blackjack"), MODSTATUS_INSTALLED);
  EXPECT_EQ(CountLines(m_Ftp.Commands(), "RETR kavo.so.bos"), 1);
}

// Two games installed; the player unticks one and presses Install: the question, then its files
// deleted (those it shares with the other stay), its status 0 and the message that it was removed.
TEST_F(InstallerWindow, OneGameIsRemovedWhileTheOtherStays) {
  if (IsSkipped()) return;
  SRunOptions options;
  options.m_Games = {"Blackjack", "BlackjackSuperSeven"};
  SetUpRun(options);
  WriteWholeFile(Home("Install_debugoptions.cfg"), "validate = off\n");
  ASSERT_TRUE(fs::exists(Home("xrs/kavo_ss_main.xrs")));
  ASSERT_TRUE(StartInWindow({})) << Window().Log();
  // The list takes clicks once the installer waits for the player ("Select all" lights up then:
  // one game is not installed).
  ASSERT_TRUE(WaitForEnabled({8, 412, 108, 440}, kStepMs)) << Window().Log();
  Shot("xvfb_remove_list.png");
  ASSERT_TRUE(Window().Click(SInstallerPlaces::BoxX(), SInstallerPlaces::BoxY(kSuperSevenRow)));
  ASSERT_TRUE(WaitForEnabled(kInstallFace, kStepMs)) << "Install lights up once a game is unticked";
  ASSERT_TRUE(Window().Click(SInstallerPlaces::kInstallX, SInstallerPlaces::kInstallY));
  ASSERT_TRUE(WaitForDialog(kStepMs)) << "\"Remove this game?\"";
  Shot("xvfb_remove_question.png");
  ASSERT_TRUE(Window().Click(SInstallerPlaces::kQuestionOkX, SInstallerPlaces::kQuestionOkY));
  // The question goes, the work runs, and the message comes in its place.
  ASSERT_TRUE(Window().WaitFor([this](const TRgbImage&) { return Status("BlackjackSuperSeven") == 0; }, kStepMs))
      << Window().Log();
  ASSERT_TRUE(WaitForDialog(kStepMs)) << "\"The game was removed.\"";
  Shot("xvfb_remove_done.png");
  ASSERT_TRUE(Window().Click(SInstallerPlaces::kOkX, SInstallerPlaces::kOkY));
  EXPECT_FALSE(fs::exists(Home("xrs/kavo_ss_main.xrs")));
  EXPECT_FALSE(fs::exists(Home("pictures/kavo/kavo_ss_table0.bmp")));
  EXPECT_TRUE(fs::exists(Home("kavo.so"))) << "the file the other game shares stays";
  EXPECT_TRUE(fs::exists(Home("xrs/kavo_main.xrs")));
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_NOT_INSTALLED);
  EXPECT_EQ(Status("Blackjack"), MODSTATUS_INSTALLED);
  // Quit: the question, OK, and the installer ends.
  ASSERT_TRUE(WaitForEnabled({252, 112, 342, 140}, kStepMs));
  ASSERT_TRUE(Window().Click(SInstallerPlaces::kQuitX, SInstallerPlaces::kQuitY));
  ASSERT_TRUE(WaitForDialog(kStepMs));
  ASSERT_TRUE(Window().Click(SInstallerPlaces::kQuestionOkX, SInstallerPlaces::kQuestionOkY));
  EXPECT_EQ(Window().WaitEnd(kStepMs), 1) << Window().Log();
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_NOT_INSTALLED) << "the end does not turn it back";
}
}  // namespace

namespace {
// The installer as the lobby's "Downloads" opens it (no words): its window shows its own face
// while it prepares, with the list, and behind a question, where the window stands greyed; never a
// black rectangle with the dialogs in it.
TEST_F(InstallerWindow, TheWindowShowsItsFaceNotABlackRectangle) {
  if (IsSkipped()) return;
  SetUpRun({});
  ServeList();
  AnswerStartUps(1);
  ASSERT_TRUE(StartInWindow({})) << Window().Log();
  // The first picture of the window comes before its first frame: its face is waited for.
  TRgbImage first;
  Window().WaitFor([](const TRgbImage& p) { return InstallerWindowBlackShare(p) < 0.1; }, kStepMs, &first);
  RoadKeepShot("xvfb_face_start.png", first);
  const double start = InstallerWindowBlackShare(first);
  ASSERT_TRUE(WaitForEnabled({8, 412, 108, 440}, kStepMs)) << Window().Log();
  const double list = InstallerWindowBlackShare(Shot("xvfb_face_list.png"));
  ASSERT_TRUE(Window().Click(SInstallerPlaces::kQuitX, SInstallerPlaces::kQuitY));
  ASSERT_TRUE(WaitForDialog(kStepMs)) << "the quit question";
  const double question = InstallerWindowBlackShare(Shot("xvfb_face_question.png"));
  EXPECT_LT(start, 0.1);
  EXPECT_LT(list, 0.1);
  EXPECT_LT(question, 0.1);
  ASSERT_TRUE(Window().Click(SInstallerPlaces::kQuestionOkX, SInstallerPlaces::kQuestionOkY));
  EXPECT_EQ(Window().WaitEnd(kStepMs), 1) << Window().Log();
}
}  // namespace

namespace {
// Every way the window first comes up: as the lobby's "Downloads" opens it (no words, the list),
// for a repair or a game the casino asks for (its id, the work running), and a start that fails
// ("Unable to connect", the window greyed behind the error). Its ground is the face everywhere,
// the line of the casino's description under the heading too; only text edges are dark.
struct SFirstShow {
  const char* m_Name;
  enum EKind { List, Fetch, NoServer } m_Kind;
};

class InstallerFirstShow : public InstallerWindow, public ::testing::WithParamInterface<SFirstShow> {};

// The description line under the heading, inside the main window.
const SRoadRect kDescriptionLine{8, 30, 342, 48};

TEST_P(InstallerFirstShow, TheWindowStandsOnItsGround) {
  if (IsSkipped()) return;
  const SFirstShow show = GetParam();
  SetUpRun({});
  CClosedPort closed;
  if (show.m_Kind == SFirstShow::NoServer) {
    CInfoScript().FirstServer("127.0.0.1", closed.Port()).Write(Home("xrs/filemap.xrs"));
  } else {
    ServeList();
    AnswerStartUps(1);
  }
  CRoadXPlaces places(m_X);
  const std::vector<std::string> words =
      show.m_Kind == SFirstShow::Fetch ? std::vector<std::string>{std::to_string(kSuperSevenId)} : std::vector<std::string>{};
  ASSERT_TRUE(StartInWindow(words)) << Window().Log();
  TRgbImage picture;
  switch (show.m_Kind) {
    case SFirstShow::List:
      ASSERT_TRUE(WaitForEnabled({8, 412, 108, 440}, kStepMs)) << Window().Log();
      picture = Shot(std::string("xvfb_ground_") + show.m_Name + ".png");
      break;
    case SFirstShow::Fetch:
      // Its first picture with its windows drawn, while the game comes down.
      ASSERT_TRUE(Window().WaitFor([](const TRgbImage& p) { return InstallerWindowBlackShare(p) < 0.1; }, kStepMs,
                                   &picture))
          << Window().Log();
      RoadKeepShot(std::string("xvfb_ground_") + show.m_Name + ".png", picture);
      break;
    case SFirstShow::NoServer:
      ASSERT_TRUE(WaitForDialog(kStepMs)) << "the error\n" << Window().Log();
      picture = Shot(std::string("xvfb_ground_") + show.m_Name + ".png");
      break;
  }
  EXPECT_LT(InstallerWindowBlackShare(picture, kDescriptionLine), 0.1) << "the description's line";
  EXPECT_LT(InstallerWindowBlackShare(picture), 0.02);
  // It came up where it stays, in the middle of the screen (1024 x 768), from its first moment.
  EXPECT_FALSE(places.Seen().empty());
  EXPECT_EQ(places.OffCentre(1024, 768), "");
}

const SFirstShow kFirstShows[] = {
    {"Downloads", SFirstShow::List},
    {"Fetch", SFirstShow::Fetch},
    {"UnableToConnect", SFirstShow::NoServer},
};

INSTANTIATE_TEST_SUITE_P(Ways, InstallerFirstShow, ::testing::ValuesIn(kFirstShows),
                         [](const ::testing::TestParamInfo<SFirstShow>& info) { return std::string(info.param.m_Name); });
}  // namespace
