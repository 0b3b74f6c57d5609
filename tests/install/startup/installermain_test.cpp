// The installer's main routine as the program runs it, in a program folder of the test's own on
// the headless display, with a test dialog in place of the main dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/updater/fversioncallbacks.h"
#include "install/engine/bexception.h"
#include "install/engine/downloadhook.h"
#include "install/engine/installerstate.h"
#include "install/startup/commandwords.h"
#include "install/startup/installermain.h"
#include "install/startup/installersetup.h"
#include "install/startup/systemmessage.h"
#include "install/startup/updaterhooks.h"
#include "ostrel/containers/llist.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/input/mouse.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "platform/display/headless.h"
#include "support/clientfixture.h"
#include "support/otheruser.h"
#include "support/spawnedchild.h"
#include "support/patience.h"

namespace fs = std::filesystem;

namespace {
// The title the display must show, and the one the spawned child looks for when it finds or raises
// the installer's window.
constexpr const char* kTitle = "Vorrin Casino Setup";

// One message caught by the system message seam in place of showing it; m_Style is compared with
// BMESSAGE_EXCLAMATION or BMESSAGE_OK.
struct SShownMessage {
  std::string m_Caption;
  std::string m_Text;
  uint32_t m_Style;
};

// What the test dialog saw and does; one per test.
struct SDialogScript {
  // Ticker keeps the run going until the tick count reaches this. With the default of 3, ticks 1
  // and 2 return 1 and tick 3 returns 0.
  int32_t m_TicksToRun = 3;
  // Makes MakeTestDialog throw after counting m_Made, so a test can check that the main routine
  // recovers when the dialog cannot be made.
  bool m_ThrowOnCreate = false;
  // Called on each tick with the tick number, counted from 1, before Ticker decides whether to go
  // on.
  std::function<void(int32_t tick)> m_OnTick;
  // Seen.
  int32_t m_Made = 0;
  int32_t m_Ticks = 0;
  int32_t m_Destroyed = 0;
  // The value of each BINSTALLER_COMMAND_REQUEST message, in the order the dialog received them.
  std::vector<intptr_t> m_Requests;
};
// Global because the dialog factory is a plain function with no context. SetUp points it at the
// fixture's script and TearDown clears it, so the test dialog may only be made and destroyed
// inside a test.
SDialogScript* g_pScript = nullptr;

class CTestDialog : public IBInstallerMainDlg {
 public:
  // Counting here lets each test check that the main routine deleted the dialog it made exactly
  // once.
  ~CTestDialog() override { ++g_pScript->m_Destroyed; }
  // Records only request commands and answers 1 for them. Every other message gets 0.
  intptr_t WinMsgHandler(TWindowHandle, uint32_t message, uintptr_t command, intptr_t value) override {
    if (message != BINSTALLER_MESSAGE || command != BINSTALLER_COMMAND_REQUEST) return 0;
    g_pScript->m_Requests.push_back(value);
    return 1;
  }
  int32_t Ticker() override {
    const int32_t tick = ++g_pScript->m_Ticks;
    if (g_pScript->m_OnTick) g_pScript->m_OnTick(tick);
    return tick < g_pScript->m_TicksToRun ? 1 : 0;
  }
};

// The default factory handed to BInstallerMain; it throws through BThrow when the script asks for
// it.
IBInstallerMainDlg* MakeTestDialog() {
  ++g_pScript->m_Made;
  if (g_pScript->m_ThrowOnCreate) BThrow("Could not create main window");
  return new CTestDialog;
}

class InstallerMain : public CClientTest {
 protected:
  // With the seam set, every system message lands in m_Shown instead of a box, so tests can count
  // messages and read their text.
  void SetUp() override {
    CClientTest::SetUp();
    g_pScript = &m_Script;
    BSetSystemMessageSeam(
        [this](const char* caption, const char* text, uint32_t style) { m_Shown.push_back({caption, text, style}); });
  }
  // Undoes SetUp in reverse order, so a message shown during the base teardown no longer reaches
  // this fixture.
  void TearDown() override {
    BSetSystemMessageSeam(nullptr);
    g_pScript = nullptr;
    CClientTest::TearDown();
  }

  // The main routine with the line split as the program splits it; each run after the first in a
  // process with fresh globals, as a new start of the program has.
  int32_t Run(const char* line, TBMainDialogFactory factory = MakeTestDialog) {
    // The first call uses the globals the fixture set up. Every later call renews them first:
    // m_Runs is 0 on the first call, so only calls after it renew.
    if (m_Runs++ > 0) RenewGlobals();
    BCommandWords words;
    EXPECT_EQ(words.Split(line), 1);
    // The word count and null-terminated word array stand in for argc and argv.
    return BInstallerMain(words.Count(), words.Words(), factory);
  }
  // Another process's look for the installer's window: "found" or "missing".
  static std::string FindFromOutside() {
    // Runs in a separate process, so the window is looked up as another program would look for it.
    // The answer is the child's first line.
    CSpawnedChild child;
    if (!child.StartProgram("sysservices_child", {"find", kTitle})) return "<not started>";
    const std::string answer = child.ReadLine();
    child.Wait();
    return answer;
  }
  // A snapshot of every path under the program folder, leaving out the runtime folder, used to
  // show that a refused run changed nothing.
  std::set<std::string> FolderFiles() const {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(m_Folder.Path()))
      if (e.path().string().find("/.runtime") == std::string::npos) files.insert(e.path().string());
    return files;
  }

  SDialogScript m_Script;
  std::vector<SShownMessage> m_Shown;
  int32_t m_Runs = 0;
};

// Ids come from BGameIdOfWord, and zeros are not passed on: "0", "abc" and the out-of-range
// "99999999999" give no request, while "-1" does. Any non-empty line starts the window minimised,
// even one with no id, and only the empty line does not.
TEST_F(InstallerMain, CommandLineIdsGoToTheDialogInOrderAndStartTheWindowMinimised) {
  const struct {
    const char* m_Line;
    std::vector<intptr_t> m_Ids;
    bool m_Minimised;
  } cases[] = {
      {"12 0 abc 34", {12, 34}, true},
      {"  5    6  ", {5, 6}, true},
      {"-1 99999999999 0", {-1}, true},
      {"abc", {}, true},
      {"", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Line);
    // The script is reset for each case, but m_Shown is not, so the empty check also covers every
    // earlier case.
    m_Script = SDialogScript{};
    bool minimised = false;
    // The minimise request goes through the window link and is served by the next pass.
    m_Script.m_OnTick = [&](int32_t tick) {
      if (tick == 2) minimised = Display().IsWindowMinimized();
    };
    ASSERT_EQ(Run(c.m_Line), 1);
    EXPECT_EQ(m_Script.m_Requests, c.m_Ids);
    EXPECT_EQ(minimised, c.m_Minimised);
    EXPECT_EQ(m_Script.m_Ticks, 3);
    EXPECT_EQ(m_Script.m_Destroyed, 1);
    EXPECT_TRUE(m_Shown.empty());
  }
}

// Size, cursors and the outside lookup are read during the first tick while the window exists.
// After Run returns, the checks below show that everything the window used is gone.
TEST_F(InstallerMain, TheWindowIsTheInstallersAndOthersFindItByItsTitle) {
  std::string found;
  int32_t width = 0, height = 0, cursors = 0;
  m_Script.m_OnTick = [&](int32_t tick) {
    if (tick != 1) return;
    Display().GetClientSize(width, height);
    cursors = glb->m_pMouse->GetNumCursors();
    found = FindFromOutside();
  };
  ASSERT_EQ(Run(""), 1);
  EXPECT_EQ(width, 350);
  EXPECT_EQ(height, 456);
  EXPECT_EQ(Display().Title(), kTitle);
  EXPECT_EQ(cursors, 3);
  EXPECT_EQ(found, "found");
  // The client's icon: its corners transparent, its middle drawn.
  ASSERT_GT(Display().IconWidth(), 0);
  EXPECT_EQ(Display().IconPixels()[0], 0u);
  const int32_t w = Display().IconWidth();
  // With a square icon of width w, this index is the middle pixel in row order; for w = 32 it is
  // 16 * 32 + 16 = 528. Its top byte must be fully set.
  EXPECT_EQ(Display().IconPixels()[static_cast<size_t>(w / 2 * w + w / 2)] >> 24, 0xFFu);
  EXPECT_EQ(glb->m_MinimumFrameTime, 20);
  EXPECT_EQ(glb->m_UpdateTime, 20);
  // After shutdown nothing of the window is left.
  EXPECT_EQ(glb->m_pCurrentScreen, nullptr);
  EXPECT_FALSE(Display().IsWindowOpen());
  // The timer list may be absent or may be left empty; either counts as no timers left.
  EXPECT_TRUE(!glb->m_pActiveTimers || glb->m_pActiveTimers->GetNumNodes() == 0);
  EXPECT_EQ(FindFromOutside(), "missing");
}

TEST_F(InstallerMain, TheUpdatersHooksAreTheInstallers) {
  // Ticker returns 0 on the first tick, so the run ends straight after it starts. The hooks it
  // installed are then checked.
  m_Script.m_TicksToRun = 1;
  ASSERT_EQ(Run(""), 1);
  const SFVersionCallbacks& c = FVersion_Callbacks();
  EXPECT_EQ(FVersion_RequiredCallbacksSet(), 1);
  EXPECT_EQ(c.m_FileExists, &xFileExists);
  EXPECT_EQ(c.m_Download, &BInstallerDownloadHook);
  EXPECT_EQ(c.m_CheckProgress, &BHookStep);
  EXPECT_EQ(c.m_UnpackEnd, &BHookUnpackEnd);
  EXPECT_EQ(c.m_Restart, &BHookRestart);
  EXPECT_EQ(c.m_MessageBox, &BHookMessageBox);
  // A nonzero argument sets the restart flag to INSTALLER_RESTART_UPDATED, and 0 sets it back to
  // INSTALLER_RESTART_NONE.
  BHookRestart(7);
  EXPECT_EQ(BGetRestartFlag(), INSTALLER_RESTART_UPDATED);
  BHookRestart(0);
  EXPECT_EQ(BGetRestartFlag(), INSTALLER_RESTART_NONE);
}

// Another installer holds the name, or, keeping its named mutexes in another runtime folder
// (another XDG_RUNTIME_DIR), the install folder itself: the second one says so and touches nothing,
// and starts once the other has ended.
TEST_F(InstallerMain, ASecondInstallerSaysSoAndTouchesNothing) {
  // Each holder is the child's command line together with the line it prints once its hold is in
  // place.
  const struct {
    std::vector<std::string> m_Holder;
    const char* m_pHeld;
  } holders[] = {
      {{"mutex-hold", INSTALLER_INSTANCE_NAME}, "held 1"},
      {{"folder-lock", m_Folder.Path()}, "locked 1"},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.m_Holder[0]);
    m_Shown.clear();
    m_Script = SDialogScript();
    CSpawnedChild holder;
    ASSERT_TRUE(holder.Start(h.m_Holder));
    // Waiting for that line makes sure the hold exists before the installer starts, so the refusal
    // cannot depend on timing.
    ASSERT_EQ(holder.ReadLine(), h.m_pHeld);
    const std::set<std::string> before = FolderFiles();
    EXPECT_EQ(Run("12"), 1);
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0].m_Caption, "Error");
    EXPECT_EQ(m_Shown[0].m_Text, INSTALLER_ALREADY_RUNNING);
    EXPECT_EQ(m_Shown[0].m_Style, BMESSAGE_EXCLAMATION);
    // The refusal comes before any dialog is made and before any window opens.
    EXPECT_EQ(m_Script.m_Made, 0);
    EXPECT_FALSE(Display().IsWindowOpen());
    EXPECT_EQ(FolderFiles(), before);
    // Once the other one has ended, the installer starts.
    holder.Kill(SIGKILL);
    m_Shown.clear();
    EXPECT_EQ(Run("12"), 1);
    EXPECT_TRUE(m_Shown.empty());
    EXPECT_EQ(m_Script.m_Made, 1);
    EXPECT_EQ(m_Script.m_Requests, std::vector<intptr_t>{12});
  }
}

// Another user of the machine holds nothing of the player's: his lock of the same install folder
// and his own installer's name leave the player's installer to start.
TEST_F(InstallerMain, AnotherUsersInstallerDoesNotStopThePlayers) {
  // Skipped unless root, because only root can start a process as another user.
  if (!OtherUserPossible()) GTEST_SKIP() << "a process of another user can only be started by root";
  // Lets the other user's child reach the folder so that it can lock it.
  OpenToOthers(m_Folder.Path());
  const std::vector<std::string> holders[] = {
      {"as-user", kOtherUserText, "folder-lock", m_Folder.Path()},
      {"as-user", kOtherUserText, "mutex-hold", INSTALLER_INSTANCE_NAME},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h[2]);
    m_Shown.clear();
    m_Script = SDialogScript();
    CSpawnedChild holder;
    ASSERT_TRUE(holder.Start(h));
    const std::string said = holder.ReadLine();
    // Either line is accepted, because the two children print different lines; the check only
    // needs the hold to be in place.
    ASSERT_TRUE(said == "locked 1" || said == "held 1") << said;
    EXPECT_EQ(Run("12"), 1);
    // The text is streamed only when the expectation fails, and then m_Shown has an element to
    // read.
    EXPECT_TRUE(m_Shown.empty()) << m_Shown[0].m_Text;
    EXPECT_EQ(m_Script.m_Made, 1);
    holder.Kill(SIGKILL);
  }
}

// Without a window of its own yet, the second installer's message goes to the display's own box
// (SDL's where a desktop is; the headless display keeps it), and the running installer's window
// comes to the front.
TEST_F(InstallerMain, ASecondInstallerShowsItsMessageInABoxAndRaisesTheRunningOne) {
  // With the seam removed, the message goes to the display's own box, which the headless display
  // records in SystemMessages.
  BSetSystemMessageSeam(nullptr);
  CSpawnedChild running;
  // The child opens a window with the installer's title and holds the instance name. It prints
  // "held 1" and then "ready", and it prints "raised" once its window is brought forward.
  ASSERT_TRUE(running.StartProgram("sysservices_child", {"window", kTitle, "hold", INSTALLER_INSTANCE_NAME}));
  ASSERT_EQ(running.ReadLine(), "held 1");
  ASSERT_EQ(running.ReadLine(), "ready");
  EXPECT_EQ(Run("12"), 1);
  EXPECT_EQ(Display().SystemMessages(), std::vector<std::string>{std::string("Error|") + INSTALLER_ALREADY_RUNNING});
  std::string raised;
  EXPECT_TRUE(running.TryReadLine(raised, kTestPatienceMs) && raised == "raised") << raised;
  EXPECT_EQ(m_Script.m_Made, 0);
}

// What a run that was cut off left in the folder: the package it was putting into place is
// finished, what it was writing goes, and names of other forms stay. While a client validates
// (and writes such files of its own) nothing is touched.
TEST_F(InstallerMain, TheStartTidiesWhatAnInterruptedRunLeft) {
  // The journal holds absolute paths: a temporary file, a tab and the file it replaces, one pair
  // per line.
  const std::string here = fs::current_path().string();
  m_Folder.Write("data/x.bin", "old");
  m_Folder.Write("data/x.bin.tmp-Q9w8E7", "new");
  m_Folder.Write(".replacing.journal", here + "/data/x.bin.tmp-Q9w8E7\t" + here + "/data/x.bin\n");
  // The leftovers end in ".tmp-" or ".new-" followed by six characters, or are hidden "." names
  // inside a hidden ".unpack-" folder. The kept names differ from these in suffix length, the
  // leading dot, or by having no base name before ".new-".
  const std::vector<std::string> leftovers = {"sounds/kavo/deal.wav.tmp-AbC123", ".unpack-Q1w2E3/.cashier.so.new-Zz9Yy8",
                                              "modules/.Casino.bos.new-a1B2c3"};
  const std::vector<std::string> kept = {"notes.tmp-12345", "x.tmp-ABCDEFG", "deal.new-AbC123", "unpack-Q1w2E3",
                                         ".new-AbC123"};
  for (const std::string& name : leftovers) m_Folder.Write(name, "half");
  for (const std::string& name : kept) m_Folder.Write(name, "mine");
  {
    CSpawnedChild validating;
    // While the validate name is held, the start touches nothing: leftovers stay and the journal
    // is not replayed, so data/x.bin still reads "old".
    ASSERT_TRUE(validating.Start({"mutex-hold", "Vorrin_Validate"}));
    ASSERT_EQ(validating.ReadLine(), "held 1");
    EXPECT_EQ(Run(""), 1);
    for (const std::string& name : leftovers) EXPECT_TRUE(fs::exists(m_Folder.File(name))) << name;
    EXPECT_EQ(ReadWholeFile(m_Folder.File("data/x.bin")), "old");
    validating.Kill(SIGKILL);
  }
  // With the holder gone, the next start replays the journal, moving the temporary file over
  // data/x.bin, and removes the leftovers, the empty unpack folder and the journal itself.
  EXPECT_EQ(Run(""), 1);
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(m_Folder.File(name))) << name;
  EXPECT_FALSE(fs::exists(m_Folder.File(".unpack-Q1w2E3")));
  for (const std::string& name : kept) EXPECT_EQ(ReadWholeFile(m_Folder.File(name)), "mine") << name;
  EXPECT_EQ(ReadWholeFile(m_Folder.File("data/x.bin")), "new");
  EXPECT_FALSE(fs::exists(m_Folder.File(".replacing.journal")));
  EXPECT_FALSE(fs::exists(m_Folder.File("data/x.bin.tmp-Q9w8E7")));
}

// Each case breaks one step of starting up. The error must be shown once under the shutdown
// caption, no tick may run, and the screen, the resources, the window and the outside lookup must
// all be gone afterwards.
TEST_F(InstallerMain, AFatalErrorIsShownOnceAndTheShutdownStillRuns) {
  const struct {
    const char* m_Why;
    std::function<void(CProgramFolder&)> m_Break;
    bool m_ThrowOnCreate;
    const char* m_Text;
  } cases[] = {
      {"no installer script", [](CProgramFolder& f) { f.Remove("xrs/install.xrs"); }, false,
       "Could not load resource file!"},
      {"no common script", [](CProgramFolder& f) { f.Remove("xrs/common.xrs"); }, false, "Could not load common.xrs!"},
      {"no title", [](CProgramFolder& f) { f.Write("xrs/common.xrs", "{ = Strings\n    IDS_X = 10001, \"x\"\n}\n"); },
       false, "Could not get name of application."},
      {"the dialog cannot be made", [](CProgramFolder&) {}, true, "Could not create main window"},
  };
  // Both scripts are saved so each case can restore them first; otherwise an earlier case's break
  // would carry over into the next.
  const std::string installScript = ReadWholeFile(m_Folder.File("xrs/install.xrs"));
  const std::string commonScript = ReadWholeFile(m_Folder.File("xrs/common.xrs"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Why);
    m_Folder.Write("xrs/install.xrs", installScript);
    m_Folder.Write("xrs/common.xrs", commonScript);
    m_Shown.clear();
    m_Script = SDialogScript{};
    m_Script.m_ThrowOnCreate = c.m_ThrowOnCreate;
    c.m_Break(m_Folder);
    // Run still returns 1 after a fatal error; the failure shows only through the message and the
    // state that is left.
    EXPECT_EQ(Run("12"), 1);
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0].m_Caption, INSTALLER_SHUTDOWN_CAPTION);
    EXPECT_EQ(m_Shown[0].m_Text, c.m_Text);
    EXPECT_EQ(m_Shown[0].m_Style, BMESSAGE_OK);
    EXPECT_EQ(m_Script.m_Ticks, 0);
    EXPECT_EQ(glb->m_pCurrentScreen, nullptr);
    EXPECT_EQ(BGetInstallerResources(), nullptr);
    EXPECT_FALSE(Display().IsWindowOpen());
    EXPECT_EQ(FindFromOutside(), "missing");
  }
}

TEST_F(InstallerMain, AScriptWithoutItsPicturesOnlyGoesWithoutThem) {
  // A script holding only a frame setting loads, but it gives no cursors and no icon. The title
  // still comes from common.xrs.
  m_Folder.Write("xrs/install.xrs", "{ = Data\n    WINDOW_FRAME = TRUE\n}\n");
  int32_t cursors = -1;
  m_Script.m_OnTick = [&](int32_t tick) {
    if (tick == 1) cursors = glb->m_pMouse->GetNumCursors();
  };
  ASSERT_EQ(Run(""), 1);
  EXPECT_TRUE(m_Shown.empty());
  EXPECT_EQ(m_Script.m_Ticks, 3);
  EXPECT_EQ(cursors, 0);
  EXPECT_EQ(Display().IconWidth(), 0);
  EXPECT_EQ(Display().Title(), kTitle);
}

TEST_F(InstallerMain, WithoutADialogTheInstallerSetsUpAndEnds) {
  // A null factory makes no dialog: the installer sets up, shows nothing and ends without starting
  // any program.
  EXPECT_EQ(Run("12", nullptr), 1);
  EXPECT_TRUE(m_Shown.empty());
  EXPECT_EQ(glb->m_pCurrentScreen, nullptr);
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
}

TEST_F(InstallerMain, ReplacedOwnFilesRestartTheInstallerThroughTheUpdater) {
  // The first tick calls the restart hook with 1, which is how the updater reports that the
  // installer's own files were replaced.
  m_Script.m_OnTick = [](int32_t tick) {
    if (tick == 1) FVersion_Callbacks().m_Restart(1);
  };
  ASSERT_EQ(Run(""), 1);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  const std::vector<std::string>& started = m_pLaunches->m_Started[0];
  ASSERT_EQ(started.size(), 2u);
  // The update program is started from the program folder, with the restart settings naming
  // install.exe as its one argument.
  EXPECT_EQ(fs::path(started[0]).filename(), "update");
  EXPECT_TRUE(fs::equivalent(fs::path(started[0]).parent_path(), m_Folder.Path())) << started[0];
  EXPECT_EQ(started[1], "updateconf=restart=1,restart_app=install.exe");
  // Without the flag nothing is started.
  m_Script = SDialogScript{};
  m_pLaunches->m_Started.clear();
  ASSERT_EQ(Run(""), 1);
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
}
}  // namespace

namespace {
// Stands in for a setup step and reports failure by returning 0.
int32_t Refuse() { return 0; }

// Each instantiation gives the headless display a desktop of the given width, height and colour
// depth before the run.
template <int32_t Width, int32_t Height, int32_t Depth>
class InstallerOnDesktop : public InstallerMain {
 protected:
  void ConfigureDisplay(CHeadlessDisplay& display) override { display.SetDesktop(Width, Height, Depth); }
  void TearDown() override {
    // The setup step override is cleared so it cannot reach the next test.
    BSetSetupStepsForTests(nullptr);
    InstallerMain::TearDown();
  }
  // One run whose failure is expected; the text shown.
  std::string FailingRun() {
    m_Shown.clear();
    m_Script = SDialogScript{};
    EXPECT_EQ(Run("12"), 1);
    EXPECT_EQ(m_Script.m_Ticks, 0);
    EXPECT_EQ(glb->m_pCurrentScreen, nullptr);
    EXPECT_FALSE(Display().IsWindowOpen());
    // With other than one message, a marker with the count is returned instead of reading an
    // element that may not exist.
    if (m_Shown.size() != 1) return "<" + std::to_string(m_Shown.size()) + " messages>";
    EXPECT_EQ(m_Shown[0].m_Caption, INSTALLER_SHUTDOWN_CAPTION);
    return m_Shown[0].m_Text;
  }
};
using InstallerOn16Bits = InstallerOnDesktop<1280, 1024, 16>;
using InstallerOnASmallDesktop = InstallerOnDesktop<600, 400, 32>;
using InstallerOn32Bits = InstallerOnDesktop<1280, 1024, 32>;

TEST_F(InstallerOn16Bits, TheTablesFollowTheModeAndTheirFailureEndsTheRun) {
  int32_t bits = 0;
  bool tables = false;
  m_Script.m_OnTick = [&](int32_t tick) {
    if (tick != 1) return;
    bits = glb->m_pCurrentScreen->GetActiveMode()->BitsPerPixel;
    tables = glb->m_Shade.To16 != nullptr;
  };
  ASSERT_EQ(Run(""), 1);
  EXPECT_EQ(bits, 16);
  EXPECT_TRUE(tables);
  EXPECT_TRUE(m_Shown.empty());
  // The first step runs the real communication startup and the second refuses, so colour setup
  // fails after communication has started.
  const SBSetupSteps noColours{[] { return xCommStartup(glb, sglb); }, Refuse};
  BSetSetupStepsForTests(&noColours);
  EXPECT_EQ(FailingRun(), "Could not init colours");
}

TEST_F(InstallerOn32Bits, WithoutTheCommunicationLibraryTheRunEnds) {
  // With both steps refusing, the communication step fails first and its text is the one shown.
  const SBSetupSteps noComm{Refuse, Refuse};
  BSetSetupStepsForTests(&noComm);
  EXPECT_EQ(FailingRun(), "Could not start communication");
}

TEST_F(InstallerOnASmallDesktop, ADesktopBelow640By480IsRefused) {
  // 600 by 400 is below the 640 by 480 the expected text refers to, so the run ends before any
  // window is made.
  EXPECT_EQ(FailingRun(), "Desktop display area is to small!");
}
}  // namespace
