// A run killed while it fetched a game the player asked for: the next start takes the download up
// again from the bytes in hand (a ranged request to nginx on 127.0.0.1) while the server's list
// still names the same package, and installs the game; a package the list no longer names is
// fetched whole. Quitting keeps the bytes in hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/updater/fvmodulehandler.h"
#include "install/engine/resumenote.h"
#include "maindialogfixture.h"
#include "support/httppeers.h"

namespace fs = std::filesystem;

namespace {
constexpr char kGame[] = "BlackjackSuperSeven";
// The build packs as its kind asks (the sanitizers' build with LZSS).
constexpr char kPackage[] = "modules/BlackjackSuperSeven" VORRIN_PACKAGE_EXT;

class ResumeAtStart : public MainDialog {
 protected:
  // The packages on nginx, the only site; the medium is not taken as a source.
  void EditFolder() override {
    ASSERT_TRUE(m_Nginx.Start());
    fs::create_directories(m_Nginx.Www() + "/modules");
    fs::copy_file(std::string(VorrinDistDir()) + "/" + kPackage, m_Nginx.Www() + "/" + kPackage);
    CFVModuleHandler server;
    const std::string list = m_Home + "/srvmap.lst";
    ASSERT_EQ(server.ReadModuleList(list.c_str(), 1, 1), 1);
    server.RemoveFtpSites();
    ASSERT_EQ(server.AddFtpSite(("http://127.0.0.1:" + std::to_string(m_Nginx.Port())).c_str(), "", "", "/", -1, -1), 1);
    ASSERT_EQ(server.WriteModuleList(list.c_str(), 1), 1);
    ASSERT_TRUE(server.FindModule(kGame));
    m_Crc = server.CurrModule_GetPackedFileCRC();
    m_Size = static_cast<uint32_t>(server.CurrModule_GetPackedFileSize());
    AddToScript("Data", "    DISABLE_INSTALLFROMCD = TRUE\n");
  }
  // What the killed run left: the first half of the package, its note, the game asked for.
  void LeaveHalf(uint32_t notedCrc) {
    const std::string whole = ReadWholeFile(m_Nginx.Www() + "/" + kPackage);
    m_Half = whole.size() / 2;
    fs::create_directories(m_Home + "/modules");
    WriteWholeFile(m_Home + "/" + kPackage, whole.substr(0, m_Half));
    ASSERT_EQ(BWriteResumeNote((m_Home + "/" + kPackage).c_str(), notedCrc, m_Size), 1);
    CKCBLModStatus status;
    ASSERT_EQ(status.SetFlagForThisModule(kGame, MODSTATUS_INSTALL_ASKED), 1);
  }
  // The requests nginx served for the package: "status range-start" ("-" without a range).
  std::vector<std::string> Requests() const {
    std::vector<std::string> requests;
    for (const std::string& line : m_Nginx.AccessLog())
      if (line.find(kPackage) != std::string::npos) requests.push_back(line);
    return requests;
  }

  CNginxPeer m_Nginx;
  uint32_t m_Crc = 0, m_Size = 0;
  size_t m_Half = 0;
};
}  // namespace

TEST_F(ResumeAtStart, TheNextStartGoesOnFromTheBytesInHandAndInstallsTheGame) {
  LeaveHalf(m_Crc);
  Make();
  Autopilot().Press(INSTALLED_AGAIN_DIALOG, MAIN_OK);
  Run([&] { return Status(kGame) == MODSTATUS_INSTALLED && m_pDialog->GetState() == MAIN_STATE_WAIT; });
  EXPECT_EQ(Status(kGame), MODSTATUS_INSTALLED);
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find(" 206 "), std::string::npos) << requests[0];
  EXPECT_FALSE(fs::exists(m_Home + "/" + BResumeNoteName(kPackage)));
  EXPECT_TRUE(fs::exists(m_Home + "/xrs/kavo_ss_main.xrs"));
}

TEST_F(ResumeAtStart, APackageTheListNoLongerNamesIsFetchedWhole) {
  LeaveHalf(m_Crc ^ 1);
  Make();
  Autopilot().Press(INSTALLED_AGAIN_DIALOG, MAIN_OK);
  Run([&] { return Status(kGame) == MODSTATUS_INSTALLED && m_pDialog->GetState() == MAIN_STATE_WAIT; });
  EXPECT_EQ(Status(kGame), MODSTATUS_INSTALLED);
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find(" 200 "), std::string::npos) << requests[0];
}

// A download the player stopped himself is not taken up by itself at the next start, but quitting
// keeps its bytes for when he asks again.
TEST_F(ResumeAtStart, QuittingKeepsTheBytesInHand) {
  LeaveHalf(m_Crc);
  CKCBLModStatus status;
  ASSERT_EQ(status.SetFlagForThisModule(kGame, MODSTATUS_NOT_INSTALLED), 1);
  // Nothing more comes meanwhile (the packages of games not installed are fetched while he chooses).
  fs::remove(m_Nginx.Www() + "/" + kPackage);
  Make();
  RunToWaiting();
  Autopilot().Press(MAIN_WINDOW, MAIN_CANCEL).Press(QUIT_IDLE_DIALOG, MAIN_OK);
  RunToEnd();
  EXPECT_EQ(ReadWholeFile(m_Home + "/" + kPackage).size(), m_Half);
  EXPECT_TRUE(BResumeNoteMatches((m_Home + "/" + kPackage).c_str(), m_Crc, m_Size));
  EXPECT_EQ(Status(kGame), MODSTATUS_NOT_INSTALLED);
}
