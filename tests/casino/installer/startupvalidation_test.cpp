// The start-up checks of the installed files beside an installer process (the test helper holding
// the installer's names, with or without its window) and against the info tests' fake server.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "casino/installer/startupvalidation.h"
#include "casino/installer/validationcallbacks.h"
#include "casino/installer/validationlocks.h"
#include "casino/update/updater.h"
#include "common/info/infofixture.h"
#include "common/info/registrypath.h"
#include "common/updater/fversioncallbacks.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/modstatus.h"
#include "ostrel/files/crc.h"
#include "ostrel/resources/resdata.h"
#include "casino/startup/clientresources.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/mutex.h"
#include "casino/connection/downloadprogress.h"
#include "casino/connection/messagewindow.h"
#include "support/casino/installedlists.h"
#include "support/casinotest.h"
#include "support/controlreaders.h"
#include "support/ftppeers.h"
#include "support/httppeers.h"
#include "support/readonlyfile.h"
#include "support/spawnedchild.h"
#include "platform/display/headless.h"
#include "platform/display/keys.h"

namespace {
// The three lists every snapshot covers, in a fixed order, so Lists()[0] is always filemap.lst.
constexpr const char* kLists[] = {"filemap.lst", "srvmap.lst", "modstatus.lst"};

// One list's text and inode. Equality needs both, so a list replaced by a new file with the same
// text still counts as changed.
struct SFileState {
  std::string m_Text;
  ino_t m_Inode = 0;
  bool operator==(const SFileState& o) const { return m_Text == o.m_Text && m_Inode == o.m_Inode; }
};

class StartupValidation : public CCasinoTest {
 protected:
  // Returns true for every test here and for StartupDownload, which derives from this fixture.
  bool UsesRealClock() const override { return true; }

  // A failed ASSERT here stops the set-up before the title is read. RunHolder gives the child's
  // window this title, so that window looks like the installer's.
  void SetUp() override {
    CCasinoTest::SetUp();
    ASSERT_EQ(StartClient(), 1);
    CResData common;
    ASSERT_TRUE(common.Load(COMMON_SCRIPT_FILE));
    m_InstallerTitle = common.GetResString(COMMON_STRING_INSTALLER_TITLE);
  }
  // Only a child that was actually started (Pid above zero) is stopped. Its input is closed, it is
  // killed with signal 9 and it is waited for, all before the base teardown runs.
  void TearDown() override {
    if (m_Installer.Pid() > 0) {
      m_Installer.CloseInput();
      m_Installer.Kill(9);
      m_Installer.Wait();
    }
    CCasinoTest::TearDown();
  }

  // The installer's process holding names; with its window when asked.
  void RunHolder(bool window, const std::vector<std::string>& names) {
    // The title is either the installer's or a different one, so window=false still gives the
    // child a window, just not one with the installer's title. For example, names {A, B} give the
    // arguments window, title, hold, A, hold, B.
    std::vector<std::string> args{"window", window ? m_InstallerTitle : "Vorrin Test Other"};
    for (const std::string& n : names) {
      args.push_back("hold");
      args.push_back(n);
    }
    // Waiting for "ready" means every name is held before the test goes on.
    ASSERT_TRUE(m_Installer.StartProgram("sysservices_child", args));
    ASSERT_TRUE(m_Installer.WaitFor("ready"));
  }
  void StartServer() {
    WriteSmallTree();
    ASSERT_TRUE(m_Server.Start());
    CInfoScript().FirstServer("127.0.0.1", m_Server.Port()).Write(m_Folder.File("xrs/filemap.xrs"));
  }
  // The server answers every request, serving the folder's own list.
  void AnswerAll() {
    // The "map" answer to the filemap request serves the folder's own srvmap.lst.
    ASSERT_TRUE(m_Server.Map(m_Folder.File("srvmap.lst")));
    ASSERT_TRUE(m_Server.On("connection", {Wire("Connection = Accepted")}));
    ASSERT_TRUE(m_Server.On("info", {Wire("Casino = 127.0.0.1,7000;Chat = 127.0.0.1,7001;Cashier = 127.0.0.1,7002")}));
    ASSERT_TRUE(m_Server.On("filemap", {"map"}));
  }
  // The answering server, the installer's process holding names, the messages read.
  void ServeBeside(bool window, const std::vector<std::string>& names) {
    // The server is made ready first and the holder started second. The message hook goes in last,
    // so it is in place before any check runs.
    StartServer();
    AnswerAll();
    RunHolder(window, names);
    ReadMessages();
  }
  // The message windows the call shows, each closed with OK after its text was read; each read
  // once, as the window closes only when its owner's loop takes the answer.
  void ReadMessages() {
    // Edge detection: a message is recorded only on the first pass its window is shown. For
    // example, a window shown on passes 5, 6 and 7 gives one entry, taken at pass 5. A window that
    // stays up after OK is therefore not read twice, and a later window is read once the earlier
    // one has gone.
    Autopilot().EachPass([this](int32_t) {
      const bool shown = IsSectionShown(MESSAGEWINDOW_PLAIN);
      const bool seen = m_MessageShown;
      m_MessageShown = shown;
      if (!shown || seen) return;
      const std::string text = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT);
      m_Messages.push_back(text);
      CDialog* dialog = ShownSection(MESSAGEWINDOW_PLAIN);
      // When there is no dialog, no window control or no entry, nothing is pressed and the window
      // stays up.
      TWinEntry* entry = dialog && glb->m_pWinCtrl ? glb->m_pWinCtrl->GetEntry(dialog) : nullptr;
      // Calling the entry's callback with a command for the OK control stands in for a click on
      // the button.
      if (entry && entry->m_pCallback)
        entry->m_pCallback(GUIMSG_COMMAND, MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK, 0, entry->m_pUser);
    });
  }
  // A snapshot of the three lists, taken in the order of kLists.
  std::vector<SFileState> Lists() const {
    std::vector<SFileState> states;
    for (const char* name : kLists) {
      SFileState s;
      s.m_Text = ReadWholeFile(m_Folder.File(name));
      struct stat st {};
      // The inode stays 0 when stat fails, for instance when the list is missing.
      if (stat(m_Folder.File(name).c_str(), &st) == 0) s.m_Inode = st.st_ino;
      states.push_back(s);
    }
    return states;
  }
  // A failed ASSERT inside this void helper returns only from the helper, so the calling test
  // keeps running.
  void WriteSmallTree() { ASSERT_TRUE(WriteCompleteLists(m_Folder)); }
  // A missing resource string becomes "". The first test checks that the expected text is
  // non-empty so two empty strings cannot match by accident.
  std::string MainString(int32_t id) {
    const char* text = GetMainResources()->GetResString(id);
    return text ? text : "";
  }

  std::string m_InstallerTitle;
  CSpawnedChild m_Installer;
  CFakeInfoServer m_Server;
  std::vector<std::string> m_Messages;
  // Whether the message window was shown on the previous pass; ReadMessages uses it to tell a new
  // window from one it already read.
  bool m_MessageShown = false;
};

// Both names are held beside the installer's window. Each check must return 0 with one "stopped"
// message, no request may reach the server, and the lists must stay unchanged.
TEST_F(StartupValidation, AnInstallerValidatingStopsBothChecksWithoutAskingTheServer) {
  StartServer();
  RunHolder(true, {INSTALLER_INSTANCE_NAME, VALIDATE_MUTEX_NAME});
  ReadMessages();
  const auto before = Lists();
  EXPECT_EQ(ConnectAndValidate(Click()), 0);
  EXPECT_EQ(LocalFileCheck(), 0);
  const std::vector<std::string> stopped(2, MainString(STR_VALIDATION_STOPPED));
  EXPECT_EQ(m_Messages, stopped);
  // This guards the equality above from passing with two empty strings.
  EXPECT_FALSE(stopped[0].empty());
  // The server gets 200 to drain before its log of requests is read.
  m_Server.Drain(200);
  EXPECT_TRUE(m_Server.Seen("request").empty());
  EXPECT_TRUE(Lists() == before);
}

// With only the instance name held, the validation runs to the end against the server, yet leaves
// the lists exactly as they were.
TEST_F(StartupValidation, AnInstallerNotValidatingLeavesTheFilesToItselfAfterTheSteps) {
  ServeBeside(true, {INSTALLER_INSTANCE_NAME});
  const auto before = Lists();
  EXPECT_EQ(ConnectAndValidate(Click()), 1);
  EXPECT_TRUE(m_Messages.empty());
  EXPECT_TRUE(m_Server.WaitFor("request filemap"));
  EXPECT_STREQ(GetValidationConnection().Connection().GetCasinoIp(), "127.0.0.1");
  EXPECT_TRUE(Lists() == before);
  // The check-only twin counts as passed too: the installer keeps the files.
  EXPECT_EQ(LocalFileCheck(), 1);
  // Ours was let go on the way out: the installer can have it.
  EXPECT_EQ(IsValidating(), 0);
}

// The validate lock is held by a process whose window has a different title; both checks still
// stop with the same message.
TEST_F(StartupValidation, TheValidateLockHeldWithoutAnInstallerWindowMeansNoValidation) {
  ServeBeside(false, {VALIDATE_MUTEX_NAME});
  const auto before = Lists();
  EXPECT_EQ(ConnectAndValidate(Click()), 0);
  EXPECT_EQ(LocalFileCheck(), 0);
  const std::vector<std::string> stopped(2, MainString(STR_VALIDATION_STOPPED));
  EXPECT_EQ(m_Messages, stopped);
  EXPECT_TRUE(Lists() == before);
}

// A probe thread calls both queries without a break while the child takes and drops the instance
// name 200 times. Every take must answer "held 1".
TEST_F(StartupValidation, AnInstallerStartingWhileTheProbesRunIsNeverRefused) {
  RunHolder(false, {});
  // The flag is atomic because the probe thread reads it while this thread sets it.
  std::atomic<bool> stop{false};
  std::thread probes([&] {
    while (!stop) {
      IsInstallerRunning();
      IsValidating();
    }
  });
  int32_t first = 0;
  for (int i = 0; i < 200; ++i) {
    m_Installer.WriteLine(std::string("hold ") + INSTALLER_INSTANCE_NAME);
    first += m_Installer.ReadLine() == "held 1";
    m_Installer.WriteLine(std::string("release ") + INSTALLER_INSTANCE_NAME);
    // The release's reply is read and dropped, so the next ReadLine pairs with the next hold.
    m_Installer.ReadLine();
  }
  stop = true;
  probes.join();
  EXPECT_EQ(first, 200);
}

// Only filemap.lst's text is compared, not its inode. The validating lock must also be free
// afterwards.
TEST_F(StartupValidation, TheLocalCheckPassesOnACompleteFolder) {
  WriteSmallTree();
  ReadMessages();
  const auto before = Lists();
  EXPECT_EQ(LocalFileCheck(), 1);
  EXPECT_TRUE(m_Messages.empty());
  EXPECT_EQ(Lists()[0].m_Text, before[0].m_Text);
  EXPECT_EQ(IsValidating(), 0);
}

// An installer cut off while it put a package into place left the package's journal: the
// client's check finishes it before it looks at the files (every file of the package new), and
// removes what was left half written.
TEST_F(StartupValidation, TheLocalCheckFinishesAPackageAnInstallerLeftHalfInPlace) {
  namespace fs = std::filesystem;
  WriteSmallTree();
  ReadMessages();
  // The journal names files by absolute path, built here from the current directory, which the
  // test takes as the folder's root.
  const std::string here = fs::current_path().string();
  m_Folder.Write("pictures/kept.bmp", "old");
  m_Folder.Write("pictures/kept.bmp.tmp-Q9w8E7", "new");
  m_Folder.Write("sounds/half.wav.tmp-AbC123", "half");
  // Each journal line holds the temporary file, a tab, the target file and a newline.
  m_Folder.Write(".replacing.journal", here + "/pictures/kept.bmp.tmp-Q9w8E7\t" + here + "/pictures/kept.bmp\n");
  EXPECT_EQ(LocalFileCheck(), 1);
  EXPECT_EQ(ReadWholeFile(m_Folder.File("pictures/kept.bmp")), "new");
  EXPECT_FALSE(fs::exists(m_Folder.File(".replacing.journal")));
  EXPECT_FALSE(fs::exists(m_Folder.File("sounds/half.wav.tmp-AbC123")));
}

// Each case damages one list and expects a single "check failed" message with no list rewritten.
TEST_F(StartupValidation, DamagedListsFailTheLocalCheckAndNothingIsRewritten) {
  WriteSmallTree();
  const std::string server = ReadWholeFile(m_Folder.File("srvmap.lst"));
  const std::string installed = ReadWholeFile(m_Folder.File("filemap.lst"));
  ReadMessages();
  // Cut exactly between two entries, what is left reads as a shorter list.
  const auto cutBefore = [](const std::string& list, const std::string& entry) { return list.substr(0, list.find(entry)); };
  // The search for the second "File = " starts one past the first. Traced: for "A\nFile = x\nFile
  // = y\n", secondFile is 11, rfind('\n', 11) is 10, and the kept prefix is "A\nFile = x\n".
  const size_t secondFile = installed.find("File = ", installed.find("File = ") + 1);
  ASSERT_NE(secondFile, std::string::npos);
  // Cutting at the last '}' drops that brace and everything after it.
  const size_t close = server.find_last_of('}');
  const std::pair<const char*, std::string> cases[] = {
      {"srvmap.lst", "\x01\x02garbage"},
      {"srvmap.lst", ""},
      {"filemap.lst", installed.substr(0, installed.size() / 3)},
      {"filemap.lst", "{ = module"},
      {"filemap.lst", installed.substr(0, installed.rfind('\n', secondFile) + 1)},
      {"filemap.lst", cutBefore(installed, "{ = FileFtps")},
      {"srvmap.lst", cutBefore(server, "{ = FileFtps")},
      {"srvmap.lst", server.substr(0, close)}};
  for (const auto& [name, damaged] : cases) {
    // The trace shows the list's name and at most the first 40 characters of its damaged text.
    SCOPED_TRACE(std::string(name) + ": " + damaged.substr(0, 40));
    // Both lists are restored before each case, so the damage of one case never carries over into
    // the next.
    m_Folder.Write("srvmap.lst", server);
    m_Folder.Write("filemap.lst", installed);
    m_Folder.Write(name, damaged);
    m_Messages.clear();
    const auto before = Lists();
    EXPECT_EQ(LocalFileCheck(), 0);
    EXPECT_EQ(m_Messages, std::vector<std::string>{MainString(STR_VALIDATION_CHECK_FAILED)});
    // Both text and inode must match, so the check must not rewrite or replace any list.
    EXPECT_TRUE(Lists() == before);
  }
}

// Lists the check cannot write back (the statuses first) are named with the cause, in the installer's words, not as a
// failed validation.
TEST_F(StartupValidation, ListsThatCannotBeWrittenAreNamedWithTheCause) {
  // The check runs while the folder is read-only. The scope ends before the messages are compared,
  // so the folder is writable again by then.
  WriteSmallTree();
  ReadMessages();
  {
    CReadOnlyFile folder(m_Folder.Path());
    // When the folder cannot be made read-only, the test is skipped.
    if (!folder.Made()) GTEST_SKIP() << "the folder stays writable here";
    EXPECT_EQ(LocalFileCheck(), 0);
  }
  ASSERT_EQ(m_Messages.size(), 1u);
  // The expected path is the status file's, normalised the same way it is here.
  EXPECT_EQ(m_Messages[0], "The list of installed games could not be saved: you are not allowed to change files in its "
                           "folder.\n" +
                               std::filesystem::path(m_Folder.File(MODSTATUS_FILE)).lexically_normal().string());
}

// A list the player may not read is named with that cause, under the casino's name: no file is
// missing, and installing again would not mend it.
TEST_F(StartupValidation, ListsThatCannotBeReadAreNamedWithTheCause) {
  // Each list paired with the start of the message expected when only that list is unreadable.
  const std::pair<const char*, const char*> lists[] = {
      {"srvmap.lst", "The casino's list of its files cannot be read"},
      {"filemap.lst", "The list of the casino's installed files cannot be read"}};
  WriteSmallTree();
  ReadMessages();
  for (const auto& [name, what] : lists) {
    SCOPED_TRACE(name);
    m_Messages.clear();
    const auto before = Lists();
    {
      // The file is unreadable only within this scope.
      CUnreadableFile list(m_Folder.File(name));
      ASSERT_TRUE(list.Made());
      EXPECT_EQ(LocalFileCheck(), 0);
    }
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0], std::string(what) + ": you are not allowed to read it.\n" +
                                 std::filesystem::path(m_Folder.File(name)).lexically_normal().string());
    // The message must not suggest installing again, in either wording.
    EXPECT_EQ(m_Messages[0].find("install again"), std::string::npos);
    EXPECT_EQ(m_Messages[0].find("install the casino again"), std::string::npos);
    EXPECT_TRUE(Lists() == before);
  }
}

// The same missing srvmap.lst first fails the check. Once a holder keeps the instance name beside
// the installer's window, the check passes.
TEST_F(StartupValidation, AMissingServerListFailsTheCheckUnlessAnInstallerKeepsTheFiles) {
  WriteSmallTree();
  m_Folder.Remove("srvmap.lst");
  ReadMessages();
  EXPECT_EQ(LocalFileCheck(), 0);
  EXPECT_EQ(m_Messages, std::vector<std::string>{MainString(STR_VALIDATION_CHECK_FAILED)});
  RunHolder(true, {INSTALLER_INSTANCE_NAME});
  EXPECT_EQ(LocalFileCheck(), 1);
}

TEST_F(StartupValidation, ServersThatFailAreLeftForTheNextAndTheLastFailureIsShown) {
  // A port with nothing listening becomes the first server, and the fake server the second.
  CClosedPort closed;
  StartServer();
  // A silent server first, then one that closes at once, then none.
  CInfoScript()
      .FirstServer("127.0.0.1", closed.Port())
      .Server("127.0.0.1", m_Server.Port())
      .Write(m_Folder.File("xrs/filemap.xrs"));
  // Because the fake server closes each connection request, both servers fail and the call returns
  // 0.
  ASSERT_TRUE(m_Server.On("connection", {"close"}));
  ReadMessages();
  EXPECT_EQ(ConnectAndValidate(Click()), 0);
  EXPECT_TRUE(m_Server.WaitFor("request connection"));
  // The text of the last failure: the second server hung up on the request.
  EXPECT_EQ(m_Messages, std::vector<std::string>{"No connection answer (test)"});
}

TEST_F(StartupValidation, ASilentServerIsLeftForTheNextWhichCompletesTheSteps) {
  // The silent server is started but given no answers.
  CFakeInfoServer silent;
  ASSERT_TRUE(silent.Start());
  StartServer();
  AnswerAll();
  // A short wait for the connection's answer: the silence is over after 20 passes.
  CInfoScript()
      .Timeout("RCC_TIMEOUT", 20)
      .FirstServer("127.0.0.1", silent.Port())
      .Server("127.0.0.1", m_Server.Port())
      .Write(m_Folder.File("xrs/filemap.xrs"));
  ReadMessages();
  EXPECT_EQ(ConnectAndValidate(Click()), 1);
  EXPECT_TRUE(m_Messages.empty());
  EXPECT_TRUE(silent.WaitFor("request connection"));
  EXPECT_TRUE(m_Server.WaitFor("request filemap"));
}

// The same server is listed twice, and its refusal carries a text.
TEST_F(StartupValidation, ARefusalEndsTheRotationWithTheServersText) {
  StartServer();
  CInfoScript().FirstServer("127.0.0.1", m_Server.Port()).Server("127.0.0.1", m_Server.Port()).Write(
      m_Folder.File("xrs/filemap.xrs"));
  ASSERT_TRUE(m_Server.On("connection", {Wire("Connection = Refused = The casino is closed for maintenance")}));
  ReadMessages();
  EXPECT_EQ(ConnectAndValidate(Click()), 0);
  ASSERT_EQ(m_Messages.size(), 1u);
  EXPECT_NE(m_Messages[0].find("maintenance"), std::string::npos) << m_Messages[0];
  m_Server.Drain(200);
  // Only one connection request is seen, so the refusal ended the rotation before the second entry
  // was tried.
  EXPECT_EQ(m_Server.Seen("request connection").size(), 1u);
}

TEST_F(StartupValidation, F11HeldDuringTheWaitForASilentServerEndsTheCall) {
  // The server takes the connection and never answers.
  StartServer();
  ReadMessages();
  // This hook records any message window on every pass, with no edge detection, and at pass 10
  // queues XVK_F1 + 10 as pressed.
  Autopilot().EachPass([this](int32_t pass) {
    if (pass == 10) Display().QueueKey(XVK_F1 + 10, true);
    if (IsSectionShown(MESSAGEWINDOW_PLAIN)) m_Messages.push_back(ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT));
  });
  EXPECT_EQ(ConnectAndValidate(Click()), 0);
  EXPECT_TRUE(m_Server.WaitFor("request connection"));
  // The streamed text is evaluated only when the expectation fails, which is when the vector has
  // an entry.
  EXPECT_TRUE(m_Messages.empty()) << m_Messages[0];
  EXPECT_EQ(IsValidating(), 0);
}

// A forced module "Game" whose library the server has changed, fetched as a raw package from a
// site of the server's list, and an installed game "Extra" (not forced) whose library changed
// too: only its status says so.
class StartupDownload : public StartupValidation, public ::testing::WithParamInterface<bool> {
 protected:
  // The new build is longer than the old, so the size differs as well as the CRC.
  static constexpr const char* kOld = "game library, first build";
  static constexpr const char* kNew = "game library, second build with more in it";
  static constexpr const char* kExtra = "extra library, first build";

  // The CRC starts at 0 and uses XCRC_POLY. The same helper gives both the lists' values and the
  // expected one.
  static uint32_t Crc(const std::string& bytes) {
    uint32_t crc = 0;
    xCalcCRC(bytes.data(), static_cast<uint32_t>(bytes.size()), &crc, XCRC_POLY);
    return crc;
  }
  // The raw file and its ".rpk" package get the same CRC and size.
  static bool AddFile(CFVModuleHandler& list, const char* module, const char* name, const std::string& bytes) {
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    const std::string packed = std::string(name) + ".rpk";
    return list.AddNormalFile(module, 1, name, 1, Crc(bytes), 1, size, 1, packed.c_str(), 1, Crc(bytes), 1, size);
  }
  // The two modules differ only in the last argument, 1 for Game and 0 for Extra, matching the
  // forced and not-forced modules named above.
  static bool AddModules(CFVModuleHandler& list) {
    return list.AddModule("Game", "A table game", "game", "modules/Game.bos", 1000, 1, FVMODULE_NORMAL, 1) &&
           list.AddModule("Extra", "Another game", "extra", "modules/Extra.bos", 1000, 1, FVMODULE_NORMAL, 0);
  }
  // Both lists, the installed files and their statuses; the server's list names the site.
  void WriteInstallation(const std::string& site, const std::string& folder, const std::string& login) {
    InstallCheckOnlyCallbacks();
    CFVModuleHandler server, installed;
    ASSERT_TRUE(AddModules(server) && AddModules(installed));
    ASSERT_TRUE(AddFile(server, "Game", "game.dll", kNew) && AddFile(installed, "Game", "game.dll", kOld));
    ASSERT_TRUE(AddFile(server, "Extra", "extra.dll", std::string(kExtra) + ", second") &&
                AddFile(installed, "Extra", "extra.dll", kExtra));
    ASSERT_TRUE(server.AddFtpSite(site.c_str(), login.c_str(), login.empty() ? "" : "guest", folder.c_str(), -1, -1));
    ASSERT_TRUE(server.WriteModuleList(m_Folder.File("served.lst").c_str(), 1));
    ASSERT_TRUE(installed.WriteModuleList(m_Folder.File("filemap.lst").c_str(), 1));
    m_Folder.Write("game.dll", kOld);
    m_Folder.Write("extra.dll", kExtra);
    // Both modules start with status 1; after the call, the test expects Game at 1 and Extra at 2.
    m_Folder.Write("modstatus.lst", "modstatus = \"Game\", 1\nmodstatus = \"Extra\", 1\n");
  }
  // Like StartServer with AnswerAll, but it serves served.lst and writes no small tree.
  void Serve() {
    ASSERT_TRUE(m_Server.Start());
    CInfoScript().FirstServer("127.0.0.1", m_Server.Port()).Write(m_Folder.File("xrs/filemap.xrs"));
    ASSERT_TRUE(m_Server.Map(m_Folder.File("served.lst")));
    ASSERT_TRUE(m_Server.On("connection", {Wire("Connection = Accepted")}));
    ASSERT_TRUE(m_Server.On("info", {Wire("Casino = 127.0.0.1,7000;Chat = 127.0.0.1,7001;Cashier = 127.0.0.1,7002")}));
    ASSERT_TRUE(m_Server.On("filemap", {"map"}));
  }
  // Returns 0 when the list cannot be read or the module or file is not found; otherwise it
  // returns the CRC of the file FindFile selected.
  uint32_t InstalledCrcOf(const char* module, const char* name) {
    CFVModuleHandler installed;
    if (!installed.ReadModuleList(m_Folder.File("filemap.lst").c_str(), 1, 1) || !installed.FindModule(module) ||
        !installed.FindFile(name))
      return 0;
    return installed.CurrNormalFile()->GetNormCRC();
  }

  // Only the peer chosen by the test's parameter is started.
  CNginxPeer m_Nginx;
  CVsftpdPeer m_Ftp;
};

TEST_P(StartupDownload, AChangedFileOfAForcedModuleComesThroughTheDownloadDialog) {
  // true fetches from the FTP peer with an anonymous login and an empty folder; false fetches from
  // the HTTP peer with "/" as its folder.
  const bool ftp = GetParam();
  if (ftp) {
    ASSERT_TRUE(m_Ftp.Start());
    WriteInstallation("ftp://127.0.0.1:" + std::to_string(m_Ftp.Port()), "", "anonymous");
    WriteWholeFile(m_Ftp.Root() + "/game.dll.rpk", kNew);
  } else {
    ASSERT_TRUE(m_Nginx.Start());
    WriteInstallation("http://127.0.0.1:" + std::to_string(m_Nginx.Port()), "/", "");
    WriteWholeFile(m_Nginx.Www() + "/game.dll.rpk", kNew);
  }
  Serve();
  bool dialogSeen = false;
  ReadMessages();
  // Once set, dialogSeen stays true, so a dialog shown on any single pass counts.
  Autopilot(CAutopilot::kDefaultBudget).EachPass([&](int32_t) {
    dialogSeen |= IsSectionShown(DOWNLOADDIALOG);
    if (IsSectionShown(MESSAGEWINDOW_PLAIN)) m_Messages.push_back(ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT));
  });
  EXPECT_EQ(ConnectAndValidate(Click()), 1);
  EXPECT_TRUE(m_Messages.empty()) << m_Messages[0];
  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(ReadWholeFile(m_Folder.File("game.dll")), kNew);
  // The installed list now records the new build's CRC.
  EXPECT_EQ(InstalledCrcOf("Game", "game.dll"), Crc(kNew));
  CKCBLModStatus status;
  EXPECT_EQ(status.GetFlagForThisModule("Game"), 1);
  // Extra's file is not fetched; only its status changes to 2.
  EXPECT_EQ(status.GetFlagForThisModule("Extra"), 2);
  EXPECT_EQ(ReadWholeFile(m_Folder.File("extra.dll")), kExtra);
  // One package asked for, the forced module's.
  if (ftp) {
    std::vector<std::string> fetched;
    for (const std::string& c : m_Ftp.Commands())
      if (c.rfind("RETR ", 0) == 0) fetched.push_back(c);
    // Exactly one RETR command, for the forced module's package.
    EXPECT_EQ(fetched, std::vector<std::string>{"RETR game.dll.rpk"});
  } else {
    const std::vector<std::string> log = m_Nginx.AccessLog();
    ASSERT_EQ(log.size(), 1u);
    // One request in the access log, and it was answered with 200.
    EXPECT_NE(log[0].find("200 \"GET /game.dll.rpk"), std::string::npos) << log[0];
  }
  // The installation now passes the check as it stands.
  m_Messages.clear();
  EXPECT_EQ(LocalFileCheck(), 1);
  EXPECT_TRUE(m_Messages.empty());
}

// The instances are named Ftp and Http after the parameter.
INSTANTIATE_TEST_SUITE_P(Sites, StartupDownload, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Ftp" : "Http"); });
}  // namespace
