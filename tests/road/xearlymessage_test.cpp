// The messages of a start that cannot go on, on an X server without a window manager, zenity or
// core fonts (where the desktop's own message box fails): the shipped program shows each in a small
// window of its own, drawn with its own fonts and look exactly as its message window draws it,
// in front and with the keyboard, so Return answers it; then it ends with its code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "casino/startup/appinit.h"
#include "casino/startup/clientmain.h"
#include "casino/startup/singleinstance.h"
#include "install/startup/installermain.h"
#include "ostrel/system/mutex.h"
#include "platform/files/fileproblem.h"
#include "road/kit/roadkit.h"
#include "road/kit/roadxplaces.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

namespace fs = std::filesystem;

// A named lock of the program's folder held by the test, as a running copy holds it: the
// program's runtime folder is its folder's home/runtime.
class CHeldInstance {
 public:
  CHeldInstance(const std::string& folder, const char* name) {
    const std::string runtime = folder + "/home/runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    m_Old = old ? old : "";
    m_HadOld = old != nullptr;
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    uint32_t status = MUTEX_FAILED;
    m_Held = m_Mutex.Create(name, status) && status == MUTEX_CREATED && m_Mutex.Wait(0);
  }
  ~CHeldInstance() {
    m_Mutex.Release();
    if (m_HadOld)
      setenv("XDG_RUNTIME_DIR", m_Old.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  bool Held() const { return m_Held; }

 private:
  CMutex m_Mutex;
  std::string m_Old;
  bool m_HadOld = false;
  bool m_Held = false;
};

// What the casino says of a program folder the player may not write.
std::string SettingsUnsavedText(CRoadXProgram& x) {
  return PlatformFileProblemText(CLIENT_SETTINGS_UNSAVED, EFileProblem::NoPermission,
                                 fs::canonical(x.Folder()).string() + "/options.cfg") +
         "\n" + CLIENT_SETTINGS_KEPT;
}

class XEarlyMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!CRoadXServer::Available(&missing)) GTEST_SKIP() << "no " << missing << " (scripts/setup-deps installs them)";
    ASSERT_TRUE(m_Server.Start()) << m_Server.Error();
  }

  // The program, started, shows the message in its own window, drawn exactly as the message
  // window draws it, and takes Return for its answer without a click; false when no window came.
  bool AnswerMessage(CRoadXProgram& x, const std::string& program, const std::string& caption,
                     const std::string& text, const std::string& shot, const std::vector<std::string>& arguments) {
    const TRgbImage expected = RoadMessageWindowPicture(VORRIN_DIST_DIR, caption, text);
    EXPECT_FALSE(expected.rgb.empty()) << "the message window drawn headless";
    EXPECT_TRUE(x.Start(program, arguments));
    if (!x.WaitForWindow()) {
      ADD_FAILURE() << "no window of the program's own for \"" << text << "\" (exit " << x.WaitEnd()
                    << ")\n" << x.Log();
      return false;
    }
    TRgbImage shown;
    EXPECT_TRUE(x.WaitFor([&](const TRgbImage& p) { return RoadDifference(p, expected) == 0; }, kRoadPatienceMs, &shown))
        << "the window shows " << shown.width << " x " << shown.height << ", the message window is " << expected.width
        << " x " << expected.height << ", " << RoadDifference(shown, expected) << " pixels differ";
    RoadKeepShot(shot, shown);
    EXPECT_EQ(x.Width(), expected.width);
    EXPECT_EQ(x.Height(), expected.height);
    EXPECT_TRUE(x.Key("Return"));
    return true;
  }

  // AnswerMessage, then the program ends: its exit code (-1 without the window).
  int32_t ExpectMessage(CRoadXProgram& x, const std::string& program, const std::string& caption,
                        const std::string& text, const std::string& shot,
                        const std::vector<std::string>& arguments = {}) {
    if (!AnswerMessage(x, program, caption, text, shot, arguments)) return -1;
    const int32_t code = x.WaitEnd();
    EXPECT_NE(x.Log().find(text), std::string::npos) << "the text also on stderr\n" << x.Log();
    return code;
  }

  CRoadXServer m_Server;
  CTempDir m_Dir;
};

// A start that cannot go on for want of its own files, table by table: what is changed in the
// folder, the text, the exit code.
struct SBrokenStart {
  const char* m_Name;
  std::function<void(CRoadXProgram&)> m_Break;
  const char* m_Missing;  // the file the message names
  int32_t m_Exit;
};

class XBrokenStart : public XEarlyMessage, public ::testing::WithParamInterface<SBrokenStart> {};

// The main script is replaced, not written through: the folder's files are links to the build's.
void NameAnAuthorityThatIsNotThere(CRoadXProgram& x) {
  const std::string path = x.File("xrs/mc_main.xrs");
  std::string script = ReadWholeFile(path);
  const std::string item = "NETWORKMAXTIMEOUT = 2000";
  const size_t at = script.find(item);
  ASSERT_NE(at, std::string::npos);
  script.insert(at + item.size(), "\n    OPERATORAUTHORITY = \"operator.pem\"");
  fs::remove(path);
  WriteWholeFile(path, script);
}

// The installer the start runs to fetch a file again stands in as a program that ends at once, so
// that no window of its own covers the message.
void StubTheInstaller(CRoadXProgram& x) {
  fs::remove(x.File("install"));
  WriteWholeFile(x.File("install"), "#!/bin/sh\nexit 0\n");
  fs::permissions(x.File("install"), fs::perms::owner_all);
}

void LoseTheMainScript(CRoadXProgram& x) {
  fs::remove(x.File("xrs/mc_main.xrs"));
  StubTheInstaller(x);
}

// A missing authority is the installer's to fetch again, as any of the casino's own files.
void LoseTheAuthority(CRoadXProgram& x) {
  NameAnAuthorityThatIsNotThere(x);
  StubTheInstaller(x);
}

// What a start that misses one of its own files says.
std::string MissingFileText(CRoadXProgram& x, const char* missing) {
  return "The casino cannot start: the file or its folder is missing.\n" + x.File(missing) +
         "\nA repair is being fetched: the installer has started and brings the casino's files back. Start the "
         "casino again when it has finished.";
}

TEST_P(XBrokenStart, TheMessageComesInAWindowOfTheProgramsOwnAndTheProgramEndsWithItsCode) {
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  GetParam().m_Break(x);
  const std::string text = MissingFileText(x, GetParam().m_Missing);
  EXPECT_EQ(ExpectMessage(x, "casino", CLIENT_END_CAPTION, text,
                          std::string("xvfb_early_message_") + GetParam().m_Name + ".png"),
            GetParam().m_Exit);
}

INSTANTIATE_TEST_SUITE_P(
    XEarlyMessage, XBrokenStart,
    ::testing::Values(SBrokenStart{"main_script_missing", LoseTheMainScript, "xrs/mc_main.xrs", 0},
                      // The start-up fixes no code for this end: a failure, as a shell reads it.
                      SBrokenStart{"authority_missing", LoseTheAuthority, "operator.pem", CLIENT_EXIT_NO_AUTHORITY}),
    [](const ::testing::TestParamInfo<SBrokenStart>& info) { return std::string(info.param.m_Name); });

// A second copy of the casino or of the installer, while the first holds its lock.
struct SSecondCopy {
  const char* m_Program;
  const char* m_Lock;
  const char* m_Text;
};

class XSecondCopy : public XEarlyMessage, public ::testing::WithParamInterface<SSecondCopy> {};

TEST_P(XSecondCopy, SaysSoInAWindowOfItsOwnAndEnds) {
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  CHeldInstance first(x.Folder(), GetParam().m_Lock);
  ASSERT_TRUE(first.Held());
  EXPECT_EQ(ExpectMessage(x, GetParam().m_Program, "Error", GetParam().m_Text,
                          std::string("xvfb_second_") + GetParam().m_Program + ".png"),
            1);
}

INSTANTIATE_TEST_SUITE_P(XEarlyMessage, XSecondCopy,
                         ::testing::Values(SSecondCopy{"casino", CLIENT_INSTANCE_NAME, CLIENT_ALREADY_RUNNING},
                                           SSecondCopy{"install", INSTALLER_INSTANCE_NAME, INSTALLER_ALREADY_RUNNING}),
                         [](const ::testing::TestParamInfo<SSecondCopy>& info) {
                           return std::string(info.param.m_Program);
                         });

// A full-screen start that failed hands the restart to the updater with the message that the
// casino switched to window mode (the words the casino passes, split at blanks as it starts the
// updater); the updater says so in its own window before it restarts the program it is given.
const char kFullScreenFailed[] = "Failed to start in Full Screen Mode (DirectX) switching to Window Mode.";

// The updater's words from the casino whose full screen failed, split at blanks as the casino
// starts it; the program restarted is one that ends at once: the road is the updater's.
std::vector<std::string> FullScreenFailedUpdate() {
  const std::string words = std::string("updateconf=silent=0,restart_app=/bin/true,message=") + kFullScreenFailed;
  std::vector<std::string> arguments;
  for (size_t at = 0; at < words.size();) {
    const size_t blank = std::min(words.find(' ', at), words.size());
    arguments.push_back(words.substr(at, blank - at));
    at = blank + 1;
  }
  return arguments;
}

TEST_F(XEarlyMessage, TheUpdaterSaysTheFullScreenFailedInAWindowOfItsOwn) {
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  EXPECT_EQ(ExpectMessage(x, "update", CLIENT_END_CAPTION, kFullScreenFailed, "xvfb_fullscreen_fallback.png",
                          FullScreenFailedUpdate()),
            0);
}

// A program folder the player may not write: the casino, run without the superuser's override of
// file permissions (as a player runs it), says once in its own window that the settings cannot be
// saved and why, then opens its start screen; its close box ends it.
TEST_F(XEarlyMessage, AFolderThePlayerMayNotWriteIsToldOnceAndTheCasinoStarts) {
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  const std::string player = x.AsPlayer("casino");
  const std::string text = SettingsUnsavedText(x);
  fs::permissions(x.Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ASSERT_TRUE(AnswerMessage(x, player, CLIENT_END_CAPTION, text, "xvfb_settings_unsaved.png", {}));
  // The start screen, in the program's window.
  EXPECT_TRUE(x.WaitFor([](const TRgbImage& p) { return p.width >= 800 && p.height >= 600; })) << x.Log();
  EXPECT_TRUE(x.RequestClose());
  EXPECT_EQ(x.WaitEnd(), 1) << x.Log();
  fs::permissions(x.Folder(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_FALSE(fs::exists(x.File("options.cfg")));
}

// The own window's box takes every answer a notice takes: Return, Space, Esc, and the window's
// close box (here the window manager's close request); each ends the second copy as its OK does.
class XEarlyAnswer : public XEarlyMessage, public ::testing::WithParamInterface<const char*> {};

TEST_P(XEarlyAnswer, EveryWayOfAnsweringClosesTheBox) {
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  CHeldInstance first(x.Folder(), CLIENT_INSTANCE_NAME);
  ASSERT_TRUE(first.Held());
  ASSERT_TRUE(x.Start("casino", {}));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  // Answered as a person answers it, once the box is drawn: a busy machine shows the window some
  // time before the box in it listens.
  const TRgbImage expected = RoadMessageWindowPicture(VORRIN_DIST_DIR, "Error", CLIENT_ALREADY_RUNNING);
  EXPECT_TRUE(x.WaitFor([&](const TRgbImage& p) { return RoadDifference(p, expected) == 0; })) << x.Log();
  const std::string way = GetParam();
  EXPECT_TRUE(way == "close" ? x.RequestClose() : x.Key(way));
  EXPECT_EQ(x.WaitEnd(), 1) << way << "\n" << x.Log();
}

INSTANTIATE_TEST_SUITE_P(XEarlyMessage, XEarlyAnswer, ::testing::Values("Return", "space", "Escape", "close"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A notice after which the start goes on: closing its window answers the notice, and does not end
// the casino, which opens its start screen.
TEST_F(XEarlyMessage, ClosingTheSettingsNoticesWindowAnswersItAndTheCasinoStarts) {
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  const std::string player = x.AsPlayer("casino");
  fs::permissions(x.Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ASSERT_TRUE(x.Start(player, {}));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  // Closed as a person closes it, once the notice is drawn whole.
  const TRgbImage expected = RoadMessageWindowPicture(VORRIN_DIST_DIR, CLIENT_END_CAPTION, SettingsUnsavedText(x));
  EXPECT_TRUE(x.WaitFor([&](const TRgbImage& p) { return RoadDifference(p, expected) == 0; })) << x.Log();
  EXPECT_TRUE(x.RequestClose());
  EXPECT_TRUE(x.WaitFor([](const TRgbImage& p) { return p.width >= 800 && p.height >= 600; })) << x.Log();
  EXPECT_TRUE(x.Running()) << "the casino goes on after its notice\n" << x.Log();
  EXPECT_TRUE(x.RequestClose());
  EXPECT_EQ(x.WaitEnd(), 1) << x.Log();
  fs::permissions(x.Folder(), fs::perms::owner_all, fs::perm_options::add);
}

// A player who answers the box the moment its window appears, before it is drawn (a press, the
// close box, a click where its OK will stand): each kind of early box takes the answer as it takes
// one given once it is drawn, and the program goes on or ends as after that answer.
enum class EEarlyBox { SecondCasino, SecondInstaller, BrokenStart, RefusedCommandLine, Updater, SettingsUnsaved };
enum class EAnswer { Return, Space, Escape, CloseBox, Ok };

// What a kind of box needs from the test: the program and its words, the box's words, and the exit
// code of a program that ends once the box is answered (kGoesOn: its start screen comes).
struct SEarlyBoxRun {
  std::string m_Program;
  std::vector<std::string> m_Arguments;
  std::string m_Caption, m_Text;
  int32_t m_Exit = 0;
  std::unique_ptr<CHeldInstance> m_First;  // the copy already running, for a second copy
};
constexpr int32_t kGoesOn = -2;

using TEarlyAnswer = std::tuple<EEarlyBox, EAnswer>;

std::string EarlyBoxName(const ::testing::TestParamInfo<EEarlyBox>& info) {
  static const char* const kBoxes[] = {"second_casino",        "second_installer", "broken_start",
                                       "refused_command_line", "updater",          "settings_unsaved"};
  return kBoxes[static_cast<int>(info.param)];
}

std::string EarlyAnswerName(const ::testing::TestParamInfo<TEarlyAnswer>& info) {
  static const char* const kAnswers[] = {"Return", "space", "Escape", "close_box", "OK"};
  return EarlyBoxName({std::get<0>(info.param), info.index}) + "_" + kAnswers[static_cast<int>(std::get<1>(info.param))];
}

// The folder made so that the program meets the box; what the run needs.
SEarlyBoxRun ArrangeEarlyBox(CRoadXProgram& x, EEarlyBox box) {
  SEarlyBoxRun run;
  switch (box) {
    case EEarlyBox::SecondCasino:
    case EEarlyBox::SecondInstaller: {
      const bool casino = box == EEarlyBox::SecondCasino;
      run.m_First = std::make_unique<CHeldInstance>(x.Folder(), casino ? CLIENT_INSTANCE_NAME : INSTALLER_INSTANCE_NAME);
      EXPECT_TRUE(run.m_First->Held());
      run.m_Program = casino ? "casino" : "install";
      run.m_Caption = "Error";
      run.m_Text = casino ? CLIENT_ALREADY_RUNNING : INSTALLER_ALREADY_RUNNING;
      run.m_Exit = 1;
      break;
    }
    case EEarlyBox::BrokenStart:
      LoseTheMainScript(x);
      run.m_Program = "casino";
      run.m_Caption = CLIENT_END_CAPTION;
      run.m_Text = MissingFileText(x, "xrs/mc_main.xrs");
      break;
    case EEarlyBox::RefusedCommandLine:
      // A calling program's path that opens a quote and never closes it.
      run.m_Program = "casino";
      run.m_Arguments = {"\"/opt/lobby"};
      run.m_Caption = CLIENT_END_CAPTION;
      run.m_Text = "The casino was started with words it cannot use. Please start it again from its shortcut.";
      break;
    case EEarlyBox::Updater:
      run.m_Program = "update";
      run.m_Arguments = FullScreenFailedUpdate();
      run.m_Caption = CLIENT_END_CAPTION;
      run.m_Text = kFullScreenFailed;
      break;
    case EEarlyBox::SettingsUnsaved:
      run.m_Program = x.AsPlayer("casino");
      run.m_Caption = CLIENT_END_CAPTION;
      run.m_Text = SettingsUnsavedText(x);
      run.m_Exit = kGoesOn;
      fs::permissions(x.Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
      break;
  }
  return run;
}

// After the box's answer: a program that goes on shows its start screen and ends at its close
// box; one that ends does so with the run's code.
void ExpectTheRunsEnd(CRoadXProgram& x, const SEarlyBoxRun& run) {
  if (run.m_Exit == kGoesOn) {
    EXPECT_TRUE(x.WaitFor([](const TRgbImage& p) { return p.width >= 800 && p.height >= 600; })) << x.Log();
    EXPECT_TRUE(x.RequestClose());
    EXPECT_EQ(x.WaitEnd(), 1) << x.Log();
    fs::permissions(x.Folder(), fs::perms::owner_all, fs::perm_options::add);
  } else {
    EXPECT_EQ(x.WaitEnd(), run.m_Exit) << x.Log();
  }
}

class XAnswerAtOnce : public XEarlyMessage, public ::testing::WithParamInterface<TEarlyAnswer> {
 protected:
  static bool Answer(CRoadXProgram& x, EAnswer answer, const SRoadRect& ok) {
    switch (answer) {
      case EAnswer::Return: return x.Key("Return");
      case EAnswer::Space: return x.Key("space");
      case EAnswer::Escape: return x.Key("Escape");
      case EAnswer::CloseBox: return x.RequestClose();
      case EAnswer::Ok: return x.Click((ok.m_Left + ok.m_Right) / 2, (ok.m_Top + ok.m_Bottom) / 2);
    }
    return false;
  }
};

TEST_P(XAnswerAtOnce, TheAnswerGivenAsTheWindowAppearsIsTaken) {
  const auto [box, answer] = GetParam();
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  SEarlyBoxRun run = ArrangeEarlyBox(x, box);
  SRoadRect ok;
  const TRgbImage drawn = RoadMessageWindowPicture(VORRIN_DIST_DIR, run.m_Caption, run.m_Text, &ok);
  ASSERT_FALSE(drawn.rgb.empty() || ok.Empty()) << "the box drawn headless, with its OK";
  ASSERT_TRUE(x.Start(run.m_Program, run.m_Arguments));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  ASSERT_TRUE(Answer(x, answer, ok));
  ExpectTheRunsEnd(x, run);
  EXPECT_NE(x.Log().find(run.m_Text), std::string::npos) << "the box was shown\n" << x.Log();
}

INSTANTIATE_TEST_SUITE_P(
    XEarlyMessage, XAnswerAtOnce,
    ::testing::Combine(::testing::Values(EEarlyBox::SecondCasino, EEarlyBox::SecondInstaller, EEarlyBox::BrokenStart,
                                         EEarlyBox::RefusedCommandLine, EEarlyBox::Updater, EEarlyBox::SettingsUnsaved),
                       ::testing::Values(EAnswer::Return, EAnswer::Space, EAnswer::Escape, EAnswer::CloseBox,
                                         EAnswer::Ok)),
    EarlyAnswerName);

// Every early box, and the start screen after the settings notice, comes up where it stays: in
// the middle of the screen at its own size from the moment it shows. A window shown at the
// screen's corner and then moved flashes there, and a quick click meant for its OK lands where
// the window no longer is.
constexpr int32_t kScreenWidth = 1024, kScreenHeight = 768;  // the fixture's server

class XEarlyBoxPlace : public XEarlyMessage, public ::testing::WithParamInterface<EEarlyBox> {};

TEST_P(XEarlyBoxPlace, TheWindowShowsInTheMiddleOfTheScreenFromTheStart) {
  CRoadXPlaces places(m_Server);
  ASSERT_TRUE(places.Watching());
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  SEarlyBoxRun run = ArrangeEarlyBox(x, GetParam());
  const TRgbImage drawn = RoadMessageWindowPicture(VORRIN_DIST_DIR, run.m_Caption, run.m_Text);
  ASSERT_TRUE(x.Start(run.m_Program, run.m_Arguments));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  EXPECT_TRUE(x.WaitFor([&](const TRgbImage& p) { return RoadDifference(p, drawn) == 0; })) << x.Log();
  EXPECT_TRUE(x.Key("Return"));
  ExpectTheRunsEnd(x, run);
  EXPECT_FALSE(places.Seen().empty());
  EXPECT_EQ(places.OffCentre(kScreenWidth, kScreenHeight), "");
}

// The casino's own window, started as a player starts it, comes up in the middle at the start
// screen's size.
TEST_F(XEarlyMessage, TheStartScreenShowsInTheMiddleOfTheScreenFromTheStart) {
  CRoadXPlaces places(m_Server);
  ASSERT_TRUE(places.Watching());
  CRoadXProgram x(m_Server, m_Dir.Path() + "/dist");
  ASSERT_TRUE(x.CopyInstallFolder(VORRIN_DIST_DIR));
  ASSERT_TRUE(x.Start("casino", {}));
  ASSERT_TRUE(x.WaitForWindow()) << x.Log();
  EXPECT_TRUE(x.WaitFor([](const TRgbImage& p) { return p.width >= 800 && p.height >= 600; })) << x.Log();
  EXPECT_TRUE(x.RequestClose());
  EXPECT_EQ(x.WaitEnd(), 1) << x.Log();
  EXPECT_FALSE(places.Seen().empty());
  EXPECT_EQ(places.OffCentre(kScreenWidth, kScreenHeight), "");
}

INSTANTIATE_TEST_SUITE_P(XEarlyMessage, XEarlyBoxPlace,
                         ::testing::Values(EEarlyBox::SecondCasino, EEarlyBox::SecondInstaller, EEarlyBox::BrokenStart,
                                           EEarlyBox::RefusedCommandLine, EEarlyBox::Updater,
                                           EEarlyBox::SettingsUnsaved),
                         EarlyBoxName);

}  // namespace
