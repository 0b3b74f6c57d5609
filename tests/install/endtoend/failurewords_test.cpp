// Every failure of the installer named for what it is: the first message the player reads, for
// each way the work can fail (a read-only or a full install folder, a server without the file, the
// client's own files or a game's package), names the file, folder or server with its port and the
// cause, never "try again later" for what his own disk stops. The installer's main dialog runs in
// this process against the fake info server and real sites (vsftpd, nginx); the disk's faults are
// real ones, made for a child process in a mount namespace of its own (a read-only bind mount, a
// small memory file system), so only root runs them (elsewhere the case is skipped, saying why).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "install/maindlg/maindlg.h"
#include "install/startup/installersetup.h"
#include "install/startup/updaterhooks.h"
#include "installerrun.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "platform/display/messages.h"
#include "support/diskinchild.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

struct SFailure {
  const char* m_Name;
  EChildDisk m_Disk;
  // Room left on the small disk beyond what the folder holds.
  uint64_t m_Room;
  // What the release changes: the client's library, or nothing.
  bool m_ClientRelease;
  // The changed file's package is served (else the sites have not got it).
  bool m_Served;
  // The game asked for (0: none) and whether the medium and the sites lack its package.
  int32_t m_Request;
  bool m_GameServed;
  // No info server: the install folder's own list serves, with the sites (or with none).
  bool m_ValidationOff;
  bool m_NoSite;
  // Pieces of the first message: "@name" stands for the install folder's full name of a file,
  // "@site" for the HTTP site with its port.
  std::vector<std::string> m_Says;
  // A file of the folder that must be gone once the message is shown ("" for none).
  std::string m_Gone;
};
void PrintTo(const SFailure& f, std::ostream* os) { *os << f.m_Name; }

class FailureWords : public CInstallerRun, public ::testing::WithParamInterface<SFailure> {
 protected:
  // The servers answer in real time, and so must the installer's waits be counted.
  bool UsesRealClock() const override { return true; }
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    const SFailure& f = GetParam();
    SetUpRun({{"BlackjackSuperSeven.bos"}});
    if (!f.m_GameServed)
      for (const std::string& root : {m_Ftp.Root(), m_Nginx.Www()}) fs::remove(root + "/modules/BlackjackSuperSeven.bos");
    std::map<std::string, std::string> lines;
    if (f.m_ClientRelease) {
      const std::string library = ReadWholeFile(std::string(VorrinDistDir()) + "/libcommon.so") + "rebuilt";
      lines["libcommon.so"] = BuildAndServe("Casino", "libcommon.so", library);
      ASSERT_FALSE(lines["libcommon.so"].empty());
      if (!f.m_Served)
        for (const std::string& root : {m_Ftp.Root(), m_Nginx.Www()}) fs::remove(root + "/libcommon.so.bos");
    }
    ServeList(lines);
    AnswerStartUps(1);
    if (f.m_ValidationOff) {
      WriteWholeFile(Home("Install_debugoptions.cfg"), "validate = off\n");
      if (!f.m_NoSite) fs::copy_file(m_Folder.File("served/srvmap.lst"), Home("srvmap.lst"), fs::copy_options::overwrite_existing);
    }
    ASSERT_EQ(BSetupWindowAndDisplay(1), 1);
    BInstallUpdaterHooks();
    glb->m_NoValidation = f.m_ValidationOff ? 1 : 0;
  }
  void TearDown() override {
    BShutdown();
    CInstallerRun::TearDown();
  }

  // The main dialog run in a child on the disk of the case until its first message; the message,
  // then a line "gone" or "kept" for the file asked about; or kChildDiskSkip and why.
  std::string FirstMessage() {
    const SFailure& f = GetParam();
    const uint64_t size = f.m_Disk == EChildDisk::Small ? ChildDiskRoomFor(m_Home) + f.m_Room : 0;
    return AnswerOnChildDisk(m_Home, f.m_Disk, size, [&](const TChildAnswer& answer) { return InChild(answer); });
  }

 private:
  // The answer once the first message stands (the child ends there), or why none came.
  std::string InChild(const TChildAnswer& answer) {
    const SFailure& f = GetParam();
    Autopilot().Do(210, [&](CDialog& d) {
      const char* text = d.GetTextBuffer(MODAL_TEXT, 0);
      answer(std::string(text ? text : "") + "\n" + (f.m_Gone.empty() || !fs::exists(f.m_Gone) ? "gone" : "kept"));
    });
    BInstallerMainDlg dialog;
    if (f.m_Request) dialog.WinMsgHandler(nullptr, XMSG_CASINO_INSTALLER, MAINMSG_REQUEST, f.m_Request);
    for (int32_t pass = 0; pass < 20000; ++pass) {
      xHandler();
      if (!dialog.Ticker()) break;
    }
    return "no message came";
  }
};

TEST_P(FailureWords, TheMessageNamesTheFileOrServerAndTheCause) {
  if (IsSkipped()) return;
  const std::string answer = FirstMessage();
  if (answer.rfind(kChildDiskSkip, 0) == 0) GTEST_SKIP() << answer.substr(sizeof kChildDiskSkip - 1);
  const size_t last = answer.rfind('\n');
  const std::string message = answer.substr(0, last), gone = answer.substr(last + 1);
  for (std::string piece : GetParam().m_Says) {
    if (piece.rfind("@site", 0) == 0) piece = "127.0.0.1:";
    if (piece[0] == '@') piece = fs::path(Home(piece.substr(1))).lexically_normal().string();
    EXPECT_NE(message.find(piece), std::string::npos) << "\"" << piece << "\" in:\n" << message;
  }
  EXPECT_EQ(message.find("try again later"), std::string::npos) << message;
  EXPECT_EQ(gone, "gone") << GetParam().m_Gone << " stays";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailureWords,
    ::testing::Values(
        SFailure{"ReadOnlyFolderAtTheStart", EChildDisk::ReadOnly, 0, false, true, 0, true, false, false,
                 {"could not be saved", "the disk is read-only", "@srvmap.lst"}, ""},
        SFailure{"ServerWithoutTheClientsFile", EChildDisk::AsItIs, 0, true, false, 0, true, false, false,
                 {"Failed to update the installer.", "libcommon.so.bos", "@site"}, ""},
        SFailure{"ServerWithoutTheGamesPackage", EChildDisk::AsItIs, 0, false, true, kSuperSevenId, false, false, false,
                 {"Error when downloading modules/BlackjackSuperSeven.bos from", "@site"}, ""},
        SFailure{"NoServerInTheList", EChildDisk::AsItIs, 0, false, true, kSuperSevenId, true, true, true,
                 {"modules/BlackjackSuperSeven.bos", "names no server"}, ""},
        SFailure{"FullDiskDownloadingAGame", EChildDisk::Small, 1 << 20, false, true, kSuperSevenId, true, true, false,
                 {"could not be downloaded", "the disk is full", "@modules/BlackjackSuperSeven.bos"},
                 "modules/BlackjackSuperSeven.bos"},
        SFailure{"ReadOnlyFolderDownloadingAGame", EChildDisk::ReadOnly, 0, false, true, kSuperSevenId, true, true, false,
                 {"could not be downloaded", "the disk is read-only", "@modules/BlackjackSuperSeven.bos"}, ""},
        SFailure{"FullDiskUnpackingTheClientsFiles", EChildDisk::Small, 6 << 20, true, true, 0, true, false, false,
                 {"The casino's files could not be updated", "the disk is full", "@libcommon.so"},
                 "libcommon.so.bos"}),
    [](const ::testing::TestParamInfo<SFailure>& info) { return std::string(info.param.m_Name); });
}  // namespace
